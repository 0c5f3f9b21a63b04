#pragma once

#include "app/workspace/Reredure.Frame.Database.Base.h"

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class TDataSource;
class TIBCTransaction;

namespace Rodizizi {
class TDBRodizizi;
}

// The size of a local database file as the information view shows it: the byte-count
// text, then the bytes in groups of three ("1.23 MB (1 234 567 B)").
QString DatabaseSizeText(qint64 ASize);

// The facts of a connection's database, server and client library, and two pages that
// watch the database: its attachments, with commands to close them, and its active
// read-write transactions with their statements.
class TDatabaseInfoFrame : public TDatabaseBaseFrame
{
public:
  ~TDatabaseInfoFrame() override;

  void SetOptions() override;
  void SetTabSkins() override;
  // Shows or hides the view; each showing reads both pages on fresh transactions,
  // hiding closes them.
  void SetVisible(bool AVisible) override;

  void OpenConnections(bool AActive);
  void OpenTransactions(bool AActive);
  // Sets the commands of the pop-up menu for the active page and the selected row.
  void PopupMenuPopup();
  void ActionCloseConnectionExecute();
  void ActionCloseAllOtherConnectionsExecute();
  // The nine facts, one per line ("Database: ..." to "Size: ...").
  QString DatabaseInfoText() const;
  void ActionCopyDatabaseInfoToClipboardExecute();

  TIBCQuery& QueryConnections() const noexcept { return *FQueryConnections; }
  TIBCQuery& QueryTransactions() const noexcept { return *FQueryTransactions; }

  TMyPanel* PanelGeneral = nullptr;
  QLineEdit* MemoDatabase = nullptr;
  QLineEdit* MemoServer = nullptr;
  QLineEdit* MemoServerVersion = nullptr;
  QLineEdit* MemoClientLibrary = nullptr;
  QLineEdit* MemoClientVersion = nullptr;
  QLineEdit* MemoODSVersion = nullptr;
  QLineEdit* MemoDatabaseSQLDialect = nullptr;
  QLineEdit* MemoDefaultCharset = nullptr;
  QLineEdit* MemoSize = nullptr;
  TTabSheet* TabSheetConnections = nullptr;
  TMyDBGrid* DBGridConnections = nullptr;
  TTabSheet* TabSheetTransactions = nullptr;
  TMyDBGrid* DBGridTriggers = nullptr;
  Rodizizi::TDBRodizizi* DBRodiziziTransaction = nullptr;
  TAction* ActionCloseConnection = nullptr;
  TAction* ActionCloseAllOtherConnections = nullptr;
  TAction* ActionRefreshConnections = nullptr;
  TAction* ActionRefreshTransactions = nullptr;
  TAction* ActionCopyDatabaseInfoToClipboard = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* PopupMenuDivider = nullptr;
  QMenu* PopupMenuDatabaseInfo = nullptr;

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseInfoFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void InitializeView() override {}
  void LoadData() override;
  bool HighlightActiveTab() const override;

private:
  void CreateGeneralPanel();
  void CreatePages();
  void CreateActions();
  QString ServerVersionText() const;
  // Deletes the attachments the statement names and shows the list anew; a failure is
  // shown and leaves the list as it was.
  void CloseConnections(const QString& AQuestion, const QString& ASQL);
  void OpenQuery(TIBCQuery& AQuery, std::unique_ptr<TIBCTransaction>& ATransaction, bool AActive);

  std::unique_ptr<TIBCTransaction> FConnectionsTransaction;
  std::unique_ptr<TIBCTransaction> FTransactionsTransaction;
  std::unique_ptr<TIBCQuery> FQueryConnections;
  std::unique_ptr<TIBCQuery> FQueryTransactions;
  std::unique_ptr<TDataSource> FDataSourceConnections;
  std::unique_ptr<TDataSource> FDataSourceTransactions;
  TField* FFieldCANCLOSE = nullptr;
};
