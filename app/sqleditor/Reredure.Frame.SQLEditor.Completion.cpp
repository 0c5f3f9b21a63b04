// What the editors' completion lists offer: a routine's parameters after "(", the
// columns of the relation an alias stands for, or the columns of the last relation
// named with all the object names; and the routine names the highlighter marks.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Query.h"
#include "platform/StringList.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString CloseCharsAll = QStringLiteral("()[]. ");

// The parameters of a function or procedure by name, numbered from 1: the named
// arguments of a function and the input parameters of a procedure.
QString ParametersSQL(bool AClientFB3)
{
  const QString procedures = QStringLiteral(
    "SELECT p.rdb$parameter_number + 1 AS parameter_number, TRIM(p.rdb$parameter_name) AS parameter_name,\n"
    "  %1 AS parameter_type\n"
    "FROM rdb$procedure_parameters p\n"
    "JOIN rdb$fields f ON f.rdb$field_name = p.rdb$field_source\n"
    "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id\n"
    "WHERE p.rdb$procedure_name = :OBJECT_NAME AND p.rdb$parameter_type = 0%2\n");
  if (!AClientFB3)
    return procedures.arg(FieldTypeSQLText(), QString()) + QStringLiteral("ORDER BY 1");
  const QString functions = QStringLiteral(
    "SELECT a.rdb$argument_position AS parameter_number, TRIM(a.rdb$argument_name) AS parameter_name,\n"
    "  %1 AS parameter_type\n"
    "FROM rdb$function_arguments a\n"
    "JOIN rdb$fields f ON f.rdb$field_name = a.rdb$field_source\n"
    "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id\n"
    "WHERE a.rdb$function_name = :OBJECT_NAME AND a.rdb$argument_name IS NOT NULL AND a.rdb$package_name IS NULL\n");
  return functions.arg(FieldTypeSQLText()) + QStringLiteral("UNION ALL\n") +
         procedures.arg(FieldTypeSQLText(), QStringLiteral(" AND p.rdb$package_name IS NULL")) +
         QStringLiteral("ORDER BY 1");
}

// The columns of a relation by name, with their types.
QString ColumnsSQL()
{
  return QStringLiteral("SELECT TRIM(r.rdb$field_name) AS field_name, %1 AS field_type\n"
                        "FROM rdb$relation_fields r\n"
                        "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source\n"
                        "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id\n"
                        "WHERE r.rdb$relation_name = :OBJECT_NAME")
    .arg(FieldTypeSQLText());
}

bool IsBareName(const QString& AName)
{
  static const QRegularExpression bare(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  return bare.match(AName).hasMatch();
}

// A name that only works quoted (mixed case, a blank, a letter beyond ASCII) is offered
// quoted, as the text must hold it.
QString Offered(const QString& AName)
{
  return IsBareName(AName) ? AName : SQLDelimitedIdentifier(AName);
}

// Names are cased without the user's locale, whose rules (a Turkish one's dotted and
// dotless i) would give identifiers the server does not know; a quoted one keeps its case.
QString AliasCased(const QString& AName, int ACase)
{
  if (!IsBareName(AName))
    return Offered(AName);
  switch (ACase)
  {
  case 1: return AName.toLower();
  case 2: return AName.left(1).toUpper() + AName.mid(1).toLower();
  default: return AName.toUpper();
  }
}

void AddCompletionItems(const QStringList& AList, TCompletionProposalParams& AParams)
{
  for (const QString& entry : AList)
  {
    const qsizetype separator = entry.indexOf(QLatin1Char(';'));
    AParams.Items->Add({Offered(separator < 0 ? entry : entry.left(separator)),
                        separator < 0 ? QString() : entry.mid(separator + 1), -1});
  }
}

// The relation a token names, as stored: a bare word is upper case, a quoted name is
// taken as written; empty when it names none of ARelations.
QString RelationName(const TSQLTokenList& ATokens, int AIndex, const QSet<QString>& ARelations)
{
  QString name;
  if (ATokens.TokenType(AIndex) == ttOtherNode)
    name = ATokens.Value(AIndex).toString().toUpper();
  else if (ATokens.TokenType(AIndex) == ttQuotedString && ATokens.Value(AIndex).size() >= 2 &&
           ATokens.Value(AIndex).endsWith(QLatin1Char('"')))
    name = ATokens.Value(AIndex).mid(1).chopped(1).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
  return ARelations.contains(name) ? name : QString();
}

// The routine whose "(" stands before ACaret: a quoted name as written, else the last
// word upper-cased, as the server stores a bare name.
QString RoutineName(const QString& AText, qsizetype ACaret, const QString& ALastWord)
{
  qsizetype end = std::min(ACaret, AText.size()) - 1;
  if (end >= 0 && AText[end] == QLatin1Char('('))
    --end;
  while (end >= 0 && AText[end].isSpace())
    --end;
  if (end < 1 || AText[end] != QLatin1Char('"'))
    return ALastWord.toUpper();
  const qsizetype start = AText.lastIndexOf(QLatin1Char('"'), end - 1);
  if (start < 0)
    return ALastWord.toUpper();
  return AText.mid(start + 1, end - start - 1);
}

// The tokens [first, last) of the statement that holds the text position ACaret: from
// after the ";" before it to the ";" at or after it.
std::pair<int, int> StatementTokens(const TSQLTokenList& ATokens, qsizetype ACaret)
{
  int first = 0;
  for (int i = 0; i < ATokens.Count(); ++i)
    if (ATokens.TokenType(i) == ttSemicolon)
    {
      if (qsizetype(ATokens.Record(i).Start) >= ACaret)
        return {first, i};
      first = i + 1;
    }
  return {first, ATokens.Count()};
}

// The first relation of the tokens [AFirst, ALast) that the alias follows on the same
// line, after blanks or AS; empty when none.
QString AliasRelation(const TSQLTokenList& ATokens, int AFirst, int ALast, const QString& AAlias,
                      const QSet<QString>& ARelations)
{
  for (int i = AFirst; i < ALast; ++i)
  {
    const QString relation = RelationName(ATokens, i, ARelations);
    if (relation.isEmpty())
      continue;
    int next = i + 1;
    // Blanks carry the line breaks: an alias on the next line belongs to no relation.
    while (next < ALast &&
           ((ATokens.TokenType(next) == ttWhitespace && !ATokens.Value(next).contains(QLatin1Char('\n')) &&
             !ATokens.Value(next).contains(QLatin1Char('\r'))) ||
            (ATokens.TokenType(next) == ttOtherNode && ATokens.Value(next).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)))
      ++next;
    if (next >= ALast)
      return QString();
    if (ATokens.TokenType(next) == ttOtherNode && ATokens.Value(next).toString().toUpper() == AAlias)
      return relation;
  }
  return QString();
}

// The last relation named in the tokens (AFirst, ALast).
QString LastRelation(const TSQLTokenList& ATokens, int AFirst, int ALast, const QSet<QString>& ARelations)
{
  for (int i = ALast - 1; i > AFirst; --i)
    if (const QString relation = RelationName(ATokens, i, ARelations); !relation.isEmpty())
      return relation;
  return QString();
}

} // namespace

void TSQLEditorFrame::HookEditorCompletion(SQLEditor::TsTabSheet& ATab)
{
  ATab.FEditor->OnCompletionProposalExecute = [this](TCustomRodizizi* ASender, TCompletionProposalParams& AParams) {
    // The list opens from a key press: an error of the columns' query is the user's to
    // read, and the list opens with what was found.
    try
    {
      EditorCompletionProposalExecute(ASender, AParams);
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
  };
  ATab.FEditor->OnAdditionalKeywords = [this](TCustomRodizizi* ASender, const QString& AName, TStrings* AKeywords) {
    EditorAdditionalKeywords(ASender, AName, AKeywords);
  };
}

QSet<QString> TSQLEditorFrame::GetRelationNames() const
{
  QSet<QString> names;
  names.reserve(FTableNames.size() + FViewNames.size() + FSystemTableNames.size());
  for (const QStringList* list : {&FTableNames, &FViewNames, &FSystemTableNames})
    for (const QString& entry : *list)
      names.insert(entry.section(QLatin1Char(';'), 0, 0));
  return names;
}

void TSQLEditorFrame::AddColumnCompletionItems(const QString& ARelationName, TCompletionProposalParams& AParams)
{
  const TOptionsContainer& options = *OptionsContainer();
  if (!FQueryColumns)
    FQueryColumns = std::make_unique<TIBCQuery>(FConnection);
  TIBCQuery& query = *FQueryColumns;
  query.Close();
  query.SetSQL(ColumnsSQL() + QStringLiteral("\nORDER BY ") +
               (options.CompletionProposalAliasSortBy() == 0 ? QStringLiteral("r.rdb$field_name")
                                                             : QStringLiteral("r.rdb$field_position")));
  query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(ARelationName);
  query.Open();
  const auto close = qScopeGuard([&query] { query.Close(); });
  TField& name = query.FieldByName(QStringLiteral("FIELD_NAME"));
  TField& type = query.FieldByName(QStringLiteral("FIELD_TYPE"));
  for (; !query.Eof(); query.Next())
    AParams.Items->Add({AliasCased(name.AsString(), options.CompletionProposalAliasCase()),
                        options.CompletionProposalAliasShowFieldType() ? type.AsString() : QString(), -1});
}

void TSQLEditorFrame::EditorCompletionProposalExecute(TCustomRodizizi* ASender, TCompletionProposalParams& AParams)
{
  const TOptionsContainer& options = *OptionsContainer();
  ASender->CompletionProposal()->SetCloseChars(CloseCharsAll);
  const bool aliasMode = options.CompletionProposalAliasEnabled() &&
                         (AParams.Options.Triggered || AParams.PreviousCharAtCursor == QLatin1String("."));

  if (AParams.PreviousCharAtCursor == QLatin1String("("))
  {
    ASender->CompletionProposal()->SetCloseChars(QStringLiteral(")"));
    AParams.Options.ParseItemsFromText = false;
    AParams.Options.AddHighlighterKeywords = false;
    AParams.Options.ShowDescription = true;
    AParams.Options.CodeInsight = true;
    AParams.Options.SortByKeyword = false;
    try
    {
      if (!FQueryParameters)
        FQueryParameters = std::make_unique<TIBCQuery>(FConnection);
      TIBCQuery& query = *FQueryParameters;
      query.Close();
      query.SetSQL(ParametersSQL(FConnection && FConnection->IsClientFB3OrGreater()));
      query.ParamByName(QStringLiteral("OBJECT_NAME"))
        .SetAsString(RoutineName(ASender->Text(), ASender->CaretIndex(), AParams.LastWord));
      query.Open();
      const auto close = qScopeGuard([&query] { query.Close(); });
      TField& name = query.FieldByName(QStringLiteral("PARAMETER_NAME"));
      TField& type = query.FieldByName(QStringLiteral("PARAMETER_TYPE"));
      for (; !query.Eof(); query.Next())
        AParams.Items->Add({name.AsString().toUpper(), type.AsString(), -1});
    }
    catch (const Exception&)
    {
      // Typing "(" after any word asks for parameters; a name that is no routine, or a
      // server that cannot say, gives an empty list and no message.
    }
    return;
  }

  // A script names its relations statement by statement: the caret's statement is
  // looked at first, then the whole text.
  const QSet<QString> relations = GetRelationNames();
  TSQLTokenizer tokenizer;
  const TSQLTokenList& tokens = tokenizer.Execute(ASender->Text());
  const auto [first, last] = StatementTokens(tokens, ASender->CaretIndex());
  if (aliasMode)
  {
    AParams.Options.ParseItemsFromText = false;
    AParams.Options.AddHighlighterKeywords = false;
    AParams.Options.ShowDescription = options.CompletionProposalAliasShowFieldType();
    const QString alias = AParams.LastWord.toUpper();
    QString relation = AliasRelation(tokens, first, last, alias, relations);
    if (relation.isEmpty())
      relation = AliasRelation(tokens, 0, tokens.Count(), alias, relations);
    if (!relation.isEmpty())
    {
      AParams.Options.SortByKeyword = false;
      AddColumnCompletionItems(relation, AParams);
    }
    return;
  }

  AParams.Options.ParseItemsFromText = options.CompletionProposalParseItemsFromText();
  AParams.Options.AddHighlighterKeywords = options.CompletionProposalAddHighlighterKeywords();
  AParams.Options.ShowDescription = options.CompletionProposalShowDescription();
  AParams.Options.SortByDescription = options.CompletionProposalSortByDescription();
  QString relation = LastRelation(tokens, std::max(first - 1, 0), last, relations);
  if (relation.isEmpty())
    relation = LastRelation(tokens, 0, tokens.Count(), relations);
  if (!relation.isEmpty())
    AddColumnCompletionItems(relation, AParams);
  for (const QStringList* list : {&FColumnNames, &FTableNames, &FSystemTableNames, &FViewNames, &FFunctionNames,
                                  &FProcedureNames, &FPackageNames})
    AddCompletionItems(*list, AParams);
}

void TSQLEditorFrame::EditorAdditionalKeywords(TCustomRodizizi*, const QString&, TStrings* AKeywords)
{
  for (const QStringList* list : {&FFunctionNames, &FProcedureNames})
    for (const QString& entry : *list)
      AKeywords->Add(entry.section(QLatin1Char(';'), 0, 0));
}
