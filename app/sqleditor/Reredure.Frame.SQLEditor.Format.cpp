// The database's object names that completion and the formatter use, and the Format
// command of an editor tab.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QScopeGuard>

#include <array>

namespace {

// The query of each list, in the order of the kinds. The names come as the bytes the
// catalogue keeps: read as text, one name the connection's character set cannot hold
// would fail the whole list.
const char* const ObjectNamesSQL[] = {
  // Columns
  // The server pads the shorter of two literals of an IIF; as VARCHAR the words keep one blank.
  "SELECT CAST(TRIM(rdb$field_name) || ';Column in' || "
  "IIF(RDB$VIEW_CONTEXT IS NULL, CAST(' table ' AS VARCHAR(7)), CAST(' view ' AS VARCHAR(7))) || "
  "TRIM(rdb$relation_name) AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "  FROM rdb$relation_fields\n"
  "ORDER BY name",
  // Domains
  "SELECT CAST(TRIM(rdb$field_name) || ';Domain' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "  FROM rdb$fields\n"
  " WHERE COALESCE(rdb$system_flag, 0) = 0\n"
  "   AND NOT (rdb$field_name STARTING WITH 'RDB$')\n"
  "ORDER BY NAME",
  // Functions
  "SELECT CAST(TRIM(rdb$function_name) || ';Function' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM rdb$functions\n"
  "WHERE COALESCE(rdb$system_flag, 0) = 0\n"
  "ORDER BY name",
  // Procedures
  "SELECT CAST(TRIM(rdb$procedure_name) || ';Procedure' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM   rdb$procedures\n"
  "WHERE COALESCE(rdb$system_flag, 0) = 0\n"
  "ORDER BY name",
  // Packages
  "SELECT CAST(TRIM(rdb$package_name) || ';Package' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM rdb$packages\n"
  "WHERE COALESCE(rdb$system_flag, 0) = 0\n"
  "ORDER BY name",
  // System tables
  "SELECT CAST(TRIM(rdb$relation_name) || ';System table' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM   rdb$relations\n"
  "WHERE  rdb$system_flag = 1\n"
  "ORDER BY name",
  // Tables
  "SELECT CAST(TRIM(rdb$relation_name) || ';Table' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM   rdb$relations\n"
  "WHERE  rdb$view_blr IS NULL\n"
  "  AND  COALESCE(rdb$system_flag, 0) = 0\n"
  "ORDER BY name",
  // Views
  "SELECT CAST(TRIM(rdb$relation_name) || ';View' AS VARCHAR(600) CHARACTER SET OCTETS) AS name\n"
  "FROM   rdb$relations\n"
  "WHERE  rdb$view_blr IS NOT NULL\n"
  "  AND  COALESCE(rdb$system_flag, 0) = 0\n"
  "ORDER BY name",
};

constexpr int NoChange = 3;

// The part of each entry before its first ";".
QStringList BareNames(const QStringList& AEntries)
{
  QStringList names;
  names.reserve(AEntries.size());
  for (const QString& entry : AEntries)
  {
    const qsizetype separator = entry.indexOf(QLatin1Char(';'));
    names.append(separator < 0 ? entry : entry.first(separator));
  }
  return names;
}

// The text without the blanks that end its lines, except where a line ends inside a
// string literal or a quoted name: there they are part of the literal.
QString WithoutTrailingBlanks(const QString& AText)
{
  TSQLTokenizer tokenizer;
  const TSQLTokenList& tokens = tokenizer.Execute(AText);
  std::vector<std::pair<qsizetype, qsizetype>> literals;
  for (int i = 0; i < tokens.Count(); ++i)
  {
    const TSQLTokenRecord& token = tokens.Record(i);
    if (token.TokenType == ttString || token.TokenType == ttQuotedString)
      literals.emplace_back(token.Start, qsizetype(token.Start) + token.Length);
  }
  QString result;
  result.reserve(AText.size());
  auto literal = literals.cbegin();
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar c = AText[i];
    if (c == u'\n' || c == u'\r')
    {
      while (literal != literals.cend() && literal->second <= i)
        ++literal;
      if (literal == literals.cend() || literal->first > i)
        while (result.endsWith(u' ') || result.endsWith(u'\t'))
          result.chop(1);
    }
    result.append(c);
  }
  while (result.endsWith(u' ') || result.endsWith(u'\t'))
    result.chop(1);
  return result;
}

} // namespace

bool TSQLEditorFrame::ObjectNamesNeeded(TObjectNameKind AKind, const TOptionsContainer& AOptions,
                                        const TSQLFormatterOptionsContainer& AFormatterOptions, bool AClientFB3)
{
  switch (AKind)
  {
  case onkColumns:
    return AOptions.CompletionProposalAddColumnNames() || AFormatterOptions.CapitalizationColumns() != NoChange;
  case onkDomains: return AFormatterOptions.CapitalizationDomains() != NoChange;
  case onkFunctions:
    return AClientFB3 &&
           (AOptions.CompletionProposalAddFunctionNames() || AFormatterOptions.CapitalizationFunctions() != NoChange);
  case onkProcedures:
    return AOptions.CompletionProposalAddProcedureNames() || AFormatterOptions.CapitalizationProcedures() != NoChange;
  case onkPackages:
    return AClientFB3 &&
           (AOptions.CompletionProposalAddPackageNames() || AFormatterOptions.CapitalizationPackages() != NoChange);
  case onkSystemTables:
    return AOptions.CompletionProposalAddTableNames() || AFormatterOptions.CapitalizationSystemTables() != NoChange;
  case onkTables:
    return AOptions.CompletionProposalAddTableNames() || AFormatterOptions.CapitalizationTables() != NoChange;
  case onkViews:
    return AOptions.CompletionProposalAddViewNames() || AFormatterOptions.CapitalizationViews() != NoChange;
  }
  return false;
}

void TSQLEditorFrame::LoadObjectNames()
{
  // A frame without a connection has no names to offer.
  if (!FConnection || !FConnection->Connected())
    return;
  const std::array<QStringList*, 8> lists = {&FColumnNames,   &FDomainNames,       &FFunctionNames, &FProcedureNames,
                                             &FPackageNames,  &FSystemTableNames,  &FTableNames,    &FViewNames};
  const bool clientFB3 = FConnection->IsClientFB3OrGreater();
  TIBCQuery query(FConnection);
  for (size_t i = 0; i < lists.size(); ++i)
  {
    QStringList& list = *lists[i];
    list.clear();
    if (!ObjectNamesNeeded(TObjectNameKind(i), *OptionsContainer(), *SQLFormatterOptionsContainer(), clientFB3))
      continue;
    query.SetSQL(QLatin1String(ObjectNamesSQL[i]));
    query.Open();
    TField& name = query.FieldByName(QStringLiteral("NAME"));
    for (; !query.Eof(); query.Next())
      list.append(CatalogueText(name));
    query.Close();
    list.sort();
  }
}

QString TSQLEditorFrame::FormatEditorSQL(const QString& ASQL) const
{
  const QStringList columns = BareNames(FColumnNames);
  const QStringList domains = BareNames(FDomainNames);
  const QStringList functions = BareNames(FFunctionNames);
  const QStringList packages = BareNames(FPackageNames);
  const QStringList procedures = BareNames(FProcedureNames);
  const QStringList systemTables = BareNames(FSystemTableNames);
  const QStringList tables = BareNames(FTableNames);
  const QStringList views = BareNames(FViewNames);
  TDBObjectList objects;
  objects.Initialize();
  objects.ColumnList = &columns;
  objects.DomainList = &domains;
  objects.FunctionList = &functions;
  objects.PackageList = &packages;
  objects.ProcedureList = &procedures;
  objects.SystemTableList = &systemTables;
  objects.TableList = &tables;
  objects.ViewList = &views;
  return FormatSQLText(ASQL, dbFirebird, objects);
}

void TSQLEditorFrame::CreateFormatActions()
{
  ActionFormatSQL = AddAction(QStringLiteral("Format SQL"), QString(), QKeySequence(), [this] { ActionFormatSQLExecute(); });
}

void TSQLEditorFrame::ActionFormatSQLExecute()
{
  SQLEditor::TsTabSheet* tab = GetEditingTab();
  if (!tab || !tab->FEditor)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  const TAutoCursor cursor(Qt::WaitCursor);
  editor.BeginUndoBlock();
  const TRodiziziTextPosition caret = editor.TextPosition();
  editor.UndoList()->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  // The blanks are trimmed here, where literals are known, not by the editor's insert.
  const bool trim = editor.Options().Contains(eoTrimTrailingSpaces);
  editor.SetOption(eoTrimTrailingSpaces, false);
  // The editor's own insert record of the new text makes the one undo step; a failing
  // formatter leaves the text as it was and the block closed.
  const auto done = qScopeGuard([&] {
    editor.MoveCaretToBeginning();
    editor.SetOption(eoTrimTrailingSpaces, trim);
    editor.EndUndoBlock();
    tab->SetCaption(GetFileTabCaption(tab->objectName(), editor.Modified()));
  });
  const QString formatted = FormatEditorSQL(editor.Text());
  editor.SelectAll();
  editor.SetSelectedText(WithoutTrailingBlanks(formatted));
}
