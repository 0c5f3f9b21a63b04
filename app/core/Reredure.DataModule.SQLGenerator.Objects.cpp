// The DDL of domains, sequences, exceptions, roles, indices and collations.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Exception.h"
#include "platform/Firebird.Error.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <limits>
#include <optional>

namespace {

// Rebuilds the DDL of domains, sequences, exceptions, roles, indices and collations from what the
// server's catalogue holds. The Create methods look the object up on the given connection, write
// nothing if it is gone, and otherwise add their text to the caller's list. Queries are members of
// the data module, opened through a TOpenedQuery guard that has to live as long as their fields
// are read. For sequences and identity columns, SequenceRestartWith works out the number, and the
// functions around it turn that into a script line, a bare statement or an exception.
QString ObjectField(const TIBCQuery& AQuery, const char* AName)
{
  return CatalogueText(AQuery.FieldByName(QLatin1String(AName))).trimmed();
}

// The pad, case and accent lines of a collation by its attribute bits; values outside
// the three bits take the last row.
QStringList CollationAttributeLines(int AAttributes)
{
  // The value 3 has bits 1 and 2 set and gives PAD SPACE, CASE INSENSITIVE and ACCENT SENSITIVE.
  // Values such as 9 or -1 are treated as 7.
  const int bits = AAttributes >= 0 && AAttributes <= 7 ? AAttributes : 7;
  return {(bits & 1) ? QStringLiteral("  PAD SPACE") : QStringLiteral("  NO PAD"),
          (bits & 2) ? QStringLiteral("  CASE INSENSITIVE") : QStringLiteral("  CASE SENSITIVE"),
          (bits & 4) ? QStringLiteral("  ACCENT INSENSITIVE") : QStringLiteral("  ACCENT SENSITIVE")};
}

// Why RESTART WITH cannot give a value whose next one lies beyond 64 bits.
const char BeyondRange[] = "the next value would leave the 64-bit range";

// AAlter followed by the RESTART WITH that makes the current value of AWhat AValue, or
// where none can, a comment in its place that says why: the script still makes the
// object, which then stands where it starts.
QString RestartLine(const QString& AAlter, const QString& AWhat, qint64 AValue, qint64 AIncrement, int AServerMajorVersion)
{
  if (const std::optional<qint64> value = SequenceRestartWith(AValue, AIncrement, AServerMajorVersion))
    return AAlter + QStringLiteral(" RESTART WITH %1;").arg(*value);
  // All three texts go into one arg call, so a percent sign inside a name is not taken for a place
  // marker.
  return QStringLiteral("-- The value of %1 cannot be set to %2: %3.")
    .arg(AWhat, QString::number(AValue), QLatin1String(BeyondRange));
}

// The select list that reads a sequence's current value on the connection.
QString SequenceValueSelect(const QString& AName, const TConnection& AConnection)
{
  // GEN_ID with a step of 0 returns the value without moving the sequence. The FROM clause is left
  // to the caller, who can first add more columns.
  return QStringLiteral("SELECT GEN_ID(") + MainDataModule()->QuotedName(AName, AConnection.SQLDialect()) +
         QStringLiteral(", 0) AS sequence_value");
}

} // namespace

// Appends the clauses in the order in which CREATE DOMAIN expects them: type, character set,
// default, NOT NULL, check, collation.
void TSQLGeneratorDataModule::CreateDomainObject(TConnection& AConnection, const QString& AObjectName,
                                                 bool AWithCheck, TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryDomainProperties.ParamByName(QStringLiteral("DOMAIN_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryDomainProperties, AConnection);
  // A domain dropped since it was listed.
  if (QueryDomainProperties.Eof())
    return;
  const int dialect = AConnection.SQLDialect();
  // A domain named like one of the names the generator otherwise leaves bare is quoted.
  QString text = QStringLiteral("CREATE DOMAIN ") +
                 MainDataModule()->AddDoubleQuatationMarks(AObjectName, true, false, dialect) +
                 QStringLiteral(" AS ") + ObjectField(QueryDomainProperties, "FIELD_TYPE") +
                 SegmentSize(QueryDomainProperties);
  if (const QString charset = ObjectField(QueryDomainProperties, "FIELD_CHARSET"); !charset.isEmpty())
    text += QStringLiteral(" CHARACTER SET ") + Quoted(charset, dialect);
  // Only a blank is put in front, so the stored text has to bring its own DEFAULT keyword. The
  // same goes for CHECK below.
  if (const TField& value = QueryDomainProperties.FieldByName(QStringLiteral("FIELD_DEFAULT_VALUE")); !value.IsNull())
    text += u' ' + CatalogueText(value);
  // Only the text NULL marks a domain that allows nulls; anything else, an empty field included,
  // gives NOT NULL.
  if (ObjectField(QueryDomainProperties, "FIELD_NULLABLE") != QLatin1String("NULL"))
    text += QStringLiteral(" NOT NULL");
  // When the caller leaves the check out here, CreateDomainCheck can add it later with an ALTER
  // DOMAIN.
  if (const TField& check = QueryDomainProperties.FieldByName(QStringLiteral("FIELD_CHECK")); AWithCheck && !check.IsNull())
    text += u' ' + CatalogueText(check);
  if (const QString collation = ObjectField(QueryDomainProperties, "FIELD_COLLATION"); !collation.isEmpty())
    text += QStringLiteral(" COLLATE ") + Quoted(collation, dialect);
  const QStringList names(AObjectName);
  TDBObjectList lists;
  // The list only points to the local names, so these have to live until Formatted returns.
  lists.DomainList = &names;
  AddLines(Formatted(text.trimmed() + u';', lists), AStrings);
}

// Writes the check alone, as an addition to a domain that already exists. A domain without a check
// adds nothing.
void TSQLGeneratorDataModule::CreateDomainCheck(TConnection& AConnection, const QString& AObjectName,
                                                TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryDomainProperties.ParamByName(QStringLiteral("DOMAIN_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryDomainProperties, AConnection);
  if (QueryDomainProperties.Eof())
    return;
  const TField& check = QueryDomainProperties.FieldByName(QStringLiteral("FIELD_CHECK"));
  if (check.IsNull())
    return;
  const QStringList names(AObjectName);
  TDBObjectList lists;
  lists.DomainList = &names;
  AddLines(Formatted(QStringLiteral("ALTER DOMAIN ") +
                       MainDataModule()->AddDoubleQuatationMarks(AObjectName, true, false, AConnection.SQLDialect()) +
                       QStringLiteral(" ADD ") + CatalogueText(check).trimmed() + u';',
                     lists),
           AStrings);
}

// Writes the start of an ALTER DOMAIN and puts the stored text named AlterDomain under it. Only
// the first part goes through the formatter, and the domain is not looked up.
void TSQLGeneratorDataModule::AlterDomain(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings)
{
  const QStringList names(AObjectName);
  TDBObjectList lists;
  lists.DomainList = &names;
  AStrings.Add(Formatted(QStringLiteral("ALTER DOMAIN ") + Quoted(AObjectName, AConnection.SQLDialect()), lists) + QStringLiteral("\r\n") +
               MultiStringHolder.GetStringByName(QStringLiteral("AlterDomain")).trimmed());
}

// With ACreate the text is the CREATE SEQUENCE, followed by a restart if the option asks for it;
// without ACreate it is the restart alone.
void TSQLGeneratorDataModule::CreateSequenceObject(TConnection& AConnection, const QString& AObjectName, bool ACreate,
                                                   TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  // The value of a sequence dropped since it was listed cannot be read.
  if (!ObjectExists(AConnection, AObjectName, otSequence))
    return;
  const QString name = Quoted(AObjectName, AConnection.SQLDialect());
  // The start and the step of a sequence came with Firebird 3.
  const bool increments = AConnection.IsClientFB3OrGreater();
  // Reading the value needs the USAGE right on the sequence, its definition does not: the
  // value is read only where the text restarts the sequence with it.
  const bool restart = !ACreate || OptionsContainer()->SourceCreateSequenceAlterValue();
  // From Firebird 3 on, this continues the select list with the start and step and reads the
  // sequence's own row. For older clients it reads from RDB$DATABASE, which has exactly one row.
  const QString from = increments ? QStringLiteral(", g.rdb$initial_value AS sequence_start, g.rdb$generator_increment AS "
                                                   "sequence_increment FROM rdb$generators g WHERE g.rdb$generator_name = '") +
                                      QuotedText(AObjectName) + u'\''
                                  : QStringLiteral(" FROM RDB$DATABASE");
  // The guard is optional because it has to outlive the try block, and stays empty if opening
  // fails, so that the second query can fill it.
  std::optional<TOpenedQuery> opened;
  QString refusal;
  if (restart)
    try
    {
      QuerySequenceProperties.SetSQL(SequenceValueSelect(AObjectName, AConnection) + from);
      opened.emplace(QuerySequenceProperties, AConnection);
    }
    catch (const EIBCError& e)
    {
      // Only a missing right is tolerated; other errors go on to the caller. The message is
      // brought onto one line because a -- comment ends at the line break.
      if (e.ErrorCode() != isc_no_priv)
        throw;
      // Without the right, a comment stands for the restart.
      refusal = e.Message().simplified();
    }
  // Reached when no value is wanted or the right is missing. NULL stands in for the value, so the
  // start and step can still be read.
  if (!opened)
  {
    QuerySequenceProperties.SetSQL(QStringLiteral("SELECT NULL AS sequence_value") + from);
    opened.emplace(QuerySequenceProperties, AConnection);
  }
  if (ACreate)
  {
    // Its start and step as the server keeps them.
    QString text = QStringLiteral("CREATE SEQUENCE ") + name;
    if (increments)
    {
      text += QStringLiteral(" START WITH ") +
              QString::number(QuerySequenceProperties.FieldByName(QStringLiteral("SEQUENCE_START")).AsLargeInt());
      // A step of 1 is the default and is left out.
      if (const int increment = QuerySequenceProperties.FieldByName(QStringLiteral("SEQUENCE_INCREMENT")).AsInteger();
          increment != 1)
        text += QStringLiteral(" INCREMENT BY %1").arg(increment);
    }
    AStrings.Add(Formatted(text + u';'));
  }
  // A refusal can only come from the attempt above, so this comment appears just where a restart
  // was wanted.
  if (!refusal.isEmpty())
    AStrings.Add(QStringLiteral("-- The value of sequence %1 could not be read: %2").arg(name, refusal));
  else if (restart)
    AStrings.Add(Formatted(
      SequenceRestartLine(name, QuerySequenceProperties.FieldByName(QStringLiteral("SEQUENCE_VALUE")).AsLargeInt(),
                          increments ? QuerySequenceProperties.FieldByName(QStringLiteral("SEQUENCE_INCREMENT")).AsLargeInt() : 1,
                          ServerMajorVersion(AConnection))));
}

// From major version 4 on, RESTART WITH names the next value to be handed out; before that it sets
// the current one. To make the current value 10 with a step of 5, the result is 15 for version 4
// and 10 for version 3.
std::optional<qint64> SequenceRestartWith(qint64 AValue, qint64 AIncrement, int AServerMajorVersion)
{
  if (AServerMajorVersion < 4)
    return AValue;
  // The limit is moved by the step instead of adding first, because a signed overflow is undefined
  // in C++. With a step of 1, the largest 64-bit value gives no result, and the value one below it
  // still does.
  if ((AIncrement > 0 && AValue > std::numeric_limits<qint64>::max() - AIncrement) ||
      (AIncrement < 0 && AValue < std::numeric_limits<qint64>::min() - AIncrement))
    return std::nullopt;
  return AValue + AIncrement;
}

// For callers that need a number: where SequenceRestartWith has none, this throws.
qint64 SequenceRestartValue(qint64 AValue, qint64 AIncrement, int AServerMajorVersion)
{
  if (const std::optional<qint64> value = SequenceRestartWith(AValue, AIncrement, AServerMajorVersion))
    return *value;
  throw Exception(QStringLiteral("The value %1 cannot be set: %2.").arg(QString::number(AValue), QLatin1String(BeyondRange)));
}

// Gives the bare statement without a semicolon, and throws if the value cannot be set, unlike
// SequenceRestartLine, which writes a comment instead.
QString SequenceRestartSQL(const QString& AQuotedName, qint64 AValue, qint64 AIncrement, int AServerMajorVersion)
{
  return QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
    .arg(AQuotedName)
    .arg(SequenceRestartValue(AValue, AIncrement, AServerMajorVersion));
}

QString SequenceRestartLine(const QString& AQuotedName, qint64 AValue, qint64 AIncrement, int AServerMajorVersion)
{
  return RestartLine(QStringLiteral("ALTER SEQUENCE ") + AQuotedName, QStringLiteral("sequence ") + AQuotedName, AValue,
                     AIncrement, AServerMajorVersion);
}

// An identity column restarts through ALTER TABLE, but by the same arithmetic as a sequence.
QString IdentityRestartLine(const QString& AQuotedTable, const QString& AQuotedColumn, qint64 AValue, qint64 AIncrement,
                            int AServerMajorVersion)
{
  return RestartLine(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(AQuotedTable, AQuotedColumn),
                     QStringLiteral("column ") + AQuotedColumn, AValue, AIncrement, AServerMajorVersion);
}

// Uses the same query as CreateSequenceObject. Both replace its SQL before opening it, so neither
// depends on what the other left, but the two must not have it open at once. A missing right is
// not caught here.
qint64 TSQLGeneratorDataModule::SequenceValue(TConnection& AConnection, const QString& ASequence)
{
  QuerySequenceProperties.SetSQL(SequenceValueSelect(ASequence, AConnection) + QStringLiteral(" FROM RDB$DATABASE"));
  const TOpenedQuery opened(QuerySequenceProperties, AConnection);
  return QuerySequenceProperties.FieldByName(QStringLiteral("SEQUENCE_VALUE")).AsLargeInt();
}

void TSQLGeneratorDataModule::CreateExceptionObject(TConnection& AConnection, const QString& AObjectName,
                                                    TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryExceptionProperties.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryExceptionProperties, AConnection);
  if (QueryExceptionProperties.Eof())
    return;
  // The message exactly as stored: blanks at its ends are part of what the user sees.
  AStrings.Add(Formatted(QStringLiteral("CREATE OR ALTER EXCEPTION ") + Quoted(AObjectName, AConnection.SQLDialect()) +
                         QStringLiteral(" '") +
                         QuotedText(QueryExceptionProperties.FieldByName(QStringLiteral("MESSAGE")).AsString()) +
                         QStringLiteral("';")));
}

// The role's name is all there is to write, so checking that it exists is enough and no properties
// are read.
void TSQLGeneratorDataModule::CreateRoleObject(TConnection& AConnection, const QString& AObjectName, TStrings& AStrings)
{
  if (!ObjectExists(AConnection, AObjectName, otRole))
    return;
  AStrings.Add(QStringLiteral("CREATE ROLE ") + Quoted(AObjectName, AConnection.SQLDialect()) + u';');
}

// The query gives one row for each indexed column. What concerns the whole index is read from the
// first row, before the loop moves on.
void TSQLGeneratorDataModule::CreateIndexObject(TConnection& AConnection, const QString& AObjectName,
                                                TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryIndices.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryIndices, AConnection);
  if (QueryIndices.Eof())
    return;
  const int dialect = AConnection.SQLDialect();
  const QString name = Quoted(AObjectName, dialect);
  QString text = QStringLiteral("CREATE ");
  if (QueryIndices.FieldByName(QStringLiteral("UNIQUE_FLAG")).AsInteger() != 0)
    text += QStringLiteral("UNIQUE ");
  // Any text in this field marks a descending index; an empty one means ascending, which is the
  // default.
  if (!ObjectField(QueryIndices, "INDEX_TYPE").isEmpty())
    text += QStringLiteral("DESC ");
  text += QStringLiteral("INDEX ") + name + QStringLiteral(" ON ") +
          Quoted(StoredName(QueryIndices.FieldByName(QStringLiteral("RELATION_NAME"))), dialect);
  // Read now, because the query stands at Eof once the columns are collected.
  const bool inactive = QueryIndices.FieldByName(QStringLiteral("INDEX_INACTIVE")).AsInteger() != 0;
  QStringList columns;
  QString expression;
  // Rows without a column name add no column. The expression is taken anew from each row, so the
  // last row decides it.
  for (; !QueryIndices.Eof(); QueryIndices.Next())
  {
    if (const QString column = StoredName(QueryIndices.FieldByName(QStringLiteral("FIELD_NAME"))); !column.isEmpty())
      columns << Quoted(column, dialect);
    expression = ObjectField(QueryIndices, "EXPRESSION_SOURCE");
  }
  // A unique index IX on columns A and B of T becomes CREATE UNIQUE INDEX IX ON T (A, B), with
  // names left bare. An expression takes the COMPUTED BY form instead of a column list.
  if (!columns.isEmpty())
    text += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
  if (!expression.isEmpty())
    text += QStringLiteral(" COMPUTED BY ") + expression;
  AStrings.Add(Formatted(text + u';'));
  // The index has to exist before it can be switched off, so this is a second statement after the
  // CREATE.
  if (inactive)
    AStrings.Add(Formatted(QStringLiteral("ALTER INDEX ") + name + QStringLiteral(" INACTIVE;")));
}

void TSQLGeneratorDataModule::CreateCollationObject(TConnection& AConnection, const QString& AObjectName,
                                                    TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryCollations.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryCollations, AConnection);
  if (QueryCollations.Eof())
    return;
  const QString base = StoredName(QueryCollations.FieldByName(QStringLiteral("BASE_COLLATION_NAME")));
  const int dialect = AConnection.SQLDialect();
  // Without a match in BASE_FOUND, the base is written as an external name inside a string
  // literal; otherwise it is an identifier like the others.
  QStringList lines = {
    QStringLiteral("CREATE COLLATION ") +
      Quoted(StoredName(QueryCollations.FieldByName(QStringLiteral("COLLATION_NAME"))), dialect),
    QStringLiteral("  FOR ") + Quoted(StoredName(QueryCollations.FieldByName(QStringLiteral("CHARACTER_SET_NAME"))), dialect),
    QueryCollations.FieldByName(QStringLiteral("BASE_FOUND")).IsNull()
      ? QStringLiteral("  FROM EXTERNAL ('") + QuotedText(base) + QStringLiteral("')")
      : QStringLiteral("  FROM ") + Quoted(base, dialect)};
  lines << CollationAttributeLines(QueryCollations.FieldByName(QStringLiteral("COLLATION_ATTRIBUTES")).AsInteger());
  // These attributes go into a string literal on a line of their own, so apostrophes in them need
  // QuotedText.
  if (const TField& attributes = QueryCollations.FieldByName(QStringLiteral("SPECIFIC_ATTRIBUTES")); !attributes.IsNull())
    lines << QStringLiteral("  '") + QuotedText(attributes.AsString()) + u'\'';
  // The clauses are joined before formatting, because the formatter gets them as one statement.
  // AddLines then takes the finished text to the list.
  AddLines(Formatted(lines.join(QStringLiteral("\r\n")).trimmed() + u';'), AStrings);
}
