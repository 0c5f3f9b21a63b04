/*
 * Drives the text search bar of the BLOB editor dialog with simulated keys, clicks and drags, and
 * reads the outcome from the result label, the editor's selection and the list of matches. The
 * fixture stores one text row and opens a query on it. A test then usually opens the dialog, shows
 * the bar with Ctrl+F and types a search text, in that order, since the bar is reached through the
 * dialog and the result arrives only after a delay. Expected counts and positions follow from the
 * fixed text below, so a change to that text changes the numbers in nearly every test.
 */
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "controls/MyControl.SourceSearchBar.h"
#include "platform/Action.h"
#include "platform/PdfView.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "tests/app/blob/BlobTestDatabase.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {

// "needle" five times regardless of case, three times in lower case, four times as a
// whole word and twice as a whole word in lower case; three times in lines 2 and 3.
const char Haystack[] = "Needle in a haystack.\n"
                        "needle needles\n"
                        "NEEDLE\n"
                        "the last needle";

QByteArray OnePagePdf()
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  QPainter painter(&writer);
  painter.drawText(100, 100, QStringLiteral("needle"));
  // Ending the painter finishes the PDF. Without it the bytes would be copied for the return while
  // the document still lacks its closing part.
  painter.end();
  return bytes;
}

class BLOBEditorFindBarTest : public BlobDatabaseTest
{
protected:
  // The base fixture comes first because the row and the query need what it sets up. Row 1 carries
  // a dummy binary value and the text; the tests open the text through the MEMO field.
  void SetUp() override
  {
    BlobDatabaseTest::SetUp();
    AddRow(1, "x", QString::fromLatin1(Haystack));
    OpenQuery(1);
  }

  // The dialog on the text BLOB, which opens on the text page.
  std::unique_ptr<TBLOBEditorForm> OpenForm()
  {
    auto form = std::make_unique<TBLOBEditorForm>();
    form->resize(762, 514);
    form->Open(FConnection.get(), FSource.get(), QStringLiteral("BLOBS"), QStringLiteral("MEMO"), false);
    ShowActive(*form);
    EXPECT_EQ(form->PageControl->currentIndex(), bpText);
    form->DBRodizizi()->setFocus();
    return form;
  }

  // The bar of the dialog shown with Ctrl+F from the editor.
  static TSourceSearchBar& Find(TBLOBEditorForm& AForm)
  {
    // The key goes to the editor, so the text page must be the current one. The returned bar
    // belongs to the dialog: callers keep the form alive for as long as they use the reference.
    QTest::keyClick(AForm.DBRodizizi(), Qt::Key_F, Qt::ControlModifier);
    return *AForm.PanelSourceSearch;
  }

  // The text typed into the box, searched for when the search on typing's delay is over.
  static void Search(TSourceSearchBar& ABar, const QString& AText)
  {
    ABar.EditSourceSearchText->clear();
    QTest::keyClicks(ABar.EditSourceSearchText, AText);
    // The wait ends at the first non-empty label, so it proves a finished search only if the label
    // was empty before. Callers therefore use it on a freshly opened dialog or, in the first test,
    // after a blank search text has emptied the label. It also needs search on typing, as nothing
    // here presses Enter. A text without matches ends the wait too, with "0 match found".
    EXPECT_TRUE(QTest::qWaitFor([&] { return ABar.LabelSourceSearchResult->text() != QString(); }, 3000)) << AText.toStdString();
  }

  // Where the selection begins: (line counted from 0, character counted from 1).
  static QPair<int, int> SelectionBegin(TBLOBEditorForm& AForm)
  {
    // The pair is line first, while a TRodiziziTextPosition in braces is character first: {1, 0}
    // there is the first character of the top line, which comes back from here as {0, 1}.
    const TRodiziziTextPosition begin = AForm.DBRodizizi()->SelectionBeginPosition();
    return {begin.Line, begin.Char};
  }
};

TEST_F(BLOBEditorFindBarTest, CtrlFShowsTheBarUnderTheTextAndTypingFindsAfterTheDelay)
{
  OptionsContainer()->SetSearchSearchOnTyping(true);
  const auto form = OpenForm();
  EXPECT_FALSE(form->PanelSourceSearch->isVisible()) << "hidden until asked for";
  const QList<QMenu*> menus = form->findChildren<QMenu*>();
  EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [&](const QMenu* AMenu) {
    return AMenu->actions().size() > 1 && AMenu->actions().at(0) == form->ActionFind && AMenu->actions().at(1)->isSeparator();
  })) << "the text's menu starts with Find";
  TSourceSearchBar& bar = Find(*form);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_TRUE(bar.EditSourceSearchText->hasFocus());
  EXPECT_TRUE(form->DBRodizizi()->Search()->Visible());

  // A delay of a full second leaves a wide margin around the 200 ms wait below, so the label can
  // be seen still empty before the search runs. It goes back to 300 afterwards, which keeps the
  // waits of the cases short.
  OptionsContainer()->SetSearchSearchOnTypingDelayInterval(1000);
  QTest::keyClicks(bar.EditSourceSearchText, QStringLiteral("needle"));
  QTest::keyClick(bar.EditSourceSearchText, Qt::Key_Return);
  EXPECT_TRUE(bar.EditSourceSearchText->hasFocus()) << "Enter does nothing while the search follows the typing";
  QTest::qWait(200);
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), QString()) << "the search waits for the delay";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.LabelSourceSearchResult->text().isEmpty(); }, 3000));
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), "5 matches found");
  OptionsContainer()->SetSearchSearchOnTypingDelayInterval(300);

  // "NEEDLES" matches once because case is ignored. The three blanks must give an empty label and
  // not a count.
  const struct
  {
    const char* Text;
    const char* Label;
  } cases[] = {{"haystack", "1 match found"}, {"straw", "0 match found"}, {"NEEDLES", "1 match found"}, {"   ", ""}};
  for (const auto& c : cases)
  {
    bar.EditSourceSearchText->setText(QString::fromLatin1(c.Text));
    // A fixed wait, since the label still shows the previous result until the new search has run:
    // waiting for a non-empty label would end at once, and the last case expects an empty one.
    QTest::qWait(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()) + 100);
    EXPECT_EQ(bar.LabelSourceSearchResult->text(), c.Label) << c.Text;
  }

  // The bar lies along the bottom of the text page, under the editor, as high as the
  // workspace's, with nothing cut off.
  Search(bar, QStringLiteral("needle"));
  // Down leaves the box for the text, so that F3 is then pressed where the focus is and the
  // picture saved below shows a selected match.
  QTest::keyClick(bar.EditSourceSearchText, Qt::Key_Down);
  QTest::keyClick(form->DBRodizizi(), Qt::Key_F3);
  // Pending layout work has to be done before the geometry is measured.
  QCoreApplication::processEvents();
  QWidget* page = form->PageControl->widget(bpText);
  EXPECT_EQ(bar.parentWidget(), page);
  EXPECT_EQ(bar.height(), 21);
  EXPECT_EQ(bar.width(), page->width());
  EXPECT_EQ(bar.geometry().bottom(), page->rect().bottom());
  // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
  // editor: no gap and no overlap.
  EXPECT_EQ(bar.y(), form->DBRodizizi()->geometry().bottom() + 1);
  EXPECT_EQ(bar.EditSourceSearchText->width(), 200);
  const int right = bar.SpeedButtonSourceSearchClose->geometry().right();
  // The last pixel column of the bar is width - 1. The button may end there or up to two columns
  // before it.
  EXPECT_LE(right, bar.width() - 1);
  EXPECT_GE(right, bar.width() - 3) << "the close button ends the bar";
  EXPECT_LE(bar.SpeedButtonSourceSearchInSelection->geometry().right(), bar.LabelSourceSearchResult->x());
  EXPECT_GE(bar.LabelSourceSearchResult->width(), bar.LabelSourceSearchResult->sizeHint().width());
  form->grab().save(QStringLiteral("/tmp/blob_text_findbar.png"));
}

TEST_F(BLOBEditorFindBarTest, TheSplitterSizesTheBoxFrom100ToTheFreeRoom)
{
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  bar.EditSourceSearchText->setText(QStringLiteral("needle"));
  // Runs the search directly instead of waiting for the delay. The label needs its result text
  // first, because its position decides how much room is measured as free.
  bar.OnSearchOnTypingTimer();
  QCoreApplication::processEvents();
  // The room between In selection and the label, which the box may take.
  const int freeRoom = bar.LabelSourceSearchResult->x() - bar.SpeedButtonSourceSearchInSelection->geometry().right() - 1;
  ASSERT_GT(freeRoom, 0);
  const struct
  {
    int Drag;
    int Width;
  } cases[] = {{-30, 170}, {-150, 100}, {50, 250}, {2000, 200 + freeRoom}};
  for (const auto& c : cases)
  {
    // Undoes the previous drag. The events are processed before the press so that the handle has
    // followed the box back.
    bar.EditSourceSearchText->setFixedWidth(200);
    QCoreApplication::processEvents();
    QWidget* handle = bar.SplitterSourceSearch;
    const QPoint at(2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(handle, at + QPoint(c.Drag, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at + QPoint(c.Drag, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.EditSourceSearchText->width(), c.Width) << c.Drag;
    EXPECT_GE(bar.LabelSourceSearchResult->x(), bar.SpeedButtonSourceSearchInSelection->geometry().right() + 1) << c.Drag;
  }
}

TEST_F(BLOBEditorFindBarTest, WithoutSearchOnTypingOnlyEnterSearchesAndGoesToTheText)
{
  OptionsContainer()->SetSearchSearchOnTyping(false);
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  QTest::keyClicks(bar.EditSourceSearchText, QStringLiteral("needle"));
  // Waits past the delay: an empty label now shows that typing started no search, not merely that
  // the search is still due.
  QTest::qWait(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()) + 100);
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), QString());
  QTest::keyClick(bar.EditSourceSearchText, Qt::Key_Return);
  // Read without waiting, because Enter searches at once.
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), "5 matches found");
  EXPECT_TRUE(form->DBRodizizi()->hasFocus());
  EXPECT_TRUE(form->isVisible()) << "Enter in the box is no OK of the dialog";
}

TEST_F(BLOBEditorFindBarTest, NextAndPreviousStepThroughTheMatches)
{
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  Search(bar, QStringLiteral("needle"));
  Rodizizi::TDBRodizizi* editor = form->DBRodizizi();
  // From the beginning, where the search put the caret: by key in the text, by key in the
  // box and by the buttons.
  const struct
  {
    QWidget* Widget;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QToolButton* Button;
    QPair<int, int> Begin;
  } steps[] = {
    {editor, Qt::Key_F3, Qt::NoModifier, nullptr, {0, 1}},
    {editor, Qt::Key_F3, Qt::NoModifier, nullptr, {1, 1}},
    {bar.EditSourceSearchText, Qt::Key_F3, Qt::NoModifier, nullptr, {1, 8}},
    {nullptr, Qt::Key_unknown, Qt::NoModifier, bar.SpeedButtonSourceSearchNext, {2, 1}},
    {editor, Qt::Key_F3, Qt::ShiftModifier, nullptr, {1, 8}},
    {nullptr, Qt::Key_unknown, Qt::NoModifier, bar.SpeedButtonSourceSearchPrevious, {1, 1}},
    {bar.EditSourceSearchText, Qt::Key_F3, Qt::ShiftModifier, nullptr, {0, 1}},
  };
  int step = 0;
  for (const auto& s : steps)
  {
    // Rows with a button have no widget, so the button has to be tested first.
    if (s.Button)
      s.Button->click();
    else
    {
      s.Widget->setFocus();
      QTest::keyClick(s.Widget, s.Key, s.Modifiers);
    }
    EXPECT_EQ(SelectionBegin(*form), s.Begin) << "step " << step;
    // Lower case for the comparison, as the matches are written "Needle", "needle" and "NEEDLE".
    EXPECT_EQ(editor->SelectedText().toLower(), "needle") << "step " << step;
    ++step;
  }
}

// Typed text moves the matches: F3 selects them where they now stand.
TEST_F(BLOBEditorFindBarTest, NextFindsTheMatchesWhereTheTextMovedThem)
{
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  Search(bar, QStringLiteral("needle"));
  Rodizizi::TDBRodizizi* editor = form->DBRodizizi();
  // In a read-only editor the typed letters would change nothing, and the positions below would
  // say nothing about moved matches.
  ASSERT_FALSE(editor->ReadOnly());
  editor->setFocus();
  editor->SetTextPosition({1, 0});
  QTest::keyClicks(editor, QStringLiteral("xx"));
  // Typing left the caret behind "xx", right at the moved match. Back at the start of the line,
  // the first F3 has that match ahead of it.
  editor->SetTextPosition({1, 0});
  // "xx" pushes the first match from character 1 to 3. The one in the next line keeps its place.
  for (const QPair<int, int>& begin : {QPair<int, int>{0, 3}, QPair<int, int>{1, 1}})
  {
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(SelectionBegin(*form), begin);
    EXPECT_EQ(editor->SelectedText().toLower(), "needle");
  }
}

TEST_F(BLOBEditorFindBarTest, MatchCaseWholeWordsAndInSelectionChangeTheResult)
{
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  Search(bar, QStringLiteral("needle"));
  const struct
  {
    bool MatchCase;
    bool WholeWords;
    const char* Label;
  } cases[] = {{true, false, "3 matches found"}, {true, true, "2 matches found"}, {false, true, "4 matches found"},
               {false, false, "5 matches found"}};
  for (const auto& c : cases)
  {
    // The buttons toggle, so a click is made only where the state differs from the row. From the
    // first row to the second only whole words is clicked, to the third only match case. The last
    // row switches both off again, which the selection part below relies on for its five matches.
    if (bar.ActionSearchMatchCase->isChecked() != c.MatchCase)
      bar.SpeedButtonSourceSearchMatchCase->click();
    if (bar.ActionSearchWholeWords->isChecked() != c.WholeWords)
      bar.SpeedButtonSourceSearchWholeWords->click();
    EXPECT_EQ(bar.LabelSourceSearchResult->text(), c.Label) << c.MatchCase << c.WholeWords;
    EXPECT_EQ(bar.SpeedButtonSourceSearchMatchCase->isChecked(), c.MatchCase);
    EXPECT_EQ(bar.SpeedButtonSourceSearchWholeWords->isChecked(), c.WholeWords);
  }

  // Lines 2 and 3 selected, the search keeps to them; the label is left as it was.
  Rodizizi::TDBRodizizi* editor = form->DBRodizizi();
  editor->SetTextPositionAndSelection(TRodiziziTextPosition{1, 3}, TRodiziziTextPosition{1, 1},
                                      TRodiziziTextPosition{7, 2});
  bar.SpeedButtonSourceSearchInSelection->click();
  EXPECT_TRUE(editor->Search()->InSelection().Active());
  EXPECT_EQ(editor->Search()->Items().size(), 3);
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), "5 matches found");
  bar.SpeedButtonSourceSearchInSelection->click();
  EXPECT_FALSE(editor->Search()->InSelection().Active());
  EXPECT_EQ(editor->Search()->Items().size(), 5);
}

// Unlike the workspace's bar, Up and Down go to the text whatever the option on arrow
// keys says, and the caret moves there.
TEST_F(BLOBEditorFindBarTest, UpAndDownInTheBoxMoveTheCaretInTheText)
{
  for (const bool arrowKeysFind : {true, false})
  {
    OptionsContainer()->SetSearchUseUpAndDownArrowKeysToFind(arrowKeysFind);
    const auto form = OpenForm();
    TSourceSearchBar& bar = Find(*form);
    Search(bar, QStringLiteral("needle"));
    Rodizizi::TDBRodizizi* editor = form->DBRodizizi();
    editor->SetTextPosition(TRodiziziTextPosition{3, 1});
    const struct
    {
      Qt::Key Key;
      int Line;
    } keys[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& k : keys)
    {
      // The previous key moved the focus to the editor, so the box needs it back before the next
      // one.
      bar.EditSourceSearchText->setFocus();
      QTest::keyClick(bar.EditSourceSearchText, k.Key);
      EXPECT_TRUE(editor->hasFocus()) << arrowKeysFind;
      EXPECT_EQ(editor->TextPosition().Line, k.Line) << arrowKeysFind;
      EXPECT_FALSE(editor->SelectionAvailable()) << "no match is selected";
    }
  }
}

TEST_F(BLOBEditorFindBarTest, EscapeHidesTheBarAndCloseAlsoClearsTheSearch)
{
  const auto form = OpenForm();
  TSourceSearchBar& bar = Find(*form);
  Search(bar, QStringLiteral("needle"));
  Rodizizi::TDBRodizizi* editor = form->DBRodizizi();
  QTest::keyClick(bar.EditSourceSearchText, Qt::Key_Escape);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_TRUE(form->isVisible()) << "Escape in the box does not close the dialog";
  EXPECT_EQ(bar.EditSourceSearchText->text(), "needle") << "Escape only hides";
  // The matches outlive the hidden bar, which is why F3 can still select one further down without
  // a new search.
  EXPECT_EQ(editor->Search()->Items().size(), 5);

  Find(*form);
  EXPECT_EQ(bar.EditSourceSearchText->text(), "needle");
  // Makes a selection on purpose, so that the check after the close button can show it being
  // cleared.
  QTest::keyClick(form->DBRodizizi(), Qt::Key_F3);
  ASSERT_TRUE(editor->SelectionAvailable());
  bar.SpeedButtonSourceSearchClose->click();
  EXPECT_FALSE(bar.isVisible());
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(bar.EditSourceSearchText->text(), QString());
  EXPECT_EQ(bar.LabelSourceSearchResult->text(), QString());
  EXPECT_EQ(editor->Search()->SearchText(), QString());
  EXPECT_TRUE(editor->Search()->Items().isEmpty());
  EXPECT_FALSE(editor->Search()->Visible());
  EXPECT_FALSE(editor->SelectionAvailable());
}

// Ctrl+F shows the text bar on the text page only; the PDF page shows its own bar.
TEST_F(BLOBEditorFindBarTest, CtrlFOnTheOtherPages)
{
  // The query that the fixture opened on row 1 is dropped before the second row is added and
  // opened.
  FQuery.reset();
  AddRow(2, OnePagePdf());
  OpenQuery(2);
  // Built by hand because the shared helper opens the MEMO field and expects the text page first.
  auto form = std::make_unique<TBLOBEditorForm>();
  form->Open(FConnection.get(), FSource.get(), QStringLiteral("BLOBS"), QStringLiteral("DATA"), false);
  ShowActive(*form);
  // The text page once seen has its bar, which the other pages leave alone.
  form->PageControl->setCurrentIndex(bpText);
  ASSERT_NE(form->PanelSourceSearch, nullptr);
  // Without the PDF control the PDF page is left out of the loop, and the other pages are still
  // checked.
  const bool pdf = form->FPDFiumControl != nullptr;
  for (const TBLOBEditorPage page : {bpHexEditor, bpImage, bpWebBrowser, bpPDF})
  {
    if (page == bpPDF && !pdf)
      continue;
    form->PageControl->setCurrentIndex(page);
    form->PageControl->currentWidget()->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    // isHidden() tells the bar's own state. isVisible() would be false on these pages in any case,
    // since the text page around the bar is not shown.
    EXPECT_TRUE(form->PanelSourceSearch->isHidden()) << page;
    // The panel may not exist, hence the test of the pointer. The comparison works both ways: the
    // PDF bar must show on its page and must not on the others.
    EXPECT_EQ(form->FPDFSearchPanel && form->FPDFSearchPanel->isVisible(), page == bpPDF) << page;
  }
  // Back on the text page the same key has to show the text bar, so the earlier checks did not
  // pass merely because Ctrl+F had no effect at all.
  form->PageControl->setCurrentIndex(bpText);
  form->DBRodizizi()->setFocus();
  QTest::keyClick(form->DBRodizizi(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(form->PanelSourceSearch->isVisible());
}

} // namespace
