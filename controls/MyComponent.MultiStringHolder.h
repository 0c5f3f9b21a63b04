#pragma once

#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Named lists of text lines kept with a form, so that its built-in SQL, templates,
// themes and highlighter definitions are fetched by name. Names compare with the
// letters a to z taken without case.

class EQzMultiStringHolderException : public Exception
{
public:
  using Exception::Exception;
};

class TMyMultiStringHolder;
class TMyMultiStringHolderCollection;

class TMyMultiStringHolderCollectionItem
{
public:
  explicit TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection& ACollection);
  TMyMultiStringHolderCollectionItem(const TMyMultiStringHolderCollectionItem&) = delete;
  TMyMultiStringHolderCollectionItem& operator=(const TMyMultiStringHolderCollectionItem&) = delete;

  TMyMultiStringHolderCollection& Collection() const noexcept { return FCollection; }
  int Index() const;

  const QString& Name() const noexcept { return FName; }
  // Takes the value without blanks and control characters at both ends; an empty one
  // clears the name. A name the collection holds already (this item's own included)
  // raises EQzMultiStringHolderException and leaves the name as it was.
  void SetName(const QString& AValue);
  TStringList& Strings() noexcept { return FStrings; }
  const TStringList& Strings() const noexcept { return FStrings; }
  void SetStrings(const TStrings& AValue);
  // Takes the other item's name, without the duplicate test, and its lines.
  void Assign(const TMyMultiStringHolderCollectionItem& ASource);
  // The name, or "(unnamed)".
  QString DisplayName() const;
  // The lines joined with CR LF, no line break after the last.
  QString Text() const;
  // The same text in UTF-8. Kept until the lines change: every editor
  // reads its highlighter and theme from here.
  const QByteArray& TextUtf8() const;

private:
  TMyMultiStringHolderCollection& FCollection;
  QString FName;
  TStringList FStrings;
  mutable QByteArray FTextUtf8;
  mutable bool FTextUtf8Valid = false;
};

class TMyMultiStringHolderCollection
{
public:
  explicit TMyMultiStringHolderCollection(TMyMultiStringHolder& AOwner) : FOwner(AOwner) {}
  TMyMultiStringHolderCollection(const TMyMultiStringHolderCollection&) = delete;
  TMyMultiStringHolderCollection& operator=(const TMyMultiStringHolderCollection&) = delete;

  TMyMultiStringHolder& Owner() const noexcept { return FOwner; }
  int Count() const noexcept { return int(FItems.size()); }
  // EStringListError for an index outside the items.
  TMyMultiStringHolderCollectionItem& Items(int AIndex) const;
  int IndexOf(const TMyMultiStringHolderCollectionItem& AItem) const;
  TMyMultiStringHolderCollectionItem& Add();
  // A new item at the index (0 to Count); EStringListError, and no new item, for any
  // other index.
  TMyMultiStringHolderCollectionItem& Insert(int AIndex);
  bool DoesNameExist(const QString& AName) const;
  // The first item of that name; null when there is none.
  TMyMultiStringHolderCollectionItem* FindItem(const QString& AName) const;

private:
  TMyMultiStringHolder& FOwner;
  std::vector<std::unique_ptr<TMyMultiStringHolderCollectionItem>> FItems;
};

class TMyMultiStringHolder : public QObject
{
public:
  explicit TMyMultiStringHolder(QObject* AOwner = nullptr);

  TMyMultiStringHolderCollection& MultipleStrings() noexcept { return FMultipleStrings; }
  const TMyMultiStringHolderCollection& MultipleStrings() const noexcept { return FMultipleStrings; }

  TMyMultiStringHolderCollectionItem* GetItemByName(const QString& AName) const;
  TStringList* GetStringsByName(const QString& AName) const;
  // The lines joined with CR LF, no line break after the last; empty when no item has
  // the name.
  QString GetStringByName(const QString& AName) const;
  // The same text in UTF-8.
  QByteArray GetUtf8ByName(const QString& AName) const;

  // Adds one item per file of the folder (a resource folder such as ":/sql/main"),
  // named after the file without its ending, holding the file's UTF-8 lines. A folder
  // that is not there adds nothing; two files of one name raise
  // EQzMultiStringHolderException, a file that cannot be read EFOpenError.
  void LoadFromResources(const QString& AFolder);

private:
  TMyMultiStringHolderCollection FMultipleStrings;
};
