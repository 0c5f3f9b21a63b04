#pragma once

#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.ScriptWriter.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSplitter;
class TDataSource;
class TMemTable;
class TStrings;
struct TFileDialogAnswer;

// The name as the generator's statements write it for the SQL dialect, as a regular
// expression that matches it only as a whole name.
QString ScriptNamePattern(const QString& AName, int ASQLDialect);

// The base of the views that write a script of the whole database (the data pump and
// the source): a navigation grid beside the read-only editor listing every block
// written, grouped by section, and the writing of the script into a file that the
// editor then loads or that stays where the user chose.
class TScriptFrame : public TDatabaseBaseFrame
{
public:
  ~TScriptFrame() override;

  void SetOptions() override;
  void SetVisible(bool AVisible) override;

  // Moves the editor's caret to the block of the grid's current row.
  void ShowSelectedStatement();
  void ActionSaveExecute();
  void ActionRefreshExecute();
  void ActionFilterExecute();

  TMyDBGrid* DBGrid = nullptr;
  TMemTable* MemTableDBGrid = nullptr;
  TDataSource* DataSourceDBGrid = nullptr;
  QSplitter* Splitter = nullptr;
  TAction* ActionSave = nullptr;
  TAction* ActionRefresh = nullptr;
  TAction* ActionFilter = nullptr;
  QMenu* PopupMenuGrid = nullptr;

protected:
  struct TScriptViewOptions
  {
    bool ShowNavigationTree = true;
    bool ShowMinimap = true;
    bool ShowSpecialChars = false;
    bool ShowVerticalScrollBar = false;
  };

  TScriptFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName, const QString& AFilterCaption);

  virtual TScriptViewOptions ViewOptions() const = 0;
  // One run of the view; with AShowFilter the filter dialog comes first.
  virtual void CreateScript(bool AShowFilter) = 0;
  // The filter dialog; true when the user pressed OK.
  virtual bool FilterObjects() = 0;

  void LoadData() override;

  // The start of a run: the grid held and emptied. With ASaveToFile the save dialog,
  // proposing the connection's profile followed by AFileSuffix; false when the user
  // cancelled it. Then the writer on that file, or on a temporary one.
  bool BeginScript(bool ASaveToFile, const QString& AFileSuffix);
  // The end of every run, also of a failed one: grid and cursor back, the editor trimmed.
  void EndScript();
  // The finished script: into the editor (its file removed), or left in the chosen file
  // with AMessage and the file's name in the editor.
  void ShowScript(bool ASavedToFile, const QString& AMessage);
  // A cancelled or failed run: the file goes, the editor shows AText.
  void DropScript(const QString& AText);

  void AddSectionHeader(const QString& ATitle);
  // A navigation row of the current section.
  void AddNavigationRow(const QString& AName, int AImageIndex, const QString& ARegex);
  // Writes the block: the navigation row first, then the lines as they are.
  void AddStatements(const QString& AName, const TStrings& AStatements, int AImageIndex, const QString& ARegex);
  // One line: "COMMIT;", an empty line ...
  void WriteLine(const QString& ALine);
  // Those of ANames the connection can send; the others are added to AUnsent. The
  // generator sends an object's name to read it, and the script would have to hold it.
  QStringList SendableNames(const QStringList& ANames, QStringList& AUnsent) const;
  // Names the objects a run left out as their names cannot be sent, when there are any.
  void ReportUnsent(const QStringList& AUnsent) const;
  QString LastTextLine() const;

  // Called while the editor loads the script: the progress in percent and, when the
  // kind of progress changed, the message for it (else null).
  std::function<void(int APercent, const QString* AMessage)> OnLoadingProgress;

  std::unique_ptr<TScriptWriter> FStreamWriter;
  int FPosition = 0;
  QString FTitle;

private:
  void CreateNavigation(const QString& AFilterCaption);
  TFileDialogAnswer ExecuteSaveDialog(const QString& AFileName);
  void EditorLoadingProgress();

  TField* FFieldIMAGEINDEX = nullptr;
  TField* FFieldNAME = nullptr;
  TField* FFieldPOS = nullptr;
  TField* FFieldREGEX = nullptr;
  TField* FFieldTITLE = nullptr;
  TRodiziziProgressType FProgressType = ptNone;
  // Rows per section, for the group captions.
  std::vector<int> FGroupCounts;
  // The navigation rows were filtered (by the grid's search) when the script began.
  bool FFilteredBeforeScript = false;
};
