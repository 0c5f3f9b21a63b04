// The DDL of tables and their constraints.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Firebird.Error.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

// Place in FColumnsSQL where CreateTableObject puts the identity fields. Left in for an older
// client, it is an SQL comment and changes nothing.
const char IdentityMarker[] = "/*IDENTITY*/";

// What a column line needs of one row of the column query.
struct TTableColumn
{
  // Already quoted, so its length is the one that counts for the alignment.
  QString Name;
  // All that follows the name: type or domain, identity or default, NOT NULL and collation.
  QString Definition;
};

// Collected while the columns are read and used after the table's statement, where the current
// value of each identity column is compared with its start.
struct TIdentityColumn
{
  QString Name;
  // The name as stored, without quotes, by which the current value is looked up.
  QString Sequence;
  qint64 Start;
  qint64 Increment;
};

// Unlike the trimmed names, the text keeps its outer blanks; callers trim where it matters.
QString FieldText(const TIBCQuery& AQuery, const char* AName)
{
  return CatalogueText(AQuery.FieldByName(QLatin1String(AName)));
}

bool FieldIsNull(const TIBCQuery& AQuery, const char* AName)
{
  return AQuery.FieldByName(QLatin1String(AName)).IsNull();
}

// The default's expression: the stored source without its one leading DEFAULT keyword,
// whatever its case; the rest, string literals included, stays as stored.
QString DefaultExpression(const QString& ASource)
{
  // The lookahead keeps a longer word that merely begins with DEFAULT intact. "DEFAULT 'default
  // x'" gives "'default x'": the pattern is tied to the start of the text, so the word inside the
  // literal stays.
  static const QRegularExpression keyword(QStringLiteral("^\\s*DEFAULT(?![\\w$])\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
  return QString(ASource).remove(keyword).trimmed();
}

} // namespace

// Returns the options in parentheses with a leading blank, or nothing. Start 0 and increment 1
// give an empty text for server 3 but " (START WITH 0)" for server 4, where the start is written
// in every case. Start 100 and increment 10 give " (START WITH 100 INCREMENT BY 10)" for both.
QString IdentityOptions(qint64 AStart, qint64 AIncrement, int AServerMajorVersion)
{
  QStringList options;
  if (AStart != 0 || AServerMajorVersion >= 4)
    options << QStringLiteral("START WITH %1").arg(AStart);
  if (AIncrement != 1)
    options << QStringLiteral("INCREMENT BY %1").arg(AIncrement);
  return options.isEmpty() ? QString() : QStringLiteral(" (") + options.join(u' ') + u')';
}

// The result ends with a blank so that it can be put straight before PRIMARY KEY, UNIQUE or
// FOREIGN KEY. For a name given by the server it is empty, and the new database then picks its own
// name.
QString TSQLGeneratorDataModule::GetConstraintName(const QString& AName, int ASQLDialect)
{
  if (IsSystemConstraintName(AName))
    return QString();
  return QStringLiteral("CONSTRAINT ") + Quoted(AName, ASQLDialect) + u' ';
}

// INTEG_ followed by a number is how Firebird names constraints that were declared without a name.
// The comparison ignores case.
bool TSQLGeneratorDataModule::IsSystemConstraintName(const QString& AName)
{
  const QString name = AName.toUpper();
  return name.startsWith(QLatin1String("INTEG_")) || name.startsWith(QLatin1String("RDB$"));
}

// Writes the table with its ordinary columns, primary key and unique constraints, then separate
// statements for computed columns, identity values and, on request, foreign keys and checks. With
// FFormatSQL the whole of AStrings is formatted at the end, including lines the caller had put
// there before.
void TSQLGeneratorDataModule::CreateTableObject(TConnection& AConnection, const QString& AObjectName,
                                                bool AWithForeignKeys, bool AWithChecks, TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  const int dialect = AConnection.SQLDialect();
  const QString table = Quoted(AObjectName, dialect);
  // The list structure points to these two, so column names added further down reach the formatter
  // as well. They stay empty unless FFormatSQL is set.
  QStringList tableList, columnList;
  if (FFormatSQL)
    tableList << AObjectName;
  TDBObjectList lists;
  lists.TableList = &tableList;
  lists.ColumnList = &columnList;

  // The text is built from the unchanged template each time, because the connection may differ
  // from the last one. The identity fields exist in the catalogue from Firebird 3 on; an older
  // server would reject a query that names them. The parameter is set after the SQL is in place.
  QueryColumns.SetSQL(AConnection.IsClientFB3OrGreater()
                        ? QString(FColumnsSQL).replace(FColumnsSQL.indexOf(QLatin1String(IdentityMarker)),
                                                       int(qstrlen(IdentityMarker)),
                                                       QLatin1String(", r.rdb$identity_type AS field_indentity_type, "
                                                                     "r.rdb$generator_name AS field_identity_sequence, "
                                                                     "(SELECT g.rdb$initial_value FROM rdb$generators g "
                                                                     "WHERE g.rdb$generator_name = r.rdb$generator_name) "
                                                                     "AS field_identity_start, "
                                                                     "(SELECT g.rdb$generator_increment FROM rdb$generators g "
                                                                     "WHERE g.rdb$generator_name = r.rdb$generator_name) "
                                                                     "AS field_identity_increment"))
                        : FColumnsSQL);
  QueryColumns.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  std::vector<TTableColumn> columns;
  std::vector<TIdentityColumn> identities;
  int relationType = 0;
  // Asked of the server only for a table with an identity column.
  std::optional<int> major;
  const auto serverMajor = [&] {
    // The first answer is kept, so several identity columns cost one request.
    if (!major)
      major = ServerMajorVersion(AConnection);
    return *major;
  };
  {
    // The block ends the life of the opened query before the other queries run; what is needed
    // later has been copied into columns and identities.
    const TOpenedQuery opened(QueryColumns, AConnection);
    // A table dropped since it was listed.
    if (QueryColumns.Eof())
      return;
    // A property of the table, so the first row is enough. The values 4 and 5 mark global
    // temporary tables.
    relationType = QueryColumns.FieldByName(QStringLiteral("RELATION_TYPE")).AsInteger();
    // Null when the query was built without the identity fields, which is why the pointer is
    // tested before each column's value.
    const TField* identity = QueryColumns.FindField(QStringLiteral("FIELD_INDENTITY_TYPE"));
    for (; !QueryColumns.Eof(); QueryColumns.Next())
    {
      // Computed columns are added after the table by ALTER TABLE statements.
      if (!FieldIsNull(QueryColumns, "FIELD_COMPUTED"))
        continue;
      const QString name = StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_NAME")));
      if (FFormatSQL)
        columnList << name;
      QString definition = FieldText(QueryColumns, "FIELD_TYPE").trimmed();
      const bool domain = !FieldIsNull(QueryColumns, "FIELD_DOMAIN");
      // An identity column is written with its plain type even if it has a domain, and without a
      // default, since its values come from the sequence.
      if (identity && !identity->IsNull())
      {
        const qint64 start = QueryColumns.FieldByName(QStringLiteral("FIELD_IDENTITY_START")).AsLargeInt();
        const qint64 increment = QueryColumns.FieldByName(QStringLiteral("FIELD_IDENTITY_INCREMENT")).AsLargeInt();
        // 0 stands for GENERATED ALWAYS and 1 for GENERATED BY DEFAULT. For another value no
        // clause is written.
        if (identity->AsInteger() == 0 || identity->AsInteger() == 1)
        {
          definition += identity->AsInteger() == 0 ? QLatin1String(" GENERATED ALWAYS AS IDENTITY")
                                                   : QLatin1String(" GENERATED BY DEFAULT AS IDENTITY");
          // Where it starts is kept apart from where it has counted to.
          definition += IdentityOptions(start, increment, serverMajor());
        }
        identities.push_back({Quoted(name, dialect), StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_IDENTITY_SEQUENCE"))),
                              start, increment});
      }
      else
      {
        // The domain's name replaces the type, so segment size and character set are written only
        // for a column without a domain.
        if (domain)
          definition = Quoted(StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_DOMAIN"))), dialect);
        else
        {
          definition += SegmentSize(QueryColumns);
          if (!FieldIsNull(QueryColumns, "FIELD_CHARACTER_SET"))
            definition += QStringLiteral(" CHARACTER SET ") +
                          Quoted(StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_CHARACTER_SET"))), dialect);
        }
        // The keyword is taken off and put back, so that it appears exactly once. This applies to
        // domain columns as well, whose own default overrides the domain's.
        const QString defaultValue = DefaultExpression(FieldText(QueryColumns, "FIELD_DEFAULT_VALUE"));
        if (!defaultValue.isEmpty())
          definition += QStringLiteral(" DEFAULT ") + defaultValue;
      }
      if (FieldText(QueryColumns, "FIELD_NOT_NULL_CONSTRAINT") == QLatin1String("NOT NULL"))
        definition += QLatin1String(" NOT NULL");
      // Without a domain, a collation named like the character set is that set's default and is
      // left out: UTF8 with collation UTF8 adds nothing, UTF8 with UNICODE_CI adds COLLATE
      // UNICODE_CI.
      const QString collation = StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_COLLATION")));
      // The query names a domain column's collation only where the column overrides the
      // domain's, even with the character set's own.
      if (!collation.isEmpty() &&
          (domain || collation != StoredName(QueryColumns.FieldByName(QStringLiteral("FIELD_CHARSET")))))
        definition += QStringLiteral(" COLLATE ") + Quoted(collation, dialect);
      columns.push_back({Quoted(name, dialect), definition});
    }
  }

  AStrings.Add((relationType == 4 || relationType == 5 ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ")
                                                        : QStringLiteral("CREATE TABLE ")) +
               table);
  AStrings.Add(QStringLiteral("("));
  qsizetype width = 0;
  for (const TTableColumn& column : columns)
    width = std::max(width, column.Name.size());
  // Columns and key constraints go into one list and are joined with commas at the end, so no step
  // has to know whether another entry follows.
  QStringList block;
  for (const TTableColumn& column : columns)
    block << QStringLiteral("  ") + column.Name.leftJustified(width) + u' ' + column.Definition;

  QueryPrimaryKey.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryPrimaryKey, AConnection);
    if (!QueryPrimaryKey.Eof())
    {
      // Read from the first row, before the loop below moves the query to its end.
      const QString name = StoredName(QueryPrimaryKey.FieldByName(QStringLiteral("PK_NAME")));
      QStringList keyColumns;
      for (; !QueryPrimaryKey.Eof(); QueryPrimaryKey.Next())
        keyColumns << Quoted(StoredName(QueryPrimaryKey.FieldByName(QStringLiteral("TABLE_COLUMN"))), dialect);
      block << QStringLiteral("  ") + GetConstraintName(name, dialect) + QStringLiteral("PRIMARY KEY (") +
                 keyColumns.join(QStringLiteral(", ")) + u')';
    }
  }
  QueryUniques.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryUniques, AConnection);
    // The inner loop gathers the rows of one constraint and stops at the first row of the next, so
    // the rows of a constraint must follow each other. Rows U1 A, U1 B, U2 C give UNIQUE (A, B)
    // and UNIQUE (C).
    while (!QueryUniques.Eof())
    {
      const QString name = StoredName(QueryUniques.FieldByName(QStringLiteral("UNIQUE_NAME")));
      QStringList keyColumns;
      for (; !QueryUniques.Eof() && StoredName(QueryUniques.FieldByName(QStringLiteral("UNIQUE_NAME"))) == name;
           QueryUniques.Next())
        keyColumns << Quoted(StoredName(QueryUniques.FieldByName(QStringLiteral("TABLE_COLUMN"))), dialect);
      block << QStringLiteral("  ") + GetConstraintName(name, dialect) + QStringLiteral("UNIQUE (") +
                 keyColumns.join(QStringLiteral(", ")) + u')';
    }
  }
  AddLines(block.join(QStringLiteral(",\r\n")), AStrings);
  // For a temporary table the statement goes on after the parenthesis, so the semicolon moves to
  // the ON COMMIT clause.
  if (relationType == 4 || relationType == 5)
  {
    AStrings.Add(QStringLiteral(")"));
    AStrings.Add(relationType == 4 ? QStringLiteral("ON COMMIT PRESERVE ROWS;") : QStringLiteral("ON COMMIT DELETE ROWS;"));
  }
  else
    AStrings.Add(QStringLiteral(");"));

  QueryComputedColumns.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryComputedColumns, AConnection);
    for (; !QueryComputedColumns.Eof(); QueryComputedColumns.Next())
    {
      const QString column = Quoted(StoredName(QueryComputedColumns.FieldByName(QStringLiteral("FIELD_NAME"))), dialect);
      AStrings.Add(Formatted(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column +
                               QStringLiteral(" COMPUTED BY ") +
                               Terminated(FieldText(QueryComputedColumns, "FIELD_COMPUTED")),
                             lists));
      // An added column comes last: one that stood among the others goes back to its place.
      const int place = QueryComputedColumns.FieldByName(QStringLiteral("FIELD_PLACE")).AsInteger();
      // Place 2 of 5 gets POSITION 2, place 5 of 5 is already right. Each move counts on the
      // columns before it being in place, so the rows have to come in order of their position.
      if (place < QueryComputedColumns.FieldByName(QStringLiteral("FIELD_COUNT")).AsInteger())
        AStrings.Add(Formatted(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + column +
                                 QStringLiteral(" POSITION ") + QString::number(place) + u';',
                               lists));
    }
  }
  // A column made from this text stands where its start puts it: one that stands
  // elsewhere, 0 included, goes on from where the table's stands, as a sequence's text
  // restarts it at its value.
  if (OptionsContainer()->SourceCreateSequenceAlterValue() && !identities.empty())
  {
    for (const TIdentityColumn& column : identities)
    {
      qint64 value = 0;
      try
      {
        value = SequenceValue(AConnection, column.Sequence);
      }
      catch (const EIBCError& e)
      {
        // The value needs the USAGE right on the column's sequence, the rest of the
        // table's text does not: without it, the text says what it leaves out.
        if (e.ErrorCode() != isc_no_priv)
          throw;
        // The server's message can span several lines. It is reduced to a single one, as anything
        // after a line break would no longer belong to the comment.
        AStrings.Add(QStringLiteral("-- The value of column %1 could not be read: %2").arg(column.Name, e.Message().simplified()));
        continue;
      }
      // RESTART WITH gives what START WITH gives: the value of a column made anew.
      if (const std::optional<qint64> restart = SequenceRestartWith(value, column.Increment, serverMajor());
          !restart || *restart != column.Start)
        AStrings.Add(Formatted(IdentityRestartLine(table, column.Name, value, column.Increment, serverMajor()), lists));
    }
  }
  // Foreign keys and checks are separate ALTER TABLE statements, so a caller can leave them out
  // here and write them once all tables exist.
  if (AWithForeignKeys)
    CreateForeignKeys(AConnection, AObjectName, AStrings);
  if (AWithChecks)
    CreateChecks(AConnection, AObjectName, AStrings);
  if (FFormatSQL)
  {
    // The text is taken before the list is cleared, then added again line by line.
    const QString text = Formatted(AStrings.Text(), lists);
    AStrings.Clear();
    AddLines(text, AStrings);
  }
}

// Writes one ALTER TABLE statement for each foreign key of the table and returns whether there was
// any.
bool TSQLGeneratorDataModule::CreateForeignKeys(TConnection& AConnection, const QString& AObjectName,
                                                TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QStringList tableList{AObjectName}, columnList;
  TDBObjectList lists;
  lists.TableList = &tableList;
  lists.ColumnList = &columnList;
  QueryForeignKeys.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryForeignKeys, AConnection);
  const bool found = !QueryForeignKeys.Eof();
  // There is no Next in this loop: ForeignKeyStatement moves the query past the rows of the key it
  // writes. It takes at least one row, because the name passed to it comes from the current row.
  while (!QueryForeignKeys.Eof())
  {
    const QString name = StoredName(QueryForeignKeys.FieldByName(QStringLiteral("FK_NAME")));
    // The statement is built before it is formatted, since building it also adds the names it uses
    // to the two lists.
    const QString statement =
      ForeignKeyStatement(QueryForeignKeys, AObjectName, name, AConnection.SQLDialect(), &tableList, &columnList);
    AStrings.Add(Formatted(statement, lists));
  }
  return found;
}

// Builds the statement for the key at the current row and leaves the query on the first row after
// it. The query must stand on a row when this is called. Both lists may be null when the caller
// does not format.
QString TSQLGeneratorDataModule::ForeignKeyStatement(TIBCQuery& AQuery, const QString& ATable, const QString& AName,
                                                     int ASQLDialect, QStringList* ATables, QStringList* AColumns)
{
  // Keeps each name once, though a parent table or a column can occur in several keys.
  const auto addName = [](QStringList* AList, const QString& AValue) {
    if (AList && !AList->contains(AValue))
      *AList << AValue;
  };
  QString rules;
  for (const char* rule : {"UPDATE", "DELETE"})
  {
    const QString value = FieldText(AQuery, (QByteArray(rule) + "_RULE").constData()).trimmed();
    // RESTRICT is what the catalogue holds when no rule was given, so it is left out; CASCADE in
    // DELETE_RULE gives " ON DELETE CASCADE".
    if (!value.isEmpty() && value != QLatin1String("RESTRICT"))
      rules += QStringLiteral(" ON ") + QLatin1String(rule) + u' ' + value;
  }
  // Like the rules above, this is read before the loop, which leaves the key's rows behind.
  const QString parent = StoredName(AQuery.FieldByName(QStringLiteral("PARENT_TABLE")));
  addName(ATables, parent);
  QStringList children, parents;
  // The rows of one key follow each other; a query of one constraint has only its own.
  const TField* key = AQuery.FindField(QStringLiteral("FK_NAME"));
  // The field is read anew for each row, so the loop ends where the next key begins. If the query
  // has no FK_NAME field, all its rows belong to the key.
  for (; !AQuery.Eof() && (!key || StoredName(*key) == AName); AQuery.Next())
  {
    const QString child = StoredName(AQuery.FieldByName(QStringLiteral("CHILD_COLUMN")));
    const QString parentColumn = StoredName(AQuery.FieldByName(QStringLiteral("PARENT_COLUMN")));
    addName(AColumns, child);
    addName(AColumns, parentColumn);
    // Both lists grow together, so the columns pair up by position: A with X and B with Y give (A,
    // B) REFERENCES parent (X, Y).
    children << Quoted(child, ASQLDialect);
    parents << Quoted(parentColumn, ASQLDialect);
  }
  return QStringLiteral("ALTER TABLE ") + Quoted(ATable, ASQLDialect) + QStringLiteral(" ADD ") +
         GetConstraintName(AName, ASQLDialect) + QStringLiteral("FOREIGN KEY (") + children.join(QStringLiteral(", ")) +
         QStringLiteral(") REFERENCES ") + Quoted(parent, ASQLDialect) + QStringLiteral(" (") + parents.join(QStringLiteral(", ")) + u')' + rules + u';';
}

// Writes one statement for each check constraint, followed by an empty line, and returns whether
// there was any. If AItems is given, it receives the names as stored, server-given ones included.
bool TSQLGeneratorDataModule::CreateChecks(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings,
                                           TStrings* AItems)
{
  const TStringsUpdate update(AStrings);
  QStringList tableList{AObjectName};
  TDBObjectList lists;
  lists.TableList = &tableList;
  QueryChecks.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryChecks, AConnection);
  const bool found = !QueryChecks.Eof();
  for (; !QueryChecks.Eof(); QueryChecks.Next())
  {
    const QString name = StoredName(QueryChecks.FieldByName(QStringLiteral("CONSTRAINT_NAME")));
    AddLines(Formatted(CheckStatement(AObjectName, name, FieldText(QueryChecks, "TRIGGER_SOURCE"), AConnection.SQLDialect()),
                       lists),
             AStrings);
    AStrings.Add(QString());
    if (AItems)
      AItems->Add(name);
  }
  return found;
}

// The source has to begin with the word CHECK, because none is added here. For a server-given name
// the CONSTRAINT part is missing and ADD is followed directly by the source.
QString TSQLGeneratorDataModule::CheckStatement(const QString& ATable, const QString& AName, const QString& ASource,
                                                int ASQLDialect)
{
  const QString name = GetConstraintName(AName, ASQLDialect).trimmed();
  return QStringLiteral("ALTER TABLE ") + Quoted(ATable, ASQLDialect) + QStringLiteral("\r\n  ADD ") +
         (name.isEmpty() ? QString() : name + u' ') + Terminated(ASource.trimmed());
}

// Only the constraint's name is known, not its kind, so four queries are tried in turn: primary
// key, foreign key, check, unique. The first that returns a row decides, and if none does, nothing
// is written.
void TSQLGeneratorDataModule::CreateConstraintObject(TConnection& AConnection, const QString& AObjectName,
                                                     TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  const int dialect = AConnection.SQLDialect();
  // Runs the query to its end, so anything else needed from its rows must be read before.
  const auto segments = [&](TIBCQuery& AQuery) {
    QStringList columns;
    for (; !AQuery.Eof(); AQuery.Next())
      columns << Quoted(StoredName(AQuery.FieldByName(QStringLiteral("TABLE_COLUMN"))), dialect);
    return columns.join(QStringLiteral(", "));
  };
  const auto tableOf = [](TIBCQuery& AQuery) {
    return StoredName(AQuery.FieldByName(QStringLiteral("TABLE_NAME")));
  };
  const QString nameClause = GetConstraintName(AObjectName, dialect).trimmed();
  const QString named = nameClause.isEmpty() ? QString() : nameClause + u' ';

  QueryConstraintPrimaryKey.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryConstraintPrimaryKey, AConnection);
    if (!QueryConstraintPrimaryKey.Eof())
    {
      // Fetched in a statement of its own, before segments moves the query past the last row.
      const QString table = tableOf(QueryConstraintPrimaryKey);
      AStrings.Add(QStringLiteral("ALTER TABLE ") + Quoted(table, dialect) + QStringLiteral(" ADD PRIMARY KEY (") +
                   segments(QueryConstraintPrimaryKey) + QStringLiteral(");"));
      return;
    }
  }
  QueryConstraintForeignKey.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryConstraintForeignKey, AConnection);
    if (!QueryConstraintForeignKey.Eof())
    {
      // Also has to be read first, because ForeignKeyStatement consumes the rows. The statement is
      // added unformatted, so no name lists are passed.
      const QString table = tableOf(QueryConstraintForeignKey);
      AStrings.Add(ForeignKeyStatement(QueryConstraintForeignKey, table, AObjectName, dialect, nullptr, nullptr));
      return;
    }
  }
  QueryConstraintCheck.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  {
    const TOpenedQuery opened(QueryConstraintCheck, AConnection);
    if (!QueryConstraintCheck.Eof())
    {
      // The statement contains a line break after the table's name, and the source may bring more,
      // so it is added through AddLines.
      AddLines(CheckStatement(tableOf(QueryConstraintCheck), AObjectName,
                              FieldText(QueryConstraintCheck, "TRIGGER_SOURCE"), dialect),
               AStrings);
      return;
    }
  }
  QueryConstraintUnique.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  // The last kind to be tried, so this query may stay open until the method returns.
  const TOpenedQuery opened(QueryConstraintUnique, AConnection);
  if (!QueryConstraintUnique.Eof())
  {
    const QString table = tableOf(QueryConstraintUnique);
    AStrings.Add(QStringLiteral("ALTER TABLE ") + Quoted(table, dialect) + QStringLiteral(" ADD ") + named +
                 QStringLiteral("UNIQUE (") + segments(QueryConstraintUnique) + QStringLiteral(");"));
  }
}
