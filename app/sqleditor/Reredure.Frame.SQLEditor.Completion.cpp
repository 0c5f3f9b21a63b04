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
#include "platform/Firebird.Query.h"
#include "platform/StringList.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QScopeGuard>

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

// Names are cased without the user's locale, whose rules (a Turkish one's dotted and
// dotless i) would give identifiers the server does not know.
QString AliasCased(const QString& AName, int ACase)
{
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
    AParams.Items->Add({separator < 0 ? entry : entry.left(separator),
                        separator < 0 ? QString() : entry.mid(separator + 1), -1});
  }
}

bool IsWord(const TSQLTokenizer& ATokenizer)
{
  return ATokenizer.TokenType() == ttOtherNode;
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
      names.insert(entry.section(QLatin1Char(';'), 0, 0).toUpper());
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
      query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AParams.LastWord.toUpper());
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

  if (aliasMode)
  {
    AParams.Options.ParseItemsFromText = false;
    AParams.Options.AddHighlighterKeywords = false;
    AParams.Options.ShowDescription = options.CompletionProposalAliasShowFieldType();
    const QString alias = AParams.LastWord.toUpper();
    const QSet<QString> relations = GetRelationNames();
    TSQLTokenizer tokenizer;
    tokenizer.Execute(ASender->Text().trimmed().toUpper());
    for (tokenizer.First(); !tokenizer.Eof(); tokenizer.Next())
    {
      if (!IsWord(tokenizer) || !relations.contains(tokenizer.TokenStr()))
        continue;
      const QString relation = tokenizer.TokenStr();
      tokenizer.Next();
      // Blanks carry the line breaks: an alias on the next line belongs to no relation.
      while (!tokenizer.Eof() &&
             ((tokenizer.TokenType() == ttWhitespace && !tokenizer.TokenStr().contains(QLatin1Char('\n')) &&
               !tokenizer.TokenStr().contains(QLatin1Char('\r'))) ||
              tokenizer.TokenIs(QStringLiteral("AS"), false)))
        tokenizer.Next();
      if (tokenizer.Eof())
        break;
      if (tokenizer.TokenStr() == alias)
      {
        AParams.Options.SortByKeyword = false;
        AddColumnCompletionItems(relation, AParams);
        break;
      }
    }
    return;
  }

  AParams.Options.ParseItemsFromText = options.CompletionProposalParseItemsFromText();
  AParams.Options.AddHighlighterKeywords = options.CompletionProposalAddHighlighterKeywords();
  AParams.Options.ShowDescription = options.CompletionProposalShowDescription();
  AParams.Options.SortByDescription = options.CompletionProposalSortByDescription();
  const QSet<QString> relations = GetRelationNames();
  TSQLTokenizer tokenizer;
  tokenizer.Execute(ASender->Text().trimmed().toUpper());
  for (tokenizer.Last(); tokenizer.Bookmark() > 0; tokenizer.Previous())
    if (IsWord(tokenizer) && relations.contains(tokenizer.TokenStr()))
    {
      AddColumnCompletionItems(tokenizer.TokenStr(), AParams);
      break;
    }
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
