// Data statements of one table, the statements of the data pump, and the statistics
// statements.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "common/Reredure.Options.Container.h"
#include "controls/Reredure.Dialog.DoubleProgress.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Params.h"
#include "platform/Gauge.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <algorithm>

namespace {

// Builds script text around one table: parameterised SELECT, INSERT, UPDATE and DELETE statements,
// statements that drop its constraints, INSERT statements holding its rows, and index statistics
// statements. The catalogue is read through query members of the data module: a method sets the
// OBJECT_NAME parameter, opens the query with a TOpenedQuery guard for the length of a block, and
// walks it to Eof. The text is either returned or added to the caller's TStrings. Statements that
// name a table to the formatter pass through TableStatement, which leaves them alone while
// FFormatSQL is off.
const char LineBreak[] = "\r\n";

// The rows between two advances of the row gauge.
constexpr int GaugeStep = 1000;

// The entries of a column list, each on a line of its own, all but the last followed by
// a comma and a blank.
QString ColumnLines(const QStringList& AEntries)
{
  // The entries A and B give "  A, ", a break, "  B" and a break. The last line ends in a break
  // too, so callers put the next keyword straight after the result. An empty list gives an empty
  // text.
  QString text;
  for (qsizetype i = 0; i < AEntries.size(); ++i)
    text += QLatin1String("  ") + AEntries[i] + (i + 1 < AEntries.size() ? QLatin1String(", ") : QLatin1String()) +
            QLatin1String(LineBreak);
  return text;
}

// The parameter place of a name: bare when it is a run of the characters that the data
// layer reads as one name, else quoted, so that a name with a blank stays one parameter.
// A colon before a digit is no parameter to the data layer.
QString ParameterPlace(const QString& AName)
{
  // The empty test comes first because front() needs at least one character. The name A1 gives
  // :A1, while 1A and MY COL take the quoted form.
  if (!AName.isEmpty() && !AName.front().isDigit() && std::all_of(AName.begin(), AName.end(), IsIdentifierChar))
    return u':' + AName;
  return u':' + SQLDelimitedIdentifier(AName);
}

} // namespace

// One pass over the columns fills three parallel lists, and the statement type then picks the ones
// it needs. The WHERE part comes from KeyCondition; without key columns it is empty and the text
// has no WHERE clause.
QString TSQLGeneratorDataModule::Statement(TConnection& AConnection, const QString& AObjectName,
                                           TSQLStatementType AStatementType)
{
  const int dialect = AConnection.SQLDialect();
  QStringList columns, values, assignments;
  {
    // The parameter has to be set before the guard opens the query. The surrounding block ends the
    // guard's life before KeyCondition opens a query of its own.
    QueryColumns.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
    const TOpenedQuery opened(QueryColumns, AConnection);
    for (; !QueryColumns.Eof(); QueryColumns.Next())
    {
      const QString name = StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_NAME")));
      const bool computed = !QueryColumns.FieldByName(QStringLiteral("FIELD_COMPUTED")).IsNull();
      // A computed column can be read but not assigned, so the server would refuse an INSERT or
      // UPDATE that names it. Only SELECT keeps it.
      if (computed && AStatementType != sstSelect)
        continue;
      columns << Quoted(name, dialect);
      values << u':' + MainDataModule()->AddDoubleQuatationMarks(name, false, true);
      assignments << Quoted(name, dialect) + QStringLiteral(" = ") + ParameterPlace(name);
    }
  }
  const QString condition = KeyCondition(AConnection, AObjectName, AStatementType);
  const QString table = Quoted(AObjectName, dialect);
  switch (AStatementType)
  {
  // With names left bare, a table T of columns A and B and key A gives the lines "SELECT", "  A,
  // ", "  B", " FROM T" and " WHERE A = :A".
  case sstSelect:
    return QLatin1String("SELECT") + QLatin1String(LineBreak) + ColumnLines(columns) + QLatin1String(" FROM ") + table +
           (condition.isEmpty() ? QString() : QLatin1String(LineBreak) + QLatin1String(" WHERE ") + condition);
  case sstInsert:
    return QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + QLatin1String(LineBreak) + ColumnLines(columns) +
           u')' + QLatin1String(LineBreak) + QLatin1String("VALUES (") + QLatin1String(LineBreak) + ColumnLines(values) +
           u')';
  // The assignments already end in a line break, so WHERE follows without one. The DELETE case has
  // no such list and adds the break itself.
  case sstUpdate:
    return QLatin1String("UPDATE ") + table + QLatin1String(" SET") + QLatin1String(LineBreak) +
           ColumnLines(assignments) + (condition.isEmpty() ? QString() : QLatin1String(" WHERE ") + condition);
  case sstDelete:
    return QLatin1String("DELETE FROM ") + table +
           (condition.isEmpty() ? QString() : QLatin1String(LineBreak) + QLatin1String("      WHERE ") + condition);
  }
  // Reached only by a statement type outside the four cases, which yields an empty text.
  return QString();
}

// Pairs each primary key column with a parameter and joins the pairs with AND, in the order in
// which the query returns them.
QString TSQLGeneratorDataModule::KeyCondition(TConnection& AConnection, const QString& AObjectName,
                                              TSQLStatementType AStatementType)
{
  // An UPDATE already uses the plain parameter name for the new value in its SET list. The OLD_
  // prefix gives the key's previous value a parameter of its own, so a key can change: the column
  // ID is compared with :OLD_ID there, but with :ID in a SELECT.
  const bool old = AStatementType == sstUpdate || AStatementType == sstDelete;
  // The blanks make AND end in the same column as the WHERE above it: 3 blanks and AND fill 6
  // characters like " WHERE", and 8 blanks and AND fill 11 like the indented WHERE of the DELETE.
  const QString separator = QLatin1String(LineBreak) +
                            QString(AStatementType == sstDelete ? 8 : 3, u' ') + QLatin1String("AND ");
  QueryPrimaryKey.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryPrimaryKey, AConnection);
  QStringList conditions;
  for (; !QueryPrimaryKey.Eof(); QueryPrimaryKey.Next())
  {
    const QString name = StoredName(QueryPrimaryKey.FieldByName(QStringLiteral("TABLE_COLUMN")));
    conditions << Quoted(name, AConnection.SQLDialect()) + QStringLiteral(" = ") +
                    ParameterPlace((old ? QStringLiteral("OLD_") : QString()) + name.toUpper());
  }
  // Joining an empty list gives an empty text, which Statement takes as the sign to leave WHERE
  // out.
  return conditions.join(separator);
}

// The statement has no condition, so running it empties the whole table.
void TSQLGeneratorDataModule::DeleteFrom(TConnection& AConnection, const QString& ATableName, TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  AStrings.Add(
    TableStatement(QStringLiteral("DELETE FROM ") + Quoted(ATableName, AConnection.SQLDialect()) + u';', ATableName));
}

// AObjectName is the constraint and ATableName the table that holds it. Only the table is handed
// to the formatter as a known table name.
void TSQLGeneratorDataModule::DropForeignKey(TConnection& AConnection, const QString& AObjectName,
                                             const QString& ATableName, TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  const int dialect = AConnection.SQLDialect();
  AStrings.Add(TableStatement(QStringLiteral("ALTER TABLE ") + Quoted(ATableName, dialect) +
                                QStringLiteral(" DROP CONSTRAINT ") + Quoted(AObjectName, dialect) + u';',
                              ATableName));
}

// Writes one ALTER TABLE for each check with a name of its own, and a single block for all the
// system-named ones together. The result tells whether the table has checks at all, of either
// kind.
bool TSQLGeneratorDataModule::DropChecks(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings,
                                         TStrings* AItems)
{
  const TStringsUpdate update(AStrings);
  QueryChecks.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryChecks, AConnection);
  // Taken before the loop, because afterwards the query stands at Eof in every case.
  const bool found = !QueryChecks.Eof();
  const int dialect = AConnection.SQLDialect();
  bool systemNamed = false;
  for (; !QueryChecks.Eof(); QueryChecks.Next())
  {
    const QString name = StoredName(QueryChecks.FieldByName(QStringLiteral("CONSTRAINT_NAME")));
    const QString check = Quoted(name, dialect);
    // The server makes up such a name when the constraint is created, so the same check can bear
    // another name in another database. It is therefore only noted here, and looked up when the
    // script runs.
    if (IsSystemConstraintName(name))
      systemNamed = true;
    else
      AStrings.Add(TableStatement(
        QStringLiteral("ALTER TABLE ") + Quoted(AObjectName, dialect) + QStringLiteral(" DROP CONSTRAINT ") + check + u';',
        AObjectName));
    // The list is optional. It receives the quoted name of every check, system-named ones
    // included.
    if (AItems)
      AItems->Add(check);
  }
  // Written once after the loop, since the block finds all system-named checks of the table by
  // itself.
  if (systemNamed)
    DropSystemNamedConstraints(AObjectName, QStringLiteral("CHECK"), dialect, AStrings);
  return found;
}

void TSQLGeneratorDataModule::DropSystemNamedConstraints(const QString& ATableName, const QString& AConstraintType,
                                                         int ASQLDialect, TStrings& AStrings)
{
  // The name test is the one that leaves such names out of the text. The names the
  // system makes up stand bare, which is all that dialect 1 can read.
  const TStringsUpdate update(AStrings);
  // This piece continues a string literal of the EXECUTE STATEMENT line: its first apostrophe
  // closes the literal and the name is concatenated. In dialect 3 the name INTEG_5 becomes
  // "INTEG_5" in the executed statement. TRIM takes off the padding of the catalogue name.
  const QString constraint = ASQLDialect == 1 ? QStringLiteral("' || TRIM(:CONSTRAINT_NAME);")
                                              : QStringLiteral("\"' || REPLACE(TRIM(:CONSTRAINT_NAME), '\"', '\"\"') || '\"';");
  // SET TERM makes ^ the terminator, so that the semicolons inside the block do not end it early,
  // and the last line restores the semicolon. In the executed ALTER TABLE the table name is quoted
  // twice over: first as an identifier, then as text inside the literal around it.
  for (const QString& line :
       {QStringLiteral("SET TERM ^ ;"), QStringLiteral("EXECUTE BLOCK"), QStringLiteral("AS"),
        QStringLiteral("  DECLARE CONSTRAINT_NAME TYPE OF COLUMN RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME;"),
        QStringLiteral("BEGIN"), QStringLiteral("  FOR SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS"),
        QStringLiteral("      WHERE RDB$RELATION_NAME = '") + QuotedText(ATableName) +
          QStringLiteral("' AND RDB$CONSTRAINT_TYPE = '") + AConstraintType + u'\'',
        QStringLiteral("        AND (UPPER(RDB$CONSTRAINT_NAME) STARTING WITH 'INTEG_' OR "
                       "UPPER(RDB$CONSTRAINT_NAME) STARTING WITH 'RDB$')"),
        QStringLiteral("      INTO :CONSTRAINT_NAME DO"),
        QStringLiteral("    EXECUTE STATEMENT 'ALTER TABLE ") + QuotedText(Quoted(ATableName, ASQLDialect)) +
          QStringLiteral(" DROP CONSTRAINT ") + constraint,
        QStringLiteral("END^"), QStringLiteral("SET TERM ; ^")})
    AStrings.Add(line);
}

QString TSQLGeneratorDataModule::TableStatement(const QString& ASQL, const QString& ATableName) const
{
  if (!FFormatSQL)
    return ASQL;
  const QStringList tables{ATableName};
  TDBObjectList lists;
  // The list holds only a pointer to the local tables, which is enough because Formatted returns
  // before they go out of scope.
  lists.TableList = &tables;
  return Formatted(ASQL, lists);
}

// Returns false only for an empty table. A cancelled run returns true, and the rows written so far
// stay in AStrings.
bool TSQLGeneratorDataModule::CreateTableInsert(TConnection& AConnection, const QString& ATableName, TStrings& AStrings,
                                                TDoubleProgressDialog* AProgressDialog)
{
  const TStringsUpdate update(AStrings);
  // The rows are read on the connection, and the script is for a database of its dialect.
  const int dialect = AConnection.SQLDialect();
  const auto quoted = [dialect](const QString& AName) { return MainDataModule()->QuotedName(AName, dialect); };
  const QString table = quoted(ATableName);
  QStringList names;
  {
    QueryDataPumpColumns.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(ATableName);
    const TOpenedQuery opened(QueryDataPumpColumns, AConnection);
    for (; !QueryDataPumpColumns.Eof(); QueryDataPumpColumns.Next())
      names << quoted(StoredName(QueryDataPumpColumns.FieldByName(QStringLiteral("NAME"))));
  }
  int recordCount = 0;
  {
    TIBCQuery count(&AConnection);
    count.SetReadOnly(true);
    count.SetUniDirectional(true);
    // The count serves only as the gauge's maximum. The loop over the rows ends at Eof, whatever
    // this number says.
    count.SetSQL(QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM ") + table);
    count.Open();
    recordCount = count.FieldByName(QStringLiteral("RECORDCOUNT")).AsInteger();
  }
  TIBCQuery rows(&AConnection);
  rows.SetReadOnly(true);
  rows.SetUniDirectional(true);
  rows.SetFetchRows(1000);
  rows.SetSQL(QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + table);
  // If the SELECT with the listed columns cannot be opened, all columns are asked for instead. An
  // exception from this second attempt goes to the caller.
  try
  {
    rows.Open();
  }
  catch (const Exception&)
  {
    rows.SetSQL(QStringLiteral("SELECT * FROM ") + table);
    rows.Open();
  }
  if (rows.Eof())
  {
    AStrings.Add(QStringLiteral("-- TABLE ") + ATableName + QStringLiteral(" IS EMPTY"));
    return false;
  }
  if (AProgressDialog)
  {
    AProgressDialog->SetProgress2Message(QStringLiteral("Generating table \"%1\" data...").arg(ATableName));
    AProgressDialog->Gauge2->SetProgress(0);
    AProgressDialog->Gauge2->SetMaxValue(recordCount);
  }
  QStringList fieldNames;
  // The names come from the opened result and not from the list above, so they match the values in
  // number and order after either SELECT.
  for (int i = 0; i < rows.FieldCount(); ++i)
    fieldNames << quoted(rows.Fields(i).FieldName());
  const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + fieldNames.join(QLatin1String(", ")) +
                       QStringLiteral(") VALUES (");
  const TOptionsContainer& options = *OptionsContainer();
  // A frequency below 1, from a hand-edited settings file, writes no commits.
  const int commitFrequency = options.DataPumpCommitFrequency() ? options.DataPumpCommitFrequencyValue() : 0;
  const bool blobs = !options.DataPumpIgnoreBLOBs();
  // The field pointers are collected once for all rows, and rows has to stay open while they are
  // used.
  std::vector<const TField*> fields;
  for (int i = 0; i < rows.FieldCount(); ++i)
    fields.push_back(&rows.Fields(i));
  // Each row is written into one buffer that keeps its room, its values straight into
  // it, and the list gets a copy of just its length: growing a fresh string per row
  // made the allocator the main cost.
  QString statement;
  for (int counter = 1; !rows.Eof();)
  {
    // Asked before each row, so a cancelled script ends after a complete statement.
    if (AProgressDialog && AProgressDialog->Cancelled())
      return true;
    statement.resize(0);
    statement += head;
    for (size_t i = 0; i < fields.size(); ++i)
    {
      if (i > 0)
        statement += QLatin1String(", ");
      AppendSQLFieldLiteral(statement, *fields[i], rows.ExactValue(int(i)), blobs);
    }
    statement += QLatin1String(");");
    // The constructor with a pointer and a length makes a real copy. Passing the buffer itself
    // would share its data, and the next change to it would then allocate anew.
    AStrings.Add(TableStatement(QString(statement.constData(), statement.size()), ATableName));
    // The counter starts at 1 and is the number of the row just written. A frequency of 500 puts a
    // COMMIT after rows 500, 1000 and so on.
    if (commitFrequency > 0 && counter % commitFrequency == 0)
    {
      AStrings.Add(QString());
      AStrings.Add(QStringLiteral("COMMIT;"));
      AStrings.Add(QString());
    }
    rows.Next();
    ++counter;
    if (AProgressDialog && counter % GaugeStep == 0)
      AProgressDialog->Gauge2AddProgress(GaugeStep);
  }
  return true;
}

// Writes one value as a literal under the same BLOB option that CreateTableInsert follows.
QString TSQLGeneratorDataModule::FieldValueToSQL(const TField& AField)
{
  return SQLFieldLiteral(AField, !OptionsContainer()->DataPumpIgnoreBLOBs());
}

QString TSQLGeneratorDataModule::SetStatisticsIndex(const QString& AName, int ASQLDialect)
{
  return QStringLiteral("SET STATISTICS INDEX ") + Quoted(AName, ASQLDialect) + u';';
}

// Returns one block as a single text, to be run as one statement. The server itself walks
// RDB$INDICES, so no index names are read beforehand.
QString TSQLGeneratorDataModule::RecalculateStatisticsForAllIndexes()
{
  // The name goes between double quotes with its own double quotes doubled, so that
  // every name works, whatever letters it holds.
  return QStringList{QStringLiteral("EXECUTE BLOCK"), QStringLiteral("AS"),
                     QStringLiteral("  DECLARE INDEX_NAME VARCHAR(31);"), QStringLiteral("BEGIN"),
                     QStringLiteral("  FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES INTO :INDEX_NAME DO"),
                     QStringLiteral("    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || '\"' || "
                                    "REPLACE(:INDEX_NAME, '\"', '\"\"') || '\"' || ';';"),
                     QStringLiteral("END;")}
    .join(QLatin1String(LineBreak));
}
