#pragma once

#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rodizizi/model/Rodizizi.Lines.Records.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QIODevice>
#include <QObject>
#include <functional>
#include <span>
#include <vector>

// Raised by a load that fails while it decodes the text.
class ERodiziziLinesException : public Exception
{
public:
  using Exception::Exception;
};

// The text of one editor: a record per line with its flags, cached tab-expanded length,
// original line number and highlighter state. Reads outside the lines answer empty
// values; the writers expect valid indexes unless said otherwise.
class TRodiziziLines : public TStrings
{
public:
  using TCompare = std::function<int(TRodiziziLines* AList, int AIndex1, int AIndex2)>;
  using TNotifyEvent = std::function<void(TStrings* ASender)>;

  explicit TRodiziziLines(QObject* AOwner = nullptr);
  ~TRodiziziLines() override;

  // TStrings
  int Count() const override { return int(FItems.size()); }
  QString Strings(int AIndex) const override { return Get(AIndex); }
  void SetStrings(int AIndex, const QString& AValue) override { Put(AIndex, AValue); }
  int Add(const QString& S) override;
  void Insert(int AIndex, const QString& S) override;
  void Delete(int AIndex) override;
  void Clear() override;

  QString Get(int AIndex) const;
  void Put(int AIndex, const QString& S);
  int StringLength(int AIndex) const;
  QString GetLineBreak(int AIndex) const;
  QString DefaultLineBreak() const;
  int LineBreakLength(int AIndex) const;
  QString ExpandedStrings(int AIndex);
  int ExpandedStringLengths(int AIndex);
  int GetLengthOfLongestLine();
  TRodiziziLineState LineState(int AIndex) const;
  void SetLineState(int AIndex, TRodiziziLineState AState);
  void* Ranges(int AIndex) const;
  void SetRanges(int AIndex, void* ARange) { FItems[AIndex].Range = ARange; }
  qint64 GetTextLength() const;
  bool InternationalCharacterFound(int& AChar, int& ALine) const;

  QString GetTextStr() const;
  void SetTextStr(const QString& AValue);
  QString Text() const { return GetTextStr(); }
  void SetText(const QString& AValue) { SetTextStr(AValue); }
  void LoadFromStrings(TStrings& AStrings);

  void InsertLines(int AIndex, int ACount, bool AModified, const QStringList* AStrings = nullptr);
  void InsertText(int AIndex, const QString& AText);
  void InsertLine(int AIndex, TRodiziziStringFlag AFlag);
  void DeleteLines(int AIndex, int ACount);
  void IncludeFlag(int AIndex, int AFlag);
  void ExcludeFlag(int AIndex, int AFlag);
  // The line ends with the break that AFlags hold.
  void SetLineBreakFlags(int AIndex, const TRodiziziStringFlags& AFlags);
  void Trim(TRodiziziTrimStyle AStyle, int ABeginLine, int AEndLine);
  void DoTrimTrailingSpaces(int AIndex);
  void ClearCompareFlags();

  virtual void CustomSort(int ABeginLine, int AEndLine, const TCompare& ACompare);
  virtual void Sort(int ABeginLine, int AEndLine);
  int CompareStrings(const QString& S1, const QString& S2) const;
  // The comparison that Sort applies under the current sort options, made once.
  std::function<int(const QString& S1, const QString& S2)> SortComparison() const;

  // A nil encoding asks for detection.
  void LoadFromStream(QIODevice& AStream, TEncoding* AEncoding = nullptr);
  // Whether a load from the stream's position reads more than one chunk: only then can
  // work beside the load go on while the load reads and decodes.
  bool LoadTakesChunks(const QIODevice& AStream) const
  {
    return AStream.isSequential() || AStream.size() - AStream.pos() > ChunkSize();
  }
  void SaveToStream(QIODevice& AStream, TEncoding* AEncoding = nullptr);
  // Whether the encoding holds every character of the text.
  bool FitsEncoding(const TEncoding& AEncoding) const;

  int Capacity() const { return int(FItems.capacity()); }
  void SetCapacity(int AValue);
  const TRodiziziLineRecords& Items() const { return FItems; }
  TEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding* AEncoding);
  bool Columns() const { return FColumns; }
  void SetColumns(bool AValue) { FColumns = AValue; }
  qint64 FileSize() const { return FFileSize; }
  void SetFileSize(qint64 AValue) { FFileSize = AValue; }
  TRodiziziLineBreak LineBreak() const { return FLineBreak; }
  void SetLineBreak(TRodiziziLineBreak AValue) { FLineBreak = AValue; }
  QObject* Owner() const { return FOwner; }
  quint8 ProgressPosition() const { return FProgressPosition; }
  void SetProgressPosition(quint8 AValue) { FProgressPosition = AValue; }
  TRodiziziProgressType ProgressType() const { return FProgressType; }
  void SetProgressType(TRodiziziProgressType AValue) { FProgressType = AValue; }
  bool ShowProgress() const { return FShowProgress; }
  void SetShowProgress(bool AValue) { FShowProgress = AValue; }
  TRodiziziSortOptions SortOptions() const { return FSortOptions; }
  void SetSortOptions(TRodiziziSortOptions AValue) { FSortOptions = AValue; }
  bool Streaming() const { return FStreaming; }
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int AValue);
  bool TrimTrailingSpaces() const { return FTrimTrailingSpaces; }
  void SetTrimTrailingSpaces(bool AValue) { FTrimTrailingSpaces = AValue; }
  quint8 UnknownCharHigh() const { return FUnknownCharHigh; }
  void SetUnknownCharsVisible(bool AValue) { FUnknownCharsVisible = AValue; }
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool AValue) { FTrailingLineBreak = AValue; }
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool AValue) { FWriteBOM = AValue; }
  // Code 26 stands for NUL: the loaded text held NUL characters, now kept as code 26 in
  // whatever line they go to, and every code 26 is written back as NUL. A text that
  // held code 26 of its own keeps its NULs as they are. Setting the text anew ends it.
  bool SubstitutesNulls() const { return FSubstitutesNulls; }

  // Work of the owner's that goes on beside a load, on a thread of its own. Loaded hands it
  // the records loaded so far, on the loading thread; they stay where and as they are
  // until Halt. The load calls Halt before it moves or changes them, before a handler of
  // its progress runs and when it ends; Halt returns once the work reads them no more.
  struct TBesideLoad
  {
    std::function<void(std::span<const TRodiziziStringRecord> ARecords)> Loaded;
    std::function<void()> Halt;
  };
  TBesideLoad BesideLoad;
  TNotifyEvent OnAfterSetText;
  TNotifyEvent OnBeforeSetText;
  TNotifyEvent OnCleared;
  TStringListChangeEvent OnBeforePutted;
  TStringListChangeEvent OnPutted;
  TStringListChangeEvent OnDeleted;
  TStringListChangeEvent OnInserted;
  std::function<void(QObject* ASender)> PaintProgress;

protected:
  void SetUpdateState(bool AUpdating) override;
  // Characters encoded and written at once: a piece of whole lines, or a part of a
  // longer line.
  virtual qsizetype PieceLimit() const { return 1048576; }
  // Bytes read and decoded at once while loading: few enough to be split while they
  // are still in the processor's cache from the read.
  virtual qsizetype ChunkSize() const { return 1048576; }

private:
  struct TLoadProgress;
  using TRecords = TRodiziziLineRecords;

  void Grow();
  void InsertRecords(int AIndex, int ACount);
  void EraseRecords(int AIndex, int ACount);
  TRodiziziStringRecord NewRecord(const QString& S) const;
  int OriginalLineNumberAt(int AIndex) const;
  void ExpandLine(TRodiziziStringRecord& ARecord);
  void LineInserted(int AIndex);
  void LineDeleted(int AIndex, int ACount);
  void SplitIntoLines(const QString& AText);
  void AppendLoadedLine(QString&& AText, bool AHasNull, TRodiziziStringFlags ABreak);
  void NoteLoadedWidth(bool AHasTabs);
  void SubstituteLoadedNulls();
  void RestoreNulls(QString& AText, qsizetype AFrom) const;
  void StepProgress(TLoadProgress* AProgress, qsizetype AConsumed);
  void LoadedBeside();
  void HaltBeside();
  qsizetype SplitBytes(QByteArrayView ABytes, bool AAtEnd, TLoadProgress* AProgress);
  void LoadChunks(QIODevice& AStream, QByteArray& ABuffer, const QByteArray& APreamble, TLoadProgress* AProgress);
  void ReserveForEstimate(qint64 AConsumed, qint64 AExpected);
  void NotifyInserted(int AIndex, int ACount);
  void NotifySender(const TNotifyEvent& AEvent);
  void SetLoadedLineBreak();
  void AppendLine(QString& AText, int AIndex) const;
  void WriteText(QIODevice& AStream, const QString& AText);
  void WritePiece(QIODevice& AStream, QString& APiece);
  void WriteLongLine(QIODevice& AStream, int AIndex);
  void Shuffle(int ABeginLine, int AEndLine);
  void SwapRecords(int AIndex1, int AIndex2);

  QObject* FOwner;
  TRecords FItems;
  bool FColumns = false;
  TEncoding* FEncoding = nullptr;
  qint64 FFileSize = 0;
  int FIndexOfLongestLine = -1;
  TRodiziziLineBreak FLineBreak = lbCRLF;
  quint8 FProgressPosition = 0;
  TRodiziziProgressType FProgressType = ptNone;
  bool FSavingToStream = false;
  bool FShowProgress = false;
  TRodiziziSortOptions FSortOptions;
  bool FStreaming = false;
  int FTabWidth = 0;
  bool FTrimTrailingSpaces = false;
  quint8 FUnknownCharHigh = 0;
  bool FUnknownCharsVisible = false;
  bool FTrailingLineBreak = false;
  bool FWriteBOM = true;
  bool FSubstitutesNulls = false;
  bool FLoadedNulls = false;
};
