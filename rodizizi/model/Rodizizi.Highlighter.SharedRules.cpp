/*
 * Loads the main rules of a highlighter definition and lets requests with the same input share one
 * prepared result. Get looks among the kept rules for the same document, starting state and
 * elements; when it finds none, the constructor loads them through a temporary highlighter and Get
 * keeps them. TRodiziziMainRulesState carries the settings of a main range: Of reads them from a
 * range, and ApplyTo puts them on the temporary highlighter's range before the import.
 */
#include "rodizizi/model/Rodizizi.Highlighter.SharedRules.h"

#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <vector>

// Of and ApplyTo have to cover the same settings, since one missing from either would not reach
// the loaded rules.
TRodiziziMainRulesState TRodiziziMainRulesState::Of(const TRodiziziRange& ARange)
{
  const TRodiziziHighlighterAttribute& attribute = *ARange.Attribute();
  TRodiziziMainRulesState result;
  result.Name = attribute.Name();
  result.Element = attribute.Element();
  result.EscapeChar = attribute.EscapeChar();
  result.Background = attribute.Background();
  result.Foreground = attribute.Foreground();
  result.FontStyles = attribute.FontStyles();
  result.ParentBackground = attribute.ParentBackground();
  result.ParentForeground = attribute.ParentForeground();
  result.CaseSensitive = ARange.CaseSensitive();
  result.TokenType = ARange.TokenType();
  result.Delimiters = ARange.Delimiters();
  result.AllowedCharacters = ARange.AllowedCharacters();
  result.AlternativeClose = ARange.AlternativeCloseArray();
  result.OpenBeginningOfLine = ARange.OpenBeginningOfLine();
  result.OpenEndOfLine = ARange.OpenEndOfLine();
  result.SkipWhitespace = ARange.SkipWhitespace();
  result.SkipWhitespaceOnce = ARange.SkipWhitespaceOnce();
  result.UseDelimitersForText = ARange.UseDelimitersForText();
  return result;
}

void TRodiziziMainRulesState::ApplyTo(TRodiziziRange& ARange) const
{
  TRodiziziHighlighterAttribute& attribute = *ARange.Attribute();
  attribute.SetName(Name);
  attribute.SetElement(Element);
  attribute.SetEscapeChar(EscapeChar);
  attribute.SetBackground(Background);
  attribute.SetForeground(Foreground);
  attribute.SetFontStyles(FontStyles);
  attribute.SetParentBackground(ParentBackground);
  attribute.SetParentForeground(ParentForeground);
  ARange.SetCaseSensitive(CaseSensitive);
  ARange.SetTokenType(TokenType);
  ARange.SetDelimiters(Delimiters);
  ARange.SetAllowedCharacters(AllowedCharacters);
  // The count comes first because SetAlternativeClose ignores an index beyond it.
  ARange.SetAlternativeCloseArrayCount(int(AlternativeClose.size()));
  for (int i = 0; i < AlternativeClose.size(); ++i)
    ARange.SetAlternativeClose(i, AlternativeClose.at(i));
  ARange.SetOpenBeginningOfLine(OpenBeginningOfLine);
  ARange.SetOpenEndOfLine(OpenEndOfLine);
  ARange.SetSkipWhitespace(SkipWhitespace);
  ARange.SetSkipWhitespaceOnce(SkipWhitespaceOnce);
  ARange.SetUseDelimitersForText(UseDelimitersForText);
}

// The rules are read into a highlighter of their own, as a load reads them, coloured
// from the elements and prepared; then it hands them over.
TRodiziziSharedRules::TRodiziziSharedRules(const std::shared_ptr<TJSONBaseObject>& ADocument,
                                           const TRodiziziMainRulesState& AState,
                                           const std::map<QString, TRodiziziHighlighterElement>& AElements)
  : FDocument(ADocument), FState(AState), FElements(AElements)
{
  // The cast gives null for a null document as well as for one that is not an object, so both
  // throw.
  auto* object = dynamic_cast<TJSONObject*>(ADocument.get());
  if (!object)
    throw EInvalidCast();
  TRodiziziHighlighter reader(nullptr);
  // The state goes in before the import, so that what the import sets replaces it.
  AState.ApplyTo(*reader.MainRules());
  TRodiziziHighlighterImportJSON(&reader).ImportMainRules(object);
  // The elements must be in place before UpdateAttributes takes the colours from them.
  reader.Colors()->Elements() = AElements;
  reader.UpdateAttributes();
  reader.Prepare();
  FMainRules = reader.FMainRules;
  FComments.Assign(*reader.Comments());
}

std::shared_ptr<const TRodiziziSharedRules>
TRodiziziSharedRules::Get(const std::shared_ptr<TJSONBaseObject>& ADocument, const TRodiziziMainRulesState& AState,
                          const std::map<QString, TRodiziziHighlighterElement>& AElements)
{
  static std::vector<std::shared_ptr<const TRodiziziSharedRules>> kept;
  // Definitions and themes may change while the program runs; the rules of the old ones go.
  constexpr size_t MaxKept = 32;
  // Documents are compared by address, not by content, so one must not be changed after its rules
  // were loaded. The kept rules hold the document, so its address cannot pass to another one
  // meanwhile.
  for (const auto& rules : kept)
    if (rules->FDocument == ADocument && rules->FState == AState && rules->FElements == AElements)
      return rules;
  std::shared_ptr<const TRodiziziSharedRules> rules(new TRodiziziSharedRules(ADocument, AState, AElements));
  // The 33rd set of rules empties the list and becomes its only entry; callers that still hold
  // older rules keep them alive through their own pointers.
  if (kept.size() >= MaxKept)
    kept.clear();
  kept.push_back(rules);
  return rules;
}
