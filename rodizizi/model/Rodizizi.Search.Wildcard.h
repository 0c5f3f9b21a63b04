#pragma once

#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

// Wildcard search: "*" any run of characters, "?" zero or one character, "#" one digit; the pattern
// is translated into a regular expression.
class TRodiziziWildcardSearch : public TRodiziziRegexSearch
{
public:
  void SetPattern(const QString& AValue) override;
};

QString WildCardToRegExpr(const QString& AWildCard);
