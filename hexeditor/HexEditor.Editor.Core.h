#pragma once

#include "hexeditor/HexEditor.Editor.Colors.h"
#include "hexeditor/HexEditor.Editor.Grid.h"
#include "hexeditor/HexEditor.Editor.MemoryStream.h"
#include "hexeditor/HexEditor.Types.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QObject;
class THexEditorCore;
class THexEditorUndoStorage;

using THexEditorNotifyEvent = std::function<void(THexEditorCore* ASender)>;
using THexEditorProgressEvent = std::function<void(THexEditorCore* ASender, THexEditorProgressKind AProgressType,
                                                   const QString& AName, quint8 APercent, bool& ACancel)>;
using THexEditorGetOffsetTextEvent =
  std::function<void(THexEditorCore* ASender, qint64 ANumber, QString& AOffsetText)>;
using THexEditorFindEvent =
  std::function<void(THexEditorCore* ASender, const QChar* APattern, int APatLength, int ASearchFrom,
                     int ASearchUntil, bool AIgnoreCase, QChar AWildcard, int& AFoundPos)>;

// The hex editor without its window: the bytes, the layout of the offset column, the
// hex and character panes as grid cells measured in a given character size, the caret
// cell and the selection, every editing operation with its undo record, the clipboard
// text, searching, and loading and saving with progress. The widget derives from it,
// measures the font, shows the cells and turns input into the operations here; what
// only the widget can do is reached through the protected view hooks, which do nothing
// here.
//
// Positions are 0-based byte indexes (32-bit); the hex pane's digit columns are
// 2 .. 2 * BytesPerRow + 1, the gap column follows, then the character columns.
class THexEditorCore : public THexEditorGrid
{
public:
  THexEditorCore();
  ~THexEditorCore() override;

  // The measured character width (of "w") and height (of "yY" plus 2) in pixels.
  void SetCharSize(int AWidth, int AHeight);
  int CharWidth() const noexcept { return FCharWidth; }
  int CharHeight() const noexcept { return FCharHeight; }

  // Properties.
  bool AllowInsertMode() const noexcept { return FAllowInsertMode; }
  void SetAllowInsertMode(bool AValue);
  bool AutoBytesPerRow() const noexcept { return FAutoBytesPerRow; }
  void SetAutoBytesPerRow(bool AValue);
  int BytesPerBlock() const noexcept { return FBytesPerBlock; }
  void SetBytesPerBlock(int AValue);
  int BytesPerColumn() const noexcept { return FDigitsPerColumn / 2; }
  void SetBytesPerColumn(int AValue);
  int BytesPerRow() const noexcept { return FBytesPerRow; }
  void SetBytesPerRow(int AValue);
  int BytesPerUnit() const noexcept { return FBytesPerUnit; }
  void SetBytesPerUnit(int AValue);
  THexEditorCaretKind CaretKind() const noexcept { return FCaretKind; }
  void SetCaretKind(THexEditorCaretKind AValue);
  const THexEditorColors& Colors() const noexcept { return FColors; }
  void SetColors(const THexEditorColors& AValue);
  bool DrawGridLines() const noexcept { return FDrawGridLines; }
  void SetDrawGridLines(bool AValue);
  bool DrawGutter3D() const noexcept { return FDrawGutter3D; }
  void SetDrawGutter3D(bool AValue);
  bool FixedFileSize() const noexcept { return FFixedFileSize; }
  void SetFixedFileSize(bool AValue);
  bool GraySelectionIfNotFocused() const noexcept { return FGraySelectionIfNotFocused; }
  void SetGraySelectionIfNotFocused(bool AValue);
  int GutterWidth() const noexcept { return FGutterWidth; }
  void SetGutterWidth(int AValue);
  bool HexLowerCase() const noexcept { return FHexLowerCase; }
  void SetHexLowerCase(bool AValue);
  bool HideSelection() const noexcept { return FHideSelection; }
  void SetHideSelection(bool AValue);
  // True only while insert mode is switched on and possible.
  bool InsertMode() const noexcept { return FInsertModeOn && CanUseInsertMode(); }
  void SetInsertMode(bool AValue);
  bool InsertModeOn() const noexcept { return FInsertModeOn; }
  QChar MaskChar() const noexcept { return FMaskChar; }
  void SetMaskChar(QChar AValue);
  const QString& MaskedChars() const noexcept { return FMaskedChars; }
  void SetMaskedChars(const QString& AValue);
  int MaxUndo() const noexcept { return FMaxUndo; }
  void SetMaxUndo(int AValue) noexcept { FMaxUndo = AValue; }
  QString OffsetFormat() const { return FOffsetFormat.Format; }
  // A text that cannot be parsed raises and leaves the previous format in force.
  void SetOffsetFormat(const QString& AValue);
  const THexEditorOffsetFormat& OffsetFormatRecord() const noexcept { return FOffsetFormat; }
  bool ReadOnlyView() const noexcept { return FReadOnlyView; }
  void SetReadOnlyView(bool AValue);
  int RulerBytesPerUnit() const noexcept { return FRulerBytesPerUnit; }
  void SetRulerBytesPerUnit(int AValue);
  int RulerNumberBase() const noexcept { return FRulerNumberBase; }
  void SetRulerNumberBase(int AValue);
  bool SeparateBlocksInCharField() const noexcept { return FSeparateBlocksInCharField; }
  void SetSeparateBlocksInCharField(bool AValue);
  bool ShowRuler() const noexcept { return FShowRuler; }
  void SetShowRuler(bool AValue);
  bool SwapNibbles() const noexcept { return FSwapNibbles; }
  void SetSwapNibbles(bool AValue);
  THexEditorTranslationKind Translation() const noexcept { return FTranslation; }
  void SetTranslation(THexEditorTranslationKind AValue);
  bool UnicodeBigEndian() const noexcept { return FUnicodeBigEndian; }
  void SetUnicodeBigEndian(bool AValue);
  bool UnicodeChars() const noexcept { return FUnicodeChars; }
  void SetUnicodeChars(bool AValue);
  bool WantTabs() const noexcept { return FWantTabs; }
  void SetWantTabs(bool AValue) noexcept { FWantTabs = AValue; }
  quint8 SetDataSizeFillByte() const noexcept { return FSetDataSizeFillByte; }
  void SetSetDataSizeFillByte(quint8 AValue) noexcept { FSetDataSizeFillByte = AValue; }
  bool FindProgress() const noexcept { return FFindProgress; }
  void SetFindProgress(bool AValue) noexcept { FFindProgress = AValue; }

  // Layout.
  int RulerBytesPerUnitUsed() const noexcept { return FUsedRulerBytesPerUnit; }
  const QString& RulerText() const noexcept { return FRulerText; }
  const QString& DigitChars() const noexcept { return FDigitChars; }
  int LastHexCol() const noexcept { return 2 * FBytesPerRow + 1; }
  int GapCol() const noexcept { return 2 * FBytesPerRow + 2; }
  int FirstCharCol() const noexcept { return 2 * FBytesPerRow + 3; }
  int RowHeight() const noexcept { return DefaultRowHeight(); }
  void CalcSizes();
  void UpdateLayout();
  void UpdateGutterWidth();
  void UpdateRulerText();
  // With AutoBytesPerRow: the most bytes (even, 2..256) whose row fits the client width.
  void FitBytesPerRow();
  // After what OnGetOffsetText returns has changed.
  void UpdateGetOffsetText();

  // Cells and positions.
  int GetPosAtCursor(int AColumn, int ARow);
  int GetPositionAtCursor(int AColumn, int ARow) const;
  TGridCoord GetCursorAtPos(int APosition, bool AChars) const;
  bool GetIsCharFieldCol(int AColumn) const noexcept { return AColumn > GapCol(); }
  int OtherPaneColumn(int AColumn) const;
  // The caret's position clamped to the data (0 when empty).
  int GetCursorPos() const;
  // The position of the caret cell; DataSize at the append position.
  int CaretPosition() const { return GetPositionAtCursor(Col(), Row()); }
  bool InCharField() const noexcept { return GetIsCharFieldCol(Col()); }
  void SetInCharField(bool AValue);
  bool PosInCharField() const noexcept { return FPosInCharField; }
  int CurrentValue() const;
  int DisplayStart() const;
  int DisplayEnd() const;
  int GetTopLeftPosition(bool& AInCharField) const;
  void SetTopLeftPosition(int APosition, bool AInCharField);
  void CenterCursorPosition();
  void DoMoveColRow(int AColumn, int ARow, bool AShow);

  // Characters and offsets.
  QChar TranslateToAnsiChar(quint8 AByte) const;
  QChar TranslateFromAnsiChar(quint8 AByte) const;
  // What the character pane shows for the byte at APosition; in Unicode mode the code
  // unit that starts there.
  QChar DisplayedChar(int APosition) const;
  virtual QString GetOffsetString(quint32 APosition);
  virtual QString GetAnyOffsetString(int APosition);
  bool IsMaxOffset() const noexcept { return FIsMaxOffset; }

  // Data.
  THexEditorMemoryStream& DataStorage() noexcept { return FDataStorage; }
  const THexEditorMemoryStream& DataStorage() const noexcept { return FDataStorage; }
  int DataSize() const noexcept { return FDataStorage.DataSize(); }
  // Resizing records its undo record; between two sizes other than 0 it is refused
  // while FixedFileSize is on.
  void SetDataSize(int AValue);
  quint8 GetDataAt(int AIndex) const;
  void SetDataAt(int AIndex, quint8 AValue);
  void ReadBuffer(void* ABuffer, int AIndex, int ACount) const;
  virtual void WriteBuffer(const void* ABuffer, int AIndex, int ACount);
  char* GetFastPointer(int AIndex, int ACount);
  QByteArray BufferFromFile(int APosition, int& ACount) const;

  // Changed-byte marks.
  bool ByteChanged(int AIndex) const;
  void SetByteChanged(int AIndex, bool AValue);
  std::vector<bool>& ModifiedBytes() noexcept { return FModifiedBytes; }
  void CutModifiedBytes(int ASize);

  // Selection.
  int SelectionStart() const;
  void SetSelectionStart(int AValue);
  int SelectionEnd() const;
  void SetSelectionEnd(int AValue);
  int SelectedCount() const;
  void SetSelectedCount(int AValue);
  int SelectionPosition() const noexcept { return FSelPosition; }
  // The lower and upper bound of the selection, -1 without one.
  int SelStart() const noexcept { return FSelStart; }
  int SelEnd() const noexcept { return FSelEnd; }
  bool HasSelection() const noexcept { return FSelStart >= 0 && FSelEnd >= FSelStart; }
  bool IsSelected(int APosition) const noexcept
  {
    return HasSelection() && APosition >= FSelStart && APosition <= FSelEnd;
  }
  void SetSelection(int ADataPosition, int AStartPosition, int AEndPosition);
  void ResetSelection(bool ADraw);
  void SelectAll();
  void SelectRange(int AFrom, int ATo);
  void ExpandToUnits(int& AFrom, int& ATo) const;
  int Seek(int AOffset, int AOrigin);
  void SeekToEOF();
  bool Selecting() const noexcept { return FSelecting; }

  // Bookmarks.
  THexEditorBookmark Bookmark(int AIndex) const;
  void SetBookmark(int AIndex, const THexEditorBookmark& AValue);
  void SetBookmarkValues(int AIndex, int APosition, bool AInCharField);
  bool GoToBookmark(int AIndex);
  void ClearBookmarks() noexcept;
  bool BookmarksFound() const noexcept;
  // Every bookmark at or after AFrom moves by AOffset; one that leaves the data (as it
  // is after a change of AOffset bytes) is cleared.
  void AdjustBookmarks(int AFrom, int AOffset);
  const THexEditorBookmarks& Bookmarks() const noexcept { return FBookmarks; }
  void SetBookmarks(const THexEditorBookmarks& AValue) noexcept { FBookmarks = AValue; }

  // Follows another editor: its scroll place, caret and selection, moved by
  // ASyncOffset bytes. Nothing happens while either editor is following the other, and
  // nothing moves that is already in place, so two editors that follow each other come
  // to rest.
  void SyncView(THexEditorCore& ASource, int ASyncOffset);

  // Keys and typed characters (the widget fires its key events before these).
  virtual void KeyDown(int AKey, Qt::KeyboardModifiers AShift);
  void TypeChar(QChar AChar);
  void MoveLeft();
  void MoveRight();
  // The Backspace or Delete deletion at the caret, without a selection.
  void DeleteAtCaret(bool ABackspace);

  // Editing.
  void OverwriteByte(quint8 AOld, quint8 ANew, int APosition);
  void OverwriteWord(quint16 AOld, quint16 ANew, int APosition);
  void InsertBuffer(const char* ABuffer, int ASize, int APosition, const QString& AUndoDesc, bool AMoveCursor);
  void AppendBuffer(const char* ABuffer, int ASize, const QString& AUndoDesc, bool AMoveCursor);
  void ReplaceSelection(const char* ABuffer, int ASize, const QString& AUndoDesc, bool AMoveCursor);
  int Replace(const char* ABuffer, int APosition, int AOldCount, int ANewCount, const QString& AUndoDesc,
              bool AMoveCursor);
  void DeleteSelection(const QString& AUndoDesc = QString());
  bool InsertNibble(int APosition, bool AHighNibble, const QString& AUndoDesc = QString());
  bool DeleteNibble(int APosition, bool AHighNibble, const QString& AUndoDesc = QString());
  void ConvertRange(int AFrom, int ATo, THexEditorTranslationKind ATranslationFrom,
                    THexEditorTranslationKind ATranslationTo, const QString& AUndoDesc = QString());
  // The operations without undo records and notifications, for the undo store.
  void InternalInsertBuffer(const char* ABuffer, int ASize, int APosition);
  void InternalAppendBuffer(const char* ABuffer, int ASize);
  // A column below 0 leaves the caret where it is unless it falls off the data.
  void InternalDelete(int AStartPosition, int AEndPosition, int AColumn, int ARow);
  bool InternalInsertNibble(int APosition, bool AHighNibble);
  bool InternalDeleteNibble(int APosition, bool AHighNibble);

  // Text and hex views.
  QByteArray AsText() const;
  void SetAsText(const QByteArray& AValue);
  QString AsHex() const;
  void SetAsHex(const QString& AValue);
  QByteArray SelectionAsText() const;
  void SetSelectionAsText(const QByteArray& AValue);
  QString SelectionAsHex() const;
  void SetSelectionAsHex(const QString& AValue);

  // Clipboard (hex text).
  void Copy();
  void Cut();
  void Paste();

  // Search: the first position at or after AStart where the pattern's characters match
  // the bytes (through FindTable, or FindTableI with AIgnoreCase) and end at or before
  // AEnd; -1 when there is none.
  int Find(const QChar* ABuffer, int ACount, int AStart, int AEnd, bool AIgnoreCase);
  static const std::array<QChar, 256>& FindTable();
  static const std::array<QChar, 256>& FindTableI();

  // Undo.
  bool Undo();
  bool Redo();
  virtual int UndoBeginUpdate();
  virtual int UndoEndUpdate();
  void ResetUndo();
  void CombineUndo(int ACount, const QString& ADesc);
  void AddSelectionUndo(int AStart, int ACount);
  bool CanUndo() const;
  bool CanRedo() const;
  QString UndoDescription() const;
  THexEditorUndoStorage& UndoStorage() noexcept { return *FUndoStorage; }
  bool Modified() const;
  void SetModified(bool AValue);
  // The raw modified flag, which undo records keep.
  bool ModifiedFlag() const noexcept { return FModified; }
  void SetModifiedFlag(bool AValue) noexcept { FModified = AValue; }

  // Files and streams.
  void LoadFromFile(const QString& AFilename);
  void LoadFromStream(QIODevice& AStream);
  // Loads the bytes as LoadFromStream would, taking them over rather than copying them.
  void LoadFromBytes(QByteArray ABytes);
  void SaveToFile(const QString& AFilename, bool AUnModify);
  void SaveToStream(QIODevice& AStream);
  void SaveRangeToStream(QIODevice& AStream, int APosition, int ACount);
  void CreateEmptyFile(const QString& ATempName);
  const QString& Filename() const noexcept { return FFilename; }
  bool HasFile() const noexcept { return FHasFile; }
  void SetHasFile(bool AValue) noexcept { FHasFile = AValue; }
  bool ReadOnlyFile() const noexcept { return FReadOnlyFile; }
  // Can only turn it on.
  void SetReadOnlyFile(bool AValue) noexcept { FReadOnlyFile = FReadOnlyFile || AValue; }

  // Whether insert mode is possible: the size is not fixed, AllowInsertMode is on and
  // ReadOnlyView is off.
  bool CanUseInsertMode() const noexcept { return !IsSizeFixed() && FAllowInsertMode && !FReadOnlyView; }
  bool IsSizeFixed() const noexcept { return FFixedFileSize && !FSettingDataSize; }

  // Fires OnChange, then the deferred OnSelectionChanged.
  virtual void Changed();
  virtual void NotifySelectionChange();
  virtual void BookmarkChanged();
  virtual bool MayRecordUndo(THexEditorUndoFlag AKind, int ACount, int AReplaceCount);

  THexEditorNotifyEvent OnBookmarkChanged;
  THexEditorNotifyEvent OnChange;
  THexEditorNotifyEvent OnInvalidKey;
  THexEditorNotifyEvent OnSelectionChanged;
  THexEditorNotifyEvent OnTopLeftChanged;
  THexEditorProgressEvent OnProgress;
  THexEditorGetOffsetTextEvent OnGetOffsetText;
  THexEditorFindEvent OnFind;

protected:
  // View hooks: a repaint, a new caret place, the caret's shape and the busy cursor.
  virtual void Invalidate();
  virtual void UpdateCaretPosition();
  virtual void CaretShapeChanged();
  virtual void PushBusyCursor();
  virtual void PopCursor();
  virtual void EnsureFileWritable();
  // Whether Shift or the left mouse button is held, which keeps a selection growing.
  virtual bool ShiftOrLeftButtonDown() const;

  bool SelectCell(int ACol, int ARow) override;
  void TopLeftChanged() override;
  void SizeChanged() override;
  void CurrentCellChanged() override;

  void RecordUndo(THexEditorUndoFlag AKind, int APosition, int ACount, int AReplaceCount = 0,
                  const QString& AUndoDesc = QString());
  void SetSelecting(bool AValue, int ABeginPosition = -1);

private:
  friend class THexEditorUndoStorage;
  class TBusyCursor;

  THexEditorOffsetFormat ParseOffsetFormat(const QString& AText) const;
  void SetOffsetUnitFromLayout();
  QString OffsetTextOfEvent(quint32 APosition, bool AMaxOffset);
  int FitRowWidth(int ABytes) const;
  int CharColWidth(int AIndex) const;
  void InternalSetBytesPerRow(int AValue);
  void ApplyUnicodeChars(bool AValue);
  void ApplyBytesPerUnit(int AValue);
  int LastValidPosition() const;
  void MoveToPosition(int APosition, bool AInCharField);
  void MoveIfElsewhere(int AColumn, int ARow, bool AShow);
  int ClampToData(qint64 APosition) const;
  void RemoveSelection();
  // A selection that reaches past the data ends at its last byte.
  void CutSelection();
  void ExtendSelection(int APosition);
  void CheckGrowth(qint64 AAdded) const;
  void CheckRange(int APosition, int ACount) const;
  void GetDeleteRange(int& AStart, int& AEnd, int& AColumn, int& ARow);
  bool TypeInCharField(QChar AChar, int APosition);
  bool TypeInHexField(QChar AChar, int APosition);
  void KeyPageDown(bool ACtrl);
  void KeyEnd(bool ACtrl);
  int FindBytes(const QByteArray& APattern, int AStart, int ALast, bool AIgnoreCase) const;
  void CopyToStore(QIODevice& ASource, qint64 ACount, const QString& AName);
  void CopyFromStore(QIODevice& ADestination, qint64 APosition, qint64 ACount, THexEditorProgressKind AKind);
  void ReportProgress(THexEditorProgressKind AKind, const QString& AName, qint64 ACount, qint64 ARemaining,
                      int& ALastPercent);
  QString ProgressName() const;
  void FinishLoad();

  THexEditorMemoryStream FDataStorage;
  std::unique_ptr<THexEditorUndoStorage> FUndoStorage;
  std::unique_ptr<QObject> FNotifier;
  THexEditorColors FColors;
  std::vector<bool> FModifiedBytes;
  THexEditorBookmarks FBookmarks;
  THexEditorOffsetFormat FOffsetFormat;

  int FCharWidth = 7;
  int FCharHeight = 17;
  bool FAllowInsertMode = true;
  bool FAutoBytesPerRow = false;
  bool FFittingBytesPerRow = false;
  int FBytesPerBlock = -1;
  int FDigitsPerColumn = 4;
  int FBytesPerRow = 16;
  int FBytesPerUnit = 1;
  int FUsedRulerBytesPerUnit = 1;
  THexEditorCaretKind FCaretKind = ckAuto;
  bool FDrawGridLines = false;
  bool FDrawGutter3D = true;
  bool FFixedFileSize = false;
  bool FSettingDataSize = false;
  bool FGraySelectionIfNotFocused = false;
  int FGutterWidth = -1;
  bool FHexLowerCase = false;
  bool FHideSelection = false;
  bool FInsertModeOn = false;
  QChar FMaskChar = QLatin1Char('.');
  QString FMaskedChars;
  int FMaxUndo = 1048576;
  bool FReadOnlyView = false;
  int FRulerBytesPerUnit = -1;
  int FRulerNumberBase = 16;
  bool FSeparateBlocksInCharField = true;
  bool FShowRuler = false;
  bool FSwapNibbles = false;
  THexEditorTranslationKind FTranslation = tkAsIs;
  bool FUnicodeBigEndian = false;
  bool FUnicodeChars = false;
  bool FWantTabs = true;
  quint8 FSetDataSizeFillByte = 0;
  bool FFindProgress = false;
  QString FDigitChars;
  QString FRulerText;

  int FSelPosition = -1;
  int FSelStart = -1;
  int FSelEnd = -1;
  bool FSelecting = false;
  int FBeginSelectPosition = -1;
  bool FInSelectCell = false;
  bool FPosInCharField = false;

  bool FModified = false;
  QString FFilename = QStringLiteral("---");
  QString FStreamName;
  bool FHasFile = false;
  bool FReadOnlyFile = true;
  bool FInOffsetTextEvent = false;
  bool FIsMaxOffset = false;
  int FPendingSelectionChanges = 0;
  bool FSyncingView = false;
};
