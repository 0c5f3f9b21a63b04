#pragma once

#include "app/workspace/Reredure.Frame.Database.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "tests/app/workspace/WorkspaceDatabases.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A workspace on its own window, on a connection to one of the test databases.
class TWorkspaceHost
{
public:
  explicit TWorkspaceHost(const TFirebirdTestDatabase& ADatabase, const QString& AProfile = QStringLiteral("fixture"))
    : TWorkspaceHost(OpenGeneratorConnection(ADatabase), AProfile)
  {
  }
  TWorkspaceHost(std::unique_ptr<TConnection> AConnection, const QString& AProfile)
    : Connection(std::move(AConnection))
  {
    Connection->SetProfile(AProfile);
    Query.SetConnection(Connection.get());
    Window.resize(1000, 600);
    Workspace = new TDatabaseFrame(&Window, Connection.get(), &Query);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Workspace);
    Window.show();
    Workspace->SetVisible(true);
  }
  ~TWorkspaceHost()
  {
    Workspace->CloseQueries();
    delete Workspace;
  }

  // The names of the list's rows with that kind code.
  QStringList Names(int APos) const
  {
    QStringList names;
    TMemTable& table = *Workspace->MemTable;
    for (int row = 0; row < table.RecordCount(); ++row)
      if (table.RecordValue(row, table.FieldByName(QStringLiteral("POS")).Index()).toInt() == APos)
        names.append(table.RecordText(row, table.FieldByName(QStringLiteral("NAME")).Index(), false));
    return names;
  }
  int Row(const QString& AName, int APos) const
  {
    TMemTable& table = *Workspace->MemTable;
    for (int row = 0; row < table.RecordCount(); ++row)
      if (table.RecordText(row, table.FieldByName(QStringLiteral("NAME")).Index(), false) == AName &&
          table.RecordValue(row, table.FieldByName(QStringLiteral("POS")).Index()).toInt() == APos)
        return row;
    return -1;
  }
  // Opens the object of that kind, as a double click on its row does.
  TQuickAccessButton* Open(const QString& AName, int APos)
  {
    const int row = Row(AName, APos);
    EXPECT_GE(row, 0) << AName.toStdString();
    Workspace->MemTable->SetRecNo(row + 1);
    Workspace->OpenObject();
    return Workspace->PreviousQuickAccessButton();
  }
  TQuickAccessButton* Button(const QString& ACaption) const
  {
    for (TQuickAccessButton* button : Workspace->Buttons())
      if (button->text() == ACaption)
        return button;
    return nullptr;
  }
  QStringList Captions() const
  {
    QStringList captions;
    for (const TQuickAccessButton* button : Workspace->ButtonsInBarOrder())
      captions.append(button->text());
    return captions;
  }
  void Hover(TQuickAccessButton& AButton) { Workspace->ButtonObjectMouseEnter(AButton); }

  std::unique_ptr<TConnection> Connection;
  TIBCQuery Query;
  QWidget Window;
  TDatabaseFrame* Workspace = nullptr;
};
