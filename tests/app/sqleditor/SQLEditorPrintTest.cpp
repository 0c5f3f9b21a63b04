// Printing scripts from the SQL editor as a user does: through the print dialog and the
// preview into a PDF file, read back page by page.
#include "app/sqleditor/Reredure.Frame.SQLEditor.Files.h"
#include "controls/RoRuvazo.Form.Print.Preview.h"
#include "platform/Action.h"
#include "platform/Printer.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Print.Preview.h"
#include "tests/app/sqleditor/SQLEditorTabsFixture.h"
#include "tests/support/PdfOutput.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

namespace {

QString NumberedScript(int ACount)
{
  QStringList lines;
  for (int i = 1; i <= ACount; ++i)
    lines << QStringLiteral("select %1 from rdb$database;").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// The text without blanks and line breaks: the reader breaks the header's and the
// footer's texts into lines of single characters.
QString Packed(const QString& AText)
{
  QString packed = AText;
  packed.remove(QRegularExpression(QStringLiteral("\\s")));
  return packed;
}

// The text a reader takes from each page.
QStringList PageTexts(const TPdfOutput& APdf)
{
  QPdfDocument document;
  QStringList pages;
  if (document.load(APdf.FileName) == QPdfDocument::Error::None)
    for (int page = 0; page < document.pageCount(); ++page)
      pages << document.getAllText(page).text();
  return pages;
}

}  // namespace

class SQLEditorPrintTest : public SQLEditorTabsTest
{
protected:
  ~SQLEditorPrintTest() override
  {
    // The printer keeps what a dialog set for the next print.
    Printer()->Device().setPrintRange(QPrinter::AllPages);
    Printer()->Device().setFromTo(0, 0);
    Printer()->Device().setCopyCount(1);
  }

  // Prints the active tab through its print dialog, answered by AAnswer.
  void PrintTab(const std::function<void(QPrintDialog&)>& AAnswer = {})
  {
    const TSQLEditorPrintDialogHandler previous = SetSQLEditorPrintDialogHandler([&](QPrintDialog& ADialog) {
      if (AAnswer)
        AAnswer(ADialog);
      return int(QDialog::Accepted);
    });
    Frame().ActionPrint->trigger();
    SetSQLEditorPrintDialogHandler(previous);
  }
};

// A long script prints every line once, in its order, with the header and the footer
// on every page; as many lines as fill a page print on one page, one more on two.
TEST_F(SQLEditorPrintTest, EveryLinePrintsOnceWithHeaderAndFooterOnEveryPage)
{
  const int lineCount = 5000;
  int perPage = 0;
  {
    TPdfOutput pdf;
    Editor().SetText(NumberedScript(lineCount));
    PrintTab();
    const QStringList pages = PageTexts(pdf);
    ASSERT_GT(pages.size(), 1);
    perPage = int(pages[0].count(QStringLiteral("select ")));
    EXPECT_EQ(pages.size(), (lineCount + perPage - 1) / perPage);
    int next = 1;
    for (qsizetype page = 0; page < pages.size(); ++page)
    {
      const QString& text = pages[page];
      const QString packed = Packed(text);
      EXPECT_TRUE(packed.contains(QStringLiteral("Page:%1of%2").arg(page + 1).arg(pages.size()))) << page;
      EXPECT_TRUE(packed.contains(QStringLiteral("Untitled1"))) << page;
      EXPECT_TRUE(packed.contains(QStringLiteral("Printedby"))) << page;
      EXPECT_TRUE(packed.contains(QDate::currentDate().toString(QStringLiteral("yyyy")))) << page;
      EXPECT_FALSE(packed.contains(QRegularExpression(QStringLiteral("\\$(PAGENUM|PAGECOUNT|DATE|TIME)\\$")))) << page;
      for (qsizetype at = text.indexOf(QStringLiteral("select ")); at >= 0; at = text.indexOf(QStringLiteral("select "), at + 1))
      {
        const int number = QStringView(text).mid(at + 7).split(QLatin1Char(' ')).front().toInt();
        ASSERT_EQ(number, next) << "page " << page + 1;
        ++next;
      }
    }
    EXPECT_EQ(next, lineCount + 1);
  }
  for (const int lines : {perPage, perPage + 1})
  {
    TPdfOutput pdf;
    Editor().SetText(NumberedScript(lines));
    PrintTab();
    const QStringList pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), lines == perPage ? 1 : 2);
    EXPECT_TRUE(pages.back().contains(QStringLiteral("select %1 from").arg(lines)));
    EXPECT_TRUE(Packed(pages.back()).contains(QStringLiteral("Page:%1of%1").arg(pages.size())));
  }
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
}

// A print that fails is an error the user is told of, a page range the script does not
// reach as well as a file that cannot be written; the printer is free for the next
// print.
TEST_F(SQLEditorPrintTest, AFailedPrintIsAnErrorShown)
{
  TPdfOutput pdf;
  Editor().SetText(NumberedScript(3));
  PrintTab([](QPrintDialog& ADialog) {
    ADialog.setPrintRange(QAbstractPrintDialog::PageRange);
    ADialog.setFromTo(5, 7);
  });
  EXPECT_EQ(FMessages.OnlyText(), QStringLiteral("Page 5 cannot be printed: the last page is 1."));
  EXPECT_FALSE(Printer()->Printing());

  Printer()->SetOutputFileName(pdf.Folder.filePath(QStringLiteral("missing/printed.pdf")));
  PrintTab([](QPrintDialog& ADialog) { ADialog.setPrintRange(QAbstractPrintDialog::AllPages); });
  ASSERT_EQ(FMessages.Messages().size(), 2u);
  EXPECT_EQ(FMessages.Messages()[1].Text, QStringLiteral("Printer is not ready"));
  EXPECT_FALSE(Printer()->Printing());

  Printer()->SetOutputFileName(pdf.FileName);
  PrintTab();
  EXPECT_EQ(PageTexts(pdf).size(), 1);
  EXPECT_EQ(FMessages.Messages().size(), 2u);
}

// Wrapped, a line prints every character, also one whose characters are wider than a
// cell of the print font, as CJK ideographs are: a row holds as many of them as fit.
// Here the digraphs that the mono font lacks and its fallback draws wide stand for them.
TEST_F(SQLEditorPrintTest, AWrappedLineOfWideCharactersPrintsEveryCharacter)
{
  const QString wide = QStringLiteral(u"\u01C4\u01C5\u01C6\u01F1\u01F2\u01F3");
  QString numbered;
  for (int i = 0; i < 30; ++i)
    numbered += wide + QString::number(i % 10);
  const QStringList lines = {
    QStringLiteral("select 'begin' from rdb$database;"),
    numbered,
    QStringLiteral(u"\u01F3\u01F2\u01F1\u01C6\u01C5\u01C4").repeated(13),
    QStringLiteral(u"\u01C5\u01C4 ").repeated(60),
    QStringLiteral(u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 ").repeated(20),
    QStringLiteral("select 'end' from rdb$database;"),
  };
  OptionsContainer()->SetPrintWordWrapLine(true);
  TPdfOutput pdf;
  Editor().SetText(lines.join(QLatin1Char('\n')));
  PrintTab();
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  const QString printed = Packed(pages[0]);
  for (const QString& line : lines)
    EXPECT_TRUE(printed.contains(Packed(line))) << line.toStdString();
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
}

// The copies the user asks for are printed by the program, each page in its order; the
// printer is not asked for copies of its own, which a system printer would make of
// every copy printed.
TEST_F(SQLEditorPrintTest, CopiesArePrintedOnce)
{
  TPdfOutput pdf;
  Editor().SetText(NumberedScript(100));
  PrintTab([](QPrintDialog& ADialog) { ADialog.printer()->setCopyCount(2); });
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 4);
  for (qsizetype page = 0; page < pages.size(); ++page)
    EXPECT_TRUE(Packed(pages[page]).contains(QStringLiteral("Page:%1of2").arg(page % 2 + 1))) << page;
  EXPECT_EQ(Printer()->Device().copyCount(), 1);
}

// The print options saved in the settings file reach the next print after a restart:
// the margins in millimetres from the sheet's edges, line numbers, word wrap, roman
// page numbers alone and no date.
TEST_F(SQLEditorPrintTest, SavedPrintOptionsReachThePrintAfterARestart)
{
  TOptionsContainer& saved = *OptionsContainer();
  saved.SetPrintMarginLeft(30);
  saved.SetPrintMarginRight(25);
  saved.SetPrintWordWrapLine(true);
  saved.SetPrintShowLineNumbers(true);
  saved.SetPrintLineNumbersInMargin(true);
  saved.SetPrintUseRomanNumbers(true);
  saved.SetPrintShowOnlyPageNumber(true);
  saved.SetPrintDateTime(4);
  saved.WriteIniFile();
  FreeOptionsContainer();
  OptionsContainer()->ReadIniFile();

  TPdfOutput pdf;
  QString digits;
  for (int i = 0; i < 300; ++i)
    digits += QChar(u'0' + i % 10);
  Editor().SetText(QStringLiteral("select 1 from rdb$database;\n") + digits);
  PrintTab();
  QPdfDocument document;
  ASSERT_EQ(document.load(pdf.FileName), QPdfDocument::Error::None);
  ASSERT_EQ(document.pageCount(), 1);
  const QString text = document.getAllText(0).text();
  EXPECT_TRUE(Packed(text).contains(Packed(digits))) << "wrapped";
  EXPECT_TRUE(text.contains(QStringLiteral("1: select 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2: 0123"))) << text.toStdString();
  EXPECT_FALSE(Packed(text).contains(QDate::currentDate().toString(QStringLiteral("yyyy"))));
  EXPECT_TRUE(Packed(text).startsWith(QStringLiteral("Untitled1I"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Page")));
  // Where the text stands: the first letter of the script at 30 mm from the left edge
  // (its ink a little right of it), the widest row ending within 25 mm of the right one,
  // less than two characters short of it.
  const qreal mm = 72 / 25.4;
  const qreal sheetWidth = document.pagePointSize(0).width();
  const QRectF first = document.getSelectionAtIndex(0, int(text.indexOf(QStringLiteral("select"))), 1).boundingRectangle();
  EXPECT_NEAR(first.left(), 30 * mm, 1.5);
  qreal right = 0;
  for (qsizetype at = text.indexOf(digits.left(10)); at >= 0 && at < text.size(); ++at)
    right = std::max(right, document.getSelectionAtIndex(0, int(at), 1).boundingRectangle().right());
  EXPECT_LE(right, sheetWidth - 25 * mm);
  EXPECT_GT(right, sheetWidth - 25 * mm - 5 * mm);
}

// "Selection" in the print dialog prints the selected text alone, from the selection's
// first character to the one before its end.
TEST_F(SQLEditorPrintTest, TheSelectionPrintsAlone)
{
  TPdfOutput pdf;
  Editor().SetText(QStringLiteral("select 1\nfrom rdb$database\nwhere 1 = 1\nand 2 = 2\nunion all\nselect 2 from rdb$database"));
  Editor().SetTextPositionAndSelection({3, 4}, {7, 2}, {3, 4});
  PrintTab([](QPrintDialog& ADialog) { ADialog.setPrintRange(QAbstractPrintDialog::Selection); });
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  QString printed = pages[0];
  printed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_TRUE(printed.contains(QStringLiteral("\n1 = 1\nand 2 = 2\nun\n"))) << printed.toStdString();
  EXPECT_FALSE(pages[0].contains(QStringLiteral("select"))) << pages[0].toStdString();
}

// The preview shows the script's pages as they print: the user pages through it, turns
// on word wrap and line numbers and prints from it, and the printed pages are those the
// preview counted, with what was turned on.
TEST_F(SQLEditorPrintTest, ThePreviewPrintsWhatItShows)
{
  TPdfOutput pdf;
  QString digits;
  for (int i = 0; i < 200; ++i)
    digits += QChar(u'0' + i % 10);
  Editor().SetText((digits + QLatin1Char('\n')).repeated(60) + QStringLiteral("select 'last' from rdb$database;"));
  QStringList shown;
  int pageCount = 0;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TPrintPreviewForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    shown << form->windowTitle() << form->StatusPanels[0]->text();
    form->ActionNext->trigger();
    shown << form->StatusPanels[0]->text();
    form->ActionWordWrap->trigger();
    form->ActionLineNumbers->trigger();
    form->ActionLast->trigger();
    shown << form->StatusPanels[0]->text();
    pageCount = form->PrintPreview()->PageCount();
    form->grab().save(QStringLiteral("/tmp/e2eprint_preview_wrapped.png"));
    QTimer::singleShot(0, form, [form] { form->PrintDialog->done(QDialog::Accepted); });
    form->ActionPrint->trigger();
    form->close();
  });
  Frame().ActionPreview->trigger();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Print Preview - Untitled1"), QStringLiteral("Page: 1 of 1"),
                                QStringLiteral("Page: 1 of 1"), QStringLiteral("Page: %1 of %1").arg(pageCount)}));
  EXPECT_EQ(pageCount, 3) << "60 lines of three rows each";
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), pageCount);
  EXPECT_TRUE(Packed(pages[0]).contains(QStringLiteral("1:") + digits)) << pages[0].toStdString();
  EXPECT_TRUE(pages.back().contains(QStringLiteral("61: select 'last'"))) << pages.back().toStdString();
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
}

// Tabs print as wide as the editor shows them, with the tab width of the options.
TEST_F(SQLEditorPrintTest, TabsPrintAsTheEditorShowsThem)
{
  for (const int width : {2, 4, 8})
  {
    OptionsContainer()->SetTabWidth(width);
    Frame().ApplyOptionsToEditorTabs();
    TPdfOutput pdf;
    Editor().SetText(QStringLiteral("x\tyz0123456789"));
    PrintTab();
    const QStringList rows = pdf.PageRows(0);
    EXPECT_TRUE(rows.contains(QStringLiteral("x") + QString(width - 1, QLatin1Char(' ')) + QStringLiteral("yz0123456789")))
      << width << ": " << rows.join(QLatin1Char('/')).toStdString();
  }
}

// A selection in lines with tabs prints the characters selected, each tab as wide as
// the editor shows it.
TEST_F(SQLEditorPrintTest, TheSelectionPrintsWhatIsSelectedAcrossTabs)
{
  OptionsContainer()->SetTabWidth(4);
  Frame().ApplyOptionsToEditorTabs();
  TPdfOutput pdf;
  Editor().SetText(QStringLiteral("select\t12\t345678\nfrom\trdb$database\t-- one row\nwhere\t1 = 1"));
  Editor().SetTextPositionAndSelection({10, 1}, {9, 0}, {10, 1});
  PrintTab([](QPrintDialog& ADialog) { ADialog.setPrintRange(QAbstractPrintDialog::Selection); });
  const QStringList rows = pdf.PageRows(0);
  EXPECT_TRUE(rows.contains(QStringLiteral("2  345678"))) << rows.join(QLatin1Char('/')).toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("from    rdb$"))) << rows.join(QLatin1Char('/')).toStdString();
  EXPECT_FALSE(rows.join(QString()).contains(QStringLiteral("select"))) << rows.join(QLatin1Char('/')).toStdString();
}

// A column block prints as the editor copies it: one selected in column mode, its edges
// past the ends of short lines, and one selected again as a block by undoing its
// deletion while the editor's mode is normal.
TEST_F(SQLEditorPrintTest, AColumnSelectionPrintsAsTheEditorCopiesIt)
{
  // The page holds the printed text alone.
  for (const auto item : {&TOptionsContainer::SetPrintPrintedBy, &TOptionsContainer::SetPrintPageNumber,
                          &TOptionsContainer::SetPrintFilename, &TOptionsContainer::SetPrintDateTime})
    (OptionsContainer()->*item)(4);
  const QString text = QStringLiteral("where 1 = 1\nfrom rdb$database\nselect 1");
  struct
  {
    bool Undone;
    QStringList Copied;
  } cases[] = {
    {false, {QStringLiteral("ere 1 ="), QStringLiteral("om rdb$d"), QStringLiteral("lect 1")}},
    {true, {QStringLiteral("ere 1"), QStringLiteral("om rdb"), QStringLiteral("lect 1")}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Undone ? "undone" : "selected");
    TPdfOutput pdf;
    Editor().SetText(text);
    Editor().Selection()->SetMode(smColumn);
    Editor().SetSelectionBeginPosition({3, 0});
    Editor().SetSelectionEndPosition({11, 2});
    if (c.Undone)
    {
      Editor().SetSelectedText(QString());
      Editor().Selection()->SetMode(smNormal);
      Editor().DoUndo();
    }
    QStringList copied;
    for (const QString& row : Editor().SelectedText().split(QLatin1Char('\n')))
      copied << row.trimmed();
    ASSERT_EQ(copied, c.Copied);
    PrintTab([](QPrintDialog& ADialog) { ADialog.setPrintRange(QAbstractPrintDialog::Selection); });
    const QStringList pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList printed;
    for (const QString& row : QString(pages[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
      printed << row.trimmed();
    EXPECT_EQ(printed, copied);
    Editor().Selection()->SetMode(smNormal);
  }
}

// Whole lines selected, as Shift+Down selects them, end at the start of the next line:
// that line is not printed, not even as an empty numbered row.
TEST_F(SQLEditorPrintTest, WholeSelectedLinesPrintWithoutTheLineAfterThem)
{
  OptionsContainer()->SetPrintShowLineNumbers(true);
  TPdfOutput pdf;
  Editor().SetText(QStringLiteral("select 1\nfrom rdb$database\nwhere 1 = 1\nand 2 = 2\nunion all\nselect 2 from rdb$database"));
  Editor().SetTextPositionAndSelection({1, 4}, {1, 1}, {1, 4});
  PrintTab([](QPrintDialog& ADialog) { ADialog.setPrintRange(QAbstractPrintDialog::Selection); });
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  QString printed = pages[0];
  printed.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_TRUE(printed.contains(QStringLiteral("\n2: from rdb$database\n3: where 1 = 1\n4: and 2 = 2\n"))) << printed.toStdString();
  // Line 5's number begins a line; the footer's time may hold "5:" elsewhere.
  EXPECT_FALSE(printed.contains(QRegularExpression(QStringLiteral("^5:"), QRegularExpression::MultilineOption)))
    << printed.toStdString();
}

// A line of characters written as two UTF-16 units (mathematical letters here; emoji
// and rare ideographs alike) is wrapped, or cut at the margin, between characters, never
// inside one: a character cut in two printed as replacement marks.
TEST_F(SQLEditorPrintTest, ALongLineBreaksBetweenCharactersOfTwoUnits)
{
  for (const auto& [wrap, count] : {std::pair(true, 41), std::pair(true, 42), std::pair(true, 100), std::pair(false, 41),
                                    std::pair(false, 42)})
  {
    OptionsContainer()->SetPrintWordWrapLine(wrap);
    TPdfOutput pdf;
    Editor().SetText(QStringLiteral(u"\U0001D400").repeated(count) + QStringLiteral(u"\U0001D401").repeated(100) +
                     QStringLiteral("\nselect 'end';"));
    PrintTab();
    const QStringList pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("select 'end';"))) << wrap << count;
    EXPECT_FALSE(pages[0].contains(QChar::ReplacementCharacter)) << wrap << count << ": " << pages[0].toStdString();
  }
}

// The print dialog offers "Selection" only while text is selected: a print of no
// selection printed nothing, without a word. A print after one of the selection prints
// the whole script again.
TEST_F(SQLEditorPrintTest, WithoutSelectionThePrintDialogOffersNone)
{
  Editor().SetText(NumberedScript(20));
  Editor().SetTextPositionAndSelection({1, 3}, {1, 1}, {1, 3});
  bool offered = false;
  {
    TPdfOutput pdf;
    PrintTab([&](QPrintDialog& ADialog) {
      offered = ADialog.testOption(QAbstractPrintDialog::PrintSelection);
      ADialog.setPrintRange(QAbstractPrintDialog::Selection);
    });
    EXPECT_TRUE(offered);
    ASSERT_EQ(PageTexts(pdf).size(), 1);
    EXPECT_FALSE(PageTexts(pdf)[0].contains(QStringLiteral("select 4 ")));
  }
  Editor().SetTextPositionAndSelection({1, 3}, {1, 3}, {1, 3});
  TPdfOutput pdf;
  PrintTab([&](QPrintDialog& ADialog) { offered = ADialog.testOption(QAbstractPrintDialog::PrintSelection); });
  EXPECT_FALSE(offered);
  const QStringList pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("select 20 from"))) << pages[0].toStdString();
}
