#pragma once

#include <QFrame>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class TConnection;
class TDataSource;
class TDatabaseFrame;
class TField;
class TIBCQuery;
class TMemTable;
class TMyDBGrid;
class TMyMultiStringHolder;
class TMyPanel;

// The object search of a connection tab: one box, and the tables, columns, domains,
// routines and source texts whose names or texts contain the typed text, grouped by
// kind. A found object opens in the tab's object workspace.
class TFindFrame : public QFrame
{
public:
  TFindFrame(QWidget* AOwner, TConnection* AConnection, TDatabaseFrame* ADatabaseFrame);
  ~TFindFrame() override;

  void SetOptions();
  void SetVisible(bool AVisible);
  void CloseQueries();
  // Searches for the box's text, trimmed of blanks and control characters. A search
  // started while one runs is ignored.
  void Search();
  // The search statement, with or without the parts that need Firebird 3.
  QString GetSearchSQL(bool AFB3Parts) const;
  static int GetObjectImageIndex(int APos);
  // Opens the object of the current result row in the workspace and shows it.
  void OpenFoundObject();
  // The rows of the result group of that kind code.
  int GroupCount(int APos) const;

  TMyPanel* PanelFind = nullptr;
  QLineEdit* ComboEditFind = nullptr;
  QAction* ComboEditFindButton = nullptr;
  TMyPanel* PanelGrid = nullptr;
  QLabel* LabelGrid = nullptr;
  TMyDBGrid* DBGrid = nullptr;
  TMemTable* MemTable = nullptr;
  TDataSource* DataSource = nullptr;
  TIBCQuery* QueryData = nullptr;
  TMyMultiStringHolder* MultiStringHolder = nullptr;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateControls();
  void PanelFindResize();
  // Shows the box in its top bar instead of the middle of the empty view.
  void DockPanelFind();
  void OpenQuery(const QString& AText);
  void LoadRows();

  TConnection* FConnection;
  TDatabaseFrame* FDatabaseFrame;
  TField* FMemTablePOSField = nullptr;
  TField* FMemTableDATAField = nullptr;
  TField* FMemTableNAMEField = nullptr;
  TField* FMemTableOBJECTNAMEField = nullptr;
  bool FPanelFindDocked = false;
  bool FSearching = false;
  std::vector<int> FGroupCounts;
};
