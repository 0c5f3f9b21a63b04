/*
 * Keeps an ini file in memory as an ordered list of lines and writes it back whole. TIniItems
 * holds the lines, and its TSectionItems table maps a section name to the index of the line after
 * its header, so whatever inserts or deletes lines must shift that table too. TIniFile loads on
 * first use, changes lines and sets FModified; FlushBuffers saves on UpdateFile, Release or
 * destruction. While FReadInPart holds a reason, saving is refused, because memory does not hold
 * the file's full content.
 */
#include "common/RoRuvazo.IniFile.h"

#include "common/RoRuvazo.Messages.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using TCharTable = std::array<char16_t, 65536>;

// Folds only a to z to capitals, by subtracting 32 ("a" is 97, "A" is 65). Built on the first call
// and kept for the run.
const TCharTable& AsciiTable()
{
  static const TCharTable table = [] {
    TCharTable t;
    for (int c = 0; c < 65536; ++c)
      t[c] = char16_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
  }();
  return table;
}

const TCharTable& LocaleTable()
{
  static const TCharTable table = [] {
    TCharTable t;
    // Half of a surrogate pair has no capital of its own and stays as it is. The mapping is one
    // character to one, so a folded name keeps its length.
    for (int c = 0; c < 65536; ++c)
      t[c] = QChar::isSurrogate(char32_t(c)) ? char16_t(c) : char16_t(QChar(char16_t(c)).toUpper().unicode());
    return t;
  }();
  return table;
}

// Rotates the hash left by two bits and mixes in each folded character. With the ASCII table "ab"
// and "AB" both give 65, then 260 xor 66 = 326. Without a table the characters count as they are.
quint32 HashWith(QStringView AValue, const TCharTable* ATable)
{
  quint32 h = 0;
  for (QChar c : AValue)
    h = ((h << 2) | (h >> 30)) ^ (ATable ? (*ATable)[c.unicode()] : c.unicode());
  return h;
}

// Has to use the same table as the hash of its pair, or names that compare equal would sit in
// different buckets and not be found.
bool EqualWith(QStringView ALeft, QStringView ARight, const TCharTable& ATable)
{
  if (ALeft.size() != ARight.size())
    return false;
  for (qsizetype i = 0; i < ALeft.size(); ++i)
    if (ATable[ALeft[i].unicode()] != ATable[ARight[i].unicode()])
      return false;
  return true;
}

bool InRange(QChar AChar, char16_t ALow, char16_t AHigh)
{
  return AChar.unicode() >= ALow && AChar.unicode() <= AHigh;
}

// Cuts characters from ALow to AHigh at both ends. Callers pass 0 as the lower bound where NULs
// are to go as well, 1 where they are to stay. The result views AText and lives no longer than it
// does.
QStringView Trim(QStringView AText, char16_t ALow, char16_t AHigh)
{
  qsizetype start = 0;
  qsizetype end = AText.size();
  while (start < end && InRange(AText[start], ALow, AHigh))
    ++start;
  while (end > start && InRange(AText[end - 1], ALow, AHigh))
    --end;
  return AText.mid(start, end - start);
}

// Has to be called right after the failed system call, before another one replaces errno.
QString SystemErrorText()
{
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a name stands for once its links are followed. The count is bounded: a loop of
// links ends in the system's own error when the file is written.
QString LinkedFile(const QString& AFileName)
{
  QFileInfo info(AFileName);
  for (int i = 0; i < 40 && info.isSymLink(); ++i)
    info.setFile(info.symLinkTarget());
  return info.absoluteFilePath();
}

// False, with errno telling why, when the system takes not all of the bytes.
bool WriteAll(int AHandle, const QByteArray& ABytes)
{
  const char* data = ABytes.constData();
  qsizetype left = ABytes.size();
  while (left > 0)
  {
    // The system may take fewer bytes than asked: of 100 bytes it may take 60, and the loop goes
    // on with the other 40. A call interrupted by a signal is simply repeated.
    const ssize_t written = ::write(AHandle, data, size_t(left));
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return false;
    data += written;
    left -= written;
  }
  return true;
}

// The file's whole content becomes ABytes, with no more bytes after them.
bool Overwrite(int AHandle, const QByteArray& ABytes)
{
  // The file is cut to length after the write, so a shorter text leaves no tail of the old one.
  // The steps stop at the first failure, with errno still telling which reason it had.
  return ::lseek(AHandle, 0, SEEK_SET) == 0 && WriteAll(AHandle, ABytes) && ::ftruncate(AHandle, ABytes.size()) == 0 &&
         ::fsync(AHandle) == 0;
}

// Why the old content could not be read whole; a read that the system took without
// an error, but shorter or longer than the size it gives, has no error text of its own.
QString UnreadContentReason(const QFile& AFile, qsizetype ARead)
{
  const QString why = AFile.error() != QFileDevice::NoError
                        ? AFile.errorString()
                        : QStringLiteral("the system gives its size as %1 bytes, and %2 bytes were read")
                            .arg(AFile.size())
                            .arg(ARead);
  return QStringLiteral("What it holds could not be read whole, to be written back should the save fail (%1). "
                        "It is left as it was.")
    .arg(why);
}

// A save that fails part way, as on a full disk, writes the old content back: it fits
// where it was, and the file keeps every setting it had.
void SaveInPlace(const QString& AFileName, const QString& APath, const QByteArray& ABytes)
{
  // Unbuffered, because Overwrite writes through the handle and goes past any buffer of the QFile.
  QFile file(APath);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
    throw EFCreateError(AFileName, file.errorString());
  const QByteArray old = file.readAll();
  // Without a full copy of the old content there is nothing to restore, so the save is given up
  // before the first byte is written.
  if (old.size() != file.size())
    throw EFCreateError(AFileName, UnreadContentReason(file, old.size()));
  if (Overwrite(file.handle(), ABytes))
    return;
  // Taken before the old content is written back, since that second Overwrite may change errno.
  const QString reason = SystemErrorText();
  Overwrite(file.handle(), old);
  throw EFCreateError(AFileName, reason);
}

// A text as the user can read it in a message: line breaks and NULs shown as escapes.
QString Visible(QString AText)
{
  return AText.replace(QLatin1Char('\r'), QLatin1String("\\r"))
    .replace(QLatin1Char('\n'), QLatin1String("\\n"))
    .replace(QChar(0), QLatin1String("\\0"));
}

// The number a text of decimal digits writes as QString::number does ("7", not "07"),
// or -1.
int DecimalIndex(QStringView AText)
{
  // Nine digits at most keep the value below the limit of an int. "0" and "12" are accepted; "",
  // "07" and ten digits are not.
  if (AText.isEmpty() || AText.size() > 9 || (AText.size() > 1 && AText.front() == QLatin1Char('0')))
    return -1;
  int value = 0;
  for (const QChar c : AText)
  {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

// True the first time in the run it is asked for the file: a file that is opened many
// times would otherwise show the same box at each opening.
bool FirstToldOf(const QString& AFileName)
{
  static QMutex mutex;
  static QSet<QString> told;
  const QMutexLocker lock(&mutex);
  // A link and the file it leads to count as the same file.
  const QString file = LinkedFile(AFileName);
  if (told.contains(file))
    return false;
  told.insert(file);
  return true;
}

// The reasons the last saves of each file failed for, told once each; a save that
// works forgets them. AReason empty: the save worked. True when the reason is news.
bool FirstToldOfFailedSave(const QString& AFileName, const QString& AReason)
{
  static QMutex mutex;
  static QHash<QString, QSet<QString>> told;
  const QMutexLocker lock(&mutex);
  const QString file = LinkedFile(AFileName);
  if (AReason.isEmpty())
  {
    told.remove(file);
    return false;
  }
  // A file is entered here on its first failure. The same reason stays quiet until a save works,
  // while a different reason is told at once.
  QSet<QString>& reasons = told[file];
  if (reasons.contains(AReason))
    return false;
  reasons.insert(AReason);
  return true;
}

} // namespace

// The answer is a phrase to be set into an error message, and empty when the text can be stored. A
// line break would end the line early, and reading stops at a NUL.
QString IniUnheldCharacter(const QString& AText)
{
  if (AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n')))
    return QStringLiteral("a line break");
  if (AText.contains(QChar(0)))
    return QStringLiteral("a NUL character");
  return QString();
}

bool IniCompareOrdinal(QStringView ALeft, QStringView ARight)
{
  return ALeft == ARight;
}

// Case is ignored for letters of every script that have a single-character capital, so "Ä" equals
// "ä" here but not under IniCompareAscii.
bool IniCompareLocale(QStringView ALeft, QStringView ARight)
{
  return EqualWith(ALeft, ARight, LocaleTable());
}

bool IniCompareAscii(QStringView ALeft, QStringView ARight)
{
  return EqualWith(ALeft, ARight, AsciiTable());
}

// Belongs with IniCompareOrdinal. Each comparison has its hash counterpart, and the two must be
// changed together.
quint32 IniHashOrdinal(QStringView AValue)
{
  return HashWith(AValue, nullptr);
}

quint32 IniHashLocale(QStringView AValue)
{
  return HashWith(AValue, &LocaleTable());
}

quint32 IniHashAscii(QStringView AValue)
{
  return HashWith(AValue, &AsciiTable());
}

// ---------------------------------------------------------------------------------
// TSectionItems

TSectionItems::~TSectionItems()
{
  Clear();
}

// Entries already stored keep their old hashes, so the table has to be empty when the functions
// change.
void TSectionItems::SetFunctions(TCompareFunction ACompare, THashOfFunction AHashOf)
{
  FCompareFunction = ACompare;
  FHashOfFunction = AHashOf;
}

TSectionItem* TSectionItems::Add(const QString& AName, int AIndex)
{
  const quint32 hash = FHashOfFunction(AName);
  // The low eight bits of the hash choose one of 256 buckets: 326 goes to bucket 70. The new entry
  // goes to the front of the chain and no duplicate is looked for, so of two sections with one
  // name the one added last is found.
  TSectionItem*& head = FBuckets[hash & 0xFF];
  head = new TSectionItem{head, AIndex, AName, hash};
  return head;
}

TSectionItem* TSectionItems::Find(QStringView AName) const
{
  const quint32 hash = FHashOfFunction(AName);
  // Comparing the stored hash first spares most text comparisons within a chain.
  for (TSectionItem* item = FBuckets[hash & 0xFF]; item; item = item->FNext)
    if (item->FHash == hash && FCompareFunction(item->FName, AName))
      return item;
  return nullptr;
}

void TSectionItems::Delete(TSectionItem* AItem)
{
  // Walks the links rather than the entries, so the first entry of a bucket needs no case of its
  // own.
  for (TSectionItem** link = &FBuckets[AItem->FHash & 0xFF]; *link; link = &(*link)->FNext)
    if (*link == AItem)
    {
      *link = AItem->FNext;
      delete AItem;
      return;
    }
}

void TSectionItems::Clear()
{
  for (TSectionItem*& head : FBuckets)
    while (head)
    {
      TSectionItem* next = head->FNext;
      delete head;
      head = next;
    }
}

void TSectionItems::Shift(int AIndex, int ADelta)
{
  for (TSectionItem* head : FBuckets)
    for (TSectionItem* item = head; item; item = item->FNext)
      if (item->FIndex > AIndex)
        item->FIndex += ADelta;
}

// ---------------------------------------------------------------------------------
// TIniItems

TIniItems::TIniItems()
{
  SetFunctions(IniCompareLocale, IniHashLocale);
}

TIniItems::~TIniItems() = default;

void TIniItems::SetFunctions(TCompareFunction ACompare, THashOfFunction AHashOf)
{
  FCompareFunction = ACompare;
  FHashOfFunction = AHashOf;
  // Stored hashes and buckets follow the new pair.
  FSections.Clear();
  FSections.SetFunctions(ACompare, AHashOf);
  // The remembered entry was freed with the table.
  FLastSectionItem = nullptr;
  for (int i = 0; i < Count(); ++i)
  {
    TIniItem& item = FList[i];
    // Lines not split yet carry no hash; they get one from the new function when Split reaches
    // them.
    if (item.FKeyType == ikIdent)
      item.FIdentHash = FHashOfFunction(item.FIdentStr);
    else if (item.FKeyType == ikSection)
      FSections.Add(item.FIdentStr, i + 1);
  }
}

// Takes a raw line apart the first time it is needed, so sections that are not read cost little.
// From "a = b" it makes the name "a" and the value " b": blanks go from the name, but a value
// loses just control characters and keeps its spaces.
void TIniItems::Split(TIniItem& AItem) const
{
  if (AItem.FKeyType != ikRawIdent)
    return;
  const QStringView text(AItem.FIdentStr);
  const qsizetype at = text.indexOf(QLatin1Char('='));
  if (at < 0)
  {
    // A line without "=", such as a comment, is kept whole and is not looked at again.
    AItem.FKeyType = ikEmptyIdent;
    return;
  }
  QStringView value = text.mid(at + 1);
  qsizetype start = 0;
  while (start < value.size() && InRange(value[start], 1, 31))
    ++start;
  qsizetype end = value.size();
  while (end > start && InRange(value[end - 1], 0, 31))
    --end;
  // The value comes before the name, because the view of both points into FIdentStr, which the
  // next line replaces.
  AItem.FValueStr = Part(value.mid(start, end - start));
  AItem.FIdentStr = Part(Trim(text.left(at), 1, 32));
  AItem.FIdentHash = FHashOfFunction(AItem.FIdentStr);
  AItem.FKeyType = ikIdent;
}

// A piece of FText is wrapped without a copy and is valid only while FText stays unchanged; text
// from elsewhere is copied.
QString TIniItems::Part(QStringView AText) const
{
  const QChar* begin = FText.constData();
  if (AText.data() >= begin && AText.data() + AText.size() <= begin + FText.size())
    return QString::fromRawData(AText.data(), AText.size());
  return AText.toString();
}

TIniItem& TIniItems::Items(int AIndex)
{
  // An index out of range, negative ones included, raises std::out_of_range.
  TIniItem& item = FList.at(std::size_t(AIndex));
  Split(item);
  return item;
}

// Empty for headers, blank lines and lines without "=".
QString TIniItems::Names(int AIndex)
{
  const TIniItem& item = Items(AIndex);
  return item.FKeyType == ikIdent ? Owned(item.FIdentStr) : QString();
}

QString TIniItems::Values(int AIndex)
{
  return Owned(Items(AIndex).FValueStr);
}

// Puts a line together again without splitting it, so a raw line comes back with the blanks around
// its "=".
QString TIniItems::Strings(int AIndex) const
{
  const TIniItem& item = FList.at(std::size_t(AIndex));
  switch (item.FKeyType)
  {
    case ikIdent: return item.FIdentStr + QLatin1Char('=') + item.FValueStr;
    case ikSection: return QLatin1Char('[') + item.FIdentStr + QLatin1Char(']');
    case ikBlank: return QString();
    case ikEmptyIdent:
    case ikRawIdent: break;
  }
  return Owned(item.FIdentStr);
}

// Gives memory back only when asked for exactly the present count; a value below the count is
// ignored, so no line is lost.
void TIniItems::SetCapacity(int AValue)
{
  if (AValue < Count())
    return;
  if (AValue > Capacity())
    FList.reserve(std::size_t(AValue));
  else if (AValue == Count())
    FList.shrink_to_fit();
}

void TIniItems::Grow()
{
  const int capacity = Capacity();
  if (Count() < capacity)
    return;
  // Grows in larger steps as the list gets longer: 128 gives 256, 512 gives 1024, and 2000 gives
  // 2500.
  const int delta = capacity <= 256 ? 128 : capacity <= 1024 ? 512 : capacity / 4;
  FList.reserve(std::size_t(capacity + delta));
}

void TIniItems::SetStrings(const QString& AText)
{
  const QString text = AText;  // AText may be FText itself
  Clear();
  FText = text;
  // A first guess of one line for every 16 characters, so 1600 characters reserve 100 items; the
  // call at the end trims the surplus.
  SetCapacity(int(FText.size() / 16));
  const QChar* chars = FText.constData();
  const qsizetype length = FText.size();
  qsizetype p = 0;
  while (p < length)
  {
    const qsizetype start = p;
    while (p < length && chars[p] != QLatin1Char('\r') && chars[p] != QLatin1Char('\n') && chars[p] != QChar(0))
      ++p;
    // Leading blanks are dropped for good and are not written back; trailing ones stay with the
    // line.
    qsizetype first = start;
    while (first < p && InRange(chars[first], 1, 32))
      ++first;
    const QStringView line(chars + first, p - first);
    TIniItem item;
    if (line.isEmpty())
      item.FKeyType = ikBlank;
    else if (line.size() >= 2 && line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']'))
    {
      item.FKeyType = ikSection;
      // Only the blanks just inside the brackets go: "[ Main ]" becomes "Main". The name is
      // copied, so it does not depend on FText.
      item.FIdentStr = Trim(line.mid(1, line.size() - 2), 0, 32).toString();
      // The header is not in the list yet. It will take index Count(), so its first line is the
      // one after that.
      FSections.Add(item.FIdentStr, Count() + 1);
    }
    else
    {
      item.FKeyType = ikRawIdent;
      item.FIdentStr = Part(line);
    }
    Add(std::move(item));
    if (p < length && chars[p] == QChar(0))
    {
      // Padding of NULs after the text loses nothing; anything else would be lost.
      FStoppedAtNul = std::any_of(chars + p, chars + length, [](QChar c) { return c != QChar(0); });
      break;
    }
    if (p >= length)
      break;
    // Two neighbouring break characters count as one line end, whichever they are, so CR LF gives
    // one line. LoadSections relies on this.
    ++p;
    if (p < length && (chars[p] == QLatin1Char('\r') || chars[p] == QLatin1Char('\n')))
      ++p;
  }
  SetCapacity(Count());
}

void TIniItems::LoadFromFile(const QString& AFileName, const TEncoding* AEncoding)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(AFileName, file.errorString());
  LoadFromStream(file, AEncoding);
}

void TIniItems::LoadFromStream(QIODevice& AStream, const TEncoding* AEncoding)
{
  const QByteArray bytes = AStream.readAll();
  const TEncoding* encoding = AEncoding;
  // Gives the length of the preamble, which is cut off so that it does not become part of the
  // first line.
  const int preamble = TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::ANSI());
  SetStrings(encoding->GetString(bytes.mid(preamble)));
}

// Ends each line with CR LF, whatever the file had before, and puts the encoding's preamble in
// front. Without an encoding the ANSI one is used.
QByteArray TIniItems::Encode(const TEncoding* AEncoding) const
{
  const TEncoding* encoding = AEncoding ? AEncoding : TEncoding::ANSI();
  QString text;
  text.reserve(FText.size() + Count() * 2);
  for (const TIniItem& item : FList)
  {
    switch (item.FKeyType)
    {
      case ikIdent: text.append(item.FIdentStr).append(QLatin1Char('=')).append(item.FValueStr); break;
      case ikSection: text.append(QLatin1Char('[')).append(item.FIdentStr).append(QLatin1Char(']')); break;
      case ikBlank: break;
      case ikEmptyIdent:
      case ikRawIdent: text.append(item.FIdentStr); break;
    }
    text.append(QLatin1String("\r\n"));
  }
  return encoding->GetPreamble() + encoding->GetBytes(text);
}

void TIniItems::SaveToFile(const QString& AFileName, const TEncoding* AEncoding) const
{
  if (AFileName.isEmpty())
    throw EFCreateError(AFileName, QStringLiteral("The file has no name"));
  // A link stays: the file it names is the one replaced.
  const QFileInfo info(LinkedFile(AFileName));
  // A new file in the same folder, readable by its owner only, takes the old one's
  // place only once it is complete.
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  if (!file.open())
  {
    // A folder that its user may not add to may still hold a file that user may write:
    // that file is written over, the one way left to save.
    const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
    // Only a refusal leads here. On other failures, such as a full disk, the old file is not
    // touched.
    if (refused && info.isFile())
      return SaveInPlace(AFileName, info.absoluteFilePath(), Encode(AEncoding));
    throw EFCreateError(AFileName, file.errorString());
  }
  // Written straight to the system, which alone knows why a write or a sync failed.
  if (!WriteAll(file.handle(), Encode(AEncoding)) || ::fsync(file.handle()) != 0)
    throw EFCreateError(AFileName, SystemErrorText());
  // A rename within one folder replaces the old file in a single step, so another reader sees
  // either the old content or the new. On the failures above, the temporary file is removed as it
  // goes out of scope.
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
    throw EFCreateError(AFileName, SystemErrorText());
  // After the rename the temporary name no longer exists, so there is nothing left to remove.
  file.setAutoRemove(false);
}

void TIniItems::SaveToStream(QIODevice& AStream, const TEncoding* AEncoding) const
{
  const QByteArray bytes = Encode(AEncoding);
  if (AStream.write(bytes) != bytes.size())
  {
    const auto* file = qobject_cast<const QFileDevice*>(&AStream);
    throw EFCreateError(file ? file->fileName() : QString(), AStream.errorString());
  }
}

// Remembers the last section found, since settings are mostly read several to a section. The entry
// belongs to FSections and is valid until it is deleted there.
TSectionItem* TIniItems::FindSection(QStringView AName)
{
  if (FLastSectionItem && FCompareFunction(FLastSectionItem->FName, AName))
    return FLastSectionItem;
  TSectionItem* item = FSections.Find(AName);
  if (item)
    FLastSectionItem = item;
  return item;
}

TSectionItem* TIniItems::AddSection(const QString& AName, int AIndex)
{
  FLastSectionItem = FSections.Add(AName, AIndex);
  return FLastSectionItem;
}

// The remembered pointer is cleared before the entry is freed, or the next FindSection would
// compare against freed memory.
void TIniItems::ForgetSection(TSectionItem* AItem)
{
  if (FLastSectionItem == AItem)
    FLastSectionItem = nullptr;
  FSections.Delete(AItem);
}

// Returns the index of the first line after the header, which equals Count() for an empty last
// section, or -1. With AForce a missing section is appended at the end.
int TIniItems::IndexOfSection(const QString& ASection, bool AForce, bool* ACreated)
{
  if (const TSectionItem* item = FindSection(ASection))
    return item->FIndex;
  if (!AForce)
    return -1;
  // Sets the new section apart from the text before it, unless the last line is already blank or
  // there is none.
  if (Count() > 0 && FList.back().FKeyType != ikBlank)
    Add(TIniItem{ikBlank, 0, QString(), QString()});
  Add(TIniItem{ikSection, 0, ASection, QString()});
  if (ACreated)
    *ACreated = true;
  // The header has just become the last line, so the line after it is Count(). An appended line
  // moves no other section.
  return AddSection(ASection, Count())->FIndex;
}

// AIndex has to be the line after a header; given the header itself, it would return that same
// line.
int TIniItems::SectionEnd(int AIndex) const
{
  int i = AIndex;
  while (i < Count() && FList[std::size_t(i)].FKeyType != ikSection)
    ++i;
  return i;
}

// Finds the first key of that name in the section, so a repeated key further down is not reached.
// With AForce a missing section or key is created, and ACreated is set to true but not reset to
// false.
int TIniItems::IndexOfIdent(const QString& ASection, const QString& AIdent, bool AForce, bool* ACreated)
{
  const int section = IndexOfSection(ASection, AForce, ACreated);
  if (section < 0)
    return -1;
  const QString name = Trim(AIdent, 0, 32).toString();
  const quint32 hash = FHashOfFunction(name);
  // Stays on the header when the section has no keys. With keys at 5 and 6 and a blank line at 7
  // it ends at 6, so a new key goes in at 7 and the blank line stays before the next section.
  int last = section - 1;
  for (int i = section; i < Count(); ++i)
  {
    TIniItem& item = Items(i);
    if (item.FKeyType == ikSection)
      break;
    // The hash is compared first; the text comparison settles names that merely share a hash.
    if (item.FKeyType == ikIdent && item.FIdentHash == hash && FCompareFunction(item.FIdentStr, name))
      return i;
    if (item.FKeyType == ikIdent || item.FKeyType == ikEmptyIdent)
      last = i;
  }
  if (!AForce)
    return -1;
  Insert(last + 1, TIniItem{ikIdent, hash, name, QString()});
  if (ACreated)
    *ACreated = true;
  return last + 1;
}

// Moves the lines behind AIndex, so references and indexes taken earlier must be fetched again. A
// header inserted this way still has to be registered with AddSection.
void TIniItems::Insert(int AIndex, TIniItem AItem)
{
  Grow();
  FList.insert(FList.begin() + AIndex, std::move(AItem));
  FSections.Shift(AIndex, 1);
}

// Inserts the whole block at once, which moves the following lines one time instead of once per
// item.
void TIniItems::Insert(int AIndex, std::vector<TIniItem> AItems)
{
  if (AItems.empty())
    return;
  FList.insert(FList.begin() + AIndex, std::make_move_iterator(AItems.begin()), std::make_move_iterator(AItems.end()));
  FSections.Shift(AIndex, int(AItems.size()));
}

// The line before the first one, that is the header, when the section holds no key and no text
// line.
int TIniItems::LastKeyLine(int ASection)
{
  int last = ASection - 1;
  for (int i = ASection; i < Count(); ++i)
  {
    const TIniKeyType type = Items(i).FKeyType;
    if (type == ikSection)
      break;
    if (type == ikIdent || type == ikEmptyIdent)
      last = i;
  }
  return last;
}

void TIniItems::DeleteLines(const std::vector<int>& AIndexes)
{
  if (AIndexes.empty())
    return;
  std::size_t kept = std::size_t(AIndexes.front());
  auto next = AIndexes.begin();
  for (std::size_t i = kept; i < FList.size(); ++i)
  {
    if (next != AIndexes.end() && std::size_t(*next) == i)
    {
      ++next;
      continue;
    }
    FList[kept++] = std::move(FList[i]);
  }
  FList.resize(kept);
  FSections.Shift(AIndexes.front(), -int(AIndexes.size()));
}

void TIniItems::Add(TIniItem AItem)
{
  Grow();
  FList.push_back(std::move(AItem));
}

void TIniItems::Delete(int AIndex)
{
  Delete(AIndex, 1);
}

// A range that includes a header needs ForgetSection first: its entry would otherwise stay in the
// table with an index that means another line.
void TIniItems::Delete(int AIndex, int ACount)
{
  if (ACount <= 0)
    return;
  FList.erase(FList.begin() + AIndex, FList.begin() + AIndex + ACount);
  FSections.Shift(AIndex, -ACount);
}

void TIniItems::Clear()
{
  // The lines go before FText, since their strings may point into it.
  FList.clear();
  FSections.Clear();
  FLastSectionItem = nullptr;
  FText.clear();
  FStoppedAtNul = false;
}

// ---------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(const QString& AFileName)
  : TIniFile(AFileName, TEncoding::UTF8())
{
}

TIniFile::TIniFile(const QString& AFileName, const TEncoding* AEncoding)
  : TCustomIniFile(AFileName), FEncoding(AEncoding), FIniItems(std::make_unique<TIniItems>())
{
  // Chooses the comparison before anything is loaded, so no line has to be hashed twice.
  SetUseAnsiCompare(true);
}

TIniFile::~TIniFile()
{
  // The last chance to save. A failed save is caught and shown inside FlushBuffers.
  FlushBuffers(false, false);
  ClearBuffers();
}

// Called by the reading and writing methods before they touch FIniItems, so creating the object
// does not read the file.
void TIniFile::Load()
{
  if (!FLoaded)
    LoadBuffers();
}

// Case sensitivity takes precedence over FUseAnsiCompare. Lines already loaded are hashed anew by
// SetFunctions.
void TIniFile::ChooseFunctions()
{
  if (FCaseSensitive)
    FIniItems->SetFunctions(IniCompareOrdinal, IniHashOrdinal);
  else if (FUseAnsiCompare)
    FIniItems->SetFunctions(IniCompareLocale, IniHashLocale);
  else
    FIniItems->SetFunctions(IniCompareAscii, IniHashAscii);
}

void TIniFile::SetCaseSensitive(bool AValue)
{
  FCaseSensitive = AValue;
  ChooseFunctions();
}

void TIniFile::SetUseAnsiCompare(bool AValue)
{
  FUseAnsiCompare = AValue;
  ChooseFunctions();
}

int TIniFile::Count()
{
  Load();
  return FIniItems->Count();
}

int TIniFile::GetSectionItemCount(const QString& ASection)
{
  Load();
  const int section = FIniItems->IndexOfSection(ASection, false);
  if (section < 0)
    return 0;
  int count = 0;
  for (int i = section; i < FIniItems->Count(); ++i)
  {
    const TIniItem& item = FIniItems->Items(i);
    if (item.FKeyType == ikSection)
      break;
    // Counts lines with "=" only, and a repeated key as often as it appears.
    count += item.FKeyType == ikIdent;
  }
  return count;
}

bool TIniFile::SectionExists(const QString& ASection)
{
  Load();
  return FIniItems->IndexOfSection(ASection, false) >= 0;
}

bool TIniFile::ValueExist(const QString& ASection, const QString& AIdent)
{
  Load();
  return FIniItems->IndexOfIdent(ASection, AIdent, false) >= 0;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault)
{
  Load();
  const int index = FIniItems->IndexOfIdent(ASection, AIdent, false);
  return index < 0 ? ADefault : Owned(FIniItems->Items(index).FValueStr);
}

void TIniFile::WriteString(const QString& ASection, const QString& AIdent, const QString& AValue)
{
  // An empty key is a command: with an empty value it erases the named section, or saves the file
  // when the section is empty as well. With a value nothing happens.
  if (AIdent.isEmpty())
  {
    if (AValue.isEmpty() && !ASection.isEmpty())
      EraseSection(ASection);
    else if (AValue.isEmpty())
      FlushBuffers(false, false);
    return;
  }
  CheckWrite(ASection, AIdent, AValue);
  Load();
  bool created = false;
  TIniItem& item = FIniItems->Items(FIniItems->IndexOfIdent(ASection, AIdent, true, &created));
  // The created flag is needed for a new key with an empty value, which would otherwise look
  // unchanged and not be saved.
  if (created || item.FValueStr != AValue)
  {
    item.FValueStr = AValue;
    FModified = true;
  }
}

bool TIniFile::ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault)
{
  // The default travels as text, so a stored value and a missing one go through the same
  // conversion.
  return IniStrToBool(ReadString(ASection, AIdent, IniBoolToStr(ADefault)));
}

void TIniFile::WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue)
{
  WriteString(ASection, AIdent, IniBoolToStr(AValue));
}

void TIniFile::ReadStrings(const QString& ASection, const QString& AIdent, TStrings& AValues)
{
  // A hand-edited count cannot ask for more items than the section has lines.
  const int count = std::min(ReadInteger(ASection, AIdent + QStringLiteral("Count"), 0),
                             GetSectionItemCount(ASection));
  // For the key "File" the section holds "FileCount=2", "File0" and "File1".
  const std::vector<int> lines = ListLines(FIniItems->IndexOfSection(ASection, false), AIdent, count);
  AValues.BeginUpdate();
  AValues.Clear();
  // A missing number gives an empty string, so the items behind it keep their positions.
  for (const int line : lines)
    AValues.Add(line < 0 ? QString() : Owned(FIniItems->Items(line).FValueStr));
  AValues.EndUpdate();
}

void TIniFile::WriteStrings(const QString& ASection, const QString& AIdent, const TStrings& AValues)
{
  // Every key is checked before the old list goes, so that a refused one leaves it whole.
  CheckWrite(ASection, AIdent + QStringLiteral("Count"), QString::number(AValues.Count()));
  for (int i = 0; i < AValues.Count(); ++i)
    CheckWrite(ASection, AIdent + QString::number(i), AValues.Strings(i));
  Load();
  // The steps below set FModified even when they put back what was there, so the earlier state is
  // kept for the decision at the end.
  const bool wasModified = FModified;
  TStringList old;
  ReadStrings(ASection, AIdent, old);
  // The list is ordered by item number, with -1 for missing ones. DeleteLines needs real lines in
  // file order, so {7, -1, 5} becomes {5, 7}.
  std::vector<int> gone = ListLines(FIniItems->IndexOfSection(ASection, false), AIdent, old.Count());
  gone.erase(std::remove(gone.begin(), gone.end(), -1), gone.end());
  std::sort(gone.begin(), gone.end());
  FIniItems->DeleteLines(gone);
  // Comes before the items because it creates the section when there is none, and WriteListLines
  // needs one.
  WriteInteger(ASection, AIdent + QStringLiteral("Count"), AValues.Count());
  WriteListLines(ASection, AIdent, AValues);
  // An unchanged list leaves the file unwritten.
  FModified = wasModified || CompareStringLists(old, AValues) != 0;
}

// The items that have a line keep it; the others are added, in order, after the last key
// of the section, where adding them one by one would put them.
void TIniFile::WriteListLines(const QString& ASection, const QString& AIdent, const TStrings& AValues)
{
  const int section = FIniItems->IndexOfSection(ASection, false);
  const std::vector<int> lines = ListLines(section, AIdent, AValues.Count());
  std::vector<TIniItem> added;
  for (int i = 0; i < AValues.Count(); ++i)
  {
    // An item can still have a line when the old count was too low: with "FileCount=1" and "File1"
    // present, a list of two uses that line again instead of adding a second one.
    if (const int line = lines[std::size_t(i)]; line >= 0)
    {
      FIniItems->Items(line).FValueStr = AValues.Strings(i);
      continue;
    }
    // Trimmed in the same way IndexOfIdent trims a key, so the new line is found under the name it
    // is asked for.
    const QString name = Trim(AIdent + QString::number(i), 0, 32).toString();
    added.push_back(TIniItem{ikIdent, FIniItems->HashOfFunction()(name), name, AValues.Strings(i)});
  }
  FIniItems->Insert(FIniItems->LastKeyLine(section) + 1, std::move(added));
}

// Finds the lines of all items in one pass over the section, where a search per item would go
// through it each time. Item n is at position n of the result, -1 when it has no line.
std::vector<int> TIniFile::ListLines(int ASection, const QString& AIdent, int ACount)
{
  std::vector<int> lines(std::size_t(std::max(ACount, 0)), -1);
  if (ASection < 0 || lines.empty())
    return lines;
  // The names as a key is looked up: AIdent without its leading blanks, then the index.
  const QString zero = Trim(AIdent + QLatin1Char('0'), 0, 32).toString();
  // The digit was added before trimming so that a blank at the end of AIdent survives: "File "
  // gives "File 0", and without the digit the prefix is "File " again.
  const QStringView prefix = QStringView(zero).chopped(1);
  for (int i = ASection; i < FIniItems->Count(); ++i)
  {
    const TIniItem& item = FIniItems->Items(i);
    if (item.FKeyType == ikSection)
      break;
    if (item.FKeyType != ikIdent || item.FIdentStr.size() <= prefix.size() ||
        !FIniItems->CompareFunction()(QStringView(item.FIdentStr).left(prefix.size()), prefix))
      continue;
    // Names such as "FileCount" or "File07" share the prefix but are no item number, so they give
    // -1.
    const int index = DecimalIndex(QStringView(item.FIdentStr).mid(prefix.size()));
    // The first line of a number counts, as it does in IndexOfIdent.
    if (index >= 0 && index < ACount && lines[std::size_t(index)] < 0)
      lines[std::size_t(index)] = i;
  }
  return lines;
}

QDateTime TIniFile::ReadDateTime(const QString& ASection, const QString& AName, const QDateTime& ADefault)
{
  // An empty text stands for a missing key and makes the conversion return ADefault.
  return IniStrToDateTime(ReadString(ASection, AName, QString()), ADefault);
}

void TIniFile::WriteDateTime(const QString& ASection, const QString& AName, const QDateTime& AValue)
{
  WriteString(ASection, AName, IniDateTimeToStr(AValue));
}

void TIniFile::ReadSection(const QString& ASection, TStrings& AStrings)
{
  AStrings.BeginUpdate();
  AStrings.Clear();
  ReadSectionValues(ASection, [&](QStringView AName, QStringView) { AStrings.Add(AName.toString()); });
  AStrings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& AStrings)
{
  Load();
  AStrings.BeginUpdate();
  AStrings.Clear();
  // KeyType is asked first, so the key lines of a large file are not split just to list its
  // headers.
  for (int i = 0; i < FIniItems->Count(); ++i)
    if (FIniItems->KeyType(i) == ikSection)
      AStrings.Add(Owned(FIniItems->Items(i).FIdentStr));
  AStrings.EndUpdate();
}

// Lists the keys in file order as "name=value". A repeated key appears each time but with its
// first value, the one ReadString returns: "a=1" and "a=2" give "a=1" twice.
void TIniFile::ReadSectionValues(const QString& ASection, TStrings& AStrings)
{
  Load();
  AStrings.BeginUpdate();
  AStrings.Clear();
  // The first line of each name, found by its hash.
  QMultiHash<quint32, int> firstOfName;
  const int section = FIniItems->IndexOfSection(ASection, false);
  for (int i = section; section >= 0 && i < FIniItems->Count(); ++i)
  {
    const TIniItem& item = FIniItems->Items(i);
    if (item.FKeyType == ikSection)
      break;
    if (item.FKeyType != ikIdent)
      continue;
    int first = i;
    // Entries with an equal hash follow one another in a QMultiHash, so the walk ends at the first
    // other hash. The text comparison separates different names that share it.
    for (auto it = firstOfName.constFind(item.FIdentHash); it != firstOfName.cend() && it.key() == item.FIdentHash; ++it)
      if (FIniItems->CompareFunction()(FIniItems->Items(it.value()).FIdentStr, item.FIdentStr))
        first = it.value();
    if (first == i)
      firstOfName.insert(item.FIdentHash, i);
    AStrings.Add(Owned(item.FIdentStr) + QLatin1Char('=') + Owned(FIniItems->Items(first).FValueStr));
  }
  AStrings.EndUpdate();
}

// Unlike the list form, each repeated key comes with its own value. The views point at stored
// text, and AVisit must not add or remove lines, since that may move the item being visited.
void TIniFile::ReadSectionValues(const QString& ASection,
                                 const std::function<void(QStringView AName, QStringView AValue)>& AVisit)
{
  Load();
  const int section = FIniItems->IndexOfSection(ASection, false);
  for (int i = section; section >= 0 && i < FIniItems->Count(); ++i)
  {
    const TIniItem& item = FIniItems->Items(i);
    if (item.FKeyType == ikSection)
      break;
    if (item.FKeyType == ikIdent)
      AVisit(item.FIdentStr, item.FValueStr);
  }
}

void TIniFile::WriteSectionValues(const QString& ASection, const TStrings& AValues)
{
  // Every line is checked before the old section goes, so a refused line loses nothing.
  std::vector<std::pair<QString, QString>> lines;
  // Lines without a name are left out. The name is trimmed here because it is stored below without
  // going through IndexOfIdent.
  for (int i = 0; i < AValues.Count(); ++i)
    if (QString name = Trim(AValues.Names(i), 0, 32).toString(); !name.isEmpty())
    {
      CheckWrite(ASection, name, AValues.ValueFromIndex(i));
      lines.emplace_back(std::move(name), AValues.ValueFromIndex(i));
    }
  // Equal content leaves FModified alone, so closing a dialog unchanged does not write the file.
  if (SectionHolds(ASection, lines))
    return;
  // Everything between the headers goes, including comment lines without "=".
  EraseSection(ASection);
  FIniItems->IndexOfSection(ASection, true);
  for (auto& [name, value] : lines)
  {
    // Has to be computed first, since the next line moves the name away.
    const quint32 hash = FIniItems->HashOfFunction()(name);
    FIniItems->Add(TIniItem{ikIdent, hash, std::move(name), std::move(value)});
  }
  FModified = true;
}

// Compares keys in order and exactly, even when names are otherwise matched without case, so a new
// spelling is saved. Blank lines and lines without "=" are ignored. A missing section is false
// even for an empty list, so that its header gets written.
bool TIniFile::SectionHolds(const QString& ASection, const std::vector<std::pair<QString, QString>>& ALines)
{
  Load();
  const int section = FIniItems->IndexOfSection(ASection, false);
  if (section < 0)
    return false;
  std::size_t next = 0;
  for (int i = section; i < FIniItems->Count(); ++i)
  {
    const TIniItem& item = FIniItems->Items(i);
    if (item.FKeyType == ikSection)
      break;
    if (item.FKeyType != ikIdent)
      continue;
    if (next == ALines.size() || item.FIdentStr != ALines[next].first || item.FValueStr != ALines[next].second)
      return false;
    ++next;
  }
  // False when the file has fewer keys than the list; a surplus key was already refused in the
  // loop.
  return next == ALines.size();
}

void TIniFile::EraseSection(const QString& ASection)
{
  Load();
  if (TSectionItem* item = FIniItems->FindSection(ASection))
  {
    const int header = item->FIndex - 1;
    const int end = FIniItems->SectionEnd(item->FIndex);
    // Before the deletion, so that the entry is not shifted along with the later sections. The
    // item is freed here, and both indexes were taken from it beforehand.
    FIniItems->ForgetSection(item);
    FIniItems->Delete(header, end - header);
    FModified = true;
  }
}

// Keeps the header and, when the section ends in a blank line, that line, so the next header stays
// set apart. Everything else goes.
void TIniFile::ClearSection(const QString& ASection)
{
  Load();
  TSectionItem* item = FIniItems->FindSection(ASection);
  if (!item)
    return;
  const int first = item->FIndex;
  int end = FIniItems->SectionEnd(first);
  if (end > first && FIniItems->Items(end - 1).FKeyType == ikBlank)
    --end;
  FIniItems->Delete(first, end - first);
  FModified = true;
}

// Removes the first line of that name; a repeated key below it then becomes the one that is read.
void TIniFile::DeleteKey(const QString& ASection, const QString& AIdent)
{
  Load();
  const int index = FIniItems->IndexOfIdent(ASection, AIdent, false);
  if (index < 0)
    return;
  FIniItems->Delete(index);
  FModified = true;
}

// False when the section is already there, which is then left as it is.
bool TIniFile::AppendSection(const QString& ASection)
{
  CheckSection(ASection);
  Load();
  if (FIniItems->IndexOfSection(ASection, false) >= 0)
    return false;
  FIniItems->IndexOfSection(ASection, true);
  FModified = true;
  return true;
}

// AIndex is where the header goes, and the header standing there moves down by two. The new entry
// points at the blank line after the header; new keys are put before it.
void TIniFile::InsertHeaderAt(int AIndex, const QString& ASection)
{
  FIniItems->Insert(AIndex, TIniItem{ikSection, 0, ASection, QString()});
  FIniItems->Insert(AIndex + 1, TIniItem{ikBlank, 0, QString(), QString()});
  FIniItems->AddSection(ASection, AIndex + 1);
  FModified = true;
}

bool TIniFile::InsertSection(const QString& ASection, const QString& ANewSection, TInsertPosition AInsertPosition)
{
  CheckSection(ANewSection);
  Load();
  // A section that already exists counts as success but is not moved to the wanted place.
  if (FIniItems->IndexOfSection(ANewSection, false) >= 0)
    return true;
  const int section = FIniItems->IndexOfSection(ASection, false);
  if (section >= 0)
  {
    switch (AInsertPosition)
    {
      case ipBeforeSection:
        InsertHeaderAt(section - 1, ANewSection);
        return true;
      case ipAfterSection:
      {
        // The end of this section is the next header, so inserting there places the new one
        // between the two. Behind the last section there is no such line, and the section is
        // appended.
        const int next = FIniItems->SectionEnd(section);
        if (next >= FIniItems->Count())
          break;
        InsertHeaderAt(next, ANewSection);
        return true;
      }
      case ipBeforeIdent:
      // Positions relative to a key have no meaning for a section and are refused. When ASection
      // is missing, the new section is appended for every position.
      case ipAfterIdent:
        return false;
      case ipAppend:
        break;
    }
  }
  AppendSection(ANewSection);
  return true;
}

bool TIniFile::RenameSection(const QString& AOldName, const QString& ANewName)
{
  CheckSection(ANewName);
  Load();
  // Without case sensitivity "main" and "Main" are one name, so a change of case alone is refused
  // here.
  if (FIniItems->IndexOfSection(ANewName, false) >= 0)
    return false;
  TSectionItem* item = FIniItems->FindSection(AOldName);
  if (!item)
    return false;
  // Read before ForgetSection frees the entry. The section needs a new entry because its bucket
  // depends on its name.
  const int index = item->FIndex;
  FIniItems->Items(index - 1).FIdentStr = ANewName;
  FIniItems->ForgetSection(item);
  FIniItems->AddSection(ANewName, index);
  FModified = true;
  return true;
}

void TIniFile::UpdateFile()
{
  FlushBuffers(false, false);
}

// After this the next access reads the file again and so picks up changes made on disk.
void TIniFile::Release()
{
  FlushBuffers(false, false);
  ClearBuffers();
}

// Without AReload the lines in memory stay and go to the new name at the next save; with it,
// changes not saved yet are dropped. The reason against saving applied to the old file and is
// cleared.
void TIniFile::Rename(const QString& AFileName, bool AReload)
{
  FFileName = AFileName;
  FReadInPart.clear();
  if (AReload)
    LoadBuffers();
}

// A shorter list B gives 1, a longer one -1; only lists of equal length are compared text by text,
// with case.
int TIniFile::CompareStringLists(const TStrings& A, const TStrings& B) const
{
  if (B.Count() < A.Count())
    return 1;
  if (B.Count() > A.Count())
    return -1;
  for (int i = 0; i < A.Count(); ++i)
    if (const int c = QString::compare(A.Strings(i), B.Strings(i), Qt::CaseSensitive); c != 0)
      return c < 0 ? -1 : 1;
  return 0;
}

void TIniFile::ClearBuffers()
{
  FIniItems->Clear();
  FLoaded = false;
  FModified = false;
  FReadInPart.clear();
}

// A file that does not exist counts as empty and loaded. An unreadable encoding is handled here;
// other errors pass to the caller.
void TIniFile::LoadBuffers()
{
  if (!FFileName.isEmpty() && QFileInfo::exists(FFileName))
  {
    ClearBuffers();
    try
    {
      FIniItems->LoadFromFile(FFileName, FEncoding);
      if (FIniItems->StoppedAtNul())
        FReadInPart = QStringLiteral("it was read only up to a NUL character, and saving would have cut off what "
                                     "follows it");
    }
    catch (const EEncodingError& e)
    {
      ContentUnreadable(e);
    }
  }
  else
    ClearBuffers();
  // Not reached when an exception leaves the method, so the next access tries to load again.
  FLoaded = true;
}

void TIniFile::ContentUnreadable(const EEncodingError& AError)
{
  FIniItems->Clear();
  FReadInPart = QStringLiteral("its content could not be read, and saving would have replaced it with only the "
                               "values written since");
  // Several files are read at start-up: the message says which one, and that nothing
  // of it is lost, so that the boxes of its later savings can be spared.
  if (FirstToldOf(FFileName))
    ShowErrorMessage(QStringLiteral("The file \"%1\" cannot be read: %2 It is left as it is, and what is changed in "
                                    "it is not saved.")
                       .arg(QDir::toNativeSeparators(FFileName), AError.Message()));
}

void TIniFile::LoadSections(const QStringList& ASections)
{
  const TEncoding* encoding = FEncoding;
  // The search below works on bytes, which needs an encoding where "[", CR and LF are single bytes
  // that occur in no other character. UTF-8 and single-byte encodings meet this; with others the
  // whole file is read.
  if (!encoding || !(encoding->CodePage() == 65001 || encoding->IsSingleByte()) || FFileName.isEmpty() ||
      !QFileInfo::exists(FFileName))
  {
    LoadBuffers();
    return;
  }
  ClearBuffers();
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(FFileName, file.errorString());
  const QByteArray bytes = file.readAll();
  const int preamble = TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::ANSI());
  // Lines and headers are told apart as a whole read tells them, up to the first NUL.
  const qsizetype nul = bytes.indexOf('\0', preamble);
  const qsizetype end = nul < 0 ? bytes.size() : nul;
  const char* data = bytes.constData();
  // The same choice as in ChooseFunctions, so a section asked for here is matched as FindSection
  // would match it.
  const auto same = FCaseSensitive ? IniCompareOrdinal : FUseAnsiCompare ? IniCompareLocale : IniCompareAscii;
  try
  {
    QByteArray kept;
    bool keep = false;
    // memchr finds the line ends much faster than a loop over the bytes of every profile;
    // the next LF is kept, so that a file of CR line ends is not searched to its end per line.
    const char* lf = nullptr;
    for (qsizetype p = preamble, search = preamble; p < end;)
    {
      // Outside the sections asked for, only a line that begins with "[" can matter: the
      // lines before the next one are passed over whole.
      if (!keep)
      {
        const auto* bracket = static_cast<const char*>(std::memchr(data + search, '[', size_t(end - search)));
        if (!bracket)
          break;
        // Goes back over blanks to see whether the bracket begins its line, since a header may be
        // indented.
        qsizetype start = bracket - data;
        while (start > p && uchar(data[start - 1]) <= 32 && data[start - 1] != '\n' && data[start - 1] != '\r')
          --start;
        if (start > p && data[start - 1] != '\n' && data[start - 1] != '\r')
        {
          // A bracket inside a value, as in "a=[x]", is no header; the search goes on behind it
          // while p stays at the line's start.
          search = bracket - data + 1;
          continue;
        }
        p = start;
      }
      if (!lf || lf < data + p)
      {
        lf = static_cast<const char*>(std::memchr(data + p, '\n', size_t(end - p)));
        if (!lf)
          lf = data + end;
      }
      // A line ends at its CR if it has one. The LF of a CR LF pair then counts as an empty line
      // of its own.
      const auto* cr = static_cast<const char*>(std::memchr(data + p, '\r', size_t(lf - (data + p))));
      const qsizetype stop = (cr ? cr : lf) - data;
      qsizetype first = p;
      while (first < stop && uchar(data[first]) <= 32)
        ++first;
      if (stop - first >= 2 && data[first] == '[' && data[stop - 1] == ']')
      {
        const QString name = encoding->GetString(QByteArray(data + first + 1, stop - first - 2));
        const QStringView trimmed = Trim(QStringView(name), 0, 32);
        keep = std::any_of(ASections.begin(), ASections.end(), [&](const QString& AName) { return same(AName, trimmed); });
      }
      // "a" CR LF thus adds "a" and two LFs, which SetStrings takes as a single line end, so no
      // blank line appears. The header is kept too, since keep was set from it just above.
      if (keep)
        kept.append(data + p, stop - p).append('\n');
      p = search = stop + 1;
    }
    FIniItems->SetStrings(encoding->GetString(kept));
    // Any change made after this stays in memory, as FlushBuffers refuses to save while the reason
    // stands.
    FReadInPart = QStringLiteral("only some of its sections were read, and saving would have dropped the others");
  }
  catch (const EEncodingError& e)
  {
    ContentUnreadable(e);
  }
  FLoaded = true;
}

// Writes when something changed or AForce asks for it. ASorted first rebuilds the lines with
// sections and keys in order; that alone sets no FModified, so without AForce an otherwise
// unchanged file is not written.
void TIniFile::FlushBuffers(bool ASorted, bool AForce)
{
  if (ASorted)
  {
    TStringList sections;
    sections.SetCaseSensitive(FCaseSensitive);
    sections.SetSorted(true);
    ReadSections(sections);
    QString text;
    for (int i = 0; i < sections.Count(); ++i)
    {
      TStringList values;
      values.SetCaseSensitive(FCaseSensitive);
      ReadSectionValues(sections.Strings(i), values);
      values.Sort();
      text += QLatin1Char('[') + sections.Strings(i) + QStringLiteral("]\r\n") + values.Text() + QStringLiteral("\r\n");
    }
    // Replaces the lines in memory as well. Lines without "=" are lost here, since
    // ReadSectionValues passes on keys only.
    FIniItems->SetStrings(text);
  }
  if (AForce || FModified)
  {
    // Assumed failed until the save has gone through, which also covers the refusal below.
    FSaveFailed = true;
    if (!FReadInPart.isEmpty())
    {
      // Shares its memory with ContentUnreadable, so a file already reported there brings no
      // second box.
      if (FirstToldOf(FFileName))
        ShowErrorMessage(QStringLiteral("The file \"%1\" was not saved: %2.").arg(QDir::toNativeSeparators(FFileName), FReadInPart));
    }
    else
    {
      try
      {
        FIniItems->SaveToFile(FFileName, FEncoding);
        FSaveFailed = false;
        FirstToldOfFailedSave(FFileName, QString());
      }
      catch (const Exception& e)
      {
        if (FirstToldOfFailedSave(FFileName, e.Message()))
          ShowErrorMessage(e.Message());
      }
    }
  }
  // Cleared after a failure too, so the destructor does not repeat the same save; FSaveFailed
  // keeps the outcome, and the next change leads to a new attempt.
  FModified = false;
}

// Exact texts only: "1" and "True" are true, while "true", "yes" and an empty text are false.
bool IniStrToBool(const QString& AText)
{
  if (AText == QLatin1String("0"))
    return false;
  if (AText == QLatin1String("1"))
    return true;
  return AText == QLatin1String("True");
}

QString IniBoolToStr(bool AValue)
{
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// A time of 12:00 with the offset +02:00 becomes 10:00 UTC, while 12:00 without one stays 12:00
// UTC. Text that is no ISO date gives ADefault.
QDateTime IniStrToDateTime(const QString& AText, const QDateTime& ADefault)
{
  if (AText.isEmpty())
    return ADefault;
  QDateTime value = QDateTime::fromString(AText, Qt::ISODateWithMs);
  if (!value.isValid())
    return ADefault;
  // A text without an offset is taken as UTC.
  if (value.timeSpec() == Qt::LocalTime)
    value = QDateTime(value.date(), value.time(), Qt::UTC);
  return value.toUTC();
}

// Written in UTC with fixed widths, so 5 milliseconds become ".005", and IniStrToDateTime reads
// the same moment back.
QString IniDateTimeToStr(const QDateTime& AValue)
{
  const QDateTime utc = AValue.toUTC();
  const QDate d = utc.date();
  const QTime t = utc.time();
  return QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                           t.second(), t.msec());
}

void TIniFile::CheckSection(const QString& ASection) const
{
  const QString reason = IniUnheldCharacter(ASection);
  if (!reason.isEmpty())
    throw EArgumentException(QStringLiteral("Cannot write the section \"%1\": its name holds %2, which an ini file "
                                            "cannot hold")
                               .arg(Visible(ASection), reason));
}

// Raises before anything is changed, so callers run it ahead of their first edit. A "=" is allowed
// in the value, because Split cuts at the first one.
void TIniFile::CheckWrite(const QString& ASection, const QString& AIdent, const QString& AValue) const
{
  CheckSection(ASection);
  QString reason;
  // Tested from section to key to value, and the first reason found is the one reported. The last
  // case joins both parts: the key "[a" with the value "b]" would be stored as "[a=b]", which
  // SetStrings takes for a header.
  if (const QString held = IniUnheldCharacter(AIdent); !held.isEmpty())
    reason = QStringLiteral("the key holds %1, which an ini file cannot hold").arg(held);
  else if (AIdent.contains(QLatin1Char('=')))
    reason = QStringLiteral("the key holds \"=\", which would end it on reading");
  else if (const QString held = IniUnheldCharacter(AValue); !held.isEmpty())
    reason = QStringLiteral("its value holds %1, which an ini file cannot hold").arg(held);
  else if (Trim(AIdent, 0, 32).startsWith(QLatin1Char('[')) && AValue.endsWith(QLatin1Char(']')))
    reason = QStringLiteral("its line would read back as a section header");
  if (!reason.isEmpty())
    throw EArgumentException(
      QStringLiteral("Cannot write the key \"%1\" of section \"%2\": %3").arg(Visible(AIdent), Visible(ASection), reason));
}
