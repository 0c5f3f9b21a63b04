#pragma once

#include "platform/Color.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QRegularExpression>
#include <QString>
#include <memory>
#include <vector>

class QObject;

// A pattern that colours a whole row when it matches the beginning of its line.
class TRodiziziHighlightLineItem
{
public:
  TRodiziziHighlightLineItem() = default;
  TRodiziziHighlightLineItem(const TRodiziziHighlightLineItem&) = delete;
  TRodiziziHighlightLineItem& operator=(const TRodiziziHighlightLineItem&) = delete;

  void Assign(const TRodiziziHighlightLineItem& ASource);
  void SetOption(TRodiziziHighlightLineItemOption AOption, bool AEnabled);
  // The pattern, or "(unnamed)" without one.
  QString GetDisplayName() const;
  // Whether the pattern matches somewhere in the text; a pattern that is not a valid
  // regular expression matches nothing.
  bool Matches(const QString& AText) const;

  TColor Background() const noexcept { return FBackground; }
  void SetBackground(TColor AValue) noexcept { FBackground = AValue; }
  TColor Foreground() const noexcept { return FForeground; }
  void SetForeground(TColor AValue) noexcept { FForeground = AValue; }
  TRodiziziHighlightLineItemOptions Options() const noexcept { return FOptions; }
  void SetOptions(TRodiziziHighlightLineItemOptions AValue);
  const QString& Pattern() const noexcept { return FPattern; }
  void SetPattern(const QString& AValue);

private:
  TColor FBackground = clNone;
  TColor FForeground = clNone;
  TRodiziziHighlightLineItemOptions FOptions{hlIgnoreCase, hlDeleteOnHighlighterLoad};
  QString FPattern;
  // Compiled on first use after a change of pattern or options.
  mutable QRegularExpression FExpression;
  mutable bool FCompiled = false;
};

class TRodiziziHighlightLineItems
{
public:
  TRodiziziHighlightLineItems() = default;
  TRodiziziHighlightLineItems(const TRodiziziHighlightLineItems&) = delete;
  TRodiziziHighlightLineItems& operator=(const TRodiziziHighlightLineItems&) = delete;
  ~TRodiziziHighlightLineItems();

  TRodiziziHighlightLineItem* Add();
  // A new item moved to the index.
  TRodiziziHighlightLineItem* Insert(int AIndex);
  void Delete(int AIndex);
  void Clear() { FItems.clear(); }
  // Copies of the other collection's items.
  void Assign(const TRodiziziHighlightLineItems& ASource);
  int Count() const noexcept { return int(FItems.size()); }
  TRodiziziHighlightLineItem* Items(int AIndex) const { return FItems.at(std::size_t(AIndex)).get(); }
  void SetItems(int AIndex, const TRodiziziHighlightLineItem& AValue) { Items(AIndex)->Assign(AValue); }

private:
  std::vector<std::unique_ptr<TRodiziziHighlightLineItem>> FItems;
};

// The control's line highlights: regular expressions with colours, tried on every row.
class TRodiziziHighlightLine
{
public:
  explicit TRodiziziHighlightLine(QObject* AOwner) : FOwner(AOwner) {}
  TRodiziziHighlightLine(const TRodiziziHighlightLine&) = delete;
  TRodiziziHighlightLine& operator=(const TRodiziziHighlightLine&) = delete;

  void Assign(const TRodiziziHighlightLine& ASource);
  TRodiziziHighlightLineItem* GetItem(int AIndex) const { return FItems.Items(AIndex); }
  // Removes the items a highlighter definition added, so that the next load starts
  // without them; items added without hlDeleteOnHighlighterLoad stay.
  void DeleteItemsOnHighlighterLoad();
  // The first item whose pattern matches the first MaxLineLength characters of the line;
  // null while inactive or for an empty line.
  TRodiziziHighlightLineItem* FindMatch(const QString& ALine) const;

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) noexcept { FActive = AValue; }
  TRodiziziHighlightLineItems& Items() noexcept { return FItems; }
  const TRodiziziHighlightLineItems& Items() const noexcept { return FItems; }
  int MaxLineLength() const noexcept { return FMaxLineLength; }
  void SetMaxLineLength(int AValue) noexcept { FMaxLineLength = AValue; }
  QObject* Owner() const noexcept { return FOwner; }

private:
  bool FActive = false;
  TRodiziziHighlightLineItems FItems;
  int FMaxLineLength = 200;
  QObject* FOwner;
};
