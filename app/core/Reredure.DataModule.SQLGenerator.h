#pragma once

#include "common/Reredure.Types.h"
#include "controls/MyComponent.MultiStringHolder.h"
#include "platform/Firebird.Query.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <optional>

class TConnection;
class TDataSet;
class TDoubleProgressDialog;
class TField;
class TStrings;
struct TDBObjectList;

// Writes the SQL text of the objects of a Firebird database: their DDL (create, alter,
// drop, comments, grants and revokes), read from the system tables through the queries
// below on whatever connection each call passes. It never changes a database. Its
// queries and properties are shared by every connection tab, so one generation must end
// before the next begins.
// Who receives privileges: users and roles, or the procedures, functions, packages, views
// and triggers of the database, which a script can grant to only once they exist.
enum class TGrantees
{
  All,
  UsersAndRoles,
  Objects
};

class TSQLGeneratorDataModule
{
public:
  // Prepares the queries and the templates. The first module made becomes the one
  // SQLGeneratorDataModule() returns.
  TSQLGeneratorDataModule();
  ~TSQLGeneratorDataModule();
  TSQLGeneratorDataModule(const TSQLGeneratorDataModule&) = delete;
  TSQLGeneratorDataModule& operator=(const TSQLGeneratorDataModule&) = delete;

  // Pass generated statements through the SQL formatter.
  bool FormatSQL() const noexcept { return FFormatSQL; }
  void SetFormatSQL(bool AValue) { FFormatSQL = AValue; }
  // Write the GRANT syntax reminder for an object without grants.
  bool ShowEmptyGrants() const noexcept { return FShowEmptyGrants; }
  void SetShowEmptyGrants(bool AValue) { FShowEmptyGrants = AValue; }

  // Every operation with a target list appends to it inside one update of the list.
  // Names are given as the system tables store them, unquoted, and written as a
  // statement of the connection's SQL dialect reads them.

  // Appends the DDL of one object by kind. AObjectTypeText is the object's SQL keyword
  // for grants and revokes; for a table a non-empty text leaves its foreign keys and
  // checks out. ATriggerNames, when given, receives the names of the triggers of kind
  // otObjectTriggers. False only for otObjectTriggers when the relation has none.
  bool CreateObject(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                    const QString& AObjectTypeText, TStrings& AStrings, TStrings* ATriggerNames = nullptr);
  void AlterObject(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                   const QString& AActivity, TStrings& AStrings);
  // One DROP statement, commented out with ACommented; a constraint is dropped through
  // ALTER TABLE of its table, and one that no longer exists gives nothing.
  void DropObject(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType, TStrings& AStrings,
                  bool ACommented);
  // One COMMENT ON statement: of AComment when it is not empty, else of the object's
  // description; only when that is not empty or AWriteAlways is set. A description the
  // connection's character set cannot decode gives a comment line in place of the
  // statement. Kinds without a COMMENT ON form give nothing.
  void CreateComment(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                     const QByteArray& AComment, bool AWriteAlways, TStrings& AStrings);
  // The object's comment and, for tables and views, those of their columns; for
  // procedures and functions those of their parameters; for packages those of their
  // routines.
  void CreateComments(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                      TStrings& AStrings);
  void CreateColumnComments(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  // "COMMENT ON DATABASE IS '...';" when the database has a description.
  void CreateDatabaseComment(TConnection& AConnection, TStrings& AStrings);
  // A procedure's or function's COMMENT ON PARAMETER statements, one per commented parameter.
  void CreateParameterComments(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                               TStrings& AStrings);
  // The COMMENT ON statements of a package's routines, public and private, each followed
  // by those of its parameters.
  void CreatePackageRoutineComments(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  // The privileges recorded on the object, as GRANT or REVOKE statements;
  // AObjectTypeText is its SQL keyword ("TABLE", "VIEW", "PROCEDURE", "ROLE" ...).
  void CreateGrants(TConnection& AConnection, const QString& AObjectName, const QString& AObjectTypeText,
                    TStrings& AStrings);
  // The grants to the grantees of one sort only.
  void CreateGrants(TConnection& AConnection, const QString& AObjectName, const QString& AObjectTypeText,
                    TGrantees AGrantees, TStrings& AStrings);
  void CreateRevokes(TConnection& AConnection, const QString& AObjectName, const QString& AObjectTypeText,
                     TStrings& AStrings);

  // Kind 0 of CreateObject: the table with its columns, primary key and unique
  // constraints, then its computed columns, foreign keys and checks as asked. A table
  // that does not exist gives nothing.
  void CreateTableObject(TConnection& AConnection, const QString& AObjectName, bool AWithForeignKeys,
                         bool AWithChecks, TStrings& AStrings);
  // Kind 11 of CreateObject: one primary key, foreign key, check or unique constraint
  // added to its table; nothing for a NOT NULL constraint or an unknown name.
  void CreateConstraintObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  // The table's foreign keys and checks; true when it has any. AItems, when given,
  // receives the checks' names as stored.
  bool CreateForeignKeys(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  bool CreateChecks(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings,
                    TStrings* AItems = nullptr);
  // "CONSTRAINT name " for a name of the user's; empty for one the system made up.
  static QString GetConstraintName(const QString& AName, int ASQLDialect);
  // True for a constraint name the system made up, which the text leaves out.
  static bool IsSystemConstraintName(const QString& AName);
  // Kind 1 of CreateObject; a view that does not exist gives nothing.
  void CreateViewObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);

  // Kind 5 and kind 22 of CreateObject: one trigger, and the triggers of a table or view
  // that are not the system's, in their order; the latter is false when there is none.
  void CreateTriggerObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  bool CreateObjectTriggers(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings,
                            TStrings* ATriggerNames);
  // "ALTER TRIGGER name activity;" with the activity word as given.
  void AlterTrigger(TConnection& AConnection, const QString& AObjectName, const QString& AActivity, TStrings& AStrings);

  // Kinds 2, 3 and 4 of CreateObject. On a database with packages a routine of a
  // package is written as its whole package.
  void CreateProcedureObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreateFunctionObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreatePackageObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  // A procedure's or function's declaration with an empty body, or a package's header
  // without its body, as one CREATE statement ending in ";": what other objects can be
  // made on before the real body, which may read them, is written. A parameter of the
  // type of a column of ARelationsMadeLater, tables and views made after the headers,
  // takes the column's type itself.
  void CreateRoutineHeader(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType,
                           TStrings& AStrings, const QStringList& ARelationsMadeLater = {});
  // Kinds 9, 7, 8, 10 and 13 of CreateObject. A domain's check is left out with the
  // extra text "NO CHECK".
  void CreateDomainObject(TConnection& AConnection, const QString& AObjectName, bool AWithCheck, TStrings& AStrings);
  // "ALTER DOMAIN name ADD CHECK (...)": the check that a domain made without it takes on
  // later, once what it calls exists. Nothing for a domain without a check.
  void CreateDomainCheck(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreateExceptionObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreateRoleObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreateIndexObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  void CreateCollationObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);
  // Kind 6: with ACreate its CREATE statement, followed by the restart at its current
  // value when the option SourceCreateSequenceAlterValue is on; without, the restart only.
  // A user who may not read the value gets a comment with the reason for the restart.
  void CreateSequenceObject(TConnection& AConnection, const QString& AObjectName, bool ACreate, TStrings& AStrings);
  // The sequence's current value.
  qint64 SequenceValue(TConnection& AConnection, const QString& ASequence);
  // "ALTER DOMAIN name" with the clauses of the statement as a comment below it.
  void AlterDomain(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings);

  // The SQL keyword of a kind; empty for constraints, UDFs, grants, revokes, the
  // triggers of a relation and unknown codes.
  static QString ObjectTypeToString(TDBObjectType AObjectType);

  // Data statements and the data pump's statements.
  // The SELECT, INSERT, UPDATE or DELETE skeleton of a table with its primary key as
  // the condition; never formatted.
  QString Statement(TConnection& AConnection, const QString& AObjectName, TSQLStatementType AStatementType);
  void DeleteFrom(TConnection& AConnection, const QString& ATableName, TStrings& AStrings);
  // AObjectName is the foreign key's name.
  void DropForeignKey(TConnection& AConnection, const QString& AObjectName, const QString& ATableName,
                      TStrings& AStrings);
  // One statement per check constraint of the table; AItems, when given, receives the
  // quoted check names. False when the table has no checks.
  bool DropChecks(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings, TStrings* AItems = nullptr);
  // A block that drops the table's constraints of the type ("CHECK", "FOREIGN KEY")
  // whose names the system made up, looked up where the script runs: a database made
  // from the generated text has its own names for them.
  static void DropSystemNamedConstraints(const QString& ATableName, const QString& AConstraintType, int ASQLDialect,
                                         TStrings& AStrings);
  // The table's rows as INSERT statements, with COMMIT after every so many rows when
  // the options ask for it; false, and a comment line, when the table is empty. The
  // dialog's second message and gauge show the progress; once it is cancelled the
  // statements so far stay and the result is true.
  bool CreateTableInsert(TConnection& AConnection, const QString& ATableName, TStrings& AStrings,
                         TDoubleProgressDialog* AProgressDialog);
  // The field's value of the current record as a literal of an INSERT statement.
  static QString FieldValueToSQL(const TField& AField);
  static QString SetStatisticsIndex(const QString& AName, int ASQLDialect);
  // A block that sets the statistics of every index of the database anew.
  static QString RecalculateStatisticsForAllIndexes();

  // The syntax templates, trimmed; those with a table take its name as a statement of the
  // dialect reads it.
  QString CreateUser() const;
  QString DropUser() const;
  QString CreateTable() const;
  QString CreateView() const;
  QString MergeStatement() const;
  QString CreateIndex(const QString& AName, int ASQLDialect) const;
  QString AlterColumnAdd(const QString& AName, int ASQLDialect) const;
  QString AlterColumnDrop(const QString& AName, int ASQLDialect) const;
  QString AlterColumnSetDefault(const QString& AName, int ASQLDialect) const;
  QString AlterColumnDropDefault(const QString& AName, int ASQLDialect) const;
  QString AlterColumnPosition(const QString& AName, int ASQLDialect) const;

  // The twelve syntax templates.
  TMyMultiStringHolder MultiStringHolder;

  TIBCQuery QueryChecks;
  TIBCQuery QueryCollations;
  TIBCQuery QueryColumns;
  TIBCQuery QueryColumnType;
  TIBCQuery QueryComputedColumns;
  TIBCQuery QueryConstraintCheck;
  TIBCQuery QueryConstraintForeignKey;
  TIBCQuery QueryConstraintPrimaryKey;
  TIBCQuery QueryConstraintTable;
  TIBCQuery QueryConstraintUnique;
  TIBCQuery QueryDataPumpColumns;
  TIBCQuery QueryDomainProperties;
  TIBCQuery QueryExceptionProperties;
  TIBCQuery QueryForeignKeys;
  TIBCQuery QueryFunction;
  TIBCQuery QueryFunctionParameters;
  TIBCQuery QueryGrants;
  TIBCQuery QueryIndices;
  TIBCQuery QueryObjectComment;
  TIBCQuery QueryObjectTriggers;
  TIBCQuery QueryPackage;
  TIBCQuery QueryPackageFunction;
  TIBCQuery QueryPackageProcedure;
  TIBCQuery QueryPrimaryKey;
  TIBCQuery QueryProcedure;
  TIBCQuery QueryProcedureParameters;
  TIBCQuery QuerySequenceProperties;
  TIBCQuery QueryTriggers;
  TIBCQuery QueryUniques;
  TIBCQuery QueryView;

private:
  // Keeps a target list in update mode for its lifetime.
  class TStringsUpdate
  {
  public:
    explicit TStringsUpdate(TStrings& AStrings);
    ~TStringsUpdate();
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

  private:
    TStrings& FStrings;
  };
  // Opens a query, its parameters set, on the connection, and closes it again.
  class TOpenedQuery
  {
  public:
    TOpenedQuery(TIBCQuery& AQuery, TConnection& AConnection);
    ~TOpenedQuery();
    TOpenedQuery(const TOpenedQuery&) = delete;
    TOpenedQuery& operator=(const TOpenedQuery&) = delete;

  private:
    TIBCQuery& FQuery;
  };

  void DataModuleCreate();
  void SetQueryTexts();
  // The description of an object of the kind from its own system table; empty for a
  // kind without one.
  static QString ObjectCommentSQL(TDBObjectType AObjectType);

  static void OpenQuery(TIBCQuery& AQuery, TConnection& AConnection);
  // The name as a statement of the dialect reads it, both quoting flags on.
  static QString Quoted(const QString& AName, int ASQLDialect);
  // Text for between single quotes.
  static QString QuotedText(const QString& AText);
  // The text of a source or description read as the bytes the database stores (a binary
  // BLOB, the metadata's UTF-8); none when the connection's character set cannot hold it.
  static std::optional<QString> DecodedText(TConnection& AConnection, const TField& AField);
  // AText when the connection's character set can hold it.
  static std::optional<QString> CarriedText(TConnection& AConnection, const std::optional<QString>& AText);
  // Bytes decoded with the connection's encoding; none when they are no text of it.
  static std::optional<QString> DecodedBytes(TConnection& AConnection, const QByteArray& ABytes);
  // "COMMENT ON " ATarget " IS '...';" of a description field; nothing when it is
  // empty, the comment line of an undecodable comment when it cannot be read.
  static void AddDescriptionComment(TConnection& AConnection, const QString& ATarget, const TField& ADescription,
                                    TStrings& AStrings);
  // The source followed by ";", on a line of its own when the source's last line ends
  // in a line comment.
  static QString Terminated(const QString& ASource);
  // " SEGMENT SIZE n" of the current row's FIELD_SEGMENT_LENGTH; empty when that is null.
  static QString SegmentSize(const TIBCQuery& AQuery);
  // The text appended as one item per line.
  static void AddLines(const QString& AText, TStrings& AStrings);
  // The statement of the foreign key whose rows begin at the current row of AQuery; it
  // moves past them, and adds the parent table and the columns to the lists given.
  static QString ForeignKeyStatement(TIBCQuery& AQuery, const QString& ATable, const QString& AName, int ASQLDialect,
                                     QStringList* ATables, QStringList* AColumns);
  static QString CheckStatement(const QString& ATable, const QString& AName, const QString& ASource, int ASQLDialect);
  // One trigger of the current row of a trigger query, for the relation ARelation.
  void WriteTrigger(TConnection& AConnection, TIBCQuery& AQuery, const QString& ARelation, TStrings& AStrings);
  // The phase and events of a DDL trigger's type code; empty for any other code.
  static QString DDLTriggerType(qint64 ACode);
  // The statement through the formatter when FormatSQL is on.
  QString Formatted(const QString& ASQL, const TDBObjectList& ALists) const;
  QString Formatted(const QString& ASQL) const;
  // The object's own description, looked up in the system table of its kind.
  std::optional<QString> ObjectComment(TConnection& AConnection, const QString& AObjectName,
                                       TDBObjectType AObjectType);
  // The object is in the system table of its kind: it was not dropped since it was listed.
  bool ObjectExists(TConnection& AConnection, const QString& AObjectName, TDBObjectType AObjectType);
  // Appends the package text of a routine that belongs to a package, on a database with
  // packages; false, with nothing appended, for any other routine and when the lookup
  // or the package text fails.
  bool WrittenAsPackage(TConnection& AConnection, TIBCQuery& AQuery, const QString& AObjectName, TStrings& AStrings);
  // Lets the routine's queries (their routine table or parameter table named p) read,
  // on a database with packages, the routine outside them when there is one: a package
  // may hold a routine of the same name.
  void ReadOutsidePackages(TConnection& AConnection, const char* ATable, const char* ANameColumn,
                           std::initializer_list<TIBCQuery*> AQueries);
  // ACreate and the routine's name, then its parameters; for a procedure, true when it has
  // outputs. A function's heading reads QueryFunction, which the caller opens.
  bool WriteProcedureHeading(TConnection& AConnection, const QString& AObjectName, const QString& ACreate,
                             TStrings& AStrings, const QStringList& ARelationsMadeLater = {});
  void WriteFunctionHeading(TConnection& AConnection, const QString& AObjectName, const QString& ACreate,
                            TStrings& AStrings, const QStringList& ARelationsMadeLater = {});
  // The declared type of the current parameter row of AQuery with its NOT NULL,
  // COLLATE and default; of a column of ARelationsMadeLater, the column's type itself.
  static QString ParameterDeclaration(const TIBCQuery& AQuery, int ASQLDialect, const QStringList& ARelationsMadeLater = {});
  // One line per parameter from the current row on (only inputs with AInputsOnly), the
  // names padded to AWidth, joined by "," and a line break.
  static QString ParameterLines(TIBCQuery& AQuery, int AWidth, bool AInputsOnly, int ASQLDialect,
                                const QStringList& ARelationsMadeLater = {});
  // A package header's source with each TYPE OF COLUMN of a relation of
  // ARelationsMadeLater replaced by the column's type.
  QString WithColumnTypes(TConnection& AConnection, const QString& AHeader, const QStringList& ARelationsMadeLater);
  // The source of a routine or body, read from AField, followed by the terminator.
  static QString TerminatedSource(const QString& ASource, const QString& ATerminator);
  void WriteRoutineSource(TConnection& AConnection, const TField& AField, const char* AFailure,
                          const TDBObjectList& ALists, TStrings& AStrings);
  void WritePrivileges(TConnection& AConnection, const QString& AObjectName, const QString& AObjectTypeText,
                       bool AGrant, TGrantees AGrantees, TStrings& AStrings);
  // The key condition of Statement, empty without a primary key.
  QString KeyCondition(TConnection& AConnection, const QString& AObjectName, TSQLStatementType AStatementType);
  // A statement of the data pump on one table, formatted with the table named.
  QString TableStatement(const QString& ASQL, const QString& ATableName) const;
  QString Template(const char* AName) const;
  QString TableTemplate(const char* AName, const QString& ATableName, int ASQLDialect) const;

  QString FColumnsSQL;
  // The texts of the routine queries as they are for databases without packages.
  std::map<const TIBCQuery*, QString> FRoutineSQL;
  bool FFormatSQL = false;
  bool FShowEmptyGrants = false;
};

// The application's SQL generator; null before it is made.
TSQLGeneratorDataModule* SQLGeneratorDataModule();

// The SQL expression of the declared type of the RDB$FIELDS row "f" whose character set
// row is "cs", as DDL writes it.
QString FieldTypeSQLText();

// What RESTART WITH takes to make a sequence's or an identity's current value AValue: on
// Firebird 3 RESTART WITH sets the current value, from Firebird 4 on it sets the next one;
// none where that next one lies beyond 64 bits.
std::optional<qint64> SequenceRestartWith(qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
// The same, refused with an Exception where there is none.
qint64 SequenceRestartValue(qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
// The statement that makes the sequence's current value AValue.
QString SequenceRestartSQL(const QString& AQuotedName, qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
// The options of an identity column that make it start and count as one stored with
// AStart and AIncrement: its start where it is not the 0 that Firebird 3 starts at
// (later versions start at 1 unless told), its step where it is not 1; empty for none.
QString IdentityOptions(qint64 AStart, qint64 AIncrement, int AServerMajorVersion);
// The line of a script that makes the current value of the sequence AValue: its restart
// statement with ";", or where none can, a comment that says why.
QString SequenceRestartLine(const QString& AQuotedName, qint64 AValue, qint64 AIncrement, int AServerMajorVersion);
// The same for the identity column AQuotedColumn of the table AQuotedTable.
QString IdentityRestartLine(const QString& AQuotedTable, const QString& AQuotedColumn, qint64 AValue, qint64 AIncrement,
                            int AServerMajorVersion);
