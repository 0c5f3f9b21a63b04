#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <QRegularExpression>

enum TRegExOption
{
  roNone,
  roIgnoreCase,
  roMultiLine,
  roExplicitCapture,
  roCompiled,
  roSingleLine,
  roIgnorePatternSpace,
  roNotEmpty
};
using TRegExOptions = TSet<TRegExOption>;

// Regular-expression search over the joined text; "^" and "$" match at every line, and empty
// matches are never reported. A search that the match limits cut short keeps the matches found
// before and says so in Status.
class TRodiziziRegexSearch : public TRodiziziSearchBase
{
public:
  // Limits that every search pattern runs under, so that a pattern that backtracks without end
  // stops instead of hanging the editor.
  static constexpr int MatchLimit = 10'000'000;
  static constexpr int DepthLimit = 100'000;

  TRodiziziRegexSearch() = default;

  TRegExOptions Options() const { return FOptions; }
  int GetLength(int AIndex) const override;
  int SearchAll(const QString& AText) override;
  void Clear() override;

protected:
  void CaseSensitiveChanged() override;

private:
  QRegularExpression CompiledPattern() const;
  // Appends the matches of AText; false, with Status telling why, when the search was cut short.
  bool CollectMatches(const QRegularExpression& AExpression, const QString& AText);

  QList<int> FLengths;
  // Case-insensitive as CaseSensitive starts false.
  TRegExOptions FOptions{roIgnoreCase, roMultiLine, roNotEmpty};
};
