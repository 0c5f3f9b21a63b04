#pragma once

// The database of the workspace benchmarks: 500 tables with their indices, triggers and
// comments, views and procedures, made once per run in the benchmarks' folder.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "bench/app/BenchProgram.h"
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"

#include <QApplication>
#include <QTemporaryDir>

inline constexpr int WorkspaceBenchTables = 500;

inline void CreateWorkspaceBenchObjects(const QString& APath, int ATables = WorkspaceBenchTables)
{
  const std::unique_ptr<TIBCConnection> connection = CreateBenchDatabase(APath);
  const auto each = [&](const char* ASQL) {
    for (int i = 0; i < ATables; ++i)
      ExecuteBenchSQL(*connection, QString::fromLatin1(ASQL).arg(i));
    CommitBench(*connection);
  };
  each("create table t_%1 (id integer not null constraint pk_%1 primary key, code varchar(20), v numeric(15, 2))");
  each("create index ix_%1 on t_%1 (code)");
  each("create trigger tr_%1 for t_%1 before insert as begin new.v = coalesce(new.v, 1); end");
  each("comment on table t_%1 is 'Table number %1'");
  each("create view v_%1 as select id, code from t_%1");
  each("create procedure p_%1 (a integer) returns (x integer) as begin for select id from t_%1 where id > :a into :x do suspend; end");
  connection->Disconnect();
}

inline const QString& WorkspaceBenchDatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("workspace.fdb");
    CreateWorkspaceBenchObjects(file);
    return file;
  }();
  return path;
}

inline std::unique_ptr<TConnection> ConnectWorkspaceBench(const QString& APath = WorkspaceBenchDatabasePath())
{
  std::unique_ptr<TConnection> connection = ConnectAppBench(APath);
  connection->SetProfile(QStringLiteral("bench"));
  return connection;
}

// The main of a workspace benchmark: the program's start, the generator's data module,
// and the database made before the first run.
inline int RunWorkspaceBenchmarks(int argc, char** argv, const std::function<void()>& ATearDown = {})
{
  TBenchProgram program(argc, argv);
  TSQLGeneratorDataModule generator;
  return RunFirebirdBenchmarks(argc, argv, [] { WorkspaceBenchDatabasePath(); }, ATearDown);
}
