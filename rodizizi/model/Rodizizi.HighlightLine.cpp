/*
 * Finds the colours for a whole row by trying a list of regular expressions on the start of its
 * text. An item keeps its pattern and options as plain values and builds the expression lazily: a
 * setter that touches either only clears FCompiled, and the next Matches compiles again. The
 * collection owns its items through unique_ptr, so a pointer from Add, Insert or FindMatch stays
 * good while other items come and go, until its own item is removed.
 */
#include "rodizizi/model/Rodizizi.HighlightLine.h"

#include <algorithm>

void TRodiziziHighlightLineItem::Assign(const TRodiziziHighlightLineItem& ASource)
{
  FBackground = ASource.FBackground;
  FForeground = ASource.FForeground;
  // The setters also clear FCompiled, so the copy compiles its own expression on first use.
  SetOptions(ASource.FOptions);
  SetPattern(ASource.FPattern);
}

void TRodiziziHighlightLineItem::SetOption(TRodiziziHighlightLineItemOption AOption, bool AEnabled)
{
  TRodiziziHighlightLineItemOptions options = FOptions;
  options.Toggle(AOption, AEnabled);
  SetOptions(options);
}

void TRodiziziHighlightLineItem::SetOptions(TRodiziziHighlightLineItemOptions AValue)
{
  FOptions = AValue;
  FCompiled = false;
}

void TRodiziziHighlightLineItem::SetPattern(const QString& AValue)
{
  FPattern = AValue;
  FCompiled = false;
}

QString TRodiziziHighlightLineItem::GetDisplayName() const
{
  return FPattern.isEmpty() ? QStringLiteral("(unnamed)") : FPattern;
}

bool TRodiziziHighlightLineItem::Matches(const QString& AText) const
{
  if (!FCompiled)
  {
    QRegularExpression::PatternOptions options;
    if (FOptions.Contains(hlIgnoreCase))
      options |= QRegularExpression::CaseInsensitiveOption;
    if (FOptions.Contains(hlMultiline))
      options |= QRegularExpression::MultilineOption;
    FExpression = QRegularExpression(FPattern, options);
    FCompiled = true;
  }
  return FExpression.isValid() && FExpression.match(AText).hasMatch();
}

TRodiziziHighlightLineItems::~TRodiziziHighlightLineItems() = default;

TRodiziziHighlightLineItem* TRodiziziHighlightLineItems::Add()
{
  FItems.push_back(std::make_unique<TRodiziziHighlightLineItem>());
  return FItems.back().get();
}

TRodiziziHighlightLineItem* TRodiziziHighlightLineItems::Insert(int AIndex)
{
  TRodiziziHighlightLineItem* item = Add();
  // Add put the item last; the rotation moves it to the index. With A B C and index 1, A B C N
  // becomes A N B C. An index outside the list is clamped to its ends.
  const int index = std::clamp(AIndex, 0, Count() - 1);
  std::rotate(FItems.begin() + index, FItems.end() - 1, FItems.end());
  return item;
}

void TRodiziziHighlightLineItems::Delete(int AIndex)
{
  FItems.erase(FItems.begin() + std::ptrdiff_t(AIndex));
}

void TRodiziziHighlightLineItems::Assign(const TRodiziziHighlightLineItems& ASource)
{
  // Clearing first would destroy the items about to be copied.
  if (&ASource == this)
    return;
  FItems.clear();
  for (const auto& item : ASource.FItems)
    Add()->Assign(*item);
}

void TRodiziziHighlightLine::Assign(const TRodiziziHighlightLine& ASource)
{
  FActive = ASource.FActive;
  FItems.Assign(ASource.FItems);
  FMaxLineLength = ASource.FMaxLineLength;
}

void TRodiziziHighlightLine::DeleteItemsOnHighlighterLoad()
{
  // Backwards, so that a deletion shifts only items already visited.
  for (int i = FItems.Count() - 1; i >= 0; --i)
    if (FItems.Items(i)->Options().Contains(hlDeleteOnHighlighterLoad))
      FItems.Delete(i);
}

TRodiziziHighlightLineItem* TRodiziziHighlightLine::FindMatch(const QString& ALine) const
{
  if (!FActive || ALine.isEmpty())
    return nullptr;
  // QString::left takes a negative length as the whole string, so a negative limit is raised to 0.
  const QString text = ALine.left(std::max(FMaxLineLength, 0));
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Items(i)->Matches(text))
      return FItems.Items(i);
  return nullptr;
}
