/*
 * Drives the one print preview window through its actions, keys, mouse and print dialog, and
 * checks the status panels, the print component, the settings file and the PDF output. Open builds
 * a document of numbered SELECT lines and shows the window; a test then acts on Form and reads the
 * outcome through Panel and Print. The settings point at a temporary directory before the window
 * exists and are put back after it is gone. Tests that print create the TPdfOutput before calling
 * Open, and queue their answer to the print dialog before they trigger ActionPrint.
 */
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/ButtonBar.Control.h"
#include "controls/RoRuvazo.Form.Print.Preview.h"
#include "platform/Action.h"
#include "platform/ImageList.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Preview.h"
#include "rodizizi/model/Rodizizi.Print.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QStringPrint.h"

#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The one preview window over a document of ALines lines, with a settings file of the
// test's own; closed at the end.
class PrintPreviewFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Saved before the command line is parsed, so that TearDown can put back the settings the
    // process had.
    FSaved = StartupSettings();
    ParseCommandLine({QStringLiteral("reredure"), QStringLiteral("-inipath=") + FDir.path(),
                      QStringLiteral("-inifilename=preview")});
  }

  void TearDown() override
  {
    // Form is a QPointer, so it is already null when the test has closed the window itself, and
    // the delete below then does nothing.
    if (Form)
      Form->close();
    delete Form;
    StartupSettings() = FSaved;
  }

  // No other window may be open when this is called. ASetup runs after the defaults and before the
  // window is shown, so it can override any of them, even the editor. A failed ASSERT leaves only
  // this method, not the test that called it.
  void Open(int ALines, const QString& ATitle = QString(), const std::function<void(TRodiziziPrint*)>& ASetup = {})
  {
    Form = PrintPreviewForm();
    EXPECT_EQ(PrintPreviewForm(), Form.data()) << "one window at a time";
    QStringList lines;
    for (int i = 1; i <= ALines; ++i)
      lines << QStringLiteral("SELECT %1 FROM RDB$DATABASE;").arg(i);
    auto* editor = new Rodizizi::TRodizizi;
    editor->SetText(lines.join(QLatin1Char('\n')));
    Print()->SetEditor(editor);
    Print()->SetTitle(ATitle);
    // The header takes the first row of a printed page, which is why the selection test starts
    // reading at row 1.
    Print()->Header()->Add(QStringLiteral("$TITLE$"), nullptr, taLeftJustify, 1);
    // The placeholders are filled in for each page: the last row of the third page of three reads
    // "Page 3 of 3".
    Print()->Footer()->Add(QStringLiteral("Page $PAGENUM$ of $PAGECOUNT$"), nullptr, taRightJustify, 1);
    Print()->SetHighlight(false);
    if (ASetup)
      ASetup(Print());
    Form->show();
    // Clicks, keys and grabs need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
  }

  // The window frees itself once it is closed.
  void Close()
  {
    Form->close();
    // The deletion is only posted by the close. Sending it here, without an event loop, lets the
    // next Open get a new window instead of the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.isNull());
  }

  TRodiziziPrint* Print() const { return Form->PrintPreview()->EditorPrint(); }
  // Panel 0 holds the page position and panel 1 the zoom percentage.
  QString Panel(int AIndex) const { return Form->StatusPanels[AIndex]->text(); }
  // The pictures are for looking at: the result of save is ignored, so a failed write fails no
  // test.
  void Grab(const QString& AName) const { Form->grab().save(QStringLiteral("/tmp/printing-form-%1.png").arg(AName)); }

  QPointer<TPrintPreviewForm> Form;
  QTemporaryDir FDir;
  TStartupSettings FSaved;
};

}  // namespace

TEST_F(PrintPreviewFormTest, ButtonsActionsHintsAndShortcuts)
{
  Open(10);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Print Preview"));
  struct
  {
    TAction* Action;
    const char* Caption;
    const char* Hint;
    QKeySequence ShortCut;
  } cases[] = {
    {Form->ActionFirst, "First", "First|Go to first page", QKeySequence(Qt::ALT | Qt::Key_F)},
    {Form->ActionPrevious, "Previous", "Previous|Go to previous page", QKeySequence(Qt::ALT | Qt::Key_P)},
    {Form->ActionNext, "Next", "Next|Go to next page", QKeySequence(Qt::ALT | Qt::Key_N)},
    {Form->ActionLast, "Last", "Last|Go to last page", QKeySequence(Qt::ALT | Qt::Key_L)},
    {Form->ActionZoomIn, "Zoom in", "Zoom in", {}},
    {Form->ActionZoomOut, "Zoom out", "Zoom out", {}},
    {Form->ActionZoom, "Zoom", "Zoom|Zoom In/Out", QKeySequence(Qt::ALT | Qt::Key_Z)},
    {Form->ActionLineNumbers, "Line numbers", "Toggle line numbers", {}},
    {Form->ActionWordWrap, "Word wrap", "Toggle word wrap", {}},
    {Form->ActionColors, "Colors", "Toggle colors", {}},
    {Form->ActionHighlight, "Highlight", "Toggle highlight", {}},
    {Form->ActionPrint, "Print", "Print|Print the file", QKeySequence(Qt::CTRL | Qt::Key_P)},
    {Form->ActionExit, "Exit", "Exit the print preview", {}},
  };
  QStringList captions;
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.Action->text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(c.Action->Hint(), QString::fromUtf8(c.Hint));
    EXPECT_EQ(c.Action->shortcut(), c.ShortCut) << c.Caption;
    const QIcon icon = Form->ImageList32->Icon(c.Action->ImageIndex());
    EXPECT_FALSE(icon.isNull()) << c.Caption;
    // 32 logical pixels at a ratio of 2.0 are 64 device pixels.
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64)) << c.Caption << ": drawn at 200 %, not stretched";
  }
  for (int i = 0; i < Form->ButtonBar->Items().Count(); ++i)
  {
    const TButtonBarCollectionItem& item = Form->ButtonBar->GetItem(i);
    // Dividers are written as "|", so that one string checks the order of the buttons and their
    // grouping together.
    captions << (item.Style() == stDivider ? QStringLiteral("|") : item.Caption());
  }
  EXPECT_EQ(captions.join(QLatin1Char(',')),
            QStringLiteral("First,Previous,Next,Last,|,Zoom in,Zoom out,Zoom,|,Line numbers,Word wrap,Colors,"
                           "Highlight,|,Print,|,Exit"));
  QStringList zoomItems;
  for (QAction* item : Form->PopupMenuZoom->actions())
    zoomItems << item->text();
  EXPECT_EQ(zoomItems.join(QLatin1Char(' ')), QStringLiteral("25% 50% 75% 100% 125% 150% 175% 200% 300% 400%"));
  Grab(QStringLiteral("open"));
}

TEST_F(PrintPreviewFormTest, PagesShowInTheStatusBar)
{
  // 150 lines fill three pages, which gives a middle page where both directions are open.
  Open(150, QStringLiteral("script.sql"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Print Preview - script.sql"));
  ASSERT_EQ(Form->PrintPreview()->PageCount(), 3);
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 1 of 3"));
  EXPECT_FALSE(Form->ActionFirst->isEnabled());
  EXPECT_TRUE(Form->ActionNext->isEnabled());
  Form->ActionLast->trigger();
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 3 of 3"));
  EXPECT_FALSE(Form->ActionLast->isEnabled());
  EXPECT_TRUE(Form->ActionPrevious->isEnabled());
  Grab(QStringLiteral("last"));
  // This key goes to the preview itself, while Alt+F below goes to the form as the shortcut of
  // ActionFirst. Page 2 matters here, since a disabled action ignores its shortcut.
  QTest::keyClick(Form->PrintPreview(), Qt::Key_PageUp);
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 2 of 3"));
  QTest::keyClick(Form, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 1 of 3"));
}

TEST_F(PrintPreviewFormTest, ZoomStepsByAQuarterWithinItsBounds)
{
  Open(10);
  TRodiziziPrintPreview* preview = Form->PrintPreview();
  EXPECT_EQ(preview->ScaleMode(), pscUserScaled);
  EXPECT_EQ(Panel(1), QStringLiteral("100%"));
  Form->ActionZoomIn->trigger();
  EXPECT_EQ(preview->ScalePercent(), 125);
  EXPECT_EQ(Panel(1), QStringLiteral("125%"));
  EXPECT_EQ(Form->TrackBarZoom->value(), 125);
  Grab(QStringLiteral("125"));
  // From 125 it takes 11 steps of 25 to reach 400; the other 9 show that the zoom stops there.
  for (int i = 0; i < 20; ++i)
    Form->ActionZoomIn->trigger();
  EXPECT_EQ(preview->ScalePercent(), 400);
  // A right click zooms out by one step. 15 clicks lead from 400 to 25, and the last 5 must change
  // nothing.
  for (int i = 0; i < 20; ++i)
    QTest::mouseClick(preview->viewport(), Qt::RightButton);
  EXPECT_EQ(preview->ScalePercent(), 25);
  Grab(QStringLiteral("25"));
  preview->SetScaleMode(pscWholePage);
  Grab(QStringLiteral("wholepage"));
  // A left click in whole page mode goes back to 100 %, not to one step above the 25 % set before.
  QTest::mouseClick(preview->viewport(), Qt::LeftButton);
  EXPECT_EQ(preview->ScaleMode(), pscUserScaled);
  EXPECT_EQ(preview->ScalePercent(), 100);
  Form->TrackBarZoom->setValue(300);
  EXPECT_EQ(preview->ScalePercent(), 300);
  EXPECT_EQ(Panel(1), QStringLiteral("300%"));
  // Index 1 is the second entry of the zoom menu, 50%.
  Form->PopupMenuZoom->actions()[1]->trigger();
  EXPECT_EQ(preview->ScalePercent(), 50);
  preview->SetScaleMode(pscPageWidth);
  Grab(QStringLiteral("pagewidth"));
}

TEST_F(PrintPreviewFormTest, TogglesChangeThePrintComponent)
{
  // Open leaves Highlight off, so both are turned on here, before the window is shown; the actions
  // must take their checked state from the component.
  Open(10, {}, [](TRodiziziPrint* APrint) {
    APrint->SetHighlight(true);
    APrint->SetColors(true);
  });
  EXPECT_FALSE(Form->ActionLineNumbers->isChecked());
  EXPECT_TRUE(Form->ActionWordWrap->isChecked());
  EXPECT_TRUE(Form->ActionColors->isChecked());
  EXPECT_TRUE(Form->ActionHighlight->isChecked());
  EXPECT_TRUE(Form->ActionColors->isEnabled());
  // One action sets two properties: the numbers are switched on and placed in the margin.
  Form->ActionLineNumbers->trigger();
  EXPECT_TRUE(Print()->LineNumbers());
  EXPECT_TRUE(Print()->LineNumbersInMargin());
  EXPECT_TRUE(Form->ActionLineNumbers->isChecked());
  Form->ActionWordWrap->trigger();
  EXPECT_FALSE(Print()->Wrap());
  EXPECT_FALSE(Form->ActionWordWrap->isChecked());
  Form->ActionColors->trigger();
  EXPECT_FALSE(Print()->Colors());
  Grab(QStringLiteral("linenumbers"));

  // Turning Highlight off turns Colors off, and Colors waits for Highlight.
  Form->ActionColors->trigger();
  ASSERT_TRUE(Print()->Colors());
  Form->ActionHighlight->trigger();
  EXPECT_FALSE(Print()->Highlight());
  EXPECT_FALSE(Print()->Colors());
  EXPECT_FALSE(Form->ActionColors->isChecked());
  EXPECT_FALSE(Form->ActionColors->isEnabled());
  // Highlight coming back makes Colors available again but does not turn it on.
  Form->ActionHighlight->trigger();
  EXPECT_TRUE(Form->ActionColors->isEnabled());
  EXPECT_FALSE(Print()->Colors());
}

TEST_F(PrintPreviewFormTest, TheWindowKeepsItsPlaceUnlessMaximised)
{
  Open(10);
  Form->resize(900, 650);
  Close();
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The default of 0 makes a missing key fail the comparison.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Width"), 0), 900);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Height"), 0), 650);
  EXPECT_TRUE(ini.ValueExist(QStringLiteral("PrintPreviewFormPosition"), QStringLiteral("Left")));

  // A new window, which has to take its size from the settings file that the first one wrote on
  // closing.
  Open(10);
  EXPECT_EQ(Form->size(), QSize(900, 650));
  // Neither this size nor the maximised one may be saved: the width in the file has to stay 900.
  Form->resize(920, 660);
  Form->setWindowState(Qt::WindowMaximized);
  Close();
  TIniFile again(GetSettingsFileName(sfkIni));
  EXPECT_EQ(again.ReadInteger(QStringLiteral("PrintPreviewFormSize"), QStringLiteral("Width"), 0), 900);
}

TEST_F(PrintPreviewFormTest, PrintingFromThePreviewLaysItOutForTheScreenAgain)
{
  // Created before the window, as the hint of ActionPrint is expected to name this output.
  TPdfOutput pdf;
  Open(150);
  EXPECT_EQ(Form->ActionPrint->Hint(),
            QStringLiteral("Print (%1)|Print the file on %1").arg(pdf.FileName));
  Form->ActionLast->trigger();
  // Triggering ActionPrint does not return until the dialog is answered, so the answer is queued
  // first and runs in the dialog's own event loop.
  QTimer::singleShot(0, Form, [this] { Form->PrintDialog->done(QDialog::Accepted); });
  Form->ActionPrint->trigger();
  ASSERT_EQ(pdf.PageCount(), 3);
  // Pages are counted from 0 here, so 2 is the third page.
  EXPECT_EQ(pdf.PageRows(2).last(), QStringLiteral("Page 3 of 3"));
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 3 of 3"));
  EXPECT_FALSE(Printer()->Printing());
}

// A print that fails is an error the user is told of; the preview stays as it was.
TEST_F(PrintPreviewFormTest, AFailedPrintFromThePreviewIsAnErrorShown)
{
  TPdfOutput pdf;
  TMessageCapture messages;
  Open(150);
  Form->ActionLast->trigger();
  // The folder "missing" is not created, so the output file cannot be opened and the print fails.
  Printer()->SetOutputFileName(pdf.Folder.filePath(QStringLiteral("missing/printed.pdf")));
  QTimer::singleShot(0, Form, [this] { Form->PrintDialog->done(QDialog::Accepted); });
  Form->ActionPrint->trigger();
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Printer is not ready"));
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 3 of 3"));
}

// Printing the selection from the preview prints the selected lines alone; the preview
// goes on showing the whole document, and the next print prints all of it again.
TEST_F(PrintPreviewFormTest, PrintingTheSelectionKeepsTheWholeDocumentInThePreview)
{
  TPdfOutput pdf;
  Open(150, QStringLiteral("orders.sql"), [](TRodiziziPrint* APrint) {
    auto* editor = new Rodizizi::TRodizizi;
    editor->SetText(APrint->Lines().join(QLatin1Char('\n')));
    editor->SetTextPositionAndSelection({1, 10}, {1, 5}, {1, 10});
    APrint->SetEditor(editor);
  });
  Form->ActionLast->trigger();
  ASSERT_EQ(Panel(0), QStringLiteral("Page: 3 of 3"));
  const auto print = [this](QAbstractPrintDialog::PrintRange ARange) {
    QTimer::singleShot(0, Form, [this, ARange] {
      // Set from the queued call, when the dialog is already up, so that the choice is made as a
      // user would make it.
      Form->PrintDialog->setPrintRange(ARange);
      Form->PrintDialog->done(QDialog::Accepted);
    });
    Form->ActionPrint->trigger();
  };
  print(QAbstractPrintDialog::Selection);
  ASSERT_EQ(pdf.PageCount(), 1);
  EXPECT_EQ(pdf.PageRows(0).mid(1, 5).join(QLatin1Char('/')),
            QStringLiteral("SELECT 6 FROM RDB$DATABASE;/SELECT 7 FROM RDB$DATABASE;/SELECT 8 FROM RDB$DATABASE;/"
                           "SELECT 9 FROM RDB$DATABASE;/SELECT 10 FROM RDB$DATABASE;"));
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 3 of 3"));
  Form->ActionFirst->trigger();
  EXPECT_EQ(Panel(0), QStringLiteral("Page: 1 of 3"));
  print(QAbstractPrintDialog::AllPages);
  EXPECT_EQ(pdf.PageCount(), 3);
}

// The print dialog offers "Selection" only for a document with a selection: a print of
// no selection would print nothing.
TEST_F(PrintPreviewFormTest, ThePrintDialogOffersTheSelectionOnlyWhenThereIsOne)
{
  TPdfOutput pdf;
  for (const bool selected : {false, true})
  {
    Open(20, QString(), [selected](TRodiziziPrint* APrint) {
      auto* editor = new Rodizizi::TRodizizi;
      editor->SetText(APrint->Lines().join(QLatin1Char('\n')));
      if (selected)
        editor->SetTextPositionAndSelection({1, 3}, {1, 1}, {1, 3});
      APrint->SetEditor(editor);
    });
    // Starts as the opposite of what is expected, so the test also fails if the queued call never
    // runs.
    bool offered = !selected;
    // Capturing the locals by reference works because the trigger below returns only after this
    // call has closed the dialog.
    QTimer::singleShot(0, Form, [&] {
      offered = Form->PrintDialog->testOption(QAbstractPrintDialog::PrintSelection);
      Form->PrintDialog->done(QDialog::Rejected);
    });
    Form->ActionPrint->trigger();
    EXPECT_EQ(offered, selected);
    // Only one window exists at a time, so this one has to be gone before the next round opens its
    // own.
    Close();
  }
}
