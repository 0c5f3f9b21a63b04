#pragma once

#include "common/RoRuvazo.IniPersist.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>
#include <QStringList>

#include <memory>

// The persisted formatter settings in the order their keys are written to the section
// "SQLFormatter": type, name (also the key) and default text.
#define REREDURE_SQL_FORMATTER_OPTIONS(X) \
  X(bool, AlwaysVisible, "False") \
  X(bool, SelectSQLHighlighter, "False") \
  X(bool, AlignKeywordsRightInStatements, "True") \
  X(bool, BreakJoinOnSections, "False") \
  X(bool, ExpandBetweenConditions, "True") \
  X(bool, ExpandBooleanExpressions, "True") \
  X(bool, ExpandCaseStatements, "True") \
  X(bool, ExpandCommaLists, "True") \
  X(bool, ExpandInLists, "False") \
  X(bool, ExpandJoinOnBooleanExpressions, "True") \
  X(bool, SpaceAfterComma, "False") \
  X(bool, TrailingCommas, "True") \
  X(bool, ExpandInsertStatements, "False") \
  X(bool, ExpandGroupByClause, "False") \
  X(bool, ExpandOrderByClause, "False") \
  X(qint32, IndentLength, "2") \
  X(bool, IndentUseTab, "False") \
  X(bool, RightPadColumnNames, "True") \
  X(qint32, CapitalizationColumns, "1") \
  X(qint32, CapitalizationDomains, "1") \
  X(qint32, CapitalizationFunctions, "1") \
  X(qint32, CapitalizationKeywords, "0") \
  X(qint32, CapitalizationLabels, "1") \
  X(qint32, CapitalizationPackages, "1") \
  X(qint32, CapitalizationParameters, "0") \
  X(qint32, CapitalizationProcedures, "1") \
  X(qint32, CapitalizationSystemTables, "1") \
  X(qint32, CapitalizationTables, "1") \
  X(qint32, CapitalizationViews, "1")

// The user's SQL formatter settings, one process-wide object. A case setting (the
// Capitalization keys) is 0 upper case, 1 lower case, 2 sentence case or 3 no change.
class TSQLFormatterOptionsContainer
{
public:
#define REREDURE_SQL_FORMATTER_OPTION_ACCESSORS(Type, Name, Default) \
  Type Name() const noexcept { return F##Name; } \
  void Set##Name(Type AValue) noexcept { F##Name = AValue; }
  REREDURE_SQL_FORMATTER_OPTIONS(REREDURE_SQL_FORMATTER_OPTION_ACCESSORS)
#undef REREDURE_SQL_FORMATTER_OPTION_ACCESSORS

  // Loads every setting from the section "SQLFormatter" of the settings file (AFilename,
  // else the one of the command line); a missing key takes its default. Settings whose
  // text does not convert take their default too, and their keys are returned for the
  // caller to report.
  QStringList ReadIniFile(const QString& AFilename = QString());
  void WriteIniFile(const QString& AFilename = QString()) const;
  // True once ReadIniFile ran: from then on the object holds the settings in force.
  bool IniFileRead() const noexcept { return FIniFileRead; }

  static const TIniMembers& IniMembers();

private:
#define REREDURE_SQL_FORMATTER_OPTION_FIELD(Type, Name, Default) Type F##Name{};
  REREDURE_SQL_FORMATTER_OPTIONS(REREDURE_SQL_FORMATTER_OPTION_FIELD)
#undef REREDURE_SQL_FORMATTER_OPTION_FIELD
  bool FIniFileRead = false;
};

// Created on the first call with every setting false or 0; the settings arrive with
// ReadIniFile.
TSQLFormatterOptionsContainer* SQLFormatterOptionsContainer();
void FreeSQLFormatterOptionsContainer();

// The widest indentation unit a run uses, whatever the stored indent length: lines of
// millions of blanks would take minutes and gigabytes to write.
constexpr qint32 MaxIndentLength = 100;

// The settings of one formatting run, taken from the container; the caller owns them.
std::unique_ptr<TSQLFormatterOptions> CreateFormatterOptions();

// Tokenizes, parses and writes ASQL anew with the container's settings. The lists of
// ADBObjectList stay the caller's and are only read. The errors of the tokenizer, the
// parser and the formatter reach the caller; a parse error is no exception but the
// header line of the result.
QString FormatSQLText(const QString& ASQL, TDatabase ADatabase, TDBObjectList ADBObjectList);
