#pragma once

#include "hexeditor/HexEditor.Types.h"
#include "platform/MemoryStream.h"

#include <QByteArray>
#include <QString>

class THexEditorCore;

// The fixed part of an undo record (29 bytes, little-endian), followed in the stream by
// the saved bytes, the optional description and selection blocks and the record's
// length again, so that the stream can be walked backwards from its end.
struct THexEditorUndoRec
{
  static constexpr int HeaderSize = 29;

  qint32 DataLength = 0;
  THexEditorUndoFlags Flags;
  qint32 CurrentPosition = 0;
  quint32 Position = 0;
  quint32 Count = 0;
  quint32 ReplaceCount = 0;
  THexEditorTranslationKind CurrentTranslation = tkAsIs;
  qint32 CurrentBytesPerUnit = 1;

  void WriteTo(char* ADest) const;
  static THexEditorUndoRec ReadFrom(const char* ASource);
};

// The undo history of one hex editor: variable-length binary records in one memory
// stream, newest last, and a single redo record. The oldest records are dropped from
// the front so that a new record fits under the editor's MaxUndo bytes; a record larger
// than that on its own is kept.
class THexEditorUndoStorage : public TMemoryStream
{
public:
  explicit THexEditorUndoStorage(THexEditorCore& AEditor);
  ~THexEditorUndoStorage();

  // Appends one record of the editor's state and of what the change will overwrite or
  // remove; nothing while UpdateCount > 0. A range outside the data raises before
  // anything is recorded.
  void CreateUndo(THexEditorUndoFlag AKind, int APosition, int ACount, int AReplaceCount,
                  const QString& ADescription = QString());
  // Reverses the newest record; false when there was nothing to undo.
  bool Undo();
  // Re-applies the last undone change; false without a redo record.
  bool Redo();
  void RemoveLastUndo();
  void AddSelection(int APosition, int ACount);
  void Reset(bool AResetRedo);
  int BeginUpdate() noexcept { return ++FUpdateCount; }
  int EndUpdate() noexcept;
  bool CanUndo() const noexcept { return FCount > 0 && FUpdateCount < 1 && Size() > 0; }
  bool CanRedo() const noexcept { return !FRedoRecord.isEmpty(); }
  int Count() const noexcept { return FCount; }
  void SetCount(int AValue);
  int UpdateCount() const noexcept { return FUpdateCount; }
  const QString& Description() const noexcept { return FDescription; }

  static THexEditorUndoFlag UndoKindOf(const THexEditorUndoFlags& AFlags);

private:
  THexEditorUndoRec EditorState(THexEditorUndoFlag AKind) const;
  THexEditorUndoFlag ReadUndoRec(THexEditorUndoRec& AHeader, QString& ADescription) const;
  qint64 NewestRecordStart() const;
  void RemoveOldestUndo();
  QString DescriptionOfNewest() const;
  void CreateRedo(const THexEditorUndoRec& AHeader);
  void ResetRedo();
  void RestoreModes(const THexEditorUndoRec& AHeader);
  void MoveCaret(const THexEditorUndoRec& AHeader);
  void RestoreUndoState(const THexEditorUndoRec& AHeader, qint64 ARecordStart);
  void RestoreRedoState(bool ASecondByte);
  void AppendLastUndo();

  THexEditorCore& FEditor;
  int FCount = 0;
  int FUpdateCount = 0;
  QString FDescription;
  // The redo record: header, saved bytes, the editor's bookmarks and its selection.
  QByteArray FRedoRecord;
  // The record the last Undo took off the stream, at FLastUndoOffset in its own block:
  // a large record keeps the stream's block and the few records before it move out, so
  // that no record is ever held twice.
  TMemoryStream FLastUndo;
  qint64 FLastUndoOffset = 0;
  qint64 FLastUndoSize = 0;
  QString FLastUndoDesc;
};
