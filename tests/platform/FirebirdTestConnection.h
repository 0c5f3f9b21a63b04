#pragma once

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "tests/support/FirebirdTestDatabase.h"

#include <QStringList>
#include <functional>

#include <memory>
#include <optional>

// A connection to a test database through the embedded engine.
inline std::unique_ptr<TIBCConnection> OpenEmbedded(const TFirebirdTestDatabase& ADatabase,
                                                    const QString& ACharset = QStringLiteral("UTF8"))
{
  auto connection = std::make_unique<TIBCConnection>();
  connection->SetDatabase(ADatabase.Path());
  connection->SetUsername(ADatabase.User());
  connection->SetPassword(ADatabase.Password());
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = ACharset;
  connection->Connect();
  return connection;
}

// Runs one statement on the connection's default transaction and commits it.
inline void ExecuteCommitted(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  statement.Close();
  if (AConnection.DefaultTransaction()->Active())
    AConnection.DefaultTransaction()->Commit();
}

// The first column of the first row of a query, as text.
inline QString QueryText(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  if (!statement.Fetch())
    return QStringLiteral("<no row>");
  return statement.Fields(0).AsString();
}

// Every row of a query as one line of text, its values joined by bars, null as "<null>"
// and any other value as AValue writes it (as text without one).
inline QStringList QueryRows(TIBCConnection& AConnection, const QString& ASQL,
                             const std::function<QString(const TIBCSQLField&)>& AValue = {})
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  QStringList rows;
  while (statement.Fetch())
  {
    QStringList values;
    for (int i = 0; i < statement.FieldCount(); ++i)
    {
      const TIBCSQLField& field = statement.Fields(i);
      values << (field.IsNull() ? QStringLiteral("<null>") : AValue ? AValue(field) : field.AsString());
    }
    rows << values.join(QLatin1Char('|'));
  }
  return rows;
}

// Every row of a table as one line of text, in key order.
inline QStringList TableRows(TIBCConnection& AConnection, const QString& ATable)
{
  return QueryRows(AConnection, QStringLiteral("select * from %1 order by 1").arg(ATable));
}

// The error of type E that AAction raises, or none when it raises nothing.
template <typename E, typename F>
std::optional<E> Raised(F AAction)
{
  try
  {
    AAction();
  }
  catch (const E& e)
  {
    return e;
  }
  return std::nullopt;
}
