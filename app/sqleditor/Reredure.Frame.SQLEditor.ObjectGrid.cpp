// The side grid of the database's objects, grouped by kind, and its menu, which puts the
// SQL generator's text for the current object into the active editor tab.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"
#include "platform/StringList.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

namespace {

// The refresh button's picture, as an index into VirtualImageListSmall.
constexpr int RefreshImage = 39;

// The skin's colour counts only while a skin manager exists and is active; otherwise the palette's
// is used. The cell painting below compares a background with this very colour, so both sides must
// get it from here.
QColor SkinHighlightColor(const QPalette& APalette)
{
  const TSkinManager* skin = TSkinManager::Default();
  return skin && skin->Active() ? ColorToQColor(skin->GetHighLightColor()) : APalette.color(QPalette::Highlight);
}

QColor SkinHighlightFontColor(const QPalette& APalette)
{
  const TSkinManager* skin = TSkinManager::Default();
  return skin && skin->Active() ? ColorToQColor(skin->GetHighLightFontColor())
                                : APalette.color(QPalette::HighlightedText);
}

// The lines of a generator's list as one text, without a line break after the last.
QString ListText(const TStrings& AStrings)
{
  // Joined by CR LF: the lines "A" and "B" give "A", CR LF, "B", and an empty list gives an empty
  // text.
  QStringList lines;
  for (int i = 0; i < AStrings.Count(); ++i)
    lines.append(AStrings.Strings(i));
  return lines.join(QStringLiteral("\r\n"));
}

// Hints of the side grid's cells, the row under the mouse (-1 when it leaves) and the
// keys that open its menu.
class TObjectGridEvents : public QObject
{
public:
  // The three callbacks carry what the grid is to do; this class only sorts the events. AParent
  // owns the object, so it lives as long as the frame it is given.
  TObjectGridEvents(QObject* AParent, std::function<bool(QHelpEvent&)> AHint, std::function<void(const QPoint*)> AHover,
                    std::function<void()> AEnter)
    : QObject(AParent), FHint(std::move(AHint)), FHover(std::move(AHover)), FEnter(std::move(AEnter))
  {
  }

protected:
  // Returning true ends the event here. A tool tip request ends when the hint callback says it has
  // shown one, and the Enter keys always do; mouse moves and leaving are only noted and go on to
  // the grid.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::ToolTip)
      return FHint(*static_cast<QHelpEvent*>(AEvent));
    if (AEvent->type() == QEvent::MouseMove)
    {
      // In the coordinates of the watched widget. The callback hears of every move and drops those
      // that stay within one row.
      const QPoint pos = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
      FHover(&pos);
    }
    if (AEvent->type() == QEvent::Leave)
      FHover(nullptr);
    if (AEvent->type() == QEvent::KeyPress)
    {
      const int key = static_cast<QKeyEvent*>(AEvent)->key();
      // The main key and the one on the number pad. The event is consumed, so the grid does not
      // act on it as well.
      if (key == Qt::Key_Return || key == Qt::Key_Enter)
      {
        FEnter();
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<bool(QHelpEvent&)> FHint;
  std::function<void(const QPoint*)> FHover;
  std::function<void()> FEnter;
};

} // namespace

// Sets up the look and the events of the side grid. CreateObjectGridActions must have run before,
// as the menu it makes is connected here. The handlers read the table by column position: 0 is the
// object's kind, 1 the caption of its group and 3 its comment, so a change to the table's field
// order has to be followed here.
void TSQLEditorFrame::HookObjectGrid()
{
  DBGrid->SetSearchColumns({QStringLiteral("NAME")});
  DBGrid->SetFilterRowVisible(false);
  DBGrid->View().horizontalHeader()->setStretchLastSection(true);
  // Hidden as fields, they stay hidden whenever the grid builds its columns anew.
  for (const char* hidden : {"DATA", "COMMENT"})
    MemTableDBGrid.FieldByName(QLatin1String(hidden)).SetVisible(false);
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) {
    // The row under the mouse takes the highlight while the grid has the focus, and
    // the grid's own colour while it has not.
    if (ARow == FObjectGridHotRow)
    {
      // Looked up at each call, so a change of skin, palette or focus shows with the next repaint.
      const QPalette& palette = DBGrid->View().palette();
      const bool focused = DBGrid->View().hasFocus();
      AParams.Background = focused ? SkinHighlightColor(palette) : palette.color(QPalette::Base);
      AParams.Font = focused ? SkinHighlightFontColor(palette) : palette.color(QPalette::Text);
    }
    // The colours above apply to the whole row, the picture to the name's cell alone.
    if (AColumn.FieldName() != QLatin1String("NAME"))
      return;
    const QVariant pos = MemTableDBGrid.RecordValue(ARow, 0);
    if (!pos.isNull())
      AParams.Image = VirtualImageListSmall().Icon(TDatabaseFrame::ObjectImageIndex(pos.toInt()));
  };
  DBGrid->OnGetGroupRowParams = [this](const TDBGrid&, int ARow, TDBGridGroupRowParams& AParams) {
    // ARow is a record of the group; its kind stands for the group as a whole.
    const QVariant pos = MemTableDBGrid.RecordValue(ARow, 0);
    int count = 0;
    // Counts the records of the same kind afresh each time, each match adding 1, so the number is
    // right after a reload too. A group of twelve shows its caption followed by " (12)".
    for (int row = 0; row < MemTableDBGrid.RecordCount(); ++row)
      count += MemTableDBGrid.RecordValue(row, 0) == pos;
    AParams.Image = VirtualImageListSmall().Icon(TDatabaseFrame::ObjectImageIndex(pos.toInt()));
    AParams.Text = MemTableDBGrid.RecordText(ARow, 1, false) + QStringLiteral(" (%1)").arg(count);
  };
  DBGrid->OnDrawColumnCell = [this](const TDBGrid&, QPainter& APainter, const QRect& ATextRect, const QString& AText,
                                    int ARow, const TDBGridColumn& AColumn, const TDBGridCellParams& AParams) {
    // The comment is drawn behind the name in the same cell, and only when the option asks for it.
    if (AColumn.FieldName() != QLatin1String("NAME") || !OptionsContainer()->ShowObjectComment())
      return;
    const QString comment = MemTableDBGrid.RecordValue(ARow, 3).toString();
    if (comment.isEmpty())
      return;
    // Only the left edge moves: with a name 80 pixels wide and a gap of 6, the comment starts 86
    // pixels into the text area and may run to its right end.
    const QRect rect =
      ATextRect.adjusted(APainter.fontMetrics().horizontalAdvance(AText) + TSkinManager::ScaleByDefault(6), 0, 0, 0);
    // On the highlight the comment takes the highlight's font colour, elsewhere the
    // highlight colour, so that it always shows.
    const QPalette& palette = DBGrid->View().palette();
    const QColor highlight = SkinHighlightColor(palette);
    // The background is compared, not the row number, because the hot row has the highlight only
    // while the grid has the focus.
    APainter.setPen(AParams.Background == highlight ? SkinHighlightFontColor(palette) : highlight);
    // Kept to one line: each CR and each LF becomes a blank, so a CR LF leaves two. The copy is
    // needed since replace changes the string it is called on.
    const QString text = QLatin1Char('[') + QString(comment).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char(']');
    // Cut with an ellipsis at the cell's right end when it does not fit.
    APainter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, APainter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
  };
  // Shared by the double click and the Enter keys, so with the keyboard too the menu opens at the
  // mouse pointer.
  const auto popup = [this] { PopupMenuDBGrid->popup(QCursor::pos()); };
  auto* events = new TObjectGridEvents(
    this,
    [this](QHelpEvent& AEvent) {
      // On false the request goes on to the grid, which may show a hint of its own.
      if (!OptionsContainer()->ShowObjectCommentAsHint())
        return false;
      // The row is -1 where there is no cell under the mouse, which counts as no comment.
      const int row = DBGrid->View().indexAt(AEvent.pos()).row();
      const QString comment = row >= 0 ? MemTableDBGrid.RecordValue(row, 3).toString() : QString();
      if (comment.isEmpty())
        return false;
      QToolTip::showText(AEvent.globalPos(), comment, DBGrid->View().viewport());
      return true;
    },
    [this](const QPoint* APos) {
      // A null position means the mouse has left. That, a group's band and the space below the
      // last row all give -1, so no row is hot.
      const int row = APos && !DBGrid->IsGroupBandAt(*APos) ? DBGrid->View().rowAt(APos->y()) : -1;
      // Without this test every small move within a row would repaint the grid.
      if (row == FObjectGridHotRow)
        return;
      FObjectGridHotRow = row;
      // The whole viewport is repainted, as both the old hot row and the new one change their
      // look.
      DBGrid->View().viewport()->update();
    },
    popup);
  // Without tracking, Qt reports moves only while a button is held, and the hot row would not
  // follow the mouse.
  DBGrid->View().viewport()->setMouseTracking(true);
  // Installed twice because the viewport gets the mouse and tool tip events but the view gets the
  // keys.
  DBGrid->View().viewport()->installEventFilter(events);
  DBGrid->View().installEventFilter(events);
  connect(&DBGrid->View(), &QTableView::doubleClicked, this, popup);
  DBGrid->SetPopupMenu(PopupMenuDBGrid);
  // Sent just before the menu shows, whichever way it was opened, so its captions and visible
  // items fit the row that is current then.
  connect(PopupMenuDBGrid, &QMenu::aboutToShow, this, [this] { PopupMenuDBGridPopup(); });
  // The search panel's refresh button reloads the names of completion and Format too.
  QToolButton* refresh = DBGrid->SearchPanel().AddRefreshButton(VirtualImageListSmall().Icon(RefreshImage));
  connect(refresh, &QToolButton::clicked, this, [this] {
    LoadObjectGrid();
    LoadObjectNames();
  });
}

// Builds the actions, then the menu from them. Small helpers each turn one sort of generator
// method into a function from name and kind to text, and "command" wraps such a function into an
// action that inserts the text. Nothing is generated here: row, connection and generator are
// looked up when the action runs. Actions with an empty caption get theirs in
// PopupMenuDBGridPopup.
void TSQLEditorFrame::CreateObjectGridActions()
{
  const QKeySequence none;
  // Every command but "Show DB object" works on an editor tab, made when there is none,
  // with the current row's name and kind.
  const auto command = [this](const QString& ACaption, std::function<QString(const QString&, TDBObjectType)> AText,
                              int ACaretOffset = 0) {
    return AddAction(ACaption, QString(), QKeySequence(), [this, text = std::move(AText), ACaretOffset] {
      // Comes first, so that InsertGeneratedSQL finds an active tab to write to.
      EnsureEditorTab();
      // With no rows the text functions get an empty name and the kind -1, so each has to cope
      // with both.
      const bool rows = MemTableDBGrid.Active() && MemTableDBGrid.RecordCount() > 0;
      const QString name = rows ? MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString() : QString();
      const auto kind = TDBObjectType(rows ? MemTableDBGrid.FieldByName(QStringLiteral("POS")).AsInteger() : -1);
      InsertGeneratedSQL(text(name, kind), ACaretOffset);
    });
  };
  // The generator's text written into a list for the frame's connection.
  const auto listed = [this](std::function<void(TSQLGeneratorDataModule&, TConnection&, TStrings&)> AWrite) {
    // The list lives for one call and is turned into text before it goes. Without a generator or a
    // connection nothing is written and the text is empty.
    return [this, write = std::move(AWrite)](const QString&, TDBObjectType) {
      TStringList list;
      if (SQLGeneratorDataModule() && FConnection)
        write(*SQLGeneratorDataModule(), *FConnection, list);
      return ListText(list);
    };
  };
  // Asked for at each use rather than stored, so an action does not hold on to a generator that
  // has gone.
  const auto generator = [] { return SQLGeneratorDataModule(); };
  const auto templated = [generator](QString (TSQLGeneratorDataModule::*ATemplate)() const) {
    // For generator methods that need neither object nor connection. Blanks and line breaks around
    // the template are trimmed off.
    return [generator, ATemplate](const QString&, TDBObjectType) {
      return generator() ? (generator()->*ATemplate)().trimmed() : QString();
    };
  };
  const auto named = [this, generator](QString (TSQLGeneratorDataModule::*ATemplate)(const QString&, int) const) {
    // For methods that take a name and the SQL dialect, which is why a connection is needed here.
    return [this, generator, ATemplate](const QString& AName, TDBObjectType) {
      return generator() && FConnection ? (generator()->*ATemplate)(AName, FConnection->SQLDialect()) : QString();
    };
  };
  const auto statement = [this](TSQLStatementType AType) {
    return [this, AType](const QString& AName, TDBObjectType) {
      return SQLGeneratorDataModule() && FConnection ? SQLGeneratorDataModule()->Statement(*FConnection, AName, AType)
                                                     : QString();
    };
  };
  // The current row, read when the command runs.
  const auto current = [this](const char* AField) {
    // An invalid value when there is no row: it reads as an empty text, and its isNull lets the
    // caller choose a number of its own.
    return MemTableDBGrid.Active() && MemTableDBGrid.RecordCount() > 0
             ? MemTableDBGrid.FieldByName(QLatin1String(AField)).Value()
             : QVariant();
  };

  // Built without "command", since it inserts nothing and must not open an editor tab.
  ActionShowDBObject = AddAction(QStringLiteral("Show DB object"), QString(), none, [this, current] {
    // Null when the application's main form is of another class or there is none; the action then
    // does nothing.
    auto* mainForm = dynamic_cast<TMainForm*>(ApplicationMainForm());
    if (!mainForm)
      return;
    // The kind too: a legacy UDF is listed both as a function and as a UDF.
    mainForm->SelectDBObject(current("NAME").toString(), current("POS").isNull() ? -1 : current("POS").toInt());
    mainForm->ActionViewDBObjects->Execute();
  });
  // The text is the bare name; the menu shows that same name as the caption.
  ActionInsertObjectName = command(QString(), [](const QString& AName, TDBObjectType) { return AName; });
  ActionInsertSelectStatement = command(QStringLiteral("SELECT statement"), statement(sstSelect));
  ActionInsertInsertStatement = command(QStringLiteral("INSERT statement"), statement(sstInsert));
  ActionInsertUpdateStatement = command(QStringLiteral("UPDATE statement"), statement(sstUpdate));
  ActionInsertDeleteStatement = command(QStringLiteral("DELETE statement"), statement(sstDelete));
  ActionCreateObject = command(QString(), [this, listed](const QString& AName, TDBObjectType AKind) {
    // The inner function holds references to AName and AKind. That is sound because it is called
    // at the end of this same expression, while both still exist; it must not be stored.
    return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
      AGenerator.CreateObject(AConnection, AName, AKind, QString(), AList);
    })(AName, AKind);
  });
  ActionAlterColumnAdd = command(QStringLiteral("Add column"), named(&TSQLGeneratorDataModule::AlterColumnAdd));
  ActionAlterColumnDrop = command(QStringLiteral("Drop column"), named(&TSQLGeneratorDataModule::AlterColumnDrop));
  ActionAlterColumnSetDefault =
    command(QStringLiteral("Set default value for column"), named(&TSQLGeneratorDataModule::AlterColumnSetDefault));
  ActionAlterColumnDropDefault =
    command(QStringLiteral("Drop default value from column"), named(&TSQLGeneratorDataModule::AlterColumnDropDefault));
  ActionAlterColumnPosition =
    command(QStringLiteral("Set column position"), named(&TSQLGeneratorDataModule::AlterColumnPosition));
  const auto alter = [listed](const QString& AActivity) {
    // A null activity means a plain ALTER for the row's own kind. With "ACTIVE" or "INACTIVE" the
    // kind passed is otTrigger, whatever the row says.
    return [listed, AActivity](const QString& AName, TDBObjectType AKind) {
      return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
        AGenerator.AlterObject(AConnection, AName, AActivity.isNull() ? AKind : otTrigger, AActivity, AList);
      })(AName, AKind);
    };
  };
  ActionAlterObject = command(QString(), alter(QString()));
  ActionActivateTrigger = command(QString(), alter(QStringLiteral("ACTIVE")));
  ActionInactivateTrigger = command(QString(), alter(QStringLiteral("INACTIVE")));
  ActionDropObject = command(QString(), [listed](const QString& AName, TDBObjectType AKind) {
    return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
      AGenerator.DropObject(AConnection, AName, AKind, AList, false);
    })(AName, AKind);
  });
  // The generator method is static, so only the connection is needed, for its dialect. The
  // recalculation below needs neither.
  ActionSetStatisticsIndex = command(QString(), [this](const QString& AName, TDBObjectType) {
    return FConnection ? TSQLGeneratorDataModule::SetStatisticsIndex(AName, FConnection->SQLDialect()) : QString();
  });
  ActionRecalculateStatisticsForAllIndexes =
    command(QStringLiteral("Recalculate statistics for all indexes"),
            [](const QString&, TDBObjectType) { return TSQLGeneratorDataModule::RecalculateStatisticsForAllIndexes(); });
  // The -2 at the end moves the caret two characters back from where the insert leaves it. It is
  // tied to how the generated text ends, so the two have to change together.
  ActionInsertComment = command(
    QString(),
    [this, listed, current](const QString& AName, TDBObjectType AKind) {
      // The generator decodes the comment's bytes with the connection's encoding.
      const QString comment = current("COMMENT").toString();
      TEncoding* encoding = FConnection ? FConnection->Encoding() : nullptr;
      // Must be the encoding the generator decodes with, or letters beyond ASCII would come out
      // wrong. UTF-8 is used when the connection names none.
      const QByteArray bytes = encoding ? encoding->GetBytes(comment) : comment.toUtf8();
      return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
        AGenerator.CreateComment(AConnection, AName, AKind, bytes, true, AList);
      })(AName, AKind);
    },
    -2);
  ActionCreateTable = command(QStringLiteral("CREATE TABLE"), templated(&TSQLGeneratorDataModule::CreateTable));
  ActionCreateView = command(QStringLiteral("CREATE VIEW"), templated(&TSQLGeneratorDataModule::CreateView));
  ActionCreateIndex = command(QStringLiteral("CREATE INDEX"), named(&TSQLGeneratorDataModule::CreateIndex));
  ActionInsertCreateUser = command(QStringLiteral("CREATE USER"), templated(&TSQLGeneratorDataModule::CreateUser));
  ActionInsertDropUser = command(QStringLiteral("DROP USER"), templated(&TSQLGeneratorDataModule::DropUser));
  ActionInsertGrantPrivileges =
    command(QStringLiteral("GRANT privileges"), [listed](const QString& AName, TDBObjectType AKind) {
      // A setting of the generator object, so it has to be made before CreateObject writes the
      // text.
      if (SQLGeneratorDataModule())
        SQLGeneratorDataModule()->SetShowEmptyGrants(true);
      return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
        // The kind passed is otGrant; the kind of the row's object goes along as text. REVOKE
        // works the same way with otRevoke.
        AGenerator.CreateObject(AConnection, AName, otGrant, TSQLGeneratorDataModule::ObjectTypeToString(AKind), AList);
      })(AName, AKind);
    });
  ActionInsertMergeStatement =
    command(QStringLiteral("MERGE statement"), templated(&TSQLGeneratorDataModule::MergeStatement));
  ActionInsertRevokePrivileges =
    command(QStringLiteral("REVOKE privileges"), [listed](const QString& AName, TDBObjectType AKind) {
      return listed([&](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AList) {
        AGenerator.CreateObject(AConnection, AName, otRevoke, TSQLGeneratorDataModule::ObjectTypeToString(AKind), AList);
      })(AName, AKind);
    });

  // The order of the calls below is the order of the menu. The menu only refers to the actions,
  // which the frame keeps in its fields.
  PopupMenuDBGrid = new QMenu(this);
  PopupMenuDBGrid->setObjectName(QStringLiteral("PopupMenuDBGrid"));
  QMenu& menu = *PopupMenuDBGrid;
  menu.addAction(ActionShowDBObject);
  menu.addSeparator();
  menu.addAction(ActionInsertObjectName);
  // Dividers that come and go are named so that PopupMenuDBGridPopup can find them; a name changed
  // here has to change there. The first divider has no name and stays.
  menu.addSeparator()->setObjectName(QStringLiteral("DividerName"));
  for (TAction* action : {ActionInsertSelectStatement, ActionInsertInsertStatement, ActionInsertUpdateStatement,
                          ActionInsertDeleteStatement})
    menu.addAction(action);
  menu.addSeparator()->setObjectName(QStringLiteral("DividerStatements"));
  menu.addAction(ActionCreateObject);
  // The title is empty until the menu is about to show, as it contains the table's name.
  MenuItemAlterColumn = menu.addMenu(QString());
  for (TAction* action : {ActionAlterColumnAdd, ActionAlterColumnDrop, ActionAlterColumnSetDefault,
                          ActionAlterColumnDropDefault, ActionAlterColumnPosition})
    MenuItemAlterColumn->addAction(action);
  for (TAction* action : {ActionAlterObject, ActionActivateTrigger, ActionInactivateTrigger, ActionDropObject,
                          ActionSetStatisticsIndex, ActionRecalculateStatisticsForAllIndexes})
    menu.addAction(action);
  menu.addSeparator()->setObjectName(QStringLiteral("DividerComment"));
  for (TAction* action : {ActionInsertComment, ActionCreateTable, ActionCreateView, ActionCreateIndex,
                          ActionInsertCreateUser, ActionInsertDropUser, ActionInsertGrantPrivileges,
                          ActionInsertMergeStatement, ActionInsertRevokePrivileges})
    menu.addAction(action);
}

// Fits the menu to the current row: it hides what makes no sense for its kind and writes the
// object's name into the captions. With no rows the name is empty and the kind -1, which leaves
// just the items that depend on neither.
void TSQLEditorFrame::PopupMenuDBGridPopup()
{
  const bool rows = MemTableDBGrid.Active() && MemTableDBGrid.RecordCount() > 0;
  const QString name = rows ? MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString() : QString();
  const int kind = rows ? MemTableDBGrid.FieldByName(QStringLiteral("POS")).AsInteger() : -1;
  QString word = QLocale().toUpper(rows ? MemTableDBGrid.FieldByName(QStringLiteral("DATA")).AsString() : QString());
  // DATA holds the group's plural, and cutting the last letter gives the SQL word: "Tables"
  // becomes "TABLES", then "TABLE". "Indices" becomes "INDICE", which the next test turns into
  // "INDEX". An empty text stays empty.
  word.chop(1);
  if (word == QLatin1String("INDICE"))
    word = QStringLiteral("INDEX");
  const bool named = !name.isEmpty();
  const auto show = [](QAction* AAction, bool AVisible, const QString& ACaption = QString()) {
    AAction->setVisible(AVisible);
    // Null, the default, means the caption stays as it is. An empty but not null text would blank
    // it.
    if (!ACaption.isNull())
      AAction->setText(ACaption);
  };

  show(ActionInsertObjectName, named, name);
  // SELECT is offered for tables and views; the three statements that change data for tables
  // alone.
  const bool relation = named && (kind == otTable || kind == otView);
  show(ActionInsertSelectStatement, relation);
  for (TAction* action : {ActionInsertInsertStatement, ActionInsertUpdateStatement, ActionInsertDeleteStatement})
    show(action, named && kind == otTable);
  show(ActionCreateObject, named, QStringLiteral("CREATE ") + word + QLatin1Char(' ') + name);
  MenuItemAlterColumn->setTitle(QStringLiteral("ALTER TABLE ") + name);
  MenuItemAlterColumn->menuAction()->setVisible(named && kind == otTable);
  // The caption falls to ALTER DOMAIN for every other kind as well, which does not show, as the
  // action is then hidden.
  show(ActionAlterObject, named && (kind == otSequence || kind == otDomain),
       (kind == otSequence ? QStringLiteral("ALTER SEQUENCE ") : QStringLiteral("ALTER DOMAIN ")) + name);
  show(ActionActivateTrigger, kind == otTrigger, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(name));
  show(ActionInactivateTrigger, kind == otTrigger, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(name));
  show(ActionDropObject, named, QStringLiteral("DROP ") + word + QLatin1Char(' ') + name);
  show(ActionSetStatisticsIndex, kind == otIndex, QStringLiteral("SET STATISTICS INDEX ") + name);
  show(ActionRecalculateStatisticsForAllIndexes, kind == otIndex);
  show(ActionInsertComment, named && kind != otConstraint, QStringLiteral("COMMENT ON ") + word);
  // The kinds whose privileges can be granted here. The divider above the comment item follows the
  // same test.
  const bool grants = kind == otTable || kind == otView || kind == otProcedure || kind == otFunction ||
                      kind == otPackage || kind == otSequence;
  show(ActionInsertGrantPrivileges, grants);
  show(ActionInsertRevokePrivileges, grants);
  for (QAction* action : PopupMenuDBGrid->actions())
  {
    if (action->objectName() == QLatin1String("DividerName"))
      action->setVisible(named);
    else if (action->objectName() == QLatin1String("DividerStatements"))
      action->setVisible(relation);
    else if (action->objectName() == QLatin1String("DividerComment"))
      action->setVisible(grants);
  }
}

// One page is always taken to be something other than an editor, so a count of 1 means no editor
// tab is open. The new tab gets no file name.
void TSQLEditorFrame::EnsureEditorTab()
{
  if (PageControl->PageCount() == 1)
    CreateEditorTab(QString());
}

// The common end of the menu's commands: formats the text if the option says so, inserts it, moves
// the focus to the editor and brings the tab's caption up to date. Without an active editor tab
// the text is dropped.
void TSQLEditorFrame::InsertGeneratedSQL(const QString& AText, int ACaretOffset)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  const QString text = OptionsContainer()->SQLEditorFormatSQLInSQLInsert() ? FormatEditorSQL(AText) : AText;
  // With Ctrl held the text replaces the editor's whole content instead of going in at the caret.
  // The keys are asked for at this moment, not taken from the last event handled.
  InsertAsOneStep(editor, text, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
  editor.setFocus();
  // Only after the insert, so that Modified already tells of it.
  tab->SetCaption(GetFileTabCaption(tab->objectName(), editor.Modified()));
  if (ACaretOffset != 0)
  {
    TRodiziziTextPosition position = editor.TextPosition();
    // Moves within the line only: -2 takes a caret at character 40 to 38. An offset reaching past
    // the start of the line would not go on to the line above.
    position.Char += ACaretOffset;
    editor.SetTextPosition(position);
  }
}

// Clearing and inserting lie in one undo block, so a single undo brings back the text that was
// replaced. Begin and end must stay paired on every way through.
void TSQLEditorFrame::InsertAsOneStep(SQLEditor::TRodizizi& AEditor, const QString& AText, bool AClear)
{
  AEditor.BeginUndoBlock();
  if (AClear)
    AEditor.Clear();
  AEditor.InsertText(AText);
  AEditor.EndUndoBlock();
}

// Makes the named object current in the side grid. The loaded rows are searched first, and the
// table is loaded again only when the name is missing, as for an object made since the last load.
// If it is not there even then, nothing is scrolled.
void TSQLEditorFrame::SelectSQLEditorObject(const QString& AObjectName)
{
  const auto locate = [this, &AObjectName] {
    return MemTableDBGrid.Active() && MemTableDBGrid.Locate(QStringLiteral("NAME"), AObjectName);
  };
  bool found = locate();
  // Holds the grid's layout over a possible reload; EndLayout is reached on both ways, found or
  // not.
  DBGrid->BeginLayout();
  if (!found)
  {
    LoadObjectGrid();
    found = locate();
  }
  DBGrid->EndLayout();
  // Left until the layout is released, and centred so that the object's neighbours show too.
  if (found)
    DBGrid->View().scrollTo(DBGrid->View().currentIndex(), QAbstractItemView::PositionAtCenter);
  // The grid takes the focus even if the object was not found, but not while it is disabled or
  // hidden.
  if (DBGrid->isEnabled() && DBGrid->isVisible())
    DBGrid->View().setFocus();
}
