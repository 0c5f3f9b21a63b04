#pragma once

#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <map>
#include <memory>

class TJSONBaseObject;
class TRodiziziRange;

// What the main rules keep over a load (the fields a range's Clear leaves), which a
// definition that does not set them gives its rules.
struct TRodiziziMainRulesState
{
  QString Name;
  QString Element;
  QChar EscapeChar;
  TColor Background = clNone;
  TColor Foreground = clNone;
  TFontStyles FontStyles;
  bool ParentBackground = false;
  bool ParentForeground = false;
  bool CaseSensitive = false;
  TRodiziziRangeType TokenType = Types::ttUnspecified;
  TRodiziziCharSet Delimiters;
  TRodiziziCharSet AllowedCharacters;
  TRodiziziArrayOfString AlternativeClose;
  bool OpenBeginningOfLine = false;
  bool OpenEndOfLine = false;
  bool SkipWhitespace = false;
  bool SkipWhitespaceOnce = false;
  bool UseDelimitersForText = false;

  static TRodiziziMainRulesState Of(const TRodiziziRange& ARange);
  void ApplyTo(TRodiziziRange& ARange) const;
  bool operator==(const TRodiziziMainRulesState&) const = default;
};

// The main rules one definition makes, prepared and coloured from one theme's elements,
// with the comment tokens read with them. Every editor of a window loads the same
// definition under the same theme, and preparing the rules again for each one took a
// good share of opening it; so highlighters with the same definition, kept state and
// elements take one set of rules, which none of them changes: a highlighter given other
// colours takes the set of its new elements, and a load clears only its own rules. The
// closing token a range notes as it opens stays in the shared range: a definition gives
// each range one pair of symbols, so it is the same whichever editor opened the range.
class TRodiziziSharedRules
{
public:
  // The rules of the definition document for the state and elements; built when no
  // highlighter has them yet. Raises the import's errors.
  static std::shared_ptr<const TRodiziziSharedRules> Get(const std::shared_ptr<TJSONBaseObject>& ADocument,
                                                         const TRodiziziMainRulesState& AState,
                                                         const std::map<QString, TRodiziziHighlighterElement>& AElements);

  const std::shared_ptr<TJSONBaseObject>& Document() const noexcept { return FDocument; }
  const TRodiziziMainRulesState& State() const noexcept { return FState; }
  const std::map<QString, TRodiziziHighlighterElement>& Elements() const noexcept { return FElements; }
  const std::shared_ptr<TRodiziziRange>& MainRules() const noexcept { return FMainRules; }
  const TRodiziziHighlighterComments& Comments() const noexcept { return FComments; }

private:
  TRodiziziSharedRules(const std::shared_ptr<TJSONBaseObject>& ADocument, const TRodiziziMainRulesState& AState,
                       const std::map<QString, TRodiziziHighlighterElement>& AElements);

  std::shared_ptr<TJSONBaseObject> FDocument;
  TRodiziziMainRulesState FState;
  std::map<QString, TRodiziziHighlighterElement> FElements;
  std::shared_ptr<TRodiziziRange> FMainRules;
  TRodiziziHighlighterComments FComments;
};
