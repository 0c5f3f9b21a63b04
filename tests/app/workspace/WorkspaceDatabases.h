#pragma once

// The databases the workspace is tested on: the generator's fixture with the objects
// only the workspace cares about added, and Debian's example employee database.

#include "tests/app/core/SQLGeneratorDatabases.h"

inline std::unique_ptr<TFirebirdTestDatabase> CreateWorkspaceFixtureDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  const QString script = GeneratorFixtureScript() + u'\n' +
                         QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/Fixture.sql")));
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), script);
  return database;
}
