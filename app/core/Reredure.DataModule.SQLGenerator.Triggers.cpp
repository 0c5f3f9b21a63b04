// The DDL of triggers.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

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

bool TSQLGeneratorDataModule::CreateObjectTriggers(TConnection& AConnection, const QString& AObjectName,
                                                   TStrings& AStrings, TStrings* ATriggerNames)
{
  const TStringsUpdate update(AStrings);
  QueryObjectTriggers.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryObjectTriggers, AConnection);
  const bool found = !QueryObjectTriggers.Eof();
  for (; !QueryObjectTriggers.Eof(); QueryObjectTriggers.Next())
  {
    WriteTrigger(AConnection, QueryObjectTriggers, AObjectName, AStrings);
    if (ATriggerNames)
      ATriggerNames->Add(StoredName(QueryObjectTriggers.FieldByName(QStringLiteral("TRIGGER_NAME"))));
  }
  return found;
}

void TSQLGeneratorDataModule::AlterTrigger(const QString& AObjectName, const QString& AActivity, TStrings& AStrings)
{
  AStrings.Add(Formatted(QStringLiteral("ALTER TRIGGER ") + Quoted(AObjectName) + u' ' + AActivity + u';'));
}

void TSQLGeneratorDataModule::WriteTrigger(TConnection& AConnection, TIBCQuery& AQuery, const QString& ARelation,
                                           TStrings& AStrings)
{
  AStrings.Add(QStringLiteral("CREATE OR ALTER TRIGGER ") +
               Quoted(StoredName(AQuery.FieldByName(QStringLiteral("TRIGGER_NAME")))) + QStringLiteral(" FOR ") +
               Quoted(ARelation));
  AStrings.Add(QStringLiteral("ACTIVE ") + AQuery.FieldByName(QStringLiteral("TRIGGER_TYPE")).AsString() +
               QStringLiteral(" POSITION ") + AQuery.FieldByName(QStringLiteral("TRIGGER_POSITION")).AsString());
  const std::optional<QString> source =
    DecodedText(AConnection, AQuery.FieldByName(QStringLiteral("TRIGGER_SOURCE")));
  const QString text = source ? Formatted(*source + u';')
                              : QStringLiteral("-- Can't encode trigger source, connection has wrong charset");
  TStringList lines;
  lines.SetText(text);
  AStrings.AddStrings(lines);
  AStrings.Add(QString());
}
