/*
 * Exercises modal dialogs from inside their own event loop: a test queues an action with
 * WhenShown, then makes the blocking call, and the action checks the visible dialog and ends it
 * with a click, a key or reject(). The action has to be queued before the call and has to close
 * the dialog, or the call does not return; what it stores through captured references is read
 * afterwards. Tests of stored positions swap the process-wide startup settings through
 * SettingsFolder, which restores them at the end of its scope. Pop-ups do not block and are driven
 * directly once shown.
 */
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.Edit.h"
#include "controls/RoRuvazo.Dialog.ConfirmReplace.h"
#include "controls/RoRuvazo.Dialog.InputQuery.h"
#include "controls/RoRuvazo.Dialog.Popup.SearchEngine.h"
#include "controls/RoRuvazo.Popup.h"
#include "platform/MessageDialog.h"
#include "platform/SpinEdit.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Runs AAct on the modal dialog once it is shown by the call that follows.
template <typename TDialog>
void WhenShown(std::function<void(TDialog&)> AAct)
{
  // A zero timer fires once an event loop runs, here the dialog's own loop inside the call made
  // next. The lambda keeps a copy of AAct, whose original is gone by then. A modal window of
  // another type fails the assertion, and AAct is not run.
  QTimer::singleShot(0, [AAct] {
    auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    AAct(*dialog);
  });
}

// Writes a picture of the widget to the temporary folder. Pending events are handled first so that
// layout and painting are up to date; no expectation depends on the picture.
void Save(QWidget& AWidget, const char* AName)
{
  QCoreApplication::processEvents();
  AWidget.grab().save(QDir::temp().filePath(QLatin1String(AName)));
}

// Counts the keys that reach it.
class TKeyCountingEdit : public QLineEdit
{
public:
  int Keys = 0;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override
  {
    ++Keys;
    QLineEdit::keyPressEvent(AEvent);
  }
};

// A settings file of the test's own, used or not.
class SettingsFolder
{
public:
  // FSaved copies the process-wide settings before ParseCommandLine changes them, and FDir exists
  // before its path is used, as both are initialised ahead of the body. UseIniFile is set last so
  // that parsing cannot override it.
  explicit SettingsFolder(bool AUseIniFile) : FSaved(StartupSettings())
  {
    ParseCommandLine({QStringLiteral("reredure"), QStringLiteral("-inipath=") + FDir.path(),
                      QStringLiteral("-inifilename=dialogs")});
    StartupSettings().UseIniFile = AUseIniFile;
  }
  ~SettingsFolder() { StartupSettings() = FSaved; }

  QString FileName() const { return GetSettingsFileName(sfkIni); }

  // Opening for writing empties the file, so what an earlier case stored is gone. It is closed on
  // return, before a dialog reads it.
  void Write(const QString& AText) const
  {
    QFile file(FileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText.toUtf8());
  }

private:
  TStartupSettings FSaved;
  QTemporaryDir FDir;
};

// Measures the full screen and the window with its frame, in whole pixels: a frame 301 wide on a
// screen 1920 wide starts at (1920 - 301) / 2 = 809.
QPoint ScreenCentredTopLeft(const QWidget& AWidget)
{
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return QPoint(screen.x() + (screen.width() - AWidget.frameGeometry().width()) / 2,
                screen.y() + (screen.height() - AWidget.frameGeometry().height()) / 2);
}

} // namespace

TEST(BaseDialog, EscapeEndsWithCancelBeforeAnyControlSeesIt)
{
  TBaseDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
  EXPECT_EQ(dialog.OrigCaption(), QStringLiteral("Dialog"));
  EXPECT_EQ(dialog.OrigWidth(), 527);
  EXPECT_EQ(dialog.OrigHeight(), 423);
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new TKeyCountingEdit;
  layout->addWidget(edit);
  // The edit gets the "a" but not Escape, which gives the count of 1 below and the result
  // mrCancel.
  WhenShown<TBaseDialog>([edit](TBaseDialog&) {
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(edit->Keys, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("a"));

  // A dialog that is not shown leaves Escape to the others.
  TKeyCountingEdit other;
  // The first dialog still exists here but is hidden, so catching Escape must be bound to showing,
  // not to the object's life.
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(other.Keys, 1);
}

// Restoring a minimised dialog ran its showing again, so that it read its values anew
// over what the user had typed.
TEST(BaseDialog, RestoringAMinimisedDialogIsNoNewShowing)
{
  class TCountingDialog : public TBaseDialog
  {
  public:
    TCountingDialog() : TBaseDialog(nullptr) {}
    int Shown = 0;

  protected:
    void FormShow() override
    {
      TBaseDialog::FormShow();
      ++Shown;
    }
  };
  TCountingDialog dialog;
  // The same object is shown twice and the count goes 1, then 2: a new ShowModal counts, the
  // minimise and restore within it do not.
  for (int showing = 1; showing <= 2; ++showing)
  {
    WhenShown<TBaseDialog>([](TBaseDialog& ADialog) {
      ADialog.showMinimized();
      // Gives the platform time to deliver the window's state change before the next one is asked
      // for.
      QTest::qWait(50);
      ADialog.showNormal();
      QTest::qWait(50);
      ADialog.reject();
    });
    dialog.ShowModal();
    EXPECT_EQ(dialog.Shown, showing);
  }
}

// The string is both input and result: OK writes the edited text back, Cancel leaves the caller's
// value as it was.
TEST(InputQueryDialog, TextQuery)
{
  QString value = QStringLiteral("first");
  WhenShown<TInputQueryDialog>([](TInputQueryDialog& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("Insert"));
    EXPECT_EQ(ADialog.width(), 300);
    EXPECT_TRUE(ADialog.EditValue->isVisible());
    EXPECT_FALSE(ADialog.SpinEdit->isVisible());
    EXPECT_NE(ADialog.minimumSize(), ADialog.maximumSize()) << "resizable";
    EXPECT_EQ(ADialog.EditValue->text(), QStringLiteral("first"));
    ADialog.EditValue->selectAll();
    QTest::keyClicks(ADialog.EditValue, QStringLiteral("RDB$DATABASE"));
    Save(ADialog, "reredure-input-query-text.png");
    QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Insert"), value, 300), mrOk);
  EXPECT_EQ(value, QStringLiteral("RDB$DATABASE"));

  WhenShown<TInputQueryDialog>([](TInputQueryDialog& ADialog) {
    QTest::keyClicks(ADialog.EditValue, QStringLiteral("lost"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Insert"), value, 300), mrCancel);
  EXPECT_EQ(value, QStringLiteral("RDB$DATABASE"));
}

// A number outside the limits comes back as the nearer one: 150 in 1-100 gives 100, 5 in 10-100
// gives 10. A maximum of 0 sets no upper limit, so 123456 passes unchanged, while 2 with a minimum
// of 5 still gives 5. The caption shows the range when both limits are non-zero. A typed "-3"
// comes back as 3, and Cancel keeps the old 7.
TEST(InputQueryDialog, IntegerQuery)
{
  struct
  {
    int Minimum;
    int Maximum;
    int Value;
    const char* Typed;  // replaces the text; null types nothing
    bool Ok;
    const char* Caption;
    int Result;
  } const cases[] = {
    {1, 100, 7, "42", true, "Sequence value 1-100", 42},
    {1, 100, 7, "150", true, "Sequence value 1-100", 100},
    {10, 100, 50, "5", true, "Sequence value 10-100", 10},
    {0, 50, 7, "80", true, "Sequence value", 50},
    {5, 0, 7, "2", true, "Sequence value", 5},
    {0, 0, 7, "-3", true, "Sequence value", 3},
    {0, 0, 123456, nullptr, true, "Sequence value", 123456},
    {1, 100, 7, "42", false, "Sequence value 1-100", 7},
  };
  for (const auto& c : cases)
  {
    int value = c.Value;
    WhenShown<TInputQueryDialog>([&c](TInputQueryDialog& ADialog) {
      EXPECT_EQ(ADialog.windowTitle(), QLatin1String(c.Caption));
      EXPECT_TRUE(ADialog.SpinEdit->isVisible());
      EXPECT_FALSE(ADialog.EditValue->isVisible());
      EXPECT_EQ(ADialog.minimumSize(), ADialog.maximumSize()) << "not resizable";
      if (c.Typed)
      {
        ADialog.SpinEdit->selectAll();
        QTest::keyClicks(ADialog.SpinEdit, QLatin1String(c.Typed));
      }
      // True for the first case alone: the last one types 42 as well but is cancelled, so the
      // picture is taken once.
      if (c.Minimum == 1 && c.Ok && QLatin1String(c.Typed) == QLatin1String("42"))
        Save(ADialog, "reredure-input-query-integer.png");
      QTest::mouseClick(c.Ok ? ADialog.ButtonOK : ADialog.ButtonCancel, Qt::LeftButton);
    });
    const int result = TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Sequence value"), value, c.Minimum, c.Maximum);
    EXPECT_EQ(result, c.Ok ? mrOk : mrCancel) << c.Caption;
    EXPECT_EQ(value, c.Result) << c.Caption << " " << (c.Typed ? c.Typed : "");
  }
}

TEST(InputQueryDialog, CentresOnItsOwnersWindow)
{
  QWidget owner;
  owner.setGeometry(100, 80, 600, 400);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QString value;
  WhenShown<TInputQueryDialog>([&owner](TInputQueryDialog& ADialog) {
    const QPoint centre = ADialog.geometry().center();
    // Two pixels of slack cover the rounding of centres and halved sizes.
    EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(centre.y() - owner.frameGeometry().center().y()), 2);
    ADialog.reject();
  });
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(&owner, QStringLiteral("Name"), value, 200), mrCancel);
}

TEST(ConfirmReplaceDialog, AnswersAndEscape)
{
  const SettingsFolder settings(false);
  struct
  {
    // A pointer to member, because the dialog whose button is meant is created inside
    // ClassShowModal. It is applied to the shown dialog as ADialog.*c.Button.
    QPushButton* TConfirmReplaceDialog::*Button;
    int Result;
  } const cases[] = {
    {&TConfirmReplaceDialog::ButtonYes, 6},
    {&TConfirmReplaceDialog::ButtonNo, 7},
    {&TConfirmReplaceDialog::ButtonCancel, 2},
    {&TConfirmReplaceDialog::ButtonYesToAll, 14},
  };
  for (const auto& c : cases)
  {
    WhenShown<TConfirmReplaceDialog>([&c](TConfirmReplaceDialog& ADialog) {
      EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("Confirm Replace"));
      // An owner is passed in below, yet the dialog has no parent and stays on top by its window
      // flag.
      EXPECT_EQ(ADialog.parentWidget(), nullptr);
      EXPECT_TRUE(ADialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      EXPECT_EQ(ADialog.LabelConfirmation->text(), QStringLiteral("Replace this occurrence of 'FOO'?"));
      if (c.Result == 6)
        Save(ADialog, "reredure-confirm-replace.png");
      QTest::mouseClick(ADialog.*c.Button, Qt::LeftButton);
    });
    QWidget owner;
    EXPECT_EQ(TConfirmReplaceDialog::ClassShowModal(&owner, QStringLiteral("Replace this occurrence of 'FOO'?")), c.Result);
  }
  // Escape sent to the No button still gives mrCancel, and Return on the dialog itself answers
  // Yes.
  WhenShown<TConfirmReplaceDialog>([](TConfirmReplaceDialog& ADialog) { QTest::keyClick(ADialog.ButtonNo, Qt::Key_Escape); });
  EXPECT_EQ(TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("?")), mrCancel);
  WhenShown<TConfirmReplaceDialog>([](TConfirmReplaceDialog& ADialog) { QTest::keyClick(&ADialog, Qt::Key_Return); });
  EXPECT_EQ(TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("?")), mrYes);
  EXPECT_FALSE(QFile::exists(settings.FileName())) << "without the settings file nothing is written";
}

// A stored position is used when it is readable and on the screen; an empty file, unreadable
// numbers, -5000/-5000 and also 0/0 lead to the centre. Whatever the start, the place at closing
// is stored, even after reject().
TEST(ConfirmReplaceDialog, ComesBackWhereItWasLeft)
{
  const SettingsFolder settings(true);
  struct
  {
    const char* Stored;
    bool Centred;
  } const cases[] = {
    {"", true},
    {"[ConfirmReplacePosition]\nLeft=0\nTop=0\n", true},
    {"[ConfirmReplacePosition]\nLeft=-5000\nTop=-5000\n", true},
    {"[ConfirmReplacePosition]\nLeft=abc\nTop=xyz\n", true},
    {"[ConfirmReplacePosition]\nLeft=140\nTop=90\n", false},
  };
  for (const auto& c : cases)
  {
    settings.Write(QLatin1String(c.Stored));
    QPoint shownAt;
    QPoint expected;
    WhenShown<TConfirmReplaceDialog>([&](TConfirmReplaceDialog& ADialog) {
      shownAt = ADialog.pos();
      expected = c.Centred ? ScreenCentredTopLeft(ADialog) : QPoint(140, 90);
      // The shift makes the stored place differ from the start: from 140/90 the file must hold
      // 151/97. The fallback of -1 below would show a key that was not written.
      ADialog.move(shownAt + QPoint(11, 7));
      ADialog.reject();
    });
    TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("?"));
    EXPECT_EQ(shownAt, expected) << c.Stored;
    TIniFile ini(settings.FileName());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Left"), -1), shownAt.x() + 11);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Top"), -1), shownAt.y() + 7);
  }
}

// The file holds a usable position of 140/90, yet with the setting off it is neither read nor
// changed. The move makes sure there would be a new position to store.
TEST(ConfirmReplaceDialog, WithoutTheSettingsFileIsCentredAndWritesNothing)
{
  const SettingsFolder settings(false);
  const QString stored = QStringLiteral("[ConfirmReplacePosition]\nLeft=140\nTop=90\n");
  settings.Write(stored);
  QPoint shownAt;
  QPoint expected;
  WhenShown<TConfirmReplaceDialog>([&](TConfirmReplaceDialog& ADialog) {
    shownAt = ADialog.pos();
    expected = ScreenCentredTopLeft(ADialog);
    ADialog.move(shownAt + QPoint(11, 7));
    ADialog.reject();
  });
  TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("?"));
  EXPECT_EQ(shownAt, expected);
  QFile file(settings.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), stored);
}

TEST(SearchEnginePopup, NamesOfTheEngines)
{
  EXPECT_EQ(GetSearchEngineName(seNormal), QStringLiteral("Normal"));
  EXPECT_EQ(GetSearchEngineName(seExtended), QStringLiteral("Extended"));
  EXPECT_EQ(GetSearchEngineName(seRegularExpression), QStringLiteral("RegularExpression"));
  EXPECT_EQ(GetSearchEngineName(seWildcard), QStringLiteral("Wildcard"));
  EXPECT_EQ(GetSearchEngineName(TRodiziziSearchEngine(9)), QStringLiteral("Unknown search engine"));
}

TEST(SearchEnginePopup, ChoosesWithClickOrEnterAndClosesWithEscape)
{
  TMyPopupSearchEngineDialog popup;
  std::vector<TRodiziziSearchEngine> chosen;
  std::vector<bool> closes;
  TRodiziziSearchEngine inUse = seWildcard;
  // Asked through a reference for the engine in use when the popup opens; its row is then
  // preselected, 3 for seWildcard and 2 for seRegularExpression.
  popup.OnGetSelectSearchEngine = [&](TRodiziziSearchEngine& AEngine) { AEngine = inUse; };
  popup.OnSelectSearchEngine = [&](TRodiziziSearchEngine AEngine) { chosen.push_back(AEngine); };
  popup.OnPopupClose = [&](bool ASkipMenuShowing) { closes.push_back(ASkipMenuShowing); };

  QCursor::setPos(QPoint(200, 150));
  popup.Execute();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  EXPECT_EQ(popup.windowType(), Qt::Popup);
  EXPECT_EQ(popup.VirtualDrawTree->currentRow(), 3);
  const QFontMetrics metrics(QApplication::font());
  // The name "RegularExpression" plus 80 sets the width. Four rows of font height plus 4, and 2
  // more, set the height: a font 16 high gives 4 * 20 + 2 = 82.
  EXPECT_EQ(popup.width(), metrics.horizontalAdvance(QStringLiteral("RegularExpression")) + 80);
  EXPECT_EQ(popup.height(), 4 * (metrics.height() + 4) + 2);
  Save(popup, "reredure-search-engine-popup.png");
  QListWidget* list = popup.VirtualDrawTree;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(chosen, std::vector<TRodiziziSearchEngine>{seExtended});
  // A choice closes with false; Escape further down closes with true and adds no choice.
  EXPECT_EQ(closes, std::vector<bool>{false});

  inUse = seRegularExpression;
  popup.Execute();
  EXPECT_EQ(popup.VirtualDrawTree->currentRow(), 2);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(chosen.back(), seExtended);
  EXPECT_EQ(closes.back(), false);

  popup.Execute();
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.EscClose());
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_EQ(closes.back(), true);
  EXPECT_TRUE(popup.ActionClose->shortcut().isEmpty());
}

TEST(FormPopupMenu, ShowsTheFormJustBelowThePoint)
{
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TMyPopupSearchEngineDialog popup;
  TFormPopupMenu* menu = CreateFormPopupMenu(&owner, &popup, &owner);
  EXPECT_EQ(menu->parent(), &owner);
  // Asked for 40/60, the form goes two pixels lower, to 40/62. The platform may shift windows, so
  // its place is compared with that of a plain pop-up moved there, not with the raw numbers.
  menu->Popup(40, 60);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  // Where the platform puts a pop-up moved to (40, 62).
  QWidget reference(nullptr, Qt::Popup);
  reference.move(40, 62);
  reference.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
  EXPECT_EQ(popup.pos(), reference.pos());
  reference.close();
  EXPECT_TRUE(owner.updatesEnabled());
  popup.close();
}
