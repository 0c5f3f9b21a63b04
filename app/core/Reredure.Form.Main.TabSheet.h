#pragma once

#include "common/Reredure.Types.h"
#include "platform/PageControl.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QVBoxLayout;
class TConnection;
class TDataPumpFrame;
class TSourceFrame;
class TDatabaseFrame;
class TDatabaseInfoFrame;
class TDocumentFrame;
class TFindFrame;
class TIBCQuery;
class TMyPanel;
class TSQLEditorFrame;

namespace Main {

// One open connection in the main window: the page owns the connection, the object-list
// query its views share, and the seven views, each made the first time it is shown or
// asked for. The object workspace, the SQL editor, the documentation, the information and the search
// are their frames; views this build does not have yet are placeholder pages.
class TsTabSheet : public TTabSheet
{
  Q_OBJECT

public:
  explicit TsTabSheet(TPageControl* AOwner = nullptr);
  ~TsTabSheet() override;

  TConnection* Connection() const noexcept { return FConnection.get(); }
  // The tab takes the connection over; it goes with the tab.
  void SetConnection(std::unique_ptr<TConnection> AValue);
  TIBCQuery* DBObjectsQuery() const noexcept { return FDBObjectsQuery.get(); }
  TMyPanel* PanelHighlight() const noexcept { return FPanelHighlight; }
  void SetPanelHighlight(TMyPanel* AValue);
  QAbstractButton* SelectedButton() const noexcept { return FSelectedButton; }
  void SetSelectedButton(QAbstractButton* AValue) { FSelectedButton = AValue; }
  TSelectedTabSheet SelectedTabSheet() const noexcept { return FSelectedTabSheet; }
  void SetSelectedTabSheet(TSelectedTabSheet AValue) { FSelectedTabSheet = AValue; }
  // The skin section of the tab: "HLTAB", "HLTAB_NOBORDER" or empty.
  const QString& TabSkin() const noexcept { return FTabSkin; }
  void SetTabSkin(const QString& AValue) { FTabSkin = AValue; }

  // The views, made on first use; each call leaves the view's hint at one NUL, which
  // shows nothing and keeps the tab's own hint from showing over the view.
  TDatabaseFrame* DatabaseFrame();
  TDatabaseInfoFrame* DatabaseInfoFrame();
  TDataPumpFrame* DataPumpFrame();
  TDocumentFrame* DocumentFrame();
  // Makes the database view first, through which found objects open.
  TFindFrame* FindFrame();
  TSourceFrame* SourceFrame();
  TSQLEditorFrame* SQLEditorFrame();
  // The view of the code when it has been made; null otherwise. Makes nothing.
  QWidget* ExistingView(TSelectedTabSheet AView) const { return FViews[AView]; }
  // The getter of the view of the code.
  QWidget* View(TSelectedTabSheet AView);

  // Showing makes the view when needed; hiding never makes one.
  void SetDatabaseFrameVisible(bool AVisible) { SetViewVisible(stsDatabase, AVisible); }
  void SetDatabaseInfoFrameVisible(bool AVisible) { SetViewVisible(stsInfo, AVisible); }
  void SetDataPumpFrameVisible(bool AVisible) { SetViewVisible(stsDataPump, AVisible); }
  void SetDocumentFrameVisible(bool AVisible) { SetViewVisible(stsDocument, AVisible); }
  void SetFindFrameVisible(bool AVisible) { SetViewVisible(stsFind, AVisible); }
  void SetSourceFrameVisible(bool AVisible) { SetViewVisible(stsSource, AVisible); }
  void SetSQLEditorFrameVisible(bool AVisible) { SetViewVisible(stsSQLEditor, AVisible); }
  void SetViewVisible(TSelectedTabSheet AView, bool AVisible);
  void HideViews();

  // Each passes the call on to its view when the view exists.
  void DatabaseFrameSetOptions();
  void SQLEditorFrameSetOptions();
  void FindFrameSetOptions();
  void DocumentFrameSetOptions();
  void DataPumpFrameSetOptions();
  void SourceFrameSetOptions();
  void DatabaseFrameCloseQueries();
  void SQLEditorFrameCloseQueries();
  void FindFrameCloseQueries();
  // Asks about the open work of the workspace's data pages and of the SQL editor's tabs,
  // as closing the tab does, and ends it as answered; false when a commit failed or the
  // user cancelled, which keeps the work not ended yet.
  bool AskEndOpenWork();
  // When the server no longer knows the connection's attachment (the server went away or
  // ended it): asks about the edits in the grids, closes the connection, telling of a
  // detach that cannot reach the server, and lets the SQL editor forget the work that
  // went with it, which no commit can keep; true then. False, and nothing done, while
  // the attachment stands.
  bool CloseLostConnection();
  // Before the tab goes: its open work asked about and ended as answered, or its lost
  // connection closed; false when a commit failed, and the tab is to stay with its work.
  bool EndWorkBeforeClose() { return CloseLostConnection() || AskEndOpenWork(); }
  // Reads the object list again when the database view exists and has read it, so that
  // a changed option (the system objects shown or not) takes effect.
  void DatabaseFrameGetConnectionItems();

  // "  -  ", the database, "  [", the trimmed caption and "]" once the database view
  // exists; empty before.
  QString GetCaption() const;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void SetViewOptions(TSelectedTabSheet AView);
  void CloseViewQueries(TSelectedTabSheet AView);
  void FreeView(TSelectedTabSheet AView);
  // The view of the code as this build has it: a frame, or a placeholder page.
  QWidget* MakeView(TSelectedTabSheet AView);
  void Destroy();

  std::unique_ptr<TConnection> FConnection;
  std::unique_ptr<TIBCQuery> FDBObjectsQuery;
  std::array<QWidget*, 7> FViews{};
  TMyPanel* FPanelHighlight = nullptr;
  QPointer<QAbstractButton> FSelectedButton;
  TSelectedTabSheet FSelectedTabSheet = stsDatabase;
  QString FTabSkin;
  QVBoxLayout* FLayout = nullptr;
};

} // namespace Main
