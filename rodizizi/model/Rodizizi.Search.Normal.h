#pragma once

#include "rodizizi/model/Rodizizi.Search.Base.h"

#include <array>

// Plain and extended search: a quick search that jumps on the character after the window, with a
// shift table on the low byte of each UTF-16 code unit. The extended form reads the escapes "\n"
// (the default line break), "\t" (tab) and "\0" (the null character that the joined text carries).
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

protected:
  void CaseSensitiveChanged() override;

private:
  void InitShiftTable();
  QString WorkingPattern(const QString& ACasedPattern) const;
  bool IsWholeWord(qsizetype AStart, qsizetype AEnd) const;

  QString FCasedPattern;
  int FCount = 0;
  bool FExtended = false;
  QString FLineBreak;
  qsizetype FLookAt = 0;
  qsizetype FPatternLength = 0;
  qsizetype FRun = 0;
  std::array<qsizetype, 256> FShift{};
  bool FShiftInitialized = false;
  qsizetype FTextLength = 0;
  QString FTextToSearch;
};

// The simple (length-keeping) lower-case form that both the pattern and the text are compared in.
QString RodiziziLowerCase(const QString& AText);
