#pragma once

// The databases the SQL generator is tested on, on the embedded engine: one built by the
// fixture script (every kind of object with the names, types and privileges that are
// hard to write back) and Debian's example employee database.

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Encoding.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/FirebirdTestScripts.h"
#include "tests/support/TestFiles.h"

#include <QDir>

#include <memory>

// A connection as a connection tab has it: with the encoding of its character set.
inline std::unique_ptr<TConnection> OpenGeneratorConnection(const TFirebirdTestDatabase& ADatabase,
                                                            const QString& ACharset = QStringLiteral("UTF8"))
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(ADatabase.Path());
  connection->SetUsername(ADatabase.User());
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = ACharset;
  TEncoding* encoding = GetCharsetEncoding(ACharset);
  connection->SetEncoding(encoding ? encoding : TEncoding::UTF8());
  connection->Connect();
  return connection;
}

// "Fixture.sql", then every "Fixture.*.sql" beside it in name order: the objects of the
// generator's families, which may use those of the first.
inline QString GeneratorFixtureScript()
{
  const QDir folder(QStringLiteral(REREDURE_TEST_DATA "/app/sqlgenerator"));
  QString script = QString::fromUtf8(ReadTestFile(folder.filePath(QStringLiteral("Fixture.sql"))));
  for (const QString& name : folder.entryList({QStringLiteral("Fixture.*.sql")}, QDir::Files, QDir::Name))
    script += u'\n' + QString::fromUtf8(ReadTestFile(folder.filePath(name)));
  return script;
}

inline std::unique_ptr<TFirebirdTestDatabase> CreateGeneratorFixtureDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), GeneratorFixtureScript());
  return database;
}

// None when the example script is not installed.
inline std::unique_ptr<TFirebirdTestDatabase> CreateEmployeeDatabase()
{
  const std::optional<QString> script = EmployeeScript();
  if (!script)
    return nullptr;
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), *script);
  return database;
}

// A dialect 1 connection to the database at APath, not yet connected.
inline std::unique_ptr<TConnection> DialectOneConnection(const QString& APath)
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->SetEncoding(TEncoding::UTF8());
  connection->SetSQLDialect(1);
  return connection;
}

// A new dialect 1 database at APath with text types of every kind of object and a
// sequence named like a keyword of the SQL definition, and the connected connection to it.
inline std::unique_ptr<TConnection> CreateDialectOneDatabase(const QString& APath)
{
  auto connection = DialectOneConnection(APath);
  connection->CreateDatabase();
  RunFirebirdTestScript(*connection, QStringLiteral("CREATE DOMAIN D_CODE AS CHAR(3);\n"
                                                    "CREATE TABLE T (NAME VARCHAR(20), CODE D_CODE);\n"
                                                    "CREATE VIEW V AS SELECT NAME FROM T;\n"
                                                    "CREATE SEQUENCE S_NEXT;\n"
                                                    "CREATE SEQUENCE KEY;\n"
                                                    "SET TERM ^;\n"
                                                    "CREATE PROCEDURE P (A VARCHAR(5)) AS BEGIN END^\n"
                                                    "SET TERM ;^\n"));
  return connection;
}
