#pragma once

#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <array>

// Plain and extended search. A vector scan compares the first and the last pattern character at
// sixteen text positions at a time, and only those candidates are compared in full. Without case, a
// text character matches when its lower-case form equals the pattern's, so the text is searched as it
// is and offsets need no mapping. The extended form reads the escapes "\n" (the default line break),
// "\t" (tab) and "\0" (the null character that the joined text carries).
class TRodiziziNormalSearch : public TRodiziziSearchBase
{
public:
  TRodiziziNormalSearch(bool AExtended, const QString& ALineBreak);

  QString Pattern() const override { return FCasedPattern; }
  void SetPattern(const QString& AValue) override;
  int Count() const noexcept { return FCount; }
  bool Finished() const noexcept;

  int FindFirst(const QString& AText);
  int Next();
  int GetLength(int AIndex) const override;
  int SearchAll(const QString& AText) override;
  // A pattern without line breaks and nulls finds the same hits in each line alone as in the
  // joined text, so the lines can be searched one by one without joining them.
  bool FindsWithinLines();
  // The 0-based start of the first hit in ALine at or after AFrom, -1 when there is none.
  qsizetype FindInLine(QStringView ALine, qsizetype AFrom);

protected:
  void CaseSensitiveChanged() override;

private:
  // The code units that a pattern character stands for: itself, or without case every code unit
  // whose lower-case form it is (never more than three: k, K and the Kelvin sign).
  using TCaseVariants = std::array<char16_t, 3>;

  void InitFilter();
  QString WorkingPattern(const QString& ACasedPattern) const;
  // The text that FindFrom searches: the joined text or one line.
  struct TScanText
  {
    const char16_t* Units = nullptr;
    qsizetype Length = 0;
  };
  TScanText JoinedText() const;
  template <bool ACaseSensitive>
  qsizetype FindFrom(TScanText AText, qsizetype AFrom) const;
  template <bool ACaseSensitive>
  bool IsMatch(TScanText AText, qsizetype AStart) const;
  bool IsWholeWord(TScanText AText, qsizetype AStart, qsizetype AEnd) const;

  QString FCasedPattern;
  int FCount = 0;
  bool FExtended = false;
  TCaseVariants FFirstVariants{};
  bool FFilterInitialized = false;
  TCaseVariants FLastVariants{};
  QString FLineBreak;
  qsizetype FPatternLength = 0;
  // The index of the last character of the last match, -1 before the first.
  qsizetype FRun = 0;
  qsizetype FTextLength = 0;
  QString FTextToSearch;
};

// The simple (length-keeping) lower-case form that both the pattern and the text are compared in.
QString RodiziziLowerCase(const QString& AText);
