// The DDL of stored procedures, stored functions and packages.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QRegularExpression>

namespace {

// Joins lines inside a text that is built as one string, such as a parameter list, before it goes
// to the output.
const char RoutineLineBreak[] = "\r\n";

// Cuts the blanks at both ends: fixed-width catalogue columns can come padded, and the results are
// compared with exact values such as "IN" or measured for alignment.
QString RoutineField(const TIBCQuery& AQuery, const char* AName)
{
  return CatalogueText(AQuery.FieldByName(QLatin1String(AName))).trimmed();
}

// Looks at the current row, so callers test Eof first. Every value other than "IN" counts as an
// output or a return value.
bool IsInputParameter(const TIBCQuery& AQuery)
{
  return RoutineField(AQuery, "PARAMETER_TYPE") == QLatin1String("IN");
}

} // namespace

// Returns true when the text of the routine's whole package was added to AStrings. On false
// AStrings is untouched, and the caller goes on to write the routine by itself.
bool TSQLGeneratorDataModule::WrittenAsPackage(TConnection& AConnection, TIBCQuery& AQuery,
                                               const QString& AObjectName, TStrings& AStrings)
{
  // The package is written here first, so an exception halfway through leaves no partial text in
  // AStrings.
  TStringList text;
  try
  {
    // Packages exist from Firebird 3 on; with an older client the package query is not run at all.
    if (!AConnection.IsClientFB3OrGreater())
      return false;
    // Declared outside the inner block because it must outlive the opened query: the name is read
    // there and used after that query's scope has ended.
    QString package;
    {
      // The procedure and the function package query both take the routine's name under this one
      // parameter name.
      AQuery.ParamByName(QStringLiteral("PROCEDURE_NAME")).SetAsString(AObjectName);
      const TOpenedQuery opened(AQuery, AConnection);
      if (AQuery.Eof())
        return false;
      package = StoredName(AQuery.FieldByName(QStringLiteral("PACKAGE_NAME")));
    }
    CreatePackageObject(AConnection, package, text);
  }
  catch (const Exception&)
  {
    // A database without packages, or a package this connection cannot read: the
    // routine's own text follows.
    return false;
  }
  AStrings.AddStrings(text);
  return true;
}

// Sets the SQL of the given queries to suit the connection. Callers run it before they fill in
// parameters and open the queries. The table and column names go into the SQL text as they are,
// and the condition expects each query to use the alias p for its main table.
void TSQLGeneratorDataModule::ReadOutsidePackages(TConnection& AConnection, const char* ATable, const char* ANameColumn,
                                                  std::initializer_list<TIBCQuery*> AQueries)
{
  // The condition names rdb$package_name, a column that older servers lack, so it is added only
  // for a Firebird 3 client. It keeps a standalone routine, and keeps a packaged one only when no
  // standalone routine has the same name.
  const bool packages = AConnection.IsClientFB3OrGreater();
  // A routine only in a package is read when its package cannot be written. The tables
  // are indexed by package first: each branch names its package part (none, or any that
  // is not empty), or the server reads the rows of every routine to find this one's.
  const QString condition = QStringLiteral(" AND (p.rdb$package_name IS NULL OR (p.rdb$package_name > '' AND NOT EXISTS "
                                           "(SELECT 1 FROM %1 s WHERE s.%2 = p.%2 AND s.rdb$package_name IS NULL)))")
                              .arg(QLatin1String(ATable), QLatin1String(ANameColumn));
  for (TIBCQuery* query : AQueries)
  {
    // The first call stores the query's SQL as it was and later calls get that stored text back.
    // Starting from it keeps the condition from being added twice, and gives the plain text again
    // when the next connection has an older client.
    const QString& base = FRoutineSQL.try_emplace(query, query->SQL()).first->second;
    QString text = base;
    if (packages)
    {
      // The condition begins with AND, so it has to follow the WHERE part and precede the sorting:
      // "WHERE a ORDER BY b" becomes "WHERE a AND (...) ORDER BY b". Without an ORDER BY it goes
      // at the end. The search is for upper case with single blanks.
      const qsizetype order = text.lastIndexOf(QLatin1String(" ORDER BY "));
      text.insert(order < 0 ? text.size() : order, condition);
    }
    // A query that already has the wanted text is left alone, which is the usual case when many
    // routines of one connection are written in a row.
    if (query->SQL() != text)
      query->SetSQL(text);
  }
}

// Writes the package when the procedure is in one, otherwise the procedure's own heading and
// source. A procedure that no longer exists adds nothing.
void TSQLGeneratorDataModule::CreateProcedureObject(TConnection& AConnection, const QString& AObjectName,
                                                    TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  if (WrittenAsPackage(AConnection, QueryPackageProcedure, AObjectName, AStrings))
    return;
  // Both queries get the same condition, so that the parameters and the source are chosen by the
  // same rule when a name exists both inside and outside a package.
  ReadOutsidePackages(AConnection, "rdb$procedures", "rdb$procedure_name", {&QueryProcedure, &QueryProcedureParameters});
  QueryProcedure.ParamByName(QStringLiteral("PROCEDURE_NAME")).SetAsString(AObjectName);
  const TOpenedQuery openedProcedure(QueryProcedure, AConnection);
  // A procedure dropped since it was listed.
  if (QueryProcedure.Eof())
    return;
  WriteProcedureHeading(AConnection, AObjectName, QStringLiteral("CREATE OR ALTER PROCEDURE "), AStrings);
  AStrings.Add(QStringLiteral("AS"));
  // The list structure holds a pointer to this list, so names has to live until WriteRoutineSource
  // returns.
  const QStringList names(AObjectName);
  TDBObjectList lists;
  lists.ProcedureList = &names;
  WriteRoutineSource(AConnection, QueryProcedure.FieldByName(QStringLiteral("PROCEDURE_SOURCE")),
                     "-- Can't encode procedure source, connection has wrong charset", lists, AStrings);
}

// Writes the name, the inputs in parentheses and the RETURNS list, and returns whether there are
// output parameters. The parameter query must deliver all inputs before the outputs, because the
// rows are split at the first one that is not an input.
bool TSQLGeneratorDataModule::WriteProcedureHeading(TConnection& AConnection, const QString& AObjectName,
                                                    const QString& ACreate, TStrings& AStrings,
                                                    const QStringList& ARelationsMadeLater)
{
  const int dialect = AConnection.SQLDialect();
  AStrings.Add(ACreate + Quoted(AObjectName, dialect));
  QueryProcedureParameters.ParamByName(QStringLiteral("PROCEDURE_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryProcedureParameters, AConnection);
  // One width serves inputs and outputs, so the types line up across both lists. It is measured on
  // the quoted names, since the quotes take up room too: for ID and AMOUNT, both written bare, it
  // is 6 and ID is padded with four blanks.
  int width = 0;
  for (; !QueryProcedureParameters.Eof(); QueryProcedureParameters.Next())
    width = std::max(width, int(Quoted(RoutineField(QueryProcedureParameters, "PARAMETER_NAME"), dialect).size()));
  // Measuring ran the query to its end; the rows are needed a second time for the text.
  QueryProcedureParameters.First();
  const bool inputs = !QueryProcedureParameters.Eof() && IsInputParameter(QueryProcedureParameters);
  if (inputs)
    AStrings.Add(QStringLiteral("("));
  // Stops at the first output row and leaves the query there. Without inputs it returns an empty
  // text and does not move.
  QString text = ParameterLines(QueryProcedureParameters, width, true, dialect, ARelationsMadeLater);
  if (inputs)
    text += QLatin1String(RoutineLineBreak) + QStringLiteral(")");
  // The inputs have been consumed, so any row still left is an output parameter.
  const bool outputs = !QueryProcedureParameters.Eof();
  if (outputs)
  {
    // Separates RETURNS from the closing parenthesis of the inputs. Without inputs the text is
    // still empty, and a break here would start it with a blank line.
    if (inputs)
      text += QLatin1String(RoutineLineBreak);
    text += QStringLiteral("RETURNS") + QLatin1String(RoutineLineBreak) + u'(' + QLatin1String(RoutineLineBreak) +
            ParameterLines(QueryProcedureParameters, width, false, dialect, ARelationsMadeLater) +
            QLatin1String(RoutineLineBreak) + u')';
  }
  AddLines(text, AStrings);
  return outputs;
}

// Follows the same path as CreateProcedureObject: package first, then heading and source.
// QueryFunction stays open throughout, because the heading reads the DETERMINISTIC flag from it
// and the source comes from the same row.
void TSQLGeneratorDataModule::CreateFunctionObject(TConnection& AConnection, const QString& AObjectName,
                                                   TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  if (WrittenAsPackage(AConnection, QueryPackageFunction, AObjectName, AStrings))
    return;
  ReadOutsidePackages(AConnection, "rdb$functions", "rdb$function_name", {&QueryFunction, &QueryFunctionParameters});
  QueryFunction.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery openedFunction(QueryFunction, AConnection);
  // A function dropped since it was listed.
  if (QueryFunction.Eof())
    return;
  WriteFunctionHeading(AConnection, AObjectName, QStringLiteral("CREATE OR ALTER FUNCTION "), AStrings);
  AStrings.Add(QStringLiteral("AS"));
  const QStringList names(AObjectName);
  TDBObjectList lists;
  lists.FunctionList = &names;
  WriteRoutineSource(AConnection, QueryFunction.FieldByName(QStringLiteral("FUNCTION_SOURCE")),
                     "-- Can't encode function source, connection has wrong charset", lists, AStrings);
}

// Expects QueryFunction to be open already, as both callers see to. The parameter query must
// deliver the inputs first and then the row of the return value, which is written as a bare type
// without a name.
void TSQLGeneratorDataModule::WriteFunctionHeading(TConnection& AConnection, const QString& AObjectName,
                                                   const QString& ACreate, TStrings& AStrings,
                                                   const QStringList& ARelationsMadeLater)
{
  const int dialect = AConnection.SQLDialect();
  AStrings.Add(ACreate + Quoted(AObjectName, dialect));
  QueryFunctionParameters.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryFunctionParameters, AConnection);
  int width = 0;
  // Only inputs are measured, since the return value is written without a name and needs no
  // alignment.
  for (; !QueryFunctionParameters.Eof() && IsInputParameter(QueryFunctionParameters); QueryFunctionParameters.Next())
    width = std::max(width, int(Quoted(RoutineField(QueryFunctionParameters, "PARAMETER_NAME"), dialect).size()));
  QueryFunctionParameters.First();
  const bool inputs = !QueryFunctionParameters.Eof() && IsInputParameter(QueryFunctionParameters);
  if (inputs)
    AStrings.Add(QStringLiteral("("));
  QString text = ParameterLines(QueryFunctionParameters, width, true, dialect, ARelationsMadeLater);
  if (inputs)
    text += QLatin1String(RoutineLineBreak) + u')' + QLatin1String(RoutineLineBreak);
  text += QStringLiteral("RETURNS ");
  // The input pass has stopped on the first row that is not an input, which describes the return
  // value.
  if (!QueryFunctionParameters.Eof())
    text += ParameterDeclaration(QueryFunctionParameters, dialect, ARelationsMadeLater);
  // CreateRoutineHeader opens QueryFunction without testing for a row, so the test is made here
  // before the field is read.
  if (!QueryFunction.Eof() && QueryFunction.FieldByName(QStringLiteral("DETERMINISTIC_FLAG")).AsInteger() == 1)
    text += QStringLiteral(" DETERMINISTIC");
  AddLines(text, AStrings);
}

// Writes a routine with an empty body, or a package's header alone, so that other objects can
// refer to it before its real text is run. Columns of the tables in ARelationsMadeLater are
// replaced by their types, as those tables do not exist at that point. Other object types add
// nothing.
void TSQLGeneratorDataModule::CreateRoutineHeader(TConnection& AConnection, const QString& AObjectName,
                                                  TDBObjectType AObjectType, TStrings& AStrings,
                                                  const QStringList& ARelationsMadeLater)
{
  const TStringsUpdate update(AStrings);
  if (AObjectType == otProcedure)
  {
    ReadOutsidePackages(AConnection, "rdb$procedures", "rdb$procedure_name", {&QueryProcedure, &QueryProcedureParameters});
    const bool outputs = WriteProcedureHeading(AConnection, AObjectName, QStringLiteral("CREATE PROCEDURE "), AStrings,
                                               ARelationsMadeLater);
    // A view can select only from a procedure that returns rows.
    AddLines(outputs ? QStringLiteral("AS\r\nBEGIN\r\n  SUSPEND;\r\nEND;") : QStringLiteral("AS\r\nBEGIN\r\nEND;"),
             AStrings);
  }
  else if (AObjectType == otFunction)
  {
    ReadOutsidePackages(AConnection, "rdb$functions", "rdb$function_name", {&QueryFunction, &QueryFunctionParameters});
    QueryFunction.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
    // Has to be open before the heading is written, which takes the DETERMINISTIC flag from this
    // row.
    const TOpenedQuery opened(QueryFunction, AConnection);
    WriteFunctionHeading(AConnection, AObjectName, QStringLiteral("CREATE FUNCTION "), AStrings, ARelationsMadeLater);
    AddLines(QStringLiteral("AS\r\nBEGIN\r\nEND;"), AStrings);
  }
  else if (AObjectType == otPackage)
  {
    QueryPackage.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
    const TOpenedQuery opened(QueryPackage, AConnection);
    if (QueryPackage.Eof())
      return;
    AStrings.Add(QStringLiteral("CREATE PACKAGE ") + Quoted(AObjectName, AConnection.SQLDialect()));
    AStrings.Add(QStringLiteral("AS"));
    const QString header = CatalogueText(QueryPackage.FieldByName(QStringLiteral("HEADER")));
    AddLines(TerminatedSource(WithColumnTypes(AConnection, header, ARelationsMadeLater), QStringLiteral(";")), AStrings);
  }
}

// Writes header and body as a script of their own, with "^" as terminator, because the package
// text contains ";" after each declaration. A package that is not found adds nothing, not even the
// SET TERM lines.
void TSQLGeneratorDataModule::CreatePackageObject(TConnection& AConnection, const QString& AObjectName,
                                                  TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryPackage.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryPackage, AConnection);
  if (QueryPackage.Eof())
    return;
  const QString name = Quoted(AObjectName, AConnection.SQLDialect());
  const TField& body = QueryPackage.FieldByName(QStringLiteral("BODY"));
  // The line itself still ends with the old terminator ";"; from the next statement on "^" counts.
  AStrings.Add(QStringLiteral("SET TERM ^;"));
  AStrings.Add(QString());
  AStrings.Add(QStringLiteral("CREATE OR ALTER PACKAGE ") + name);
  AStrings.Add(QStringLiteral("AS"));
  AStrings.Add(TerminatedSource(CatalogueText(QueryPackage.FieldByName(QStringLiteral("HEADER"))), QStringLiteral(" ^")));
  // A package whose body was never created has only its header.
  if (!body.IsNull())
  {
    AStrings.Add(QString());
    // RECREATE replaces an existing body and also works when there is none yet.
    AStrings.Add(QStringLiteral("RECREATE PACKAGE BODY ") + name);
    AStrings.Add(QStringLiteral("AS"));
    AStrings.Add(TerminatedSource(CatalogueText(body), QStringLiteral(" ^")));
  }
  // The statements that follow in a script end with ";" again.
  AStrings.Add(QString());
  AStrings.Add(QStringLiteral("SET TERM ;^"));
}

// Replaces "TYPE OF COLUMN table.column" by the column's own type where the table is in
// ARelationsMadeLater. With ORDERS in the list and ORDERS.ID an INTEGER, "A TYPE OF COLUMN
// ORDERS.ID" becomes "A INTEGER". QueryColumnType must name its fields as the parameter queries
// do, since ParameterDeclaration reads it.
QString TSQLGeneratorDataModule::WithColumnTypes(TConnection& AConnection, const QString& AHeader,
                                                 const QStringList& ARelationsMadeLater)
{
  if (ARelationsMadeLater.isEmpty())
    return AHeader;
  // A name is quoted, with its quotes doubled inside, or bare.
  static const QString name = QStringLiteral("(\"(?:[^\"]|\"\")+\"|[A-Z][\\w$]*)");
  // Each use of name adds one capture group: 1 is the table and 2 the column.
  static const QRegularExpression typeOfColumn(QStringLiteral("\\bTYPE\\s+OF\\s+COLUMN\\s+") + name +
                                                 QStringLiteral("\\s*\\.\\s*") + name,
                                               QRegularExpression::CaseInsensitiveOption);
  // Turns a name as written into the form the catalogue stores: orders becomes ORDERS, while
  // "My""Col" loses its outer quotes and one of the doubled ones and keeps its case.
  const auto stored = [](const QString& AName) {
    return AName.startsWith(u'"') ? AName.mid(1, AName.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""))
                                  : AName.toUpper();
  };
  QString text;
  // End of the last replaced reference. A reference that is passed over does not move it, so its
  // text is copied along with the next piece or with the rest.
  qsizetype from = 0;
  for (QRegularExpressionMatchIterator it = typeOfColumn.globalMatch(AHeader); it.hasNext();)
  {
    const QRegularExpressionMatch match = it.next();
    if (!ARelationsMadeLater.contains(stored(match.captured(1))))
      continue;
    QueryColumnType.ParamByName(QStringLiteral("RELATION_NAME")).SetAsString(stored(match.captured(1)));
    QueryColumnType.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(stored(match.captured(2)));
    const TOpenedQuery opened(QueryColumnType, AConnection);
    // The column is unknown, so the reference stays as it was written.
    if (QueryColumnType.Eof())
      continue;
    text += AHeader.mid(from, match.capturedStart() - from) +
            ParameterDeclaration(QueryColumnType, AConnection.SQLDialect(), ARelationsMadeLater);
    from = match.capturedEnd();
  }
  return text + AHeader.mid(from);
}

// Builds the type part of a declaration from the current row without moving the query. The order
// is fixed by the SQL grammar: type, NOT NULL, COLLATE, default.
QString TSQLGeneratorDataModule::ParameterDeclaration(const TIBCQuery& AQuery, int ASQLDialect,
                                                      const QStringList& ARelationsMadeLater)
{
  const QString domain = RoutineField(AQuery, "FIELD_DOMAIN");
  const bool typeOf = AQuery.FieldByName(QStringLiteral("MECHANISM")).AsInteger() == 1;
  // Once this is cleared, the branches below fall back to the domain or the plain type, and a
  // plain type gets its collation written out again.
  QString relation = RoutineField(AQuery, "TYPE_OF_RELATION");
  // The column does not exist yet: its own type stands in.
  if (ARelationsMadeLater.contains(relation))
    relation.clear();
  QString text;
  // There are three forms: TYPE OF COLUMN T.C for a column reference, D or TYPE OF D for a domain,
  // and otherwise the plain type with its character set.
  if (typeOf && !relation.isEmpty())
    text = QStringLiteral("TYPE OF COLUMN ") + Quoted(relation, ASQLDialect) + u'.' +
           Quoted(RoutineField(AQuery, "TYPE_OF_COLUMN"), ASQLDialect);
  else if (!domain.isEmpty())
    text = (typeOf ? QStringLiteral("TYPE OF ") : QString()) + Quoted(domain, ASQLDialect);
  else
  {
    text = RoutineField(AQuery, "FIELD_TYPE");
    if (const QString charset = RoutineField(AQuery, "FIELD_CHARSET"); !charset.isEmpty())
      text += QStringLiteral(" CHARACTER SET ") + Quoted(charset, ASQLDialect);
  }
  if (AQuery.FieldByName(QStringLiteral("NULL_FLAG")).AsInteger() == 1)
    text += QStringLiteral(" NOT NULL");
  // A domain or column brings its own collation.
  if (const QString collation = RoutineField(AQuery, "FIELD_COLLATION");
      !collation.isEmpty() && domain.isEmpty() && relation.isEmpty())
    text += QStringLiteral(" COLLATE ") + Quoted(collation, ASQLDialect);
  // Added as stored, so the DEFAULT keyword or the equals sign has to be part of the source.
  if (const QString defaultSource = RoutineField(AQuery, "DEFAULT_SOURCE"); !defaultSource.isEmpty())
    text += u' ' + defaultSource;
  return text;
}

// Consumes rows from the current position on. With AInputsOnly it stops before the first output
// row, so a second call without it carries on with the outputs. The lines are joined with commas,
// so the last one has none.
QString TSQLGeneratorDataModule::ParameterLines(TIBCQuery& AQuery, int AWidth, bool AInputsOnly, int ASQLDialect,
                                                const QStringList& ARelationsMadeLater)
{
  QStringList lines;
  for (; !AQuery.Eof() && (!AInputsOnly || IsInputParameter(AQuery)); AQuery.Next())
    lines << QStringLiteral("  ") + Quoted(RoutineField(AQuery, "PARAMETER_NAME"), ASQLDialect).leftJustified(AWidth) +
               u' ' + ParameterDeclaration(AQuery, ASQLDialect, ARelationsMadeLater);
  return lines.join(QStringLiteral(",") + QLatin1String(RoutineLineBreak));
}

// Appends the terminator to the source. "END" with ";" gives "END;", while "END -- done" gets the
// ";" on a line of its own. A "--" inside a string on the last line also causes the break, which
// does not change the statement.
QString TSQLGeneratorDataModule::TerminatedSource(const QString& ASource, const QString& ATerminator)
{
  // A terminator after a line comment would be part of the comment.
  const QString lastLine = ASource.mid(ASource.lastIndexOf(u'\n') + 1);
  if (lastLine.contains(QLatin1String("--")))
    return ASource + QLatin1String(RoutineLineBreak) + ATerminator.trimmed();
  return ASource + ATerminator;
}

// When the source cannot be decoded, the text in AFailure, an SQL comment, takes its place after
// the heading. Otherwise the terminator is added before formatting, so that the formatter sees a
// complete statement.
void TSQLGeneratorDataModule::WriteRoutineSource(TConnection& AConnection, const TField& AField, const char* AFailure,
                                                 const TDBObjectList& ALists, TStrings& AStrings)
{
  const std::optional<QString> source = DecodedText(AConnection, AField);
  const QString text =
    source ? Formatted(TerminatedSource(*source, QStringLiteral(";")), ALists) : QLatin1String(AFailure);
  AddLines(text, AStrings);
}
