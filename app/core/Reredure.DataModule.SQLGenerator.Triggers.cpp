// The DDL of triggers.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <iterator>

// Writes at most one trigger. If the query finds no row, as for a trigger dropped in the meantime,
// AStrings gets nothing. The relation is taken from the row, since the caller knows only the
// trigger's name.
void TSQLGeneratorDataModule::CreateTriggerObject(TConnection& AConnection, const QString& AObjectName,
                                                  TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryTriggers.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryTriggers, AConnection);
  if (!QueryTriggers.Eof())
  {
    const QString relation = StoredName(QueryTriggers.FieldByName(QStringLiteral("RELATION_NAME")));
    WriteTrigger(AConnection, QueryTriggers, relation, AStrings);
  }
}

// Writes each trigger the query returns for the object and tells whether there was one.
// ATriggerNames may be null; otherwise it receives the unquoted stored names in the order of the
// statements.
bool TSQLGeneratorDataModule::CreateObjectTriggers(TConnection& AConnection, const QString& AObjectName,
                                                   TStrings& AStrings, TStrings* ATriggerNames)
{
  const TStringsUpdate update(AStrings);
  QueryObjectTriggers.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryObjectTriggers, AConnection);
  // Must be taken before the loop: the loop runs until Eof, so the same test after it would give
  // false every time.
  const bool found = !QueryObjectTriggers.Eof();
  for (; !QueryObjectTriggers.Eof(); QueryObjectTriggers.Next())
  {
    WriteTrigger(AConnection, QueryObjectTriggers, AObjectName, AStrings);
    if (ATriggerNames)
      ATriggerNames->Add(StoredName(QueryObjectTriggers.FieldByName(QStringLiteral("TRIGGER_NAME"))));
  }
  return found;
}

// AActivity goes into the statement as it is, unquoted, so it has to be SQL keywords: "INACTIVE"
// for a trigger T gives ALTER TRIGGER T INACTIVE.
void TSQLGeneratorDataModule::AlterTrigger(TConnection& AConnection, const QString& AObjectName, const QString& AActivity,
                                           TStrings& AStrings)
{
  AStrings.Add(Formatted(QStringLiteral("ALTER TRIGGER ") + Quoted(AObjectName, AConnection.SQLDialect()) + u' ' + AActivity + u';'));
}

// Writes the trigger of the query's current row and leaves the cursor where it is; moving on is
// the caller's task. It serves both QueryTriggers and QueryObjectTriggers, so a field read here
// has to be selected by both.
void TSQLGeneratorDataModule::WriteTrigger(TConnection& AConnection, TIBCQuery& AQuery, const QString& ARelation,
                                           TStrings& AStrings)
{
  // Database and DDL triggers belong to no relation.
  const int dialect = AConnection.SQLDialect();
  AStrings.Add(QStringLiteral("CREATE OR ALTER TRIGGER ") +
               Quoted(StoredName(AQuery.FieldByName(QStringLiteral("TRIGGER_NAME"))), dialect) +
               (ARelation.isEmpty() ? QString() : QStringLiteral(" FOR ") + Quoted(ARelation, dialect)));
  // A null TRIGGER_TYPE means the query has no ready wording for this trigger, and the wording is
  // then worked out from the numeric code.
  const TField& type = AQuery.FieldByName(QStringLiteral("TRIGGER_TYPE"));
  AStrings.Add((AQuery.FieldByName(QStringLiteral("TRIGGER_INACTIVE")).AsInteger() == 1 ? QStringLiteral("INACTIVE ")
                                                                                       : QStringLiteral("ACTIVE ")) +
               (type.IsNull() ? DDLTriggerType(AQuery.FieldByName(QStringLiteral("TRIGGER_TYPE_CODE")).AsLargeInt())
                              : type.AsString()) +
               QStringLiteral(" POSITION ") + AQuery.FieldByName(QStringLiteral("TRIGGER_POSITION")).AsString());
  // No value means the source cannot be carried by the connection's character set. A comment line
  // then stands where the body would be.
  const std::optional<QString> source =
    DecodedText(AConnection, AQuery.FieldByName(QStringLiteral("TRIGGER_SOURCE")));
  AddLines(source ? Formatted(Terminated(*source))
                  : QStringLiteral("-- Can't encode trigger source, connection has wrong charset"),
           AStrings);
  // The empty line keeps the triggers apart when CreateObjectTriggers writes several in a row.
  AStrings.Add(QString());
}

// Turns the code of a DDL trigger into its phase and events. 16391 is 16384 + 4 + 2 + 1: the kind
// is DDL, bit 0 gives AFTER, bits 1 and 2 give the events, and the result is "AFTER CREATE TABLE
// OR ALTER TABLE". A code of another kind, without events or with an unknown event gives an empty
// string.
QString TSQLGeneratorDataModule::DDLTriggerType(qint64 ACode)
{
  // The kind sits in bits 13 and 14, the phase in bit 0, and each event in a bit of its own.
  constexpr quint64 kindMask = quint64(3) << 13;
  constexpr quint64 ddlKind = quint64(2) << 13;
  // Bits 1 to 62 without the two kind bits. Only this exact pattern counts as any statement; a
  // smaller set of events is listed by name.
  constexpr quint64 anyEvent = quint64(0x7FFFFFFFFFFFFFFF) & ~kindMask & ~quint64(1);
  // The index is the bit number, so entries must keep their places. The null entries are bits that
  // stand for no event: 0 is the phase, 13 and 14 are the kind, and 15 has no name here.
  static const char* const events[] = {
    nullptr, "CREATE TABLE", "ALTER TABLE", "DROP TABLE", "CREATE PROCEDURE", "ALTER PROCEDURE", "DROP PROCEDURE",
    "CREATE FUNCTION", "ALTER FUNCTION", "DROP FUNCTION", "CREATE TRIGGER", "ALTER TRIGGER", "DROP TRIGGER", nullptr,
    nullptr, nullptr, "CREATE EXCEPTION", "ALTER EXCEPTION", "DROP EXCEPTION", "CREATE VIEW", "ALTER VIEW",
    "DROP VIEW", "CREATE DOMAIN", "ALTER DOMAIN", "DROP DOMAIN", "CREATE ROLE", "ALTER ROLE", "DROP ROLE",
    "CREATE INDEX", "ALTER INDEX", "DROP INDEX", "CREATE SEQUENCE", "ALTER SEQUENCE", "DROP SEQUENCE",
    "CREATE USER", "ALTER USER", "DROP USER", "CREATE COLLATION", "DROP COLLATION", "ALTER CHARACTER SET",
    "CREATE PACKAGE", "ALTER PACKAGE", "DROP PACKAGE", "CREATE PACKAGE BODY", "DROP PACKAGE BODY",
    "CREATE MAPPING", "ALTER MAPPING", "DROP MAPPING"};
  const quint64 code = quint64(ACode);
  if ((code & kindMask) != ddlKind)
    return QString();
  const QString phase = code & 1 ? QStringLiteral("AFTER ") : QStringLiteral("BEFORE ");
  const quint64 eventBits = code & ~kindMask & ~quint64(1);
  if (eventBits == anyEvent)
    return phase + QStringLiteral("ANY DDL STATEMENT");
  QStringList names;
  for (int bit = 1; bit < 64; ++bit)
    if (eventBits & (quint64(1) << bit))
    {
      // One unknown bit discards the whole list, because a trigger written with only some of its
      // events would be a different trigger. The table ends at bit 47 while the loop goes on to
      // 63, hence the check of the size first.
      if (bit >= int(std::size(events)) || !events[bit])
        return QString();
      names << QLatin1String(events[bit]);
    }
  return names.isEmpty() ? QString() : phase + names.join(QStringLiteral(" OR "));
}
