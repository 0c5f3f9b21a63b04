/*
 * Keeps lists of text lines under names and hands them out as a line list, one string or UTF-8
 * bytes. The holder's getters pass the name to the collection's FindItem, a scan in item order,
 * and then ask the found item for its content. An item joins its lines on request and caches the
 * UTF-8 form until its list reports a change. LoadFromResources fills the collection from a
 * folder, one item per file.
 */
#include "controls/MyComponent.MultiStringHolder.h"

#include "platform/FileError.h"
#include "platform/Trim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const char DuplicateNameMessage[] = "String list does not allow duplicates";

char16_t AsciiUpper(QChar AChar)
{
  const char16_t c = AChar.unicode();
  // Only a to z change, so 'b' becomes 'B' (98 - 97 + 65 = 66), while 'é' and 'É' stay different.
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool SameName(const QString& A, const QString& B)
{
  // The sizes must be compared first: this form of std::equal reads as many characters from B as A
  // has.
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](QChar a, QChar b) { return AsciiUpper(a) == AsciiUpper(b); });
}

void RaiseIndexError(int AIndex)
{
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

TMyMultiStringHolderCollectionItem::TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection& ACollection)
  : FCollection(ACollection)
{
  // Inside an update only the first change is told at once.
  FStrings.OnChanging = [this](TStrings*) { FTextUtf8Valid = false; };
  // Both events share one handler that captures this, which stays right because items cannot be
  // copied.
  FStrings.OnChange = FStrings.OnChanging;
}

QString TMyMultiStringHolderCollectionItem::Text() const
{
  return FStrings.ToStringList().join(QStringLiteral("\r\n"));
}

const QByteArray& TMyMultiStringHolderCollectionItem::TextUtf8() const
{
  if (!FTextUtf8Valid)
  {
    FTextUtf8 = Text().toUtf8();
    // While an update is open the bytes are not marked valid, so each call joins the lines again;
    // a later change in that update might not be reported.
    FTextUtf8Valid = FStrings.UpdateCount() == 0;
  }
  return FTextUtf8;
}

int TMyMultiStringHolderCollectionItem::Index() const
{
  return FCollection.IndexOf(*this);
}

void TMyMultiStringHolderCollectionItem::SetName(const QString& AValue)
{
  const QString name = Trim(AValue);
  // Unnamed items skip the test, so there may be several. The scan includes this item, so changing
  // "Main" to "MAIN" raises too.
  if (!name.isEmpty() && FCollection.DoesNameExist(name))
    throw EQzMultiStringHolderException(QLatin1String(DuplicateNameMessage));
  FName = name;
}

void TMyMultiStringHolderCollectionItem::SetStrings(const TStrings& AValue)
{
  if (&AValue != &FStrings)
    FStrings.Assign(AValue);
}

void TMyMultiStringHolderCollectionItem::Assign(const TMyMultiStringHolderCollectionItem& ASource)
{
  if (&ASource == this)
    return;
  FName = ASource.FName;
  FStrings.Assign(ASource.FStrings);
}

QString TMyMultiStringHolderCollectionItem::DisplayName() const
{
  return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

TMyMultiStringHolderCollectionItem& TMyMultiStringHolderCollection::Items(int AIndex) const
{
  // Tested before the cast below, which would turn -1 into a huge index.
  if (AIndex < 0 || AIndex >= Count())
    RaiseIndexError(AIndex);
  return *FItems[size_t(AIndex)];
}

int TMyMultiStringHolderCollection::IndexOf(const TMyMultiStringHolderCollectionItem& AItem) const
{
  // Compares addresses, not names; an item of another collection gives -1.
  const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& AOwned) { return AOwned.get() == &AItem; });
  return found == FItems.end() ? -1 : int(found - FItems.begin());
}

TMyMultiStringHolderCollectionItem& TMyMultiStringHolderCollection::Add()
{
  FItems.push_back(std::make_unique<TMyMultiStringHolderCollectionItem>(*this));
  return *FItems.back();
}

TMyMultiStringHolderCollectionItem& TMyMultiStringHolderCollection::Insert(int AIndex)
{
  // Count itself is allowed and appends: with 3 items, 3 is valid and 4 raises.
  if (AIndex < 0 || AIndex > Count())
    RaiseIndexError(AIndex);
  auto inserted = FItems.insert(FItems.begin() + AIndex, std::make_unique<TMyMultiStringHolderCollectionItem>(*this));
  return **inserted;
}

bool TMyMultiStringHolderCollection::DoesNameExist(const QString& AName) const
{
  return FindItem(AName) != nullptr;
}

TMyMultiStringHolderCollectionItem* TMyMultiStringHolderCollection::FindItem(const QString& AName) const
{
  // AName is compared untrimmed, and an empty one finds the first unnamed item.
  const auto found =
    std::find_if(FItems.begin(), FItems.end(), [&](const auto& AItem) { return SameName(AItem->Name(), AName); });
  return found == FItems.end() ? nullptr : found->get();
}

TMyMultiStringHolder::TMyMultiStringHolder(QObject* AOwner) : QObject(AOwner), FMultipleStrings(*this)
{
}

TMyMultiStringHolderCollectionItem* TMyMultiStringHolder::GetItemByName(const QString& AName) const
{
  return FMultipleStrings.FindItem(AName);
}

TStringList* TMyMultiStringHolder::GetStringsByName(const QString& AName) const
{
  TMyMultiStringHolderCollectionItem* item = GetItemByName(AName);
  // Points to the item's own list, so edits through it change the item.
  return item ? &item->Strings() : nullptr;
}

QString TMyMultiStringHolder::GetStringByName(const QString& AName) const
{
  const TMyMultiStringHolderCollectionItem* item = GetItemByName(AName);
  return item ? item->Text() : QString();
}

QByteArray TMyMultiStringHolder::GetUtf8ByName(const QString& AName) const
{
  const TMyMultiStringHolderCollectionItem* item = GetItemByName(AName);
  // Returned by value, so the caller's bytes outlive a later rebuild of the cache.
  return item ? item->TextUtf8() : QByteArray();
}

void TMyMultiStringHolder::LoadFromResources(const QString& AFolder)
{
  const QFileInfoList files = QDir(AFolder).entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& file : files)
  {
    // Drops only the last ending: "a.b.sql" gives "a.b", and "main.sql" collides with "main.txt".
    const QString name = file.completeBaseName();
    // Tested before the file is opened; items added from earlier files stay when a later one
    // raises.
    if (FMultipleStrings.DoesNameExist(name))
      throw EQzMultiStringHolderException(QLatin1String(DuplicateNameMessage));
    QFile source(file.filePath());
    if (!source.open(QIODevice::ReadOnly))
      throw EFOpenError(file.filePath(), source.errorString());
    QString text = QString::fromUtf8(source.readAll());
    // A byte order mark left here would become part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    TMyMultiStringHolderCollectionItem& item = FMultipleStrings.Add();
    item.SetName(name);
    item.Strings().SetText(text);
  }
}
