#pragma once

#include "common/RoRuvazo.IniPersist.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <functional>
#include <ostream>

// Option sets far apart from each other, for the tests that must hold under every option:
// the persisted defaults, leading commas with tab indentation, everything spread over
// lines, and nothing spread with no indentation at all.
struct TOptionSet
{
  const char* Name;
  std::function<void(TSQLFormatterOptionsContainer&)> Change;
};

inline void PrintTo(const TOptionSet& AOptionSet, std::ostream* AStream) { *AStream << AOptionSet.Name; }

// Makes the process-wide container hold the option set.
inline void UseOptionSet(const TOptionSet& AOptionSet)
{
  TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
  AOptionSet.Change(*SQLFormatterOptionsContainer());
}

inline const TOptionSet OptionSets[] = {
  {"Defaults", [](TSQLFormatterOptionsContainer&) {}},
  {"LeadingCommasAndTabs",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetTrailingCommas(false);
     c.SetSpaceAfterComma(true);
     c.SetIndentLength(4);
     c.SetIndentUseTab(true);
   }},
  {"EverythingExpanded",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetBreakJoinOnSections(true);
     c.SetExpandInLists(true);
     c.SetExpandInsertStatements(true);
     c.SetExpandGroupByClause(true);
     c.SetExpandOrderByClause(true);
     c.SetCapitalizationKeywords(2);
     c.SetCapitalizationLabels(0);
   }},
  {"NothingExpanded",
   [](TSQLFormatterOptionsContainer& c) {
     c.SetAlignKeywordsRightInStatements(false);
     c.SetExpandBetweenConditions(false);
     c.SetExpandBooleanExpressions(false);
     c.SetExpandCaseStatements(false);
     c.SetExpandCommaLists(false);
     c.SetExpandJoinOnBooleanExpressions(false);
     c.SetRightPadColumnNames(false);
     c.SetIndentLength(0);
     c.SetCapitalizationKeywords(1);
     c.SetCapitalizationParameters(3);
   }},
};
