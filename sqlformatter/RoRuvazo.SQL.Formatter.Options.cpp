/*
 * Holds the process-wide formatter settings, ties them to their ini entries and formats SQL text
 * with them. For each run the settings are copied into a new options object. Parsing and writing
 * then interleave through a callback, and the finished text may get its indentation units turned
 * into tabs as a last step.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "common/RoRuvazo.FileUtils.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.h"

namespace {

const char SQLFormatterSection[] = "SQLFormatter";

// The sole owner of the settings container. It is empty until SQLFormatterOptionsContainer() fills
// it, and again after FreeSQLFormatterOptionsContainer().
std::unique_ptr<TSQLFormatterOptionsContainer>& Holder()
{
  static std::unique_ptr<TSQLFormatterOptionsContainer> holder;
  return holder;
}

// One tab for every indentation unit, scanning from the left without overlaps; literals
// keep their text.
QString ReplaceIndentByTabs(const QString& AText, const QString& AIndentString, const TSQLLiteralRanges& ALiterals)
{
  // An empty unit would match at every position without moving on, and the loop would never end.
  // It occurs when the indent length is 0 or less.
  if (AIndentString.isEmpty())
    return AText;
  QString result;
  result.reserve(AText.size());
  // One iterator moves along with the text, so the ranges must be in ascending order and must not
  // overlap.
  auto literal = ALiterals.begin();
  qsizetype at = 0;
  while (at < AText.size())
  {
    if (literal != ALiterals.end() && literal->Start == at)
    {
      result += QStringView(AText).mid(at, literal->Length);
      at += literal->Length;
      ++literal;
    }
    else if (QStringView(AText).mid(at).startsWith(AIndentString)
             && (literal == ALiterals.end() || at + AIndentString.size() <= literal->Start))
    {
      // With a unit of four blanks, six blanks become a tab and two blanks. This applies anywhere
      // outside literals, not just at line starts, and a unit that would reach into the next
      // literal is left as it is.
      result += u'\t';
      at += AIndentString.size();
    }
    else
      result += AText.at(at++);
  }
  return result;
}

} // namespace

QStringList TSQLFormatterOptionsContainer::ReadIniFile(const QString& AFilename)
{
  // Set before the load, so it tells that a read was begun, not that it succeeded.
  FIniFileRead = true;
  return TIniPersist::Load(AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename, *this);
}

void TSQLFormatterOptionsContainer::WriteIniFile(const QString& AFilename) const
{
  TIniPersist::Save(AFilename.isEmpty() ? GetSettingsFileName(sfkIni) : AFilename, *this);
}

const TIniMembers& TSQLFormatterOptionsContainer::IniMembers()
{
  // Built once, from the option list macro: an entry named Abc ties the member FAbc to the key Abc
  // in the formatter's section, with its default given as text. Renaming an option therefore
  // renames its ini key too.
  static const TIniMembers members = {
#define REREDURE_SQL_FORMATTER_OPTION_MEMBER(Type, Name, Default) \
  IniProperty(&TSQLFormatterOptionsContainer::F##Name, \
              IniValueAttribute(QLatin1String(SQLFormatterSection), QStringLiteral(#Name), QStringLiteral(Default))),
    REREDURE_SQL_FORMATTER_OPTIONS(REREDURE_SQL_FORMATTER_OPTION_MEMBER)
#undef REREDURE_SQL_FORMATTER_OPTION_MEMBER
  };
  return members;
}

TSQLFormatterOptionsContainer* SQLFormatterOptionsContainer()
{
  // Created on first use, and anew after a free. Callers must not delete the result or hold it
  // across FreeSQLFormatterOptionsContainer().
  if (!Holder())
    Holder() = std::make_unique<TSQLFormatterOptionsContainer>();
  return Holder().get();
}

void FreeSQLFormatterOptionsContainer()
{
  Holder().reset();
}

// Copies the settings one by one into a new object that the caller owns. An option added to the
// macro list gets its ini entry from there, but reaches the formatter only through a line here.
std::unique_ptr<TSQLFormatterOptions> CreateFormatterOptions()
{
  const TSQLFormatterOptionsContainer& c = *SQLFormatterOptionsContainer();
  auto options = std::make_unique<TSQLFormatterOptions>();
  options->SetAlignKeywordsRightInStatements(c.AlignKeywordsRightInStatements());
  options->SetBreakJoinOnSections(c.BreakJoinOnSections());
  options->SetExpandBetweenConditions(c.ExpandBetweenConditions());
  options->SetExpandBooleanExpressions(c.ExpandBooleanExpressions());
  options->SetExpandCaseStatements(c.ExpandCaseStatements());
  options->SetExpandCommaLists(c.ExpandCommaLists());
  options->SetExpandGroupByClause(c.ExpandGroupByClause());
  options->SetExpandInLists(c.ExpandInLists());
  options->SetExpandInsertStatements(c.ExpandInsertStatements());
  options->SetExpandJoinOnBooleanExpressions(c.ExpandJoinOnBooleanExpressions());
  options->SetExpandOrderByClause(c.ExpandOrderByClause());
  options->SetRightPadColumnNames(c.RightPadColumnNames());
  options->SetTrailingCommas(c.TrailingCommas());
  // The length is clamped first: -1 gives an empty indent, 4 gives four blanks, and anything above
  // MaxIndentLength is cut to it.
  options->SetIndentString(QString(qBound(0, c.IndentLength(), MaxIndentLength), u' '));
  options->FCaseColumn = quint8(c.CapitalizationColumns());
  options->FCaseDomain = quint8(c.CapitalizationDomains());
  options->FCaseFunction = quint8(c.CapitalizationFunctions());
  options->FCaseKeyword = quint8(c.CapitalizationKeywords());
  options->FCaseLabel = quint8(c.CapitalizationLabels());
  options->FCasePackage = quint8(c.CapitalizationPackages());
  options->FCaseParameter = quint8(c.CapitalizationParameters());
  options->FCaseProcedure = quint8(c.CapitalizationProcedures());
  options->FCaseSystemTable = quint8(c.CapitalizationSystemTables());
  options->FCaseTable = quint8(c.CapitalizationTables());
  options->FCaseView = quint8(c.CapitalizationViews());
  options->SetSpaceAfterExpandedComma(c.SpaceAfterComma());
  return options;
}

QString FormatSQLText(const QString& ASQL, TDatabase ADatabase, TDBObjectList ADBObjectList)
{
  // Declared before the formatter, which gets a bare pointer to it, so that it is destroyed after
  // the formatter.
  const std::unique_ptr<TSQLFormatterOptions> options = CreateFormatterOptions();
  TSQLFormatter formatter(options.get());
  formatter.SetDBObjectList(ADBObjectList);
  // The text is tokenized while it is parsed, and every statement is written and freed
  // once the parse has gone past it: a large script costs little more than its text.
  formatter.BeginRun();
  // The callback uses the formatter while Execute is still running, which is why BeginRun has to
  // come first.
  const std::unique_ptr<TParseTree> tree = TSQLTokenParser(ADatabase).Execute(
    ASQL, *options, [&formatter](TParseTree& ATree) { formatter.WriteFinishedStatements(ATree); });
  // Writes what the callback has not yet written, so it needs the tree that the parse returns.
  const QString result = formatter.FinishStatements(*tree);
  if (!SQLFormatterOptionsContainer()->IndentUseTab())
    return result;
  // The literal ranges are used as positions in this very result, so nothing may change the text
  // in between.
  return ReplaceIndentByTabs(result, options->IndentString(), formatter.LiteralRanges());
}
