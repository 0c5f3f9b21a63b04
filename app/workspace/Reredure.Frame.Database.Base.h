#pragma once

#include "controls/MyControl.SourceSearchBar.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QSplitter;
class TAction;
class TConnection;
class TCustomRodizizi;
class TDataSet;
class TDatabaseFrame;
class TField;
class TIBCQuery;
class TMyDBGrid;
class TMyPageControl;
class TMyPanel;
class TPageControl;
class TTabSheet;

namespace Rodizizi {
class TRodizizi;
}

// The fields of a catalogue query that read texts as the bytes the database keeps show
// them in their own letters.
void ShowStoredTexts(TDataSet& ADataSet);

// The base of every frame that shows one database object or one database-wide view of a
// connection: a "Source" page with read-only SQL and a find bar, a fixed construction
// order around LoadData and InitializeView, the options' skinning of the pages, grids,
// editors and splitters that descendants place, and the opening of a page's data sets
// the first time the page is shown.
class TDatabaseBaseFrame : public QFrame
{
public:
  ~TDatabaseBaseFrame() override;

  // Makes a frame of the class and runs the construction order: LoadData before the
  // frame has its parent, InitializeView after. The parent is the workspace's
  // PanelFrame when the owner is a workspace, else the owner itself. An error of
  // either hook leaves no frame behind and reaches the caller.
  template <class T, class... TArgs>
  static T* Create(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName, TArgs&&... AArgs)
  {
    std::unique_ptr<T> frame(new T(AOwner, AConnection, AObjectName, std::forward<TArgs>(AArgs)...));
    frame->Construct();
    return frame.release();
  }

  TConnection* Connection() const noexcept { return FConnection; }
  const QString& ObjectName() const noexcept { return FObjectName; }
  // The workspace's object list, set each time the workspace shows the frame.
  TMyDBGrid* DBGridObjects() const noexcept { return FDBGridObjects; }
  void SetDBGridObjects(TMyDBGrid* AValue) { FDBGridObjects = AValue; }

  virtual void SetTabSkins();
  virtual void CloseQueries();
  virtual void SetOptions();
  virtual void SetVisible(bool AVisible);
  // Re-reads every open query, the grids' painting held meanwhile. A query that fails
  // stays closed and the others are read all the same; then the failures are raised as
  // one error, each different message once.
  virtual void RefreshQueries();
  // Asks the owning workspace to open the object of the name, trimmed of blanks and
  // control characters; of the object-list kind AKind when one of that kind has the name.
  void SelectDBObject(const QString& AName, int AKind = -1);

  // Sets the query's parameter OBJECT_NAME to the object's name.
  void QueryBeforeOpen(TDataSet& ADataSet);
  virtual void PageControlChange();
  void DBGridAfterSort(TMyDBGrid& AGrid);

  // The find bar and copy.
  void ActionFindExecute();
  void EditCopyExecute();
  void OnSearchOnTypingTimer();

  TMyPageControl* PageControl = nullptr;
  TTabSheet* TabSheetSource = nullptr;
  TMyPanel* PanelSource = nullptr;
  Rodizizi::TRodizizi* RodiziziSource = nullptr;
  TSourceSearchBar* PanelSourceSearch = nullptr;
  // The find bar's box, label and stepping actions, at hand beside copy.
  QLineEdit* EditSourceSearchText = nullptr;
  QLabel* LabelSourceSearchResult = nullptr;

  TAction* ActionFind = nullptr;
  TAction* ActionSearchFindPrevious = nullptr;
  TAction* ActionSearchFindNext = nullptr;
  TAction* ActionSearchClose = nullptr;
  TAction* EditCopy = nullptr;

protected:
  TDatabaseBaseFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  // Called once, after the frame has its parent.
  virtual void InitializeView() = 0;
  // Called once, before the frame has its parent.
  virtual void LoadData() = 0;

  // Descendants add their queries here; the frame binds them to the connection and
  // opens, refreshes and closes them with its pages.
  void AddQuery(TIBCQuery& AQuery);
  // RefreshQueries without the raising: the failures' messages join AFailures.
  void RefreshOpenQueries(QStringList& AFailures);
  // Runs AStep; the message of its error joins AFailures (once) instead of ending the
  // caller. False when it failed.
  static bool RunCollecting(QStringList& AFailures, const std::function<void()>& AStep);
  // Raises the gathered messages as one error, when there are any.
  static void RaiseCollected(const QStringList& AFailures);
  const std::vector<TIBCQuery*>& Queries() const noexcept { return FQueries; }
  // Opens the data sets of the page's grids and data-aware editors, each grid sized to
  // its contents once.
  void OpenTabData(QWidget& APage);
  // Opens the data set unless it is open; a failure closes it and shows the error.
  bool OpenDataSet(TDataSet& ADataSet);
  // The active page's tab highlighted while the option says so.
  static void SetTabSkins(TPageControl& APageControl);
  static void SetTabSkins(TPageControl& APageControl, bool AHighlight);
  // The option that switches the highlighting of the active page on.
  virtual bool HighlightActiveTab() const;
  void ApplyHighlighter(TCustomRodizizi& AEditor, const QString& AHighlighterName) const;
  // The field, when there is one, shows its text on one line: line feeds as blanks.
  TField* SetFieldSingleLine(TDataSet& ADataSet, const QString& AFieldName) const;
  void DisableRedraw();
  void EnableRedraw();
  void CopyFocusedToClipboard(QWidget& AContainer);

private:
  void Construct();
  void CreateSourcePage();
  void CreateFindBar();
  void CreateActions();
  void CollectControls(QWidget& AContainer);
  std::vector<TMyDBGrid*> Grids() const;
  void HookGridsAfterSort();
  void SetActionsEnabled(bool AEnabled);

  QWidget* FOwner;
  TConnection* FConnection;
  QString FObjectName;
  TMyDBGrid* FDBGridObjects = nullptr;
  std::vector<TIBCQuery*> FQueries;
  // Queries whose refresh failed and left them closed: their pages were open, and the
  // next refresh reads them again.
  std::set<TIBCQuery*> FRefreshFailed;
  std::vector<TAction*> FActions;
  std::vector<TMyDBGrid*> FDBGridList;
  std::vector<TMyPageControl*> FPageControlList;
  std::vector<TTabSheet*> FTabSheetList;
  std::vector<TMyPanel*> FHighlightPanelList;
  std::vector<TCustomRodizizi*> FRodiziziList;
  std::vector<QSplitter*> FSplitterList;
};
