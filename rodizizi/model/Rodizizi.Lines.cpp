#include "rodizizi/model/Rodizizi.Lines.h"

#include "platform/ListErrors.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QCollator>
#include <QRandomGenerator>
#include <algorithm>

namespace {

constexpr QChar LineSeparator = QChar(0x2028);
constexpr char16_t StoredNull = 26;

bool IsBreakChar(QChar c) noexcept
{
  return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == LineSeparator;
}

void RestoreNulls(QString& AText, const TRodiziziStringRecord& ARecord)
{
  if (ARecord.Flags.Contains(sfHasNullChars))
    AText.replace(QChar(StoredNull), QChar(0));
}

// The comparison of the sort: locale-aware, optionally without case, and with runs of
// digits compared as numbers when natural (the collator's own numeric mode is not
// available on every platform).
class TLineComparer
{
public:
  explicit TLineComparer(const TRodiziziSortOptions& AOptions)
    : FNatural(AOptions.Contains(soNatural)), FSign(AOptions.Contains(soDesc) ? -1 : 1)
  {
    FCollator.setCaseSensitivity(AOptions.Contains(soIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive);
  }

  int Compare(const QString& S1, const QString& S2) const
  {
    return FSign * (FNatural ? Natural(S1, S2) : FCollator.compare(S1, S2));
  }

private:
  static qsizetype RunEnd(const QString& S, qsizetype AStart, bool ADigits)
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

  QCollator FCollator;
  bool FNatural;
  int FSign;
};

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
  {
    std::vector<TRodiziziStringRecord> items;
    items.reserve(size_t(AValue));
    std::move(FItems.begin(), FItems.end(), std::back_inserter(items));
    FItems.swap(items);
  }
}

void TRodiziziLines::Grow()
{
  if (FItems.size() < FItems.capacity())
    return;
  size_t capacity = FItems.capacity();
  while (capacity <= FItems.size())
    capacity += capacity <= 8 ? 4 : capacity <= 64 ? 16 : capacity / 2;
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
  FItems.insert(FItems.begin() + AIndex, size_t(ACount), record);
}

void TRodiziziLines::EraseRecords(int AIndex, int ACount)
{
  FItems.erase(FItems.begin() + AIndex, FItems.begin() + AIndex + ACount);
}

void TRodiziziLines::ExpandLine(TRodiziziStringRecord& ARecord)
{
  bool hasTabs = false;
  ARecord.ExpandedLength = int(ConvertTabs(ARecord.TextLine, FTabWidth, hasTabs, FColumns).size());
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

qint64 TRodiziziLines::LineTextLength(int AIndex)
{
  TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  if (FSavingToStream)
  {
    if (record.Flags.Contains(sfEmptyLine))
      return 0;
    if (FTrimTrailingSpaces)
      record.TextLine = TextTrimRight(record.TextLine);
  }
  return record.TextLine.size() + LineBreakLength(AIndex);
}

qint64 TRodiziziLines::TextLength(int ABegin, int AEnd)
{
  qint64 length = 0;
  for (int i = ABegin; i < AEnd; ++i)
    length += LineTextLength(i);
  return length;
}

qint64 TRodiziziLines::GetTextLength()
{
  return TextLength(0, Count());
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

QString TRodiziziLines::AssembleText(int ABegin, int AEnd, qint64 ALength)
{
  QString result;
  result.reserve(qsizetype(ALength));
  for (int i = ABegin; i < AEnd; ++i)
  {
    const TRodiziziStringRecord& record = FItems[size_t(i)];
    if (FSavingToStream && record.Flags.Contains(sfEmptyLine))
      continue;
    const qsizetype start = result.size();
    result += record.TextLine;
    if (record.Flags.Contains(sfHasNullChars))
      std::replace(result.begin() + start, result.end(), QChar(StoredNull), QChar(0));
    if (FTrailingLineBreak || i < Count() - 1)
      result += GetLineBreak(i);
  }
  return result;
}

QString TRodiziziLines::GetTextStr()
{
  const qint64 length = FTextLength != 0 ? FTextLength : GetTextLength();
  FTextLength = 0;
  return AssembleText(0, Count(), length);
}

void TRodiziziLines::SplitIntoLines(const QString& AText, bool AStoreNull, TLoadProgress* AProgress)
{
  const qsizetype size = AText.size();
  const QChar* data = AText.constData();
  qsizetype pos = 0;
  while (pos < size)
  {
    const qsizetype lineStart = pos;
    qsizetype end = pos;
    while (end < size && !IsBreakChar(data[end]))
      ++end;
    Grow();
    TRodiziziStringRecord record = NewRecord(AText.mid(pos, end - pos));
    record.OriginalLineNumber = Count();
    // A line that also holds a genuine code 26 keeps its NULs as they are, so that
    // writing it back cannot tell the two apart wrongly.
    if (AStoreNull && record.TextLine.contains(QChar(0)) && !record.TextLine.contains(QChar(StoredNull)))
    {
      record.TextLine.replace(QChar(0), QChar(StoredNull));
      record.Flags.Include(sfHasNullChars);
    }
    pos = end;
    if (pos < size && data[pos] == QLatin1Char('\r'))
    {
      record.Flags.Include(sfLineBreakCR);
      ++pos;
    }
    if (pos < size && data[pos] == QLatin1Char('\n'))
    {
      record.Flags.Include(sfLineBreakLF);
      ++pos;
    }
    else if (pos < size && data[pos] == LineSeparator && pos == end)
      ++pos;
    FItems.push_back(std::move(record));
    if (AProgress)
    {
      AProgress->Consumed += pos - lineStart;
      if (AProgress->Consumed > AProgress->Mark)
      {
        ++FProgressPosition;
        if (PaintProgress)
          PaintProgress(nullptr);
        AProgress->Mark += AProgress->Step;
      }
    }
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
    SplitIntoLines(AValue, false, nullptr);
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
    std::vector<TRodiziziStringRecord>().swap(FItems);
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

void TRodiziziLines::Trim(TRodiziziTrimStyle AStyle, int ABeginLine, int AEndLine)
{
  for (int i = ABeginLine; i <= AEndLine; ++i)
  {
    QString& text = FItems[size_t(i)].TextLine;
    text = AStyle == tsBoth ? TextTrim(text) : AStyle == tsLeft ? TextTrimLeft(text) : TextTrimRight(text);
  }
}

void TRodiziziLines::DoTrimTrailingSpaces(int AIndex)
{
  QString& text = FItems[size_t(AIndex)].TextLine;
  text = TextTrimRight(text);
}

void TRodiziziLines::ClearCompareFlags()
{
  for (TRodiziziStringRecord& record : FItems)
    record.Flags.Exclude(sfModify);
  const auto firstRemoved = std::remove_if(FItems.begin(), FItems.end(), [](const TRodiziziStringRecord& ARecord) {
    return ARecord.Flags.Contains(sfEmptyLine);
  });
  if (firstRemoved != FItems.end())
  {
    FItems.erase(firstRemoved, FItems.end());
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
  for (TRodiziziStringRecord& record : FItems)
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

void TRodiziziLines::Sort(int ABeginLine, int AEndLine)
{
  if (FSortOptions.Contains(soRandom))
  {
    Shuffle(ABeginLine, AEndLine);
    return;
  }
  const TLineComparer comparer(FSortOptions);
  CustomSort(ABeginLine, AEndLine, [&comparer](TRodiziziLines* AList, int AIndex1, int AIndex2) {
    return comparer.Compare(AList->FItems[size_t(AIndex1)].TextLine, AList->FItems[size_t(AIndex2)].TextLine);
  });
}

// The original line numbers stay with the positions.
void TRodiziziLines::SwapRecords(int AIndex1, int AIndex2)
{
  TRodiziziStringRecord& a = FItems[size_t(AIndex1)];
  TRodiziziStringRecord& b = FItems[size_t(AIndex2)];
  std::swap(a.TextLine, b.TextLine);
  std::swap(a.Flags, b.Flags);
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
  QuickSort(ABeginLine, AEndLine, ACompare);
  FIndexOfLongestLine = -1;
}

void TRodiziziLines::QuickSort(int L, int R, const TCompare& ACompare)
{
  int I = L;
  int J = R;
  int P = (L + R) / 2;
  do
  {
    // The bounds keep an inconsistent comparison inside the range.
    while (I < R && ACompare(this, I, P) < 0)
      ++I;
    while (J > L && ACompare(this, J, P) > 0)
      --J;
    if (I <= J)
    {
      if (I != J)
        SwapRecords(I, J);
      if (P == I)
        P = J;
      else if (P == J)
        P = I;
      ++I;
      --J;
    }
  } while (I <= J);
  if (L < J)
    QuickSort(L, J, ACompare);
  if (I < R)
    QuickSort(I, R, ACompare);
}

namespace {

// Where a chunk of the buffer may end: right after a run of line-break code units, so
// that neither a character nor a line is split. Without any break the chunk reaches
// on to the next one, or to the end.
class TChunkCutter
{
public:
  TChunkCutter(const QByteArray& ABuffer, const TEncoding& AEncoding)
    : FData(reinterpret_cast<const quint8*>(ABuffer.constData())),
      FSize(ABuffer.size()),
      FUnit(AEncoding.CodePage() == 1200 || AEncoding.CodePage() == 1201 ? 2 : 1),
      FBigEndian(AEncoding.CodePage() == 1201)
  {
  }

  qsizetype NextCut(qsizetype AStart, qsizetype ANominal) const
  {
    if (FSize - AStart <= ANominal)
      return FSize;
    const qsizetype nominal = AStart + ANominal / FUnit * FUnit;
    for (qsizetype cut = nominal - FUnit; cut >= AStart; cut -= FUnit)
      if (IsBreak(cut))
        return AfterBreaks(cut);
    for (qsizetype cut = nominal; cut + FUnit <= FSize; cut += FUnit)
      if (IsBreak(cut))
        return AfterBreaks(cut);
    return FSize;
  }

private:
  bool IsBreak(qsizetype AOffset) const noexcept
  {
    if (FUnit == 1)
      return FData[AOffset] == 0x0A || FData[AOffset] == 0x0D;
    const quint8 low = FData[AOffset + (FBigEndian ? 1 : 0)];
    const quint8 high = FData[AOffset + (FBigEndian ? 0 : 1)];
    return high == 0 && (low == 0x0A || low == 0x0D);
  }

  qsizetype AfterBreaks(qsizetype AOffset) const noexcept
  {
    while (AOffset + FUnit <= FSize && IsBreak(AOffset))
      AOffset += FUnit;
    return AOffset;
  }

  const quint8* FData;
  qsizetype FSize;
  int FUnit;
  bool FBigEndian;
};

}  // namespace

void TRodiziziLines::LoadFromStream(QIODevice& AStream, TEncoding* AEncoding)
{
  FStreaming = true;
  try
  {
    const QByteArray buffer = AStream.read(AStream.size() - AStream.pos());
    TEncoding* encoding = AEncoding ? AEncoding : DetectBufferEncoding(buffer);
    const QByteArray preamble = encoding->GetPreamble();
    const qsizetype skipped = !preamble.isEmpty() && buffer.startsWith(preamble) ? preamble.size() : 0;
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
      const TChunkCutter cutter(buffer, *encoding);
      qsizetype start = skipped;
      while (start < buffer.size())
      {
        const qsizetype cut = cutter.NextCut(start, ChunkSize() - skipped);
        const QString text = encoding->GetString(QByteArray::fromRawData(buffer.constData() + start, cut - start));
        SplitIntoLines(text, true, FShowProgress ? &progress : nullptr);
        start = cut;
      }
      SetLoadedLineBreak();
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
  Grow();
  TRodiziziStringRecord record = NewRecord(QString());
  record.OriginalLineNumber = Count();
  FItems.push_back(std::move(record));
  FLineBreak = cr && lf ? lbCRLF : cr ? lbCR : lbLF;
}

void TRodiziziLines::WriteText(QIODevice& AStream, const QString& AText)
{
  const QByteArray bytes = FEncoding->GetBytes(AText);
  if (AStream.write(bytes) != bytes.size())
    throw ERodiziziLinesException(AStream.errorString());
}

// A line too long for one piece goes out in parts that keep surrogate pairs whole.
void TRodiziziLines::WriteLongLine(QIODevice& AStream, int AIndex)
{
  const TRodiziziStringRecord& record = FItems[size_t(AIndex)];
  const qsizetype part = qsizetype(PieceLimit() - 1);
  for (qsizetype start = 0; start < record.TextLine.size();)
  {
    qsizetype length = std::min(part, record.TextLine.size() - start);
    if (length > 1 && start + length < record.TextLine.size() && record.TextLine.at(start + length - 1).isHighSurrogate())
      --length;
    QString text = record.TextLine.mid(start, length);
    RestoreNulls(text, record);
    WriteText(AStream, text);
    start += length;
  }
  if (FTrailingLineBreak || AIndex < Count() - 1)
    WriteText(AStream, GetLineBreak(AIndex));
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
    const qint64 total = GetTextLength();
    if (total < PieceLimit())
    {
      if (total > 0)
      {
        FTextLength = total;
        WriteText(AStream, GetTextStr());
      }
    }
    else
    {
      int step = std::max(Count() / 2, 1);
      for (int start = 0; start < Count();)
      {
        const int end = std::min(start + step, Count());
        const qint64 length = TextLength(start, end);
        if (length < PieceLimit())
        {
          WriteText(AStream, AssembleText(start, end, length));
          start = end;
        }
        else if (step > 1)
          step /= 2;
        else
        {
          if (!(FItems[size_t(start)].Flags.Contains(sfEmptyLine)))
            WriteLongLine(AStream, start);
          start = end;
        }
      }
    }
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
