// The DDL of views.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.StoredText.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

void TSQLGeneratorDataModule::CreateViewObject(TConnection& AConnection, const QString& AObjectName,
                                               TStrings& AStrings)
{
  const TStringsUpdate update(AStrings);
  QueryView.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AObjectName);
  const TOpenedQuery opened(QueryView, AConnection);
  // A view dropped since it was listed.
  if (QueryView.Eof())
    return;
  const std::optional<QString> source = DecodedText(AConnection, QueryView.FieldByName(QStringLiteral("SOURCE")));
  // A column named otherwise than the column its select takes it from, or an expression,
  // gets its name only from a column list.
  QStringList columns;
  bool renamed = false;
  for (; !QueryView.Eof(); QueryView.Next())
  {
    const QString name = StoredName(QueryView.FieldByName(QStringLiteral("FIELD_NAME")));
    renamed = renamed || name != StoredName(QueryView.FieldByName(QStringLiteral("BASE_FIELD")));
    columns << Quoted(name, AConnection.SQLDialect());
  }
  AStrings.Add(QStringLiteral("CREATE VIEW ") + Quoted(AObjectName, AConnection.SQLDialect()) +
               (renamed ? QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')' : QString()));
  QStringList viewList{AObjectName};
  TDBObjectList lists;
  lists.ViewList = &viewList;
  AddLines(source ? Formatted(Terminated(QStringLiteral("AS ") + *source), lists)
                  : QStringLiteral("-- Can't encode view source, connection has wrong charset"),
           AStrings);
}
