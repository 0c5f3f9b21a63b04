/*
 * Builds text, name=value and delimited access on a few virtual primitives, which TStringList
 * supplies over a QStringList. Loading text goes through Clear and the virtual Add, so a sorted
 * list puts each string in its place and applies its duplicate rule. TStringList wraps its
 * mutations in Changing and Changed, which raise or hold back events by the update counter. While
 * the list is sorted, IndexOf and Add use a binary search that relies on the order CompareStrings
 * gives.
 */
#include "platform/StringList.h"

#include <algorithm>

namespace {

// Counts the space and the control characters below it, such as tab; a no-break space is not one
// of them.
bool IsBlankOrControl(QChar AChar)
{
  return AChar.unicode() <= 32;
}

} // namespace

TStrings::~TStrings() = default;

int TStrings::Add(const QString& AValue)
{
  const int index = Count();
  Insert(index, AValue);
  return index;
}

int TStrings::IndexOf(const QString& AValue) const
{
  for (int i = 0; i < Count(); ++i)
    if (Strings(i).compare(AValue, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TStrings::AddStrings(const TStrings& AStrings)
{
  BeginUpdate();
  for (int i = 0; i < AStrings.Count(); ++i)
    Add(AStrings.Strings(i));
  EndUpdate();
}

void TStrings::AddStrings(const QStringList& AStrings)
{
  BeginUpdate();
  for (const QString& s : AStrings)
    Add(s);
  EndUpdate();
}

void TStrings::Assign(const TStrings& ASource)
{
  // Clear would empty the source before it is copied.
  if (&ASource == this)
    return;
  // The update in AddStrings nests in this one, so listeners hear of the clearing and the filling
  // as one change.
  BeginUpdate();
  Clear();
  AddStrings(ASource);
  EndUpdate();
}

void TStrings::Assign(const QStringList& ASource)
{
  BeginUpdate();
  Clear();
  AddStrings(ASource);
  EndUpdate();
}

QStringList TStrings::ToStringList() const
{
  QStringList result;
  result.reserve(Count());
  for (int i = 0; i < Count(); ++i)
    result.append(Strings(i));
  return result;
}

bool TStrings::Equals(const TStrings& AOther) const
{
  if (Count() != AOther.Count())
    return false;
  for (int i = 0; i < Count(); ++i)
    if (Strings(i) != AOther.Strings(i))
      return false;
  return true;
}

QString TStrings::Names(int AIndex) const
{
  const QString s = Strings(AIndex);
  // Only the first separator splits: with "=", "a=b=c" gives the name "a" and, in ValueFromIndex,
  // the value "b=c". A string without one has neither.
  const int at = s.indexOf(FNameValueSeparator);
  return at < 0 ? QString() : s.left(at);
}

QString TStrings::ValueFromIndex(int AIndex) const
{
  const QString s = Strings(AIndex);
  const int at = s.indexOf(FNameValueSeparator);
  return at < 0 ? QString() : s.mid(at + 1);
}

QString TStrings::Values(const QString& AName) const
{
  const int index = IndexOfName(AName);
  return index < 0 ? QString() : ValueFromIndex(index);
}

void TStrings::SetValues(const QString& AName, const QString& AValue)
{
  const int index = IndexOfName(AName);
  if (AValue.isEmpty())
  {
    if (index >= 0)
      Delete(index);
    return;
  }
  const QString line = AName + FNameValueSeparator + AValue;
  if (index < 0)
    Add(line);
  else
    SetStrings(index, line);
}

int TStrings::IndexOfName(const QString& AName) const
{
  for (int i = 0; i < Count(); ++i)
  {
    const QString s = Strings(i);
    const int at = s.indexOf(FNameValueSeparator);
    // CompareNames is virtual, so TStringList matches names by its CaseSensitive setting.
    if (at >= 0 && CompareNames(s.left(at), AName))
      return i;
  }
  return -1;
}

bool TStrings::CompareNames(const QString& A, const QString& B) const
{
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString TStrings::Text() const
{
  QString result;
  for (int i = 0; i < Count(); ++i)
    result += Strings(i) + FLineBreak;
  return result;
}

void TStrings::SetText(const QString& AValue)
{
  BeginUpdate();
  Clear();
  int start = 0;
  const int length = AValue.size();
  while (start < length)
  {
    int end = start;
    while (end < length && AValue[end] != QLatin1Char('\r') && AValue[end] != QLatin1Char('\n'))
      ++end;
    Add(AValue.mid(start, end - start));
    // CR and then LF are taken as one break. A break at the end adds no further string: "a", CR
    // LF, "b", CR LF gives two strings.
    if (end < length && AValue[end] == QLatin1Char('\r'))
      ++end;
    if (end < length && AValue[end] == QLatin1Char('\n'))
      ++end;
    start = end;
  }
  EndUpdate();
}

QString TStrings::DelimitedTextWith(QChar ADelimiter, QChar AQuoteChar) const
{
  QString result;
  for (int i = 0; i < Count(); ++i)
  {
    const QString s = Strings(i);
    // A lone empty string is written as two quote characters; otherwise it would look the same as
    // an empty list.
    const bool quote = (s.isEmpty() && Count() == 1)
      || std::any_of(s.begin(), s.end(), [&](QChar c) {
           return c == ADelimiter || c == AQuoteChar || (!FStrictDelimiter && IsBlankOrControl(c));
         });
    if (i > 0)
      result += ADelimiter;
    if (quote)
    {
      QString doubled = s;
      doubled.replace(AQuoteChar, QString(2, AQuoteChar));
      result += AQuoteChar + doubled + AQuoteChar;
    }
    else
      result += s;
  }
  return result;
}

void TStrings::SetDelimitedTextWith(const QString& AValue, QChar ADelimiter, QChar AQuoteChar)
{
  BeginUpdate();
  Clear();
  const int length = AValue.size();
  auto skipBlanks = [&](int p) {
    while (!FStrictDelimiter && p < length && IsBlankOrControl(AValue[p]))
      ++p;
    return p;
  };
  int p = skipBlanks(0);
  while (p < length)
  {
    QString item;
    if (AValue[p] == AQuoteChar)
    {
      ++p;
      while (p < length)
      {
        if (AValue[p] == AQuoteChar)
        {
          // A doubled quote stands for one: step onto the second, which is appended below. A
          // single one closes the quoted part.
          if (p + 1 < length && AValue[p + 1] == AQuoteChar)
            p += 1;
          else
          {
            ++p;
            break;
          }
        }
        item += AValue[p++];
      }
      // Text after the closing quote belongs to the same item up to the next delimiter.
      while (p < length && AValue[p] != ADelimiter && (FStrictDelimiter || !IsBlankOrControl(AValue[p])))
        item += AValue[p++];
    }
    else
    {
      while (p < length && AValue[p] != ADelimiter && (FStrictDelimiter || !IsBlankOrControl(AValue[p])))
        item += AValue[p++];
    }
    Add(item);
    // Without StrictDelimiter a blank alone also ends an item, so "a b,c" gives three strings.
    p = skipBlanks(p);
    if (p < length && AValue[p] == ADelimiter)
    {
      p = skipBlanks(p + 1);
      // A delimiter at the end stands before one more, empty string: "a," gives "a" and "".
      if (p >= length)
        Add(QString());
    }
  }
  EndUpdate();
}

QString TStrings::DelimitedText() const
{
  return DelimitedTextWith(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const QString& AValue)
{
  SetDelimitedTextWith(AValue, FDelimiter, FQuoteChar);
}

QString TStrings::CommaText() const
{
  return DelimitedTextWith(QLatin1Char(','), QLatin1Char('"'));
}

void TStrings::SetCommaText(const QString& AValue)
{
  SetDelimitedTextWith(AValue, QLatin1Char(','), QLatin1Char('"'));
}

void TStrings::BeginUpdate()
{
  if (FUpdateCount++ == 0)
    SetUpdateState(true);
}

void TStrings::EndUpdate()
{
  // An EndUpdate without its BeginUpdate is ignored, so the counter cannot go below zero.
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    SetUpdateState(false);
  // A block without changes raises nothing. The flag is reset first, so an update begun inside
  // OnChange starts with no change noted.
  if (FUpdateCount == 0 && FChangedInUpdate)
  {
    FChangedInUpdate = false;
    if (OnChange)
      OnChange(this);
  }
}

void TStrings::Changing()
{
  if (FUpdateCount > 0)
  {
    // Later changes in the block stay silent; the flag also tells EndUpdate that OnChange is due.
    if (FChangedInUpdate)
      return;
    FChangedInUpdate = true;
  }
  if (OnChanging)
    OnChanging(this);
}

void TStrings::Changed()
{
  if (FUpdateCount == 0 && OnChange)
    OnChange(this);
}

TStringList::TStringList(const QStringList& AStrings)
  : FList(AStrings)
{
}

void TStringList::CheckIndex(int AIndex, int ALimit) const
{
  if (AIndex < 0 || AIndex >= ALimit)
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

QString TStringList::Strings(int AIndex) const
{
  CheckIndex(AIndex, Count());
  return FList.at(AIndex);
}

void TStringList::SetStrings(int AIndex, const QString& AValue)
{
  // A string put at a chosen index could break the order that Find searches by.
  if (FSorted)
    throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  CheckIndex(AIndex, Count());
  Changing();
  FList[AIndex] = AValue;
  Changed();
}

void TStringList::Insert(int AIndex, const QString& AValue)
{
  if (FSorted)
    throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
  // The limit is one more than Count() because an index equal to Count() appends, as TStrings::Add
  // does.
  CheckIndex(AIndex, Count() + 1);
  Changing();
  FList.insert(AIndex, AValue);
  Changed();
}

void TStringList::Delete(int AIndex)
{
  CheckIndex(AIndex, Count());
  Changing();
  FList.removeAt(AIndex);
  Changed();
}

void TStringList::Clear()
{
  if (FList.isEmpty())
    return;
  Changing();
  FList.clear();
  Changed();
}

int TStringList::Add(const QString& AValue)
{
  if (!FSorted)
    return TStrings::Add(AValue);
  // The place when the search is skipped; otherwise Find overwrites it. In a sorted a, c, adding d
  // goes straight to 2, while adding b searches and gets 1.
  int index = Count();
  // Lists are often filled in their order: then one comparison with the last places the string.
  if ((FList.isEmpty() || CompareStrings(FList.constLast(), AValue) >= 0) && Find(AValue, index))
  {
    // No event is raised, and the caller gets the index of the string already there. dupAccept
    // passes both checks.
    if (FDuplicates == dupIgnore)
      return index;
    if (FDuplicates == dupError)
      throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    // Equal strings keep the order in which they came.
    while (index < Count() && CompareStrings(FList.at(index), AValue) == 0)
      ++index;
  }
  Changing();
  FList.insert(index, AValue);
  Changed();
  return index;
}

int TStringList::IndexOf(const QString& AValue) const
{
  if (!FSorted)
  {
    for (int i = 0; i < Count(); ++i)
      if (CompareStrings(FList.at(i), AValue) == 0)
        return i;
    return -1;
  }
  int index = 0;
  return Find(AValue, index) ? index : -1;
}

bool TStringList::Find(const QString& AValue, int& AIndex) const
{
  // The strings must already be in CompareStrings order, or the halving search can miss one that
  // is there.
  const auto at = std::lower_bound(FList.begin(), FList.end(), AValue,
                                   [this](const QString& a, const QString& b) { return CompareStrings(a, b) < 0; });
  AIndex = int(at - FList.begin());
  return at != FList.end() && CompareStrings(*at, AValue) == 0;
}

int TStringList::CompareStrings(const QString& A, const QString& B) const
{
  return QString::compare(A, B, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool TStringList::CompareNames(const QString& A, const QString& B) const
{
  return CompareStrings(A, B) == 0;
}

void TStringList::Sort()
{
  CustomSort([](const TStringList& list, int a, int b) {
    return list.CompareStrings(list.FList.at(a), list.FList.at(b));
  });
}

void TStringList::CustomSort(const std::function<int(const TStringList& AList, int A, int B)>& ACompare)
{
  if (Count() < 2)
    return;
  Changing();
  std::vector<int> order(FList.size());
  for (int i = 0; i < Count(); ++i)
    order[i] = i;
  // The comparison gets indexes into FList, so FList stays untouched until the order is complete.
  // For c, a, b the order becomes 1, 2, 0. Equal strings keep their places relative to each other.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ACompare(*this, a, b) < 0; });
  QStringList sorted;
  sorted.reserve(Count());
  for (int i : order)
    sorted.append(FList.at(i));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool AValue)
{
  if (FSorted == AValue)
    return;
  // Sorting comes before the flag is set, so that the binary search starts on an ordered list.
  // Switching off leaves the strings where they are.
  if (AValue)
    Sort();
  FSorted = AValue;
}

void TStringList::SetCaseSensitive(bool AValue)
{
  if (FCaseSensitive == AValue)
    return;
  // Set before sorting, since Sort compares with it. An order made without case does not serve a
  // binary search with case.
  FCaseSensitive = AValue;
  if (FSorted)
    Sort();
}
