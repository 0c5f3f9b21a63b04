#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <QList>
#include <QString>

// A search engine: finds every occurrence of its pattern in the editor's joined text (the lines,
// each followed by its line break) and reports each as a 1-based character offset and a length.
class TRodiziziSearchBase
{
public:
  TRodiziziSearchBase() = default;
  virtual ~TRodiziziSearchBase() = default;
  TRodiziziSearchBase(const TRodiziziSearchBase&) = delete;
  TRodiziziSearchBase& operator=(const TRodiziziSearchBase&) = delete;

  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  TRodiziziSearchEngine Engine() const noexcept { return FEngine; }
  void SetEngine(TRodiziziSearchEngine AValue) noexcept { FEngine = AValue; }
  // Empty after a successful search, else why the search found nothing.
  QString Status() const { return FStatus; }
  // A replace that runs its own pattern reports here why it changed nothing.
  void SetStatus(const QString& AValue) { FStatus = AValue; }
  bool WholeWordsOnly() const noexcept { return FWholeWordsOnly; }
  void SetWholeWordsOnly(bool AValue) noexcept { FWholeWordsOnly = AValue; }
  virtual QString Pattern() const { return FPattern; }
  virtual void SetPattern(const QString& AValue);
  int ResultCount() const { return GetResultCount(); }

  virtual int GetLength(int AIndex) const = 0;
  // The 1-based offset of result AIndex, 0 outside the results.
  virtual int GetResult(int AIndex) const;
  virtual int GetResultCount() const;
  // AText is the joined text of the lines; answers the number of results.
  virtual int SearchAll(const QString& AText) = 0;
  virtual void Clear();

protected:
  virtual void CaseSensitiveChanged() = 0;

  bool FCaseSensitive = false;
  TRodiziziSearchEngine FEngine = seNormal;
  QString FStatus;
  bool FWholeWordsOnly = false;
  QString FPattern;
  QList<int> FResults;
};
