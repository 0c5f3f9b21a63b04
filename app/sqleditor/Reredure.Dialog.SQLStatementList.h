#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QByteArray>
#include <QStringList>

class QFrame;
class QMouseEvent;
class TAction;
class TField;
class TMyDBGrid;
class TMySideBar;

// The statement list file: one line per statement, each the Base64 of its UTF-8 text;
// FF FE and CR LF after every line, the last one too.
QStringList ReadSQLStatements(const QByteArray& AData);
QByteArray WriteSQLStatements(const QStringList& AStatements);

// The user's own statements, shared by every connection, in a tool window that exists
// at most once. The list is read from its file when the window is made and written
// when it closes, or when the program ends with it open.
class TSQLStatementsDialog : public TBaseDialog
{
public:
  // Freed without closing (the program ends), the list window still writes its file.
  ~TSQLStatementsDialog() override;
  // Makes or brings forward the window; a non-empty ASQL becomes the new last, current
  // statement.
  static void Open(const QString& ASQL);
  // The window while it exists; null otherwise.
  static TSQLStatementsDialog* Instance();

  // Raises when the file cannot be read; the caller shows the error.
  void LoadSQLStatements();
  // Raises when the file cannot be written; the old file then stays.
  void SaveSQLStatements();
  // The statements in list order.
  QStringList Statements() const;
  // Enables the commands as the list now stands.
  void UpdateActions();

  TMemTable MemTable;
  TDataSource DataSource{&MemTable};
  TMyDBGrid* DBGrid = nullptr;
  TMySideBar* SplitView = nullptr;
  TAction* ActionInsert = nullptr;
  TAction* ActionEdit = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionClearAll = nullptr;
  TAction* ActionMoveUp = nullptr;
  TAction* ActionMoveDown = nullptr;

protected:
  void FormShow() override;
  void done(int AResult) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  explicit TSQLStatementsDialog(QWidget* AOwner);

  void AppendStatement(const QString& ASQL);
  void ActionInsertExecute();
  void ActionEditExecute();
  void ActionDeleteExecute();
  void ActionClearAllExecute();
  // Moves the current statement by ADistance places, the ones between taking its place.
  void MoveCurrent(int ADistance);
  // A row dragged by its indicator cell moves to the row it is dropped on.
  bool IndicatorMouseEvent(QMouseEvent& AEvent);
  // The row a drag over the indicator at AY would drop on.
  int DropRow(int AY) const;
  // Hands the current statement to the main window, as a further instance hands texts.
  void SendStatementToMainWindow();
  void DBGridDataHintShow(const QPoint& AGlobalPos, int ARow);

  TField* FFieldSQL = nullptr;
  // Once a hint has shown, the next ones show at once, as the mouse reaches their row.
  bool FHintPauseOver = false;
  int FHintRow = -1;
  // The row pressed on in the indicator column, -1 when none; the drag starts once the
  // mouse has moved far enough, and the line shows where the row would go.
  int FDragRow = -1;
  int FDragStartY = 0;
  bool FDragging = false;
  QFrame* FDropLine = nullptr;
  // The list was written when the window closed; the program's end need not.
  bool FSaved = false;
};
