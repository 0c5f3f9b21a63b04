#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <array>
#include <functional>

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
// matches are never reported. A search that is cut short (by the match limit of one attempt, by
// its time limit or by the caller) keeps the matches found before and says so in Status.
class TRodiziziRegexSearch : public TRodiziziSearchBase
{
public:
  // Limits that every search pattern runs under, so that a pattern that backtracks without end
  // stops instead of hanging the editor.
  static constexpr int MatchLimit = 10'000'000;
  static constexpr int DepthLimit = 100'000;
  // How long a whole search may run, in milliseconds, before it stops.
  static constexpr int DefaultTimeLimit = 10000;
  // How often, in milliseconds, a running search asks OnQueryCancel.
  static constexpr int CancelQueryInterval = 50;

  TRodiziziRegexSearch() = default;

  TRegExOptions Options() const { return FOptions; }
  // Milliseconds; 0 or less lets a search run to its end.
  int TimeLimit() const noexcept { return FTimeLimit; }
  void SetTimeLimit(int AMilliseconds) noexcept { FTimeLimit = AMilliseconds; }
  int GetLength(int AIndex) const override;
  int SearchAll(const QString& AText) override;
  void Clear() override;

  // Asked now and then while a search runs (the caller may handle its input there); true
  // stops the search.
  std::function<bool()> OnQueryCancel;

protected:
  void CaseSensitiveChanged() override;

private:
  // The number of start positions, less one, that one call of the library tries, from the
  // widest to a single one.
  static constexpr std::array<int, 5> Windows{4095, 511, 63, 7, 0};

  QRegularExpression::PatternOptions PatternOptions() const;
  // The pattern as it tries the start positions of one window, from the position where the
  // search stands on; invalid when the pattern is.
  QRegularExpression WindowPattern(int AWindow) const;
  // Appends the matches of AText; false, with Status telling why, when the search was cut short.
  bool CollectMatches(const QString& AText);
  bool CutShort(qsizetype AOffset);

  QList<int> FLengths;
  // Case-insensitive as CaseSensitive starts false.
  TRegExOptions FOptions{roIgnoreCase, roMultiLine, roNotEmpty};
  int FTimeLimit = DefaultTimeLimit;
  QElapsedTimer FClock;
  qint64 FLastQuery = 0;
};

// The library refuses a text that is not valid UTF-16: the text with a replacement
// character for every unpaired surrogate, which keeps every offset.
QString RegexMatchableText(const QString& AText);
