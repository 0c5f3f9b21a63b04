/*
 * Holds the snippets that a completion list offers, in three levels: the snippets object owns a
 * list, the list owns its items, and each item owns a position and a selection. Getters for these
 * parts return pointers into the owned objects, while setters copy values into them, so ownership
 * never passes in or out. Back pointers to owners are plain pointers that are stored and handed
 * back but not followed here. Copy construction and assignment are switched off from the item
 * upwards; Assign takes their place.
 */
#pragma once

#include "platform/ShortCut.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Where the caret goes after a snippet is inserted; row 1 and column 1 are the snippet's
// first line and character.
class TRodiziziCompletionProposalSnippetItemPosition
{
public:
  // Copies the flag along with both coordinates.
  void Assign(const TRodiziziCompletionProposalSnippetItemPosition& ASource);

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  int Column() const noexcept { return FColumn; }
  // Stored as given, without a check against the snippet's text.
  void SetColumn(int AValue) { FColumn = AValue; }
  int Row() const noexcept { return FRow; }
  void SetRow(int AValue) { FRow = AValue; }

private:
  bool FActive = false;
  // Column and row stay 0 until set, while real places count from 1.
  int FColumn = 0;
  int FRow = 0;
};

// What is selected after a snippet is inserted, counted like the position.
class TRodiziziCompletionProposalSnippetItemSelection
{
public:
  // Copies the flag and both ends; the ends are not put in order.
  void Assign(const TRodiziziCompletionProposalSnippetItemSelection& ASource);

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  int FromColumn() const noexcept { return FFromColumn; }
  void SetFromColumn(int AValue) { FFromColumn = AValue; }
  int FromRow() const noexcept { return FFromRow; }
  void SetFromRow(int AValue) { FFromRow = AValue; }
  int ToColumn() const noexcept { return FToColumn; }
  void SetToColumn(int AValue) { FToColumn = AValue; }
  int ToRow() const noexcept { return FToRow; }
  void SetToRow(int AValue) { FToRow = AValue; }

private:
  bool FActive = false;
  // The four coordinates start at 0, outside the counting from 1, like those of the position.
  int FFromColumn = 0;
  int FFromRow = 0;
  int FToColumn = 0;
  int FToRow = 0;
};

// One snippet with its keyword, its text and the caret or selection that follows the insertion.
// The position and selection objects live as long as the item and are never null.
class TRodiziziCompletionProposalSnippetItem
{
public:
  // ExecuteWith: the key that, typed right after the keyword, expands the snippet.
  static constexpr quint8 ExecuteWithEnter = 0;
  static constexpr quint8 ExecuteWithSpace = 1;
  // The highest value of a quint8, well away from the values that stand for keys.
  static constexpr quint8 ExecuteWithListOnly = 255;

  TRodiziziCompletionProposalSnippetItem() = default;
  // The item holds its parts through unique pointers, which cannot be copied; Assign copies the
  // values behind them instead.
  TRodiziziCompletionProposalSnippetItem(const TRodiziziCompletionProposalSnippetItem&) = delete;
  TRodiziziCompletionProposalSnippetItem& operator=(const TRodiziziCompletionProposalSnippetItem&) = delete;

  // Copies every field, the position and selection by value.
  void Assign(const TRodiziziCompletionProposalSnippetItem& ASource);
  // The keyword, or "(unnamed)".
  QString DisplayName() const;

  const QString& Description() const noexcept { return FDescription; }
  void SetDescription(const QString& AValue) { FDescription = AValue; }
  quint8 ExecuteWith() const noexcept { return FExecuteWith; }
  // Any quint8 is accepted; it is not checked against the constants above.
  void SetExecuteWith(quint8 AValue) { FExecuteWith = AValue; }
  const QString& GroupName() const noexcept { return FGroupName; }
  void SetGroupName(const QString& AValue) { FGroupName = AValue; }
  const QString& Keyword() const noexcept { return FKeyword; }
  void SetKeyword(const QString& AValue) { FKeyword = AValue; }
  // The item keeps ownership. Changes made through the pointer act on the item directly.
  TRodiziziCompletionProposalSnippetItemPosition* Position() const noexcept { return FPosition.get(); }
  // Copies into the owned object, so a pointer got earlier from Position sees the new values.
  void SetPosition(const TRodiziziCompletionProposalSnippetItemPosition& AValue) { FPosition->Assign(AValue); }
  TRodiziziCompletionProposalSnippetItemSelection* Selection() const noexcept { return FSelection.get(); }
  void SetSelection(const TRodiziziCompletionProposalSnippetItemSelection& AValue) { FSelection->Assign(AValue); }
  TShortCut ShortCut() const noexcept { return FShortCut; }
  void SetShortCut(TShortCut AValue) { FShortCut = AValue; }
  // The inserted text, one entry per line.
  const QStringList& Snippet() const noexcept { return FSnippet; }
  void SetSnippet(const QStringList& AValue) { FSnippet = AValue; }

private:
  QString FDescription;
  // A new item is not tied to the Enter or Space value until one is set.
  quint8 FExecuteWith = ExecuteWithListOnly;
  QString FGroupName;
  QString FKeyword;
  std::unique_ptr<TRodiziziCompletionProposalSnippetItemPosition> FPosition =
    std::make_unique<TRodiziziCompletionProposalSnippetItemPosition>();
  std::unique_ptr<TRodiziziCompletionProposalSnippetItemSelection> FSelection =
    std::make_unique<TRodiziziCompletionProposalSnippetItemSelection>();
  TShortCut FShortCut = scNone;
  QStringList FSnippet;
};

// The list keeps a pointer to its owner and the owner holds the list, so one of the two has to be
// declared ahead.
class TRodiziziCompletionProposalSnippets;

// The ordered list of snippets. It owns its items, and pointers to them stay valid until the item
// is removed by Delete, Clear or Assign, or the list is destroyed.
class TRodiziziCompletionProposalSnippetItems
{
public:
  // The owner is only stored, which allows it to be passed while it is still being constructed.
  explicit TRodiziziCompletionProposalSnippetItems(TRodiziziCompletionProposalSnippets* AOwner) : FOwner(AOwner) {}
  TRodiziziCompletionProposalSnippetItems(const TRodiziziCompletionProposalSnippetItems&) = delete;
  TRodiziziCompletionProposalSnippetItems& operator=(const TRodiziziCompletionProposalSnippetItems&) = delete;

  TRodiziziCompletionProposalSnippets* Owner() const noexcept { return FOwner; }
  // Replaces the items with copies of the source's.
  void Assign(const TRodiziziCompletionProposalSnippetItems& ASource);
  // Appends an item with default values; the caller fills it in through the pointer and must not
  // delete it.
  TRodiziziCompletionProposalSnippetItem* Add();
  // A new item moved to AIndex (0..Count).
  TRodiziziCompletionProposalSnippetItem* Insert(int AIndex);
  // AIndex must be in 0..Count - 1; another value goes to the same index check as in Items.
  void Delete(int AIndex);
  void Clear();
  int Count() const noexcept { return int(FItems.size()); }
  // An index outside the collection raises the list-index error.
  TRodiziziCompletionProposalSnippetItem* Items(int AIndex) const;
  // Copies AValue into the item already at AIndex; it does not add one.
  void SetItems(int AIndex, const TRodiziziCompletionProposalSnippetItem& AValue);
  // Ignoring letter case.
  bool DoesKeywordExist(const QString& AKeyword) const;

private:
  // Not owned, and left unchanged by Assign.
  TRodiziziCompletionProposalSnippets* FOwner;
  // Holding pointers rather than items keeps item addresses fixed when the vector grows or shifts.
  std::vector<std::unique_ptr<TRodiziziCompletionProposalSnippetItem>> FItems;
};

// The snippet list together with the switch that turns it on. Its list is created with the object
// and never replaced, only refilled.
class TRodiziziCompletionProposalSnippets
{
public:
  // The owner is untyped, so whoever reads it back must know the type that was passed.
  explicit TRodiziziCompletionProposalSnippets(void* AOwner = nullptr) : FOwner(AOwner) {}
  // The list points back at this object, so a member-wise copy would carry a pointer to the wrong
  // owner.
  TRodiziziCompletionProposalSnippets(const TRodiziziCompletionProposalSnippets&) = delete;
  TRodiziziCompletionProposalSnippets& operator=(const TRodiziziCompletionProposalSnippets&) = delete;

  void* Owner() const noexcept { return FOwner; }
  // Copies the switch and the items, but not the owner.
  void Assign(const TRodiziziCompletionProposalSnippets& ASource);

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  // Without an index this gives the whole list; the overload below gives one item and applies the
  // list's index check.
  TRodiziziCompletionProposalSnippetItems* Items() const noexcept { return FItems.get(); }
  void SetItems(const TRodiziziCompletionProposalSnippetItems& AValue) { FItems->Assign(AValue); }
  TRodiziziCompletionProposalSnippetItem* Items(int AIndex) const { return FItems->Items(AIndex); }

private:
  void* FOwner;
  bool FActive = true;
  std::unique_ptr<TRodiziziCompletionProposalSnippetItems> FItems =
    std::make_unique<TRodiziziCompletionProposalSnippetItems>(this);
};
