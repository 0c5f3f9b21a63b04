#include "rodizizi/model/Rodizizi.Lines.h"

#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QBuffer>
#include <QCollator>
#include <QRandomGenerator>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <exception>
#include <latch>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr QChar LineSeparator = QChar(0x2028);
constexpr char16_t StoredNull = 26;

bool IsBreakChar(QChar c) noexcept
{
  return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == LineSeparator;
}

// The comparison of the sort: locale-aware, optionally without case, and with runs of
// digits compared as numbers when natural (the collator's own numeric mode is not
// available on every platform).
class TLineComparer
{
public:
  // A line cut once into its runs of digits and of other characters, so that comparing it
  // many times does not scan it again. Runs alternate in kind, so the kind of the first
  // tells that of each.
  struct TKey
  {
    QStringView Line;
    int FirstRun = 0;
    int RunCount = 0;
    int Index = 0;
    bool DigitsFirst = false;
  };

  explicit TLineComparer(const TRodiziziSortOptions& AOptions)
    : FNatural(AOptions.Contains(soNatural)), FSign(AOptions.Contains(soDesc) ? -1 : 1)
  {
    FCollator.setCaseSensitivity(AOptions.Contains(soIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive);
  }

  int Compare(const QString& S1, const QString& S2) const
  {
    return FSign * (FNatural ? Natural(S1, S2) : FCollator.compare(S1, S2));
  }

  TKey KeyOf(QStringView ALine, int AIndex)
  {
    TKey key{ALine, int(FRunEnds.size()), 0, AIndex, FNatural && !ALine.isEmpty() && ALine.front().isDigit()};
    if (!FNatural)
    {
      FRunEnds.push_back(qint32(ALine.size()));
      key.RunCount = 1;
      return key;
    }
    bool digits = key.DigitsFirst;
    qsizetype end = 0;
    do
    {
      const qsizetype begin = end;
      end = RunEnd(ALine, begin, digits);
      FRunEnds.push_back(qint32(end));
      ++key.RunCount;
      digits = !digits;
    } while (end < ALine.size());
    return key;
  }

  int Compare(const TKey& A, const TKey& B) const
  {
    return FSign * (FNatural ? Natural(A, B) : CompareRuns(A, B, 0));
  }

private:
  static qsizetype RunEnd(QStringView S, qsizetype AStart, bool ADigits)
  {
    while (AStart < S.size() && S.at(AStart).isDigit() == ADigits)
      ++AStart;
    return AStart;
  }

  static int CompareNumbers(QStringView A, QStringView B)
  {
    while (A.size() > 1 && A.front() == QLatin1Char('0'))
      A = A.mid(1);
    while (B.size() > 1 && B.front() == QLatin1Char('0'))
      B = B.mid(1);
    if (A.size() != B.size())
      return A.size() < B.size() ? -1 : 1;
    const int result = A.compare(B);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
  }

  int Natural(const QString& S1, const QString& S2) const
  {
    qsizetype i = 0, j = 0;
    while (i < S1.size() && j < S2.size())
    {
      const bool digits = S1.at(i).isDigit();
      if (digits != S2.at(j).isDigit())
        break;
      const qsizetype endI = RunEnd(S1, i, digits);
      const qsizetype endJ = RunEnd(S2, j, digits);
      const QStringView a = QStringView(S1).mid(i, endI - i);
      const QStringView b = QStringView(S2).mid(j, endJ - j);
      const int result = digits ? CompareNumbers(a, b) : FCollator.compare(a, b);
      if (result != 0)
        return result;
      i = endI;
      j = endJ;
    }
    return FCollator.compare(QStringView(S1).mid(i), QStringView(S2).mid(j));
  }

  // Natural on cut lines: lines whose first runs differ in kind are compared whole, as the
  // loop above does.
  int Natural(const TKey& A, const TKey& B) const
  {
    if (A.Line.isEmpty() || B.Line.isEmpty() || A.DigitsFirst != B.DigitsFirst)
      return FCollator.compare(A.Line, B.Line);
    const int count = std::min(A.RunCount, B.RunCount);
    for (int k = 0; k < count; ++k)
      if (const int result = CompareRuns(A, B, k); result != 0)
        return result;
    return FCollator.compare(A.Line.mid(RunBegin(A, count)), B.Line.mid(RunBegin(B, count)));
  }

  qsizetype RunBegin(const TKey& AKey, int ARun) const
  {
    return ARun == 0 ? 0 : FRunEnds[size_t(AKey.FirstRun + ARun - 1)];
  }

  QStringView Run(const TKey& AKey, int ARun) const
  {
    const qsizetype begin = RunBegin(AKey, ARun);
    return AKey.Line.mid(begin, FRunEnds[size_t(AKey.FirstRun + ARun)] - begin);
  }

  int CompareRuns(const TKey& A, const TKey& B, int ARun) const
  {
    const QStringView a = Run(A, ARun);
    const QStringView b = Run(B, ARun);
    return A.DigitsFirst == (ARun % 2 == 0) ? CompareNumbers(a, b) : FCollator.compare(a, b);
  }

  QCollator FCollator;
  bool FNatural;
  int FSign;
  std::vector<qint32> FRunEnds;
};

void SetFlag(TRodiziziStringFlags& AFlags, TRodiziziStringFlag AFlag, bool AValue)
{
  if (AValue)
    AFlags.Include(AFlag);
  else
    AFlags.Exclude(AFlag);
}

// The quicksort of CustomSort over positions L to R: ACompare(I, J) compares the items at
// two positions, ASwap exchanges them.
template <typename TCompareAt, typename TSwapAt>
void QuickSort(int L, int R, const TCompareAt& ACompare, const TSwapAt& ASwap)
{
  int I = L;
  int J = R;
  int P = (L + R) / 2;
  do
  {
    // The bounds keep an inconsistent comparison inside the range.
    while (I < R && ACompare(I, P) < 0)
      ++I;
    while (J > L && ACompare(J, P) > 0)
      --J;
    if (I <= J)
    {
      if (I != J)
        ASwap(I, J);
      if (P == I)
        P = J;
      else if (P == J)
        P = I;
      ++I;
      --J;
    }
  } while (I <= J);
  if (L < J)
    QuickSort(L, J, ACompare, ASwap);
  if (I < R)
    QuickSort(I, R, ACompare, ASwap);
}

}  // namespace

struct TRodiziziLines::TLoadProgress
{
  qint64 Step = 0;
  qint64 Mark = 0;
  qint64 Consumed = 0;
};

TRodiziziLines::TRodiziziLines(QObject* AOwner)
  : FOwner(AOwner)
{
  SetTabWidth(4);
  SetEncoding(TEncoding::ANSI());
  Add(QString());
}

TRodiziziLines::~TRodiziziLines()
{
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TRodiziziLines::SetCapacity(int AValue)
{
  if (AValue < Count())
    throw EListError(QStringLiteral("List capacity cannot be smaller than count"));
  if (size_t(AValue) > FItems.capacity())
    FItems.reserve(size_t(AValue));
  else if (size_t(AValue) < FItems.capacity())
    FItems.Shrink(size_t(AValue));
}

void TRodiziziLines::Grow()
{
  if (FItems.size() < FItems.capacity())
    return;
  size_t capacity = FItems.capacity();
  while (capacity <= FItems.size())
    capacity += capacity <= 8 ? 4 : capacity <= 64 ? 16 : capacity / 2;
  HaltBeside();
  FItems.reserve(capacity);
}

TRodiziziStringRecord TRodiziziLines::NewRecord(const QString& S) const
{
  TRodiziziStringRecord record;
  record.Flags.Include(sfExpandedLengthUnknown);
  record.TextLine = S;
  return record;
}

// Inserted lines take the number of the line they push down, or follow the last one,
// so that the numbers keep rising with the index.
int TRodiziziLines::OriginalLineNumberAt(int AIndex) const
{
  if (AIndex < Count())
    return FItems[size_t(AIndex)].OriginalLineNumber;
  return AIndex > 0 ? FItems[size_t(AIndex - 1)].OriginalLineNumber + 1 : 0;
}

void TRodiziziLines::InsertRecords(int AIndex, int ACount)
{
  const int number = OriginalLineNumberAt(AIndex);
  TRodiziziStringRecord record = NewRecord(QString());
  record.OriginalLineNumber = number;
  FItems.insert(size_t(AIndex), size_t(ACount), record);
}

void TRodiziziLines::EraseRecords(int AIndex, int ACount)
{
  FItems.erase(size_t(AIndex), size_t(ACount));
}

void TRodiziziLines::ExpandLine(TRodiziziStringRecord& ARecord)
{
  bool hasTabs = false;
  ARecord.ExpandedLength = ConvertedTabsLength(ARecord.TextLine, FTabWidth, hasTabs, FColumns);
  ARecord.Flags -= TRodiziziStringFlags{sfHasTabs, sfHasNoTabs, sfExpandedLengthUnknown};
  ARecord.Flags.Include(hasTabs ? sfHasTabs : sfHasNoTabs);
}

// The longest line stays known across an insertion: it only moves, or the new line
// takes its place.
void TRodiziziLines::LineInserted(int AIndex)
{
  if (FIndexOfLongestLine < 0)
    return;
  if (AIndex <= FIndexOfLongestLine)
    ++FIndexOfLongestLine;
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  ExpandLine(record);
  if (record.ExpandedLength > FItems[size_t(FIndexOfLongestLine)].ExpandedLength)
    FIndexOfLongestLine = AIndex;
}

void TRodiziziLines::LineDeleted(int AIndex, int ACount)
{
  if (FIndexOfLongestLine >= AIndex + ACount)
    FIndexOfLongestLine -= ACount;
  else if (FIndexOfLongestLine >= AIndex)
    FIndexOfLongestLine = -1;
}

void TRodiziziLines::NotifyInserted(int AIndex, int ACount)
{
  if (OnInserted)
    OnInserted(this, AIndex, ACount);
}

void TRodiziziLines::NotifySender(const TNotifyEvent& AEvent)
{
  if (AEvent)
    AEvent(this);
}

QString TRodiziziLines::Get(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    return QString();
  return FItems[size_t(AIndex)].TextLine;
}

int TRodiziziLines::StringLength(int AIndex) const
{
  return AIndex < 0 || AIndex >= Count() ? 0 : int(FItems[size_t(AIndex)].TextLine.size());
}

QString TRodiziziLines::GetLineBreak(int AIndex) const
{
  const TRodiziziStringFlags& flags = FItems[size_t(AIndex)].Flags;
  const bool cr = flags.Contains(sfLineBreakCR);
  const bool lf = flags.Contains(sfLineBreakLF);
  if (cr && lf)
    return QStringLiteral("\r\n");
  if (lf)
    return QStringLiteral("\n");
  if (cr)
    return QStringLiteral("\r");
  return DefaultLineBreak();
}

QString TRodiziziLines::DefaultLineBreak() const
{
  switch (FLineBreak)
  {
    case lbLF: return QStringLiteral("\n");
    case lbCR: return QStringLiteral("\r");
    case lbCRLF: break;
  }
  return QStringLiteral("\r\n");
}

int TRodiziziLines::LineBreakLength(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    return 0;
  if (AIndex == Count() - 1 && !FTrailingLineBreak)
    return 0;
  return int(GetLineBreak(AIndex).size());
}

QString TRodiziziLines::ExpandedStrings(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    return QString();
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  if (record.Flags.Contains(sfHasNoTabs))
    return record.TextLine;
  bool hasTabs = false;
  QString expanded = ConvertTabs(record.TextLine, FTabWidth, hasTabs, FColumns);
  record.ExpandedLength = int(expanded.size());
  record.Flags -= TRodiziziStringFlags{sfHasTabs, sfHasNoTabs, sfExpandedLengthUnknown};
  record.Flags.Include(hasTabs ? sfHasTabs : sfHasNoTabs);
  return expanded;
}

int TRodiziziLines::ExpandedStringLengths(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    return 0;
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  if (record.Flags.Contains(sfExpandedLengthUnknown))
    ExpandLine(record);
  return record.ExpandedLength;
}

int TRodiziziLines::GetLengthOfLongestLine()
{
  if (FIndexOfLongestLine < 0)
  {
    int longest = 0;
    for (int i = 0; i < Count(); ++i)
    {
      TRodiziziStringRecord& record = FItems[size_t(i)];
      if (record.Flags.Contains(sfExpandedLengthUnknown))
        ExpandLine(record);
      if (record.ExpandedLength > longest)
      {
        longest = record.ExpandedLength;
        FIndexOfLongestLine = i;
      }
    }
  }
  if (FIndexOfLongestLine < 0 || FIndexOfLongestLine >= Count())
    return 0;
  return FItems[size_t(FIndexOfLongestLine)].ExpandedLength;
}

TRodiziziLineState TRodiziziLines::LineState(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    return lsNone;
  const TRodiziziStringFlags& flags = FItems[size_t(AIndex)].Flags;
  if (flags.Contains(sfLineStateNormal))
    return lsNormal;
  return flags.Contains(sfLineStateModified) ? lsModified : lsNone;
}

void TRodiziziLines::SetLineState(int AIndex, TRodiziziLineState AState)
{
  if (AIndex < 0 || AIndex >= Count())
    return;
  TRodiziziStringFlags& flags = FItems[size_t(AIndex)].Flags;
  flags -= TRodiziziStringFlags{sfLineStateNormal, sfLineStateModified};
  if (AState == lsNormal)
    flags.Include(sfLineStateNormal);
  else if (AState == lsModified)
    flags.Include(sfLineStateModified);
}

void* TRodiziziLines::Ranges(int AIndex) const
{
  return AIndex < 0 || AIndex >= Count() ? nullptr : FItems[size_t(AIndex)].Range;
}

qint64 TRodiziziLines::GetTextLength() const
{
  qint64 length = 0;
  for (int i = 0; i < Count(); ++i)
    length += FItems[size_t(i)].TextLine.size() + LineBreakLength(i);
  return length;
}

bool TRodiziziLines::InternationalCharacterFound(int& AChar, int& ALine) const
{
  for (int line = 0; line < Count(); ++line)
  {
    const QString& text = FItems[size_t(line)].TextLine;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text.at(i).unicode() >= 256)
      {
        AChar = int(i) + 1;
        ALine = line;
        return true;
      }
  }
  return false;
}

// While a save runs, the placeholder lines of the compare mode are left out.
void TRodiziziLines::AppendLine(QString& AText, int AIndex) const
{
  const TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  if (FSavingToStream && record.Flags.Contains(sfEmptyLine))
    return;
  const qsizetype start = AText.size();
  AText += record.TextLine;
  RestoreNulls(AText, start);
  if (FTrailingLineBreak || AIndex < Count() - 1)
    AText += GetLineBreak(AIndex);
}

QString TRodiziziLines::GetTextStr() const
{
  QString result;
  result.reserve(qsizetype(GetTextLength()));
  for (int i = 0; i < Count(); ++i)
    AppendLine(result, i);
  return result;
}

void TRodiziziLines::SplitIntoLines(const QString& AText)
{
  const qsizetype size = AText.size();
  const QChar* data = AText.constData();
  qsizetype pos = 0;
  while (pos < size)
  {
    qsizetype end = pos;
    while (end < size && !IsBreakChar(data[end]))
      ++end;
    QString text = AText.mid(pos, end - pos);
    TRodiziziStringFlags breakFlags;
    pos = end;
    if (pos < size && data[pos] == QLatin1Char('\r'))
    {
      breakFlags.Include(sfLineBreakCR);
      ++pos;
    }
    if (pos < size && data[pos] == QLatin1Char('\n'))
    {
      breakFlags.Include(sfLineBreakLF);
      ++pos;
    }
    else if (pos < size && data[pos] == LineSeparator && pos == end)
      ++pos;
    AppendLoadedLine(std::move(text), false, breakFlags);
  }
}

void TRodiziziLines::SetTextStr(const QString& AValue)
{
  NotifySender(OnBeforeSetText);
  BeginUpdate();
  try
  {
    Clear();
    FIndexOfLongestLine = -1;
    FSubstitutesNulls = false;
    SplitIntoLines(AValue);
  }
  catch (...)
  {
    EndUpdate();
    throw;
  }
  EndUpdate();
  NotifyInserted(0, Count());
  NotifySender(OnChange);
  NotifySender(OnAfterSetText);
}

void TRodiziziLines::LoadFromStrings(TStrings& AStrings)
{
  FStreaming = true;
  BeginUpdate();
  try
  {
    NotifySender(OnBeforeSetText);
    Clear();
    FSubstitutesNulls = false;
    FItems.reserve(size_t(AStrings.Count()));
    for (int i = 0; i < AStrings.Count(); ++i)
    {
      TRodiziziStringRecord record = NewRecord(AStrings.Strings(i));
      record.OriginalLineNumber = i;
      FItems.push_back(std::move(record));
    }
    AStrings.Clear();
    NotifyInserted(0, Count());
    NotifySender(OnChange);
    NotifySender(OnAfterSetText);
  }
  catch (...)
  {
    EndUpdate();
    FStreaming = false;
    throw;
  }
  EndUpdate();
  FStreaming = false;
}

void TRodiziziLines::Put(int AIndex, const QString& S)
{
  if (AIndex == Count())
  {
    IncludeFlag(Add(S), sfLineStateModified);
    return;
  }
  if (OnBeforePutted)
    OnBeforePutted(this, AIndex, 1);
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  record.Flags -= TRodiziziStringFlags{sfHasTabs, sfHasNoTabs, sfEmptyLine};
  record.Flags.Include(sfExpandedLengthUnknown);
  record.Flags.Include(sfLineStateModified);
  record.TextLine = S;
  if (FIndexOfLongestLine >= 0)
  {
    const int longest = FItems[size_t(FIndexOfLongestLine)].ExpandedLength;
    ExpandLine(record);
    if (record.ExpandedLength > longest)
      FIndexOfLongestLine = AIndex;
    else if (AIndex == FIndexOfLongestLine && record.ExpandedLength < longest)
      FIndexOfLongestLine = -1;
  }
  if (OnPutted)
    OnPutted(this, AIndex, 1);
}

int TRodiziziLines::Add(const QString& S)
{
  const int index = Count();
  Grow();
  TRodiziziStringRecord record = NewRecord(S);
  record.OriginalLineNumber = OriginalLineNumberAt(index);
  FItems.push_back(std::move(record));
  LineInserted(index);
  NotifyInserted(index, 1);
  return index;
}

void TRodiziziLines::Insert(int AIndex, const QString& S)
{
  BeginUpdate();
  Grow();
  InsertRecords(AIndex, 1);
  FItems[size_t(AIndex)].TextLine = S;
  LineInserted(AIndex);
  NotifyInserted(AIndex, 1);
  EndUpdate();
}

void TRodiziziLines::InsertLines(int AIndex, int ACount, bool AModified, const QStringList* AStrings)
{
  if (ACount <= 0)
    return;
  SetCapacity(Count() + ACount);
  InsertRecords(AIndex, ACount);
  for (int i = 0; i < ACount; ++i)
  {
    TRodiziziStringRecord& record = FItems[size_t(AIndex + i)];
    if (AStrings)
      record.TextLine = AStrings->at(i);
    if (AModified)
      record.Flags.Include(sfLineStateModified);
    LineInserted(AIndex + i);
  }
  NotifyInserted(AIndex, ACount);
}

void TRodiziziLines::InsertText(int AIndex, const QString& AText)
{
  if (AText.isEmpty())
    return;
  TStringList lines;
  lines.SetText(AText);
  const QStringList strings = lines.ToStringList();
  InsertLines(AIndex, int(strings.size()), true, &strings);
}

void TRodiziziLines::InsertLine(int AIndex, TRodiziziStringFlag AFlag)
{
  SetCapacity(Count() + 1);
  InsertRecords(AIndex, 1);
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  LineInserted(AIndex);
  record.Flags = TRodiziziStringFlags{AFlag};
  record.ExpandedLength = -1;
  if (AFlag != sfEmptyLine)
    NotifyInserted(AIndex, 1);
}

void TRodiziziLines::Delete(int AIndex)
{
  EraseRecords(AIndex, 1);
  LineDeleted(AIndex, 1);
  if (OnDeleted)
    OnDeleted(this, AIndex, 1);
}

void TRodiziziLines::DeleteLines(int AIndex, int ACount)
{
  if (ACount <= 0)
    return;
  ACount = std::min(ACount, Count() - AIndex);
  EraseRecords(AIndex, ACount);
  LineDeleted(AIndex, ACount);
  if (OnDeleted)
    OnDeleted(this, AIndex, ACount);
}

void TRodiziziLines::Clear()
{
  if (Count() > 0)
  {
    FItems.clear();
    NotifySender(OnCleared);
  }
  FIndexOfLongestLine = -1;
}

void TRodiziziLines::IncludeFlag(int AIndex, int AFlag)
{
  if (AIndex >= 0 && AIndex < Count() && AFlag >= 0 && AFlag <= 15)
    FItems[size_t(AIndex)].Flags.Include(TRodiziziStringFlag(AFlag));
}

void TRodiziziLines::ExcludeFlag(int AIndex, int AFlag)
{
  if (AIndex >= 0 && AIndex < Count() && AFlag >= 0 && AFlag <= 15)
    FItems[size_t(AIndex)].Flags.Exclude(TRodiziziStringFlag(AFlag));
}

void TRodiziziLines::SetLineBreakFlags(int AIndex, const TRodiziziStringFlags& AFlags)
{
  for (TRodiziziStringFlag flag : {sfLineBreakCR, sfLineBreakLF})
    AFlags.Contains(flag) ? IncludeFlag(AIndex, flag) : ExcludeFlag(AIndex, flag);
}

void TRodiziziLines::Trim(TRodiziziTrimStyle AStyle, int ABeginLine, int AEndLine)
{
  for (int i = ABeginLine; i <= AEndLine; ++i)
  {
    TRodiziziStringRecord& record = FItems[size_t(i)];
    QString& text = record.TextLine;
    text = AStyle == tsBoth ? TextTrim(text) : AStyle == tsLeft ? TextTrimLeft(text) : TextTrimRight(text);
    // Trimmed tabs change the expanded length.
    record.Flags -= TRodiziziStringFlags{sfHasTabs, sfHasNoTabs};
    record.Flags.Include(sfExpandedLengthUnknown);
  }
  FIndexOfLongestLine = -1;
}

void TRodiziziLines::DoTrimTrailingSpaces(int AIndex)
{
  QString& text = FItems[size_t(AIndex)].TextLine;
  text = TextTrimRight(text);
}

void TRodiziziLines::ClearCompareFlags()
{
  const std::span<TRodiziziStringRecord> records = FItems.Span();
  for (TRodiziziStringRecord& record : records)
    record.Flags.Exclude(sfModify);
  const auto firstRemoved = std::remove_if(records.begin(), records.end(), [](const TRodiziziStringRecord& ARecord) {
    return ARecord.Flags.Contains(sfEmptyLine);
  });
  if (firstRemoved != records.end())
  {
    FItems.erase(std::size_t(firstRemoved - records.begin()), std::size_t(records.end() - firstRemoved));
    FIndexOfLongestLine = -1;
  }
}

void TRodiziziLines::SetEncoding(TEncoding* AEncoding)
{
  FEncoding = AEncoding;
  FUnknownCharHigh = 0;
  if (FUnknownCharsVisible && AEncoding == TEncoding::ANSI())
    FUnknownCharHigh = 255;
  else if (FUnknownCharsVisible && AEncoding == TEncoding::ASCII())
    FUnknownCharHigh = 127;
}

void TRodiziziLines::SetTabWidth(int AValue)
{
  if (AValue == FTabWidth)
    return;
  FTabWidth = AValue;
  FIndexOfLongestLine = -1;
  for (TRodiziziStringRecord& record : FItems.Span())
  {
    record.ExpandedLength = -1;
    record.Flags.Exclude(sfHasNoTabs);
    record.Flags.Include(sfExpandedLengthUnknown);
  }
}

void TRodiziziLines::SetUpdateState(bool AUpdating)
{
  NotifySender(AUpdating ? OnChanging : OnChange);
}

int TRodiziziLines::CompareStrings(const QString& S1, const QString& S2) const
{
  if (FSortOptions.Contains(soRandom))
    return QRandomGenerator::global()->bounded(2) == 0 ? -1 : 0;
  return TLineComparer(FSortOptions).Compare(S1, S2);
}

std::function<int(const QString& S1, const QString& S2)> TRodiziziLines::SortComparison() const
{
  auto comparer = std::make_shared<const TLineComparer>(FSortOptions);
  return [comparer](const QString& S1, const QString& S2) { return comparer->Compare(S1, S2); };
}

void TRodiziziLines::Sort(int ABeginLine, int AEndLine)
{
  if (FSortOptions.Contains(soRandom))
  {
    Shuffle(ABeginLine, AEndLine);
    return;
  }
  if (Count() <= 1 || ABeginLine >= AEndLine)
    return;
  // The lines are cut once and sorted as keys by the same quicksort; the records then
  // take their places.
  TLineComparer comparer(FSortOptions);
  std::vector<TLineComparer::TKey> keys;
  keys.reserve(size_t(AEndLine - ABeginLine + 1));
  for (int i = ABeginLine; i <= AEndLine; ++i)
    keys.push_back(comparer.KeyOf(FItems[size_t(i)].TextLine, i));
  QuickSort(
    0, int(keys.size()) - 1,
    [&comparer, &keys](int AIndex1, int AIndex2) { return comparer.Compare(keys[size_t(AIndex1)], keys[size_t(AIndex2)]); },
    [&keys](int AIndex1, int AIndex2) { std::swap(keys[size_t(AIndex1)], keys[size_t(AIndex2)]); });
  // Each record goes to its place along the cycles of the permutation.
  std::vector<int> source(keys.size());
  for (size_t k = 0; k < keys.size(); ++k)
    source[k] = keys[k].Index - ABeginLine;
  for (size_t start = 0; start < source.size(); ++start)
  {
    size_t k = start;
    while (size_t(source[k]) != start && source[k] >= 0)
    {
      const size_t from = size_t(source[k]);
      SwapRecords(ABeginLine + int(k), ABeginLine + int(from));
      source[k] = -1;
      k = from;
    }
    source[k] = -1;
  }
  FIndexOfLongestLine = -1;
}

// The original line numbers and the line breaks stay with the positions: a sorted text
// keeps the breaks it had between its lines instead of mixing its own with the default.
void TRodiziziLines::SwapRecords(int AIndex1, int AIndex2)
{
  TRodiziziStringRecord& a = FItems[size_t(AIndex1)];
  TRodiziziStringRecord& b = FItems[size_t(AIndex2)];
  std::swap(a.TextLine, b.TextLine);
  std::swap(a.Flags, b.Flags);
  for (const TRodiziziStringFlag flag : {sfLineBreakCR, sfLineBreakLF})
  {
    const bool inA = a.Flags.Contains(flag);
    SetFlag(a.Flags, flag, b.Flags.Contains(flag));
    SetFlag(b.Flags, flag, inA);
  }
  std::swap(a.ExpandedLength, b.ExpandedLength);
  std::swap(a.Range, b.Range);
}

// A random order is a shuffle: a comparison that answers at random would let a sort
// run past the range it works on.
void TRodiziziLines::Shuffle(int ABeginLine, int AEndLine)
{
  if (Count() <= 1)
    return;
  for (int i = AEndLine; i > ABeginLine; --i)
  {
    SwapRecords(i, ABeginLine + int(QRandomGenerator::global()->bounded(i - ABeginLine + 1)));
  }
  FIndexOfLongestLine = -1;
}

void TRodiziziLines::CustomSort(int ABeginLine, int AEndLine, const TCompare& ACompare)
{
  if (Count() <= 1)
    return;
  QuickSort(
    ABeginLine, AEndLine, [this, &ACompare](int AIndex1, int AIndex2) { return ACompare(this, AIndex1, AIndex2); },
    [this](int AIndex1, int AIndex2) { SwapRecords(AIndex1, AIndex2); });
  FIndexOfLongestLine = -1;
}

namespace {

constexpr quint8 LF = 0x0A;
constexpr quint8 CR = 0x0D;

// The code units of an encoding as they lie in the bytes: two bytes in either order for
// UTF-16, one byte for the encodings that keep ASCII as it is.
class TCodeUnits
{
public:
  explicit TCodeUnits(const TEncoding& AEncoding)
    : FWidth(AEncoding.CodePage() == 1200 || AEncoding.CodePage() == 1201 ? 2 : 1),
      FBigEndian(AEncoding.CodePage() == 1201),
      FUTF8(AEncoding.CodePage() == 65001)
  {
  }

  int Width() const noexcept { return FWidth; }

  char16_t At(const quint8* AUnit) const noexcept
  {
    if (FWidth == 1)
      return AUnit[0];
    return FBigEndian ? char16_t(AUnit[0] << 8 | AUnit[1]) : char16_t(AUnit[1] << 8 | AUnit[0]);
  }

  // The bytes of a line separator that starts at AUnit, or 0.
  int LineSeparatorAt(const quint8* AUnit, const quint8* AEnd) const noexcept
  {
    if (FWidth == 2)
      return At(AUnit) == 0x2028 ? 2 : 0;
    return FUTF8 && AEnd - AUnit >= 3 && AUnit[0] == 0xE2 && AUnit[1] == 0x80 && AUnit[2] == 0xA8 ? 3 : 0;
  }

  // The first unit from AUnit on that may end the line or is a NUL.
  const quint8* NextSpecial(const quint8* AUnit, const quint8* AEnd) const noexcept
  {
    if (FWidth == 1)
    {
      const quint8 lineSeparatorLead = FUTF8 ? 0xE2 : 0;
      while (AUnit < AEnd && *AUnit > CR && *AUnit != lineSeparatorLead)
        ++AUnit;
      return AUnit;
    }
    for (; AEnd - AUnit >= 2; AUnit += 2)
    {
      const char16_t u = At(AUnit);
      if (u <= CR || u == 0x2028)
        return AUnit;
    }
    return AEnd;
  }

private:
  int FWidth;
  bool FBigEndian;
  bool FUTF8;
};

// A line found in a chunk: where its text lies and how it ends.
struct TFoundLine
{
  qsizetype Start = 0;
  qsizetype Length = 0;
  TRodiziziStringFlags Break;
  int BreakChars = 0;
  bool HasNull = false;
  bool HasTabs = false;
};

// Takes the break at AAt into the line (a CR, an LF, both, or a line separator of
// ASeparator bytes) and answers where the next line starts.
const quint8* ReadBreak(const TCodeUnits& AUnits, const quint8* AAt, const quint8* AEnd, int ASeparator,
                        TFoundLine& ALine)
{
  const int width = AUnits.Width();
  if (AEnd - AAt >= width && AUnits.At(AAt) == CR)
  {
    ALine.Break.Include(sfLineBreakCR);
    AAt += width;
    ++ALine.BreakChars;
  }
  if (AEnd - AAt >= width && AUnits.At(AAt) == LF)
  {
    ALine.Break.Include(sfLineBreakLF);
    AAt += width;
    ++ALine.BreakChars;
  }
  else if (ASeparator != 0)
  {
    AAt += ASeparator;
    ++ALine.BreakChars;
  }
  return AAt;
}

// The whole lines at the start of the bytes, and the number of bytes they take. Without
// AAtEnd a line whose end is not yet in sight (or a CR whose LF may follow) waits for
// more bytes.
qsizetype FindLines(const TCodeUnits& AUnits, QByteArrayView ABytes, bool AAtEnd, std::vector<TFoundLine>& ALines)
{
  const int width = AUnits.Width();
  const auto* begin = reinterpret_cast<const quint8*>(ABytes.constData());
  const quint8* const end = begin + ABytes.size();
  const quint8* line = begin;
  while (line < end)
  {
    TFoundLine found;
    found.Start = line - begin;
    const quint8* p = AUnits.NextSpecial(line, end);
    int separator = 0;
    while (p < end)
    {
      const char16_t u = AUnits.At(p);
      if (u == LF || u == CR)
        break;
      if ((separator = AUnits.LineSeparatorAt(p, end)) != 0)
        break;
      found.HasNull = found.HasNull || u == 0;
      found.HasTabs = found.HasTabs || u == '\t';
      p = AUnits.NextSpecial(p + width, end);
    }
    if (p >= end && !AAtEnd)
      break;
    if (!AAtEnd && AUnits.At(p) == CR && end - p < 2 * width)
      break;
    found.Length = p - line;
    line = std::min(ReadBreak(AUnits, p, end, separator, found), end);
    ALines.push_back(found);
  }
  return line - begin;
}

// The lines decoded before the first that failed, and the error of that one.
struct TDecodeFailure
{
  qsizetype Line = 0;
  std::exception_ptr Error;
};

void DecodeLines(const TEncoding& AEncoding, const char* ABase, const std::vector<TFoundLine>& ALines,
                 qsizetype AFirst, qsizetype ALast, std::vector<QString>& ATexts, TDecodeFailure& AFailure) noexcept
{
  AFailure.Line = ALast;
  for (qsizetype i = AFirst; i < ALast; ++i)
    try
    {
      const TFoundLine& line = ALines[size_t(i)];
      ATexts[size_t(i)] = AEncoding.GetString(QByteArray::fromRawData(ABase + line.Start, line.Length));
    }
    catch (...)
    {
      AFailure = {i, std::current_exception()};
      return;
    }
}

// A part of the decoding that runs on the shared thread pool.
class TDecodePart : public QRunnable
{
public:
  TDecodePart(const std::function<void(int)>& ATask, int APart, std::latch& ADone)
    : FTask(ATask), FPart(APart), FDone(ADone)
  {
    setAutoDelete(false);
  }

  void run() override
  {
    FTask(FPart);
    FDone.count_down();
  }

private:
  const std::function<void(int)>& FTask;
  int FPart;
  std::latch& FDone;
};

// Runs ATask for the parts 0 to AParts - 1: the first on this thread, the others on the
// shared thread pool. A part that no pool thread has started by then runs here as well,
// so that a busy pool cannot hold the load up.
void RunParts(int AParts, const std::function<void(int)>& ATask)
{
  QThreadPool* const pool = QThreadPool::globalInstance();
  std::latch done(AParts - 1);
  std::vector<std::unique_ptr<TDecodePart>> parts;
  for (int i = 1; i < AParts; ++i)
    parts.push_back(std::make_unique<TDecodePart>(ATask, i, done));
  for (const std::unique_ptr<TDecodePart>& part : parts)
    pool->start(part.get());
  ATask(0);
  for (const std::unique_ptr<TDecodePart>& part : parts)
    if (pool->tryTake(part.get()))
      part->run();
  done.wait();
}

// The decoding of a chunk's lines is shared out when there are enough of them: the fresh
// memory that their texts take is then faulted in on several processors at once, which
// is most of the cost of loading a large file. The encodings decode without state of
// their own, so the parts share one.
TDecodeFailure DecodeAll(const TEncoding& AEncoding, const char* ABase, const std::vector<TFoundLine>& ALines,
                         std::vector<QString>& ATexts)
{
  constexpr qsizetype LinesPerPart = 1024;
  const qsizetype count = qsizetype(ALines.size());
  const int parts = int(std::clamp<qsizetype>(count / LinesPerPart, 1, std::max(1, QThread::idealThreadCount())));
  std::vector<TDecodeFailure> failures(static_cast<size_t>(parts));
  RunParts(parts, [&](int APart) {
    DecodeLines(AEncoding, ABase, ALines, count * APart / parts, count * (APart + 1) / parts, ATexts,
                failures[size_t(APart)]);
  });
  for (const TDecodeFailure& failure : failures)
    if (failure.Error)
      return failure;
  return {count, nullptr};
}

// Appends up to ACount bytes of the stream to the buffer's first AFrom bytes.
void ReadInto(QIODevice& AStream, QByteArray& ABuffer, qsizetype AFrom, qsizetype ACount, bool& AAtEnd)
{
  const qsizetype count = qsizetype(std::min<qint64>(ACount, AStream.size() - AStream.pos()));
  ABuffer.resize(AFrom + count);
  const qint64 read = AStream.read(ABuffer.data() + AFrom, count);
  if (read < 0)
    throw ERodiziziLinesException(AStream.errorString());
  ABuffer.resize(AFrom + qsizetype(read));
  AAtEnd = read < count || AStream.atEnd();
}

// Drops the first ACount bytes. The rest moves to the front and the allocation stays,
// so that every chunk lands in memory touched before instead of in fresh pages.
void DropFront(QByteArray& ABuffer, qsizetype ACount)
{
  if (ACount == 0)
    return;
  char* data = ABuffer.data();
  std::memmove(data, data + ACount, size_t(ABuffer.size() - ACount));
  ABuffer.truncate(ABuffer.size() - ACount);
}

// A stray last byte of UTF-16 is half a code unit: it is read as a whole one with zero
// for the missing half, so that no byte of the file is lost.
void PadStrayByte(QByteArray& ABuffer, qsizetype AStart, const TEncoding& AEncoding)
{
  if (TCodeUnits(AEncoding).Width() == 2 && (ABuffer.size() - AStart) % 2 != 0)
    ABuffer.append('\0');
}

// The encoding of the bytes from the stream's position on, read a chunk at a time into
// ABuffer; the stream is set back to where it was.
TEncoding* DetectEncodingAhead(QIODevice& AStream, QByteArray& ABuffer, qsizetype AChunkSize)
{
  const qint64 start = AStream.pos();
  TEncodingDetector detector;
  bool atEnd = false;
  do
    ReadInto(AStream, ABuffer, 0, AChunkSize, atEnd);
  while (detector.Feed(ABuffer.constData(), ABuffer.size()) && !atEnd);
  AStream.seek(start);
  return detector.Encoding();
}

}  // namespace

void TRodiziziLines::AppendLoadedLine(QString&& AText, bool AHasNull, TRodiziziStringFlags ABreak)
{
  Grow();
  TRodiziziStringRecord record;
  record.Flags = ABreak;
  record.Flags.Include(sfExpandedLengthUnknown);
  record.OriginalLineNumber = Count();
  record.TextLine = std::move(AText);
  FLoadedNulls = FLoadedNulls || AHasNull;
  FItems.push_back(std::move(record));
}

// The load sees every line as it comes: a line without a tab is as wide as it is long, so
// its width and the longest line are known without a pass over the text afterwards.
void TRodiziziLines::NoteLoadedWidth(bool AHasTabs)
{
  TRodiziziStringRecord& record = FItems.back();
  if (AHasTabs)
    ExpandLine(record);
  else
  {
    record.ExpandedLength = int(record.TextLine.size());
    record.Flags -= TRodiziziStringFlags{sfHasTabs, sfExpandedLengthUnknown};
    record.Flags.Include(sfHasNoTabs);
  }
  if (FIndexOfLongestLine < 0 || record.ExpandedLength > FItems[size_t(FIndexOfLongestLine)].ExpandedLength)
    FIndexOfLongestLine = Count() - 1;
}

// Once the whole text is in: only then is it known whether a code 26 of its own would
// be taken for a NUL. Texts without NULs, nearly all, cost no pass over their lines.
void TRodiziziLines::SubstituteLoadedNulls()
{
  if (!std::exchange(FLoadedNulls, false))
    return;
  for (const TRodiziziStringRecord& record : FItems.Span())
    if (record.TextLine.contains(QChar(StoredNull)))
      return;
  for (TRodiziziStringRecord& record : FItems.Span())
    record.TextLine.replace(QChar(0), QChar(StoredNull));
  FSubstitutesNulls = true;
}

void TRodiziziLines::RestoreNulls(QString& AText, qsizetype AFrom) const
{
  if (FSubstitutesNulls)
    std::replace(AText.begin() + AFrom, AText.end(), QChar(StoredNull), QChar(0));
}

void TRodiziziLines::LoadedBeside()
{
  if (BesideLoad.Loaded)
    BesideLoad.Loaded(FItems.Span());
}

void TRodiziziLines::HaltBeside()
{
  if (BesideLoad.Halt)
    BesideLoad.Halt();
}

void TRodiziziLines::StepProgress(TLoadProgress* AProgress, qsizetype AConsumed)
{
  if (!AProgress)
    return;
  AProgress->Consumed += AConsumed;
  if (AProgress->Consumed > AProgress->Mark)
  {
    ++FProgressPosition;
    if (PaintProgress)
    {
      HaltBeside();
      PaintProgress(nullptr);
      LoadedBeside();
    }
    AProgress->Mark += AProgress->Step;
  }
}

// Turns the whole lines at the start of the bytes into records and answers the number
// of bytes they took. A line that fails to decode ends the load after the lines before it.
qsizetype TRodiziziLines::SplitBytes(QByteArrayView ABytes, bool AAtEnd, TLoadProgress* AProgress)
{
  std::vector<TFoundLine> found;
  const qsizetype used = FindLines(TCodeUnits(*FEncoding), ABytes, AAtEnd, found);
  std::vector<QString> texts(found.size());
  const TDecodeFailure failure = DecodeAll(*FEncoding, ABytes.constData(), found, texts);
  for (qsizetype i = 0; i < failure.Line; ++i)
  {
    const qsizetype length = texts[size_t(i)].size();
    AppendLoadedLine(std::move(texts[size_t(i)]), found[size_t(i)].HasNull, found[size_t(i)].Break);
    NoteLoadedWidth(found[size_t(i)].HasTabs);
    StepProgress(AProgress, length + found[size_t(i)].BreakChars);
  }
  if (failure.Error)
    std::rethrow_exception(failure.Error);
  return used;
}

// A chunk at a time: the bytes of the lines that a chunk does not finish move to the
// front of the buffer and wait for the next one.
void TRodiziziLines::LoadChunks(QIODevice& AStream, QByteArray& ABuffer, const QByteArray& APreamble,
                                TLoadProgress* AProgress)
{
  const qint64 expected = AStream.size() - AStream.pos();
  // Whatever ends the load, the lines change next.
  struct THalt
  {
    TRodiziziLines* Lines;
    ~THalt() { Lines->HaltBeside(); }
  } halt{this};
  bool atEnd = false;
  ReadInto(AStream, ABuffer, 0, ChunkSize(), atEnd);
  const qsizetype skipped = !APreamble.isEmpty() && ABuffer.startsWith(APreamble) ? APreamble.size() : 0;
  qsizetype start = skipped;
  bool first = true;
  while (start < ABuffer.size())
  {
    if (atEnd)
      PadStrayByte(ABuffer, start, *FEncoding);
    const qsizetype used = SplitBytes(QByteArrayView(ABuffer).sliced(start), atEnd, AProgress);
    if (std::exchange(first, false))
      ReserveForEstimate(skipped + used, expected);
    LoadedBeside();
    if (atEnd)
      break;
    DropFront(ABuffer, start + used);
    start = 0;
    const qsizetype kept = ABuffer.size();
    ReadInto(AStream, ABuffer, kept, std::max(ChunkSize() - kept, ChunkSize() / 2 + 1), atEnd);
  }
}

// After the first chunk the lines of the rest are foreseen from those so far, so that
// the record array is allocated once instead of moved as it grows.
void TRodiziziLines::ReserveForEstimate(qint64 AConsumed, qint64 AExpected)
{
  if (AConsumed <= 0 || AExpected <= AConsumed)
    return;
  const double estimate = double(Count()) * double(AExpected) / double(AConsumed) * 1.02 + 16;
  if (estimate < double(std::numeric_limits<int>::max()) && size_t(estimate) > FItems.capacity())
  {
    HaltBeside();
    FItems.reserve(size_t(estimate));
  }
}

void TRodiziziLines::LoadFromStream(QIODevice& AStream, TEncoding* AEncoding)
{
  if (AStream.isSequential())
  {
    QByteArray bytes = AStream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer, AEncoding);
    return;
  }
  FStreaming = true;
  try
  {
    QByteArray buffer;
    TEncoding* encoding = AEncoding ? AEncoding : DetectEncodingAhead(AStream, buffer, ChunkSize());
    SetEncoding(encoding);

    TLoadProgress progress;
    if (FShowProgress)
    {
      FProgressPosition = 0;
      FProgressType = ptLoading;
      progress.Step = FFileSize / 100;
    }
    BeginUpdate();
    try
    {
      Clear();
      FSubstitutesNulls = false;
      FLoadedNulls = false;
      LoadChunks(AStream, buffer, encoding->GetPreamble(), FShowProgress ? &progress : nullptr);
      SetLoadedLineBreak();
      SubstituteLoadedNulls();
    }
    catch (const Exception& E)
    {
      EndUpdate();
      throw ERodiziziLinesException(E.Message());
    }
    catch (const std::bad_alloc&)
    {
      EndUpdate();
      throw ERodiziziLinesException(QStringLiteral("Out of memory"));
    }
    EndUpdate();
    NotifyInserted(0, Count());
    NotifySender(OnChange);
  }
  catch (...)
  {
    FStreaming = false;
    throw;
  }
  FStreaming = false;
}

void TRodiziziLines::SetLoadedLineBreak()
{
  if (FItems.empty())
    return;
  const TRodiziziStringFlags last = FItems.back().Flags;
  const bool cr = last.Contains(sfLineBreakCR);
  const bool lf = last.Contains(sfLineBreakLF);
  if (!cr && !lf)
    return;
  AppendLoadedLine(QString(), false, {});
  FLineBreak = cr && lf ? lbCRLF : cr ? lbCR : lbLF;
}

void TRodiziziLines::WriteText(QIODevice& AStream, const QString& AText)
{
  const QByteArray bytes = FEncoding->GetBytes(AText);
  if (AStream.write(bytes) != bytes.size())
    throw ERodiziziLinesException(AStream.errorString());
}

void TRodiziziLines::WritePiece(QIODevice& AStream, QString& APiece)
{
  if (APiece.isEmpty())
    return;
  WriteText(AStream, APiece);
  APiece.resize(0);
}

// A line too long for one piece goes out in parts that keep surrogate pairs whole.
void TRodiziziLines::WriteLongLine(QIODevice& AStream, int AIndex)
{
  const TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  const qsizetype part = PieceLimit();
  for (qsizetype start = 0; start < record.TextLine.size();)
  {
    qsizetype length = std::min(part, record.TextLine.size() - start);
    if (length > 1 && start + length < record.TextLine.size() && record.TextLine.at(start + length - 1).isHighSurrogate())
      --length;
    QString text = record.TextLine.mid(start, length);
    RestoreNulls(text, 0);
    WriteText(AStream, text);
    start += length;
  }
  if (FTrailingLineBreak || AIndex < Count() - 1)
    WriteText(AStream, GetLineBreak(AIndex));
}

// The text goes out in pieces of whole lines, each encoded by itself, so that neither
// the whole text nor all its bytes are ever held at once.
bool TRodiziziLines::FitsEncoding(const TEncoding& AEncoding) const
{
  for (int i = 0; i < Count(); ++i)
    if (!AEncoding.CanEncode(FItems[size_t(i)].TextLine))
      return false;
  return true;
}

void TRodiziziLines::SaveToStream(QIODevice& AStream, TEncoding* AEncoding)
{
  if (AEncoding)
    SetEncoding(AEncoding);
  FWriteBOM = FEncoding != UTF8WithoutBOMEncoding();
  FStreaming = true;
  FSavingToStream = true;
  try
  {
    const QByteArray preamble = FEncoding->GetPreamble();
    if (!preamble.isEmpty() && AStream.write(preamble) != preamble.size())
      throw ERodiziziLinesException(AStream.errorString());
    const qsizetype limit = PieceLimit();
    QString piece;
    piece.reserve(limit);
    for (int i = 0; i < Count(); ++i)
    {
      if (FTrimTrailingSpaces)
        DoTrimTrailingSpaces(i);
      if (FItems[size_t(i)].TextLine.size() >= limit)
      {
        WritePiece(AStream, piece);
        WriteLongLine(AStream, i);
        continue;
      }
      AppendLine(piece, i);
      if (piece.size() >= limit)
        WritePiece(AStream, piece);
    }
    WritePiece(AStream, piece);
  }
  catch (...)
  {
    FStreaming = false;
    FSavingToStream = false;
    throw;
  }
  FStreaming = false;
  FSavingToStream = false;
}
