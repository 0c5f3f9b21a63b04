#include "rodizizi/model/Rodizizi.Search.Wildcard.h"

// The order matters: the dots that "*" and "?" bring stay unescaped, and backslashes are doubled
// before the escapes that follow add their own.
QString WildCardToRegExpr(const QString& AWildCard)
{
  static const std::pair<const char*, const char*> Replacements[] = {
    {".", "[.]"}, {"*", ".*"}, {"?", ".?"}, {"#", "[0-9]"}, {"\\", "\\\\"},
    {"|", "\\|"}, {"(", "\\("}, {")", "\\)"}, {"^", "\\^"}, {"$", "\\$"}};
  QString result = AWildCard;
  for (const auto& [from, to] : Replacements)
    result.replace(QLatin1String(from), QLatin1String(to));
  return result;
}

void TRodiziziWildcardSearch::SetPattern(const QString& AValue)
{
  TRodiziziRegexSearch::SetPattern(WildCardToRegExpr(AValue));
}
