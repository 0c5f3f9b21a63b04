#pragma once

#include "app/workspace/Reredure.Frame.Database.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "platform/Firebird.Query.h"

#include <QApplication>
#include <QWidget>

// A workspace shown in a window of its own on a connection to the workspace benchmarks'
// database, its list filled before any measuring starts.
struct TBenchWorkspace
{
  TBenchWorkspace() : Connection(ConnectWorkspaceBench())
  {
    Query.SetConnection(Connection.get());
    Window.resize(1000, 700);
    Workspace = new TDatabaseFrame(&Window, Connection.get(), &Query);
    Workspace->resize(1000, 700);
    Window.show();
    Workspace->SetVisible(true);
    QApplication::processEvents();
  }
  ~TBenchWorkspace() { Workspace->CloseQueries(); }

  std::unique_ptr<TConnection> Connection;
  TIBCQuery Query;
  QWidget Window;
  TDatabaseFrame* Workspace;
};
