/*
 * Builds the Firebird statements that create, alter, drop or comment on one database object and
 * appends them to a list of strings owned by the caller. CreateObject, AlterObject and DropObject
 * choose the generator by object type; the generator binds the parameters of a query, opens it
 * through TOpenedQuery and reads the metadata from its rows. Many queries are members shared
 * between generators, so one generator must not open a query that another is still walking. Texts
 * from the database pass through DecodedText, and one the connection's character set cannot carry
 * is replaced by a line starting with "--".
 */
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.ScriptSplitter.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"


namespace {

// Returns a reference to the pointer, so that the constructor and destructor can change it. As a
// local static it is initialized on first use, whatever the order in which other static objects
// are constructed.
TSQLGeneratorDataModule*& GeneratorInstance()
{
  static TSQLGeneratorDataModule* instance = nullptr;
  return instance;
}

// Starts with "--", so the script around it still runs when a comment could not be decoded.
const char CommentFailure[] = "-- Can't encode comment, connection has wrong charset";

// Adds the two types that can be dropped but for which ObjectTypeToString gives nothing. They are
// kept out of that method because CreateComment takes its empty result to mean that no comment can
// be written.
QString DropKeyword(TDBObjectType AObjectType)
{
  switch (AObjectType)
  {
  case otConstraint:
    return QStringLiteral("CONSTRAINT");
  case otObjectTriggers:
    return QStringLiteral("TRIGGER");
  default:
    return TSQLGeneratorDataModule::ObjectTypeToString(AObjectType);
  }
}

} // namespace

// The first instance becomes the one SQLGeneratorDataModule returns; later ones work but do not
// replace it. Registering comes after DataModuleCreate, so an exception while loading leaves no
// pointer to a half-built object.
TSQLGeneratorDataModule::TSQLGeneratorDataModule()
{
  DataModuleCreate();
  if (!GeneratorInstance())
    GeneratorInstance() = this;
}

// Only the registered instance clears the pointer; the end of another one must not take it away
// from its users.
TSQLGeneratorDataModule::~TSQLGeneratorDataModule()
{
  if (GeneratorInstance() == this)
    GeneratorInstance() = nullptr;
}

// Null until a module has been constructed, and again once the registered one is destroyed.
TSQLGeneratorDataModule* SQLGeneratorDataModule()
{
  return GeneratorInstance();
}

// Loads the resources, gives the queries their texts and then sets their options. The options
// apply to the member queries alone; the methods that build a query of their own set them again
// there.
void TSQLGeneratorDataModule::DataModuleCreate()
{
  MultiStringHolder.LoadFromResources(QStringLiteral(":/sqlgenerator"));
  SetQueryTexts();
  TIBCQuery* const queries[] = {
    &QueryChecks, &QueryCollations, &QueryColumns, &QueryColumnType, &QueryComputedColumns, &QueryConstraintCheck,
    &QueryConstraintForeignKey, &QueryConstraintPrimaryKey, &QueryConstraintTable, &QueryConstraintUnique,
    &QueryDataPumpColumns, &QueryDomainProperties, &QueryExceptionProperties, &QueryForeignKeys, &QueryFunction,
    &QueryFunctionParameters, &QueryGrants, &QueryIndices, &QueryObjectComment, &QueryObjectTriggers, &QueryPackage,
    &QueryPackageFunction, &QueryPackageProcedure, &QueryPrimaryKey, &QueryProcedure, &QueryProcedureParameters,
    &QuerySequenceProperties, &QueryTriggers, &QueryUniques, &QueryView};
  for (TIBCQuery* query : queries)
  {
    query->SetReadOnly(true);
    query->SetAutoCommit(false);
    // These three are walked twice by their generators.
    query->SetUniDirectional(query != &QueryColumns && query != &QueryProcedureParameters &&
                             query != &QueryFunctionParameters);
  }
  // Has to follow SetQueryTexts, so that the copy holds the text assigned there.
  FColumnsSQL = QueryColumns.SQL();
}

// An empty result is part of the contract: it marks a type that has no keyword here, and
// CreateComment writes nothing for it.
QString TSQLGeneratorDataModule::ObjectTypeToString(TDBObjectType AObjectType)
{
  switch (AObjectType)
  {
  case otTable:
    return QStringLiteral("TABLE");
  case otView:
    return QStringLiteral("VIEW");
  case otProcedure:
    return QStringLiteral("PROCEDURE");
  case otFunction:
    return QStringLiteral("FUNCTION");
  case otPackage:
    return QStringLiteral("PACKAGE");
  case otTrigger:
    return QStringLiteral("TRIGGER");
  case otSequence:
    return QStringLiteral("SEQUENCE");
  case otException:
    return QStringLiteral("EXCEPTION");
  case otRole:
    return QStringLiteral("ROLE");
  case otDomain:
    return QStringLiteral("DOMAIN");
  case otIndex:
    return QStringLiteral("INDEX");
  case otCollation:
    return QStringLiteral("COLLATION");
  default:
    return QString();
  }
}

// Only otObjectTriggers can return false, when the object has no triggers. The other types return
// true even if their generator found no row, and so does a type not listed, for which nothing is
// written. What AObjectTypeText means depends on the type, and ATriggerNames is used for
// otObjectTriggers alone.
bool TSQLGeneratorDataModule::CreateObject(TConnection& AConnection, const QString& AObjectName,
                                           TDBObjectType AObjectType, const QString& AObjectTypeText,
                                           TStrings& AStrings, TStrings* ATriggerNames)
{
  switch (AObjectType)
  {
  case otTable:
    // An empty AObjectTypeText turns both flags on, and any text turns both off; the two cannot be
    // set apart through this method.
    CreateTableObject(AConnection, AObjectName, AObjectTypeText.isEmpty(), AObjectTypeText.isEmpty(), AStrings);
    return true;
  case otView:
    CreateViewObject(AConnection, AObjectName, AStrings);
    return true;
  case otConstraint:
    CreateConstraintObject(AConnection, AObjectName, AStrings);
    return true;
  case otProcedure:
    CreateProcedureObject(AConnection, AObjectName, AStrings);
    return true;
  case otFunction:
    CreateFunctionObject(AConnection, AObjectName, AStrings);
    return true;
  case otPackage:
    CreatePackageObject(AConnection, AObjectName, AStrings);
    return true;
  case otSequence:
    // The flag tells creating from altering: AlterObject calls the same generator with false.
    CreateSequenceObject(AConnection, AObjectName, true, AStrings);
    return true;
  case otException:
    CreateExceptionObject(AConnection, AObjectName, AStrings);
    return true;
  case otRole:
    CreateRoleObject(AConnection, AObjectName, AStrings);
    return true;
  case otDomain:
    // Only the exact text "NO CHECK" turns the flag off; an empty or any other text leaves it on.
    CreateDomainObject(AConnection, AObjectName, AObjectTypeText != QLatin1String("NO CHECK"), AStrings);
    return true;
  case otIndex:
    CreateIndexObject(AConnection, AObjectName, AStrings);
    return true;
  case otCollation:
    CreateCollationObject(AConnection, AObjectName, AStrings);
    return true;
  case otTrigger:
    CreateTriggerObject(AConnection, AObjectName, AStrings);
    return true;
  case otGrant:
    CreateGrants(AConnection, AObjectName, AObjectTypeText, AStrings);
    return true;
  case otRevoke:
    CreateRevokes(AConnection, AObjectName, AObjectTypeText, AStrings);
    return true;
  case otObjectTriggers:
    return CreateObjectTriggers(AConnection, AObjectName, AStrings, ATriggerNames);
  default:
    return true;
  }
}

// AActivity matters for triggers only. A type without a case here is passed over silently, with
// AStrings unchanged.
void TSQLGeneratorDataModule::AlterObject(TConnection& AConnection, const QString& AObjectName,
                                          TDBObjectType AObjectType, const QString& AActivity, TStrings& AStrings)
{
  switch (AObjectType)
  {
  case otTrigger:
    AlterTrigger(AConnection, AObjectName, AActivity, AStrings);
    break;
  case otSequence:
    CreateSequenceObject(AConnection, AObjectName, false, AStrings);
    break;
  case otDomain:
    AlterDomain(AConnection, AObjectName, AStrings);
    break;
  default:
    break;
  }
}

// Writes one line. A constraint C of table T gives ALTER TABLE T DROP CONSTRAINT C; and with
// ACommented the whole line stands behind "-- ", so it can be read but does not run.
void TSQLGeneratorDataModule::DropObject(TConnection& AConnection, const QString& AObjectName,
                                         TDBObjectType AObjectType, TStrings& AStrings, bool ACommented)
{
  const TStringsUpdate update(AStrings);
  const int dialect = AConnection.SQLDialect();
  QString prefix;
  // A constraint has no DROP statement of its own and can only be dropped through its table, which
  // has to be looked up by the constraint's name.
  if (AObjectType == otConstraint)
  {
    QueryConstraintTable.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
    const TOpenedQuery opened(QueryConstraintTable, AConnection);
    // A constraint dropped since it was listed has no table to name.
    if (QueryConstraintTable.Eof())
      return;
    // The query is closed at the end of this block, so the name is taken out of the row while it
    // is still open.
    const QString table = StoredName(QueryConstraintTable.FieldByName(QStringLiteral("TABLE_NAME")));
    prefix = QStringLiteral("ALTER TABLE ") + Quoted(table, dialect) + u' ';
  }
  AStrings.Add((ACommented ? QStringLiteral("-- ") : QString()) + prefix + QStringLiteral("DROP ") +
               DropKeyword(AObjectType) + u' ' + Quoted(AObjectName, dialect) + u';');
}

// Empty AComment means that the comment is read from the database; otherwise its bytes are decoded
// as text in the connection's character set. AWriteAlways also writes an empty comment, as IS '',
// which in Firebird removes the existing one.
void TSQLGeneratorDataModule::CreateComment(TConnection& AConnection, const QString& AObjectName,
                                            TDBObjectType AObjectType, const QByteArray& AComment, bool AWriteAlways,
                                            TStrings& AStrings)
{
  const QString keyword = ObjectTypeToString(AObjectType);
  if (keyword.isEmpty())
    return;
  const TStringsUpdate update(AStrings);
  // Three results are kept apart below: no value is a text that cannot be decoded, an empty text
  // is no comment, and anything else is written.
  std::optional<QString> comment;
  if (AComment.isEmpty())
    comment = ObjectComment(AConnection, AObjectName, AObjectType);
  else
    comment = DecodedBytes(AConnection, AComment);
  // An undecodable text must not replace the real comment when the statement is run.
  if (!comment)
    AStrings.Add(QLatin1String(CommentFailure));
  else if (!comment->isEmpty() || AWriteAlways)
    AStrings.Add(QStringLiteral("COMMENT ON ") + keyword + u' ' + Quoted(AObjectName, AConnection.SQLDialect()) +
                 QStringLiteral(" IS '") +
                 QuotedText(*comment) + QStringLiteral("';"));
}

// Passes empty bytes and false to CreateComment, so the object's own comment comes from the
// database and is left out if there is none. The parts of the object follow: columns, parameters,
// or the routines of a package.
void TSQLGeneratorDataModule::CreateComments(TConnection& AConnection, const QString& AObjectName,
                                             TDBObjectType AObjectType, TStrings& AStrings)
{
  CreateComment(AConnection, AObjectName, AObjectType, QByteArray(), false, AStrings);
  if (AObjectType == otTable || AObjectType == otView)
    CreateColumnComments(AConnection, AObjectName, AStrings);
  if (AObjectType == otProcedure || AObjectType == otFunction)
    CreateParameterComments(AConnection, AObjectName, AObjectType, AStrings);
  if (AObjectType == otPackage)
    CreatePackageRoutineComments(AConnection, AObjectName, AStrings);
}

// One query collects the routines and their parameters, sorted by kind, routine and order. For
// procedures the order is 1 + type * 32768 + number: the first input gets 1 and the first output
// 32769, so outputs follow all inputs. The CAST of NULL in the first SELECT gives the union's
// parameter column its type.
void TSQLGeneratorDataModule::CreatePackageRoutineComments(TConnection& AConnection, const QString& AObjectName,
                                                           TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  TIBCQuery query;
  query.SetReadOnly(true);
  query.SetUniDirectional(true);
  // Each routine's own description (order 0) comes before those of its parameters.
  query.SetSQL(QLatin1String(
    "SELECT 'FUNCTION' AS kind, f.rdb$function_name AS routine_name, "
    "CAST(NULL AS TYPE OF COLUMN rdb$function_arguments.rdb$argument_name) AS parameter_name, 0 AS parameter_order, "
    "CAST(f.rdb$description AS BLOB SUB_TYPE BINARY) AS description FROM rdb$functions f "
    "WHERE f.rdb$package_name = :OBJECT_NAME AND f.rdb$description IS NOT NULL "
    "UNION ALL SELECT 'FUNCTION', a.rdb$function_name, a.rdb$argument_name, 1 + a.rdb$argument_position, "
    "CAST(a.rdb$description AS BLOB SUB_TYPE BINARY) FROM rdb$function_arguments a "
    "WHERE a.rdb$package_name = :OBJECT_NAME AND a.rdb$argument_name IS NOT NULL AND a.rdb$description IS NOT NULL "
    "UNION ALL SELECT 'PROCEDURE', p.rdb$procedure_name, NULL, 0, CAST(p.rdb$description AS BLOB SUB_TYPE BINARY) "
    "FROM rdb$procedures p WHERE p.rdb$package_name = :OBJECT_NAME AND p.rdb$description IS NOT NULL "
    "UNION ALL SELECT 'PROCEDURE', r.rdb$procedure_name, r.rdb$parameter_name, "
    "1 + r.rdb$parameter_type * 32768 + r.rdb$parameter_number, CAST(r.rdb$description AS BLOB SUB_TYPE BINARY) "
    "FROM rdb$procedure_parameters r WHERE r.rdb$package_name = :OBJECT_NAME AND r.rdb$description IS NOT NULL "
    "ORDER BY 1, 2, 4"));
  query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(query, AConnection);
  const int dialect = AConnection.SQLDialect();
  // The dot is included here because both forms of the target below continue with the routine's
  // name.
  const QString package = Quoted(AObjectName, dialect) + u'.';
  for (; !query.Eof(); query.Next())
  {
    const TField& parameter = query.FieldByName(QStringLiteral("PARAMETER_NAME"));
    QString target = package + Quoted(StoredName(query.FieldByName(QStringLiteral("ROUTINE_NAME"))), dialect);
    // A null parameter name marks the routine's own row. Routine R of package P gives PROCEDURE
    // P.R, and its parameter A gives PARAMETER P.R.A. KIND is trimmed because the union pads
    // 'FUNCTION' to the length of 'PROCEDURE'.
    if (parameter.IsNull())
      target = query.FieldByName(QStringLiteral("KIND")).AsString().trimmed() + u' ' + target;
    else
      target = QStringLiteral("PARAMETER ") + target + u'.' + Quoted(StoredName(parameter), dialect);
    AddDescriptionComment(AConnection, target, query.FieldByName(QStringLiteral("DESCRIPTION")), AStrings);
  }
}

// ATarget is everything between COMMENT ON and IS, with its keyword and with names already quoted.
// An empty description writes nothing, while an undecodable one leaves a visible line.
void TSQLGeneratorDataModule::AddDescriptionComment(TConnection& AConnection, const QString& ATarget,
                                                    const TField& ADescription, TStrings& AStrings)
{
  const std::optional<QString> description = DecodedText(AConnection, ADescription);
  if (!description)
    AStrings.Add(QLatin1String(CommentFailure));
  else if (!description->isEmpty())
    AStrings.Add(QStringLiteral("COMMENT ON ") + ATarget + QStringLiteral(" IS '") + QuotedText(*description) +
                 QStringLiteral("';"));
}

// The database is commented on without a name, so the keyword alone is the target. Eof is not
// checked, as rdb$database holds exactly one row.
void TSQLGeneratorDataModule::CreateDatabaseComment(TConnection& AConnection, TStrings& AStrings)
{
  TIBCQuery query;
  query.SetReadOnly(true);
  query.SetUniDirectional(true);
  query.SetSQL(QStringLiteral("SELECT CAST(rdb$description AS BLOB SUB_TYPE BINARY) AS description FROM rdb$database"));
  const TOpenedQuery opened(query, AConnection);
  AddDescriptionComment(AConnection, QStringLiteral("DATABASE"), query.FieldByName(QStringLiteral("DESCRIPTION")), AStrings);
}

// Covers standalone routines only: the test for a null package name keeps out a packaged routine
// of the same name. Every type but otProcedure is looked up as a function. A function's return
// value has no argument name and is left out, since it could not be addressed as a parameter.
void TSQLGeneratorDataModule::CreateParameterComments(TConnection& AConnection, const QString& AObjectName,
                                                      TDBObjectType AObjectType, TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  TIBCQuery query;
  query.SetReadOnly(true);
  query.SetUniDirectional(true);
  query.SetSQL(QLatin1String(
    AObjectType == otProcedure
      ? "SELECT rdb$parameter_name AS parameter_name, CAST(rdb$description AS BLOB SUB_TYPE BINARY) AS description "
        "FROM rdb$procedure_parameters WHERE rdb$procedure_name = :OBJECT_NAME AND rdb$package_name IS NULL "
        "AND rdb$description IS NOT NULL ORDER BY rdb$parameter_type, rdb$parameter_number"
      : "SELECT rdb$argument_name AS parameter_name, CAST(rdb$description AS BLOB SUB_TYPE BINARY) AS description "
        "FROM rdb$function_arguments WHERE rdb$function_name = :OBJECT_NAME AND rdb$package_name IS NULL "
        "AND rdb$argument_name IS NOT NULL AND rdb$description IS NOT NULL ORDER BY rdb$argument_position"));
  query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(query, AConnection);
  const int dialect = AConnection.SQLDialect();
  for (; !query.Eof(); query.Next())
    AddDescriptionComment(AConnection,
                          QStringLiteral("PARAMETER ") + Quoted(AObjectName, dialect) + u'.' +
                            Quoted(StoredName(query.FieldByName(QStringLiteral("PARAMETER_NAME"))), dialect),
                          query.FieldByName(QStringLiteral("DESCRIPTION")), AStrings);
}

// Runs QueryColumns again for the table or view. Opening closes the query first, so this must not
// be called while a caller is still walking the same query.
void TSQLGeneratorDataModule::CreateColumnComments(TConnection& AConnection, const QString& AObjectName,
                                                   TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryColumns.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryColumns, AConnection);
  const int dialect = AConnection.SQLDialect();
  const QString table = Quoted(AObjectName, dialect);
  for (; !QueryColumns.Eof(); QueryColumns.Next())
  {
    const std::optional<QString> description =
      DecodedText(AConnection, QueryColumns.FieldByName(QStringLiteral("FIELD_DESCRIPTION")));
    if (!description)
      AStrings.Add(QLatin1String(CommentFailure));
    else if (!description->isEmpty())
      AStrings.Add(QStringLiteral("COMMENT ON COLUMN ") + table + u'.' +
                   Quoted(StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_NAME"))), dialect) +
                   QStringLiteral(" IS '") + QuotedText(*description) + QStringLiteral("';"));
  }
}

// An object without a row gives an empty text rather than no value, because CreateComment answers
// no value with the failure line.
std::optional<QString> TSQLGeneratorDataModule::ObjectComment(TConnection& AConnection, const QString& AObjectName,
                                                              TDBObjectType AObjectType)
{
  // The statement differs by object type, so it is set before each use, and the parameter is bound
  // only once the text that names it is in place.
  QueryObjectComment.SetSQL(ObjectCommentSQL(AObjectType));
  QueryObjectComment.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryObjectComment, AConnection);
  if (QueryObjectComment.Eof())
    return QString();
  return DecodedText(AConnection, QueryObjectComment.FieldByName(QStringLiteral("COMMENT")));
}

// Only the presence of the row counts, so an object without a comment is found too, and the
// comment is not decoded.
bool TSQLGeneratorDataModule::ObjectExists(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType)
{
  // The comment's row is the object's own.
  QueryObjectComment.SetSQL(ObjectCommentSQL(AObjectType));
  QueryObjectComment.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryObjectComment, AConnection);
  return !QueryObjectComment.Eof();
}

// Closing first lets a shared query be used again with another connection or other parameters,
// even if it was left open.
void TSQLGeneratorDataModule::OpenQuery(TIBCQuery& AQuery, TConnection& AConnection)
{
  AQuery.Close();
  AQuery.SetConnection(&AConnection);
  AQuery.Open();
}

QString TSQLGeneratorDataModule::Quoted(const QString& AName, int ASQLDialect)
{
  return MainDataModule()->QuotedName(AName, ASQLDialect);
}

// With FFormatSQL off the text comes back unchanged and ALists has no effect.
QString TSQLGeneratorDataModule::Formatted(const QString& ASQL, const TDBObjectList& ALists) const
{
  return FFormatSQL ? FormatSQLText(ASQL, dbFirebird, ALists) : ASQL;
}

QString TSQLGeneratorDataModule::Formatted(const QString& ASQL) const
{
  return Formatted(ASQL, TDBObjectList());
}

// If opening throws, the object was never constructed and its destructor does not run. The next
// OpenQuery on the same query closes it before anything else.
TSQLGeneratorDataModule::TOpenedQuery::TOpenedQuery(TIBCQuery& AQuery, TConnection& AConnection) : FQuery(AQuery)
{
  OpenQuery(AQuery, AConnection);
}

// Destructors are noexcept by default, so an exception leaving this one would end the program.
// This also runs while another exception is unwinding the stack.
TSQLGeneratorDataModule::TOpenedQuery::~TOpenedQuery()
{
  try
  {
    FQuery.Close();
  }
  catch (const Exception&)
  {
    // The connection went away under the query; the error that ended the generation
    // is the one the caller must see, and a closed connection has nothing left to free.
  }
}

// Ties EndUpdate to the scope, so each BeginUpdate is matched on early returns, as in DropObject,
// and on exceptions. Generators declare it before the opened query, so the query is closed before
// the update ends.
TSQLGeneratorDataModule::TStringsUpdate::TStringsUpdate(TStrings& AStrings) : FStrings(AStrings)
{
  FStrings.BeginUpdate();
}

TSQLGeneratorDataModule::TStringsUpdate::~TStringsUpdate()
{
  FStrings.EndUpdate();
}

// Doubles each apostrophe, so O'Neil becomes O''Neil inside the quotes that the caller adds. The
// copy is needed because replace changes the string it is called on.
QString TSQLGeneratorDataModule::QuotedText(const QString& AText)
{
  return QString(AText).replace(u'\'', QLatin1String("''"));
}

// Appends the semicolon that ends the statement. A source ending in "END -- done" would swallow it
// in the comment, so there it goes on a new line; "END" simply becomes "END;".
QString TSQLGeneratorDataModule::Terminated(const QString& ASource)
{
  // Strings, quoted names and block comments may hold "--" without starting a comment.
  bool lineComment = false;
  for (qsizetype i = 0; i < ASource.size(); ++i)
  {
    const QChar c = ASource[i];
    // At the last character this is a null character, which matches neither "-" nor "*", so
    // nothing is read past the end.
    const QChar next = i + 1 < ASource.size() ? ASource[i + 1] : QChar();
    if (lineComment)
      lineComment = c != u'\n' && c != u'\r';
    else if (c == u'-' && next == u'-')
      lineComment = true;
    else if (c == u'/' && next == u'*')
    {
      const qsizetype end = ASource.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? ASource.size() : end + 1;
    }
    else if (c == u'\'' || c == u'"')
    {
      // A doubled quote needs no case of its own: 'it''s' is passed over as two strings side by
      // side and ends at the same place.
      const qsizetype end = ASource.indexOf(c, i + 1);
      i = end < 0 ? ASource.size() : end;
    }
  }
  return ASource + (lineComment ? QStringLiteral("\r\n;") : QStringLiteral(";"));
}

// Gives the clause with its leading space, such as " SEGMENT SIZE 80", or nothing for a null
// length, so the caller can append it without a check.
QString TSQLGeneratorDataModule::SegmentSize(const TIBCQuery& AQuery)
{
  const TField& length = AQuery.FieldByName(QStringLiteral("FIELD_SEGMENT_LENGTH"));
  return length.IsNull() ? QString() : QStringLiteral(" SEGMENT SIZE ") + QString::number(length.AsInteger());
}

// Splits the text so that each line becomes an item of its own instead of one item with line
// breaks inside.
void TSQLGeneratorDataModule::AddLines(const QString& AText, TStrings& AStrings)
{
  AStrings.AddStrings(TIBCScriptSplitter::Lines(AText));
}

// Gives no value when the text cannot be expressed in the connection's character set; callers then
// write a "--" line instead. Blobs are decoded by StoredText and then checked against that set,
// while other fields arrive already converted by the server.
std::optional<QString> TSQLGeneratorDataModule::DecodedText(TConnection& AConnection, const TField& AField)
{
  // A binary field holds the bytes the database stores; a text the connection's set
  // cannot carry stays out of a script meant to run over it.
  if (AField.DataType() == ftBlob)
    return CarriedText(AConnection, StoredText(AField.AsBytes()));
  // The server hands a text's bytes over in the connection's character set, and fails on
  // a character that set cannot hold.
  QByteArray bytes;
  try
  {
    bytes = AField.AsBytes();
  }
  catch (const EIBCError& e)
  {
    // Only a failed conversion of characters counts as undecodable. Any other database error, such
    // as a lost connection, goes on to the caller.
    if (e.ErrorCode() != isc_transliteration_failed)
      throw;
    return std::nullopt;
  }
  return DecodedBytes(AConnection, bytes);
}

std::optional<QString> TSQLGeneratorDataModule::CarriedText(TConnection& AConnection, const std::optional<QString>& AText)
{
  if (!AText)
    return std::nullopt;
  try
  {
    // The bytes are thrown away; the call is made for its exception, which shows that the set
    // lacks a character of the text.
    AConnection.Encoding()->GetBytes(*AText);
    return AText;
  }
  catch (const EEncodingError&)
  {
    return std::nullopt;
  }
}

// Turns an encoding error into no value, so that callers have one way to handle undecodable text;
// other exceptions pass through.
std::optional<QString> TSQLGeneratorDataModule::DecodedBytes(TConnection& AConnection, const QByteArray& ABytes)
{
  try
  {
    return AConnection.Encoding()->GetString(ABytes);
  }
  catch (const EEncodingError&)
  {
    return std::nullopt;
  }
}
