#include "PrintFixture.h"
#include "HighlighterTestFiles.h"

#include "platform/Exception.h"
#include "platform/Printer.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QStringPrint.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct TStatus
{
  TRodiziziPrintStatus Status;
  int Page;
  bool operator==(const TStatus&) const = default;
};

std::ostream& operator<<(std::ostream& AStream, const TStatus& AValue)
{
  const char* names[] = {"psBegin", "psNewPage", "psEnd"};
  return AStream << names[AValue.Status] << "(" << AValue.Page << ")";
}

QByteArray ReadFile(const QString& AFileName)
{
  QFile file(AFileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of every page, without empty ones.
QStringList Rows(const TPdfOutput& APdf)
{
  QStringList rows;
  for (const QStringList& page : APdf.PageRows())
    rows << page;
  return rows;
}

QString Digits(int ALength)
{
  QString text;
  for (int i = 0; i < ALength; ++i)
    text += QChar(u'0' + i % 10);
  return text;
}

}  // namespace

TEST(PrinterInfo, WithoutPrinterTheMetricsAreThoseOfA4At300Dpi)
{
  ASSERT_FALSE(Printer()->HasPrinter());
  TRodiziziPrinterInfo info;
  EXPECT_EQ(info.PhysicalWidth(), 2481);
  EXPECT_EQ(info.PhysicalHeight(), 3507);
  EXPECT_EQ(info.PrintableWidth(), 2358);
  EXPECT_EQ(info.PrintableHeight(), 3407);
  EXPECT_EQ(info.LeftMargin(), 65);
  EXPECT_EQ(info.RightMargin(), 58);
  EXPECT_EQ(info.TopMargin(), 50);
  EXPECT_EQ(info.BottomMargin(), 50);
  EXPECT_NEAR(info.XPixPermm(), 11.811, 0.001);
  EXPECT_EQ(info.PixFromLeft(20), 171);

  auto print = MakePrint(QStringLiteral("a"));
  print->UpdatePages(nullptr);
  EXPECT_EQ(print->Margins()->PixelLeft(), 171);
  EXPECT_EQ(print->Margins()->PixelTop(), RoundToEven(18 * 300 / 25.4 - 50));
}

TEST(PrinterInfo, APdfPrinterGivesItsOwnPage)
{
  TPdfOutput pdf;
  TRodiziziPrinterInfo info;
  EXPECT_EQ(info.XPixPerInch(), 300);
  EXPECT_NEAR(info.PhysicalWidth(), 2480, 1);
  EXPECT_NEAR(info.PhysicalHeight(), 3508, 1);
  EXPECT_NEAR(info.LeftMargin(), 59, 1);
  EXPECT_EQ(info.PhysicalWidth() - info.PrintableWidth() - info.LeftMargin(), info.RightMargin());
}

TEST(Print, StatusEventsOfAJobFollowThePagesAndCopies)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(70));
  UseLargeFont(*print);
  std::vector<TStatus> statuses;
  print->OnPrintStatus = [&](TRodiziziPrint*, TRodiziziPrintStatus AStatus, int APage, bool&) {
    statuses.push_back({AStatus, APage});
  };
  print->SetCopies(2);
  print->Print(2, 3);
  EXPECT_EQ(statuses, (std::vector<TStatus>{{psBegin, 2}, {psNewPage, 2}, {psNewPage, 3}, {psNewPage, 2},
                                            {psNewPage, 3}, {psEnd, 3}}));
  ASSERT_GE(print->PageCount(), 3);
  const QList<QStringList> pages = pdf.PageRows();
  ASSERT_EQ(pages.size(), 4);
  const int firstOfPage2 = print->Pages()[1].FirstLine + 1;
  EXPECT_EQ(pages[0].first(), QStringLiteral("line %1").arg(firstOfPage2));
  EXPECT_EQ(pages[0].last(), QStringLiteral("line %1").arg(print->Pages()[2].FirstLine));
  EXPECT_EQ(pages[2], pages[0]);
  EXPECT_EQ(pages[3], pages[1]);
}

TEST(Print, AnAbortCancelsTheJobAtOnce)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(200));
  std::vector<TStatus> statuses;
  int printedLines = 0;
  print->OnPrintLine = [&](TRodiziziPrint*, int, int APage) {
    EXPECT_LT(APage, 2);
    ++printedLines;
  };
  print->OnPrintStatus = [&](TRodiziziPrint*, TRodiziziPrintStatus AStatus, int APage, bool& AAbort) {
    statuses.push_back({AStatus, APage});
    AAbort = AStatus == psNewPage && APage == 2;
  };
  print->Print(1, -1);
  EXPECT_EQ(statuses, (std::vector<TStatus>{{psBegin, 1}, {psNewPage, 1}, {psNewPage, 2}}));
  EXPECT_GT(printedLines, 0);
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_FALSE(QFile::exists(pdf.FileName)) << "a cancelled job leaves no document";
}

// A job cancelled, or ended by an error of a page, leaves a PDF of that name as it was and
// nothing beside it; one that ends replaces it.
TEST(Print, AnAbortedJobKeepsTheExistingDocument)
{
  TPdfOutput pdf;
  const QByteArray existing("%PDF-1.4 printed last week");
  {
    QFile file(pdf.FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(existing);
  }
  auto print = MakePrint(NumberedText(200));
  print->OnPrintStatus = [](TRodiziziPrint*, TRodiziziPrintStatus AStatus, int APage, bool& AAbort) {
    AAbort = AStatus == psNewPage && APage == 2;
  };
  print->Print(1, -1);
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_EQ(ReadFile(pdf.FileName), existing);
  print->OnPrintStatus = nullptr;
  print->OnPrintLine = [](TRodiziziPrint*, int ALine, int) {
    if (ALine == 100)
      throw Exception(QStringLiteral("paint failed"));
  };
  EXPECT_THROW(print->Print(1, -1), Exception);
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_EQ(ReadFile(pdf.FileName), existing);
  EXPECT_EQ(QDir(pdf.Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("printed.pdf")});
  EXPECT_EQ(Printer()->PrinterName(), pdf.FileName);

  print->OnPrintLine = nullptr;
  print->Print(1, -1);
  EXPECT_EQ(pdf.PageCount(), print->PageCount());
  EXPECT_EQ(QDir(pdf.Folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("printed.pdf")});
}

// Printed to a link, the document replaces the file the link leads to; the link stays.
TEST(Print, APrintThroughALinkReplacesTheFileItLeadsTo)
{
  TPdfOutput pdf;
  const QString real = pdf.Folder.filePath(QStringLiteral("real.pdf"));
  {
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 printed last week");
  }
  ASSERT_TRUE(QFile::link(real, pdf.FileName));
  auto print = MakePrint(NumberedText(5));
  print->Print(1, -1);
  EXPECT_TRUE(QFileInfo(pdf.FileName).isSymLink());
  EXPECT_EQ(pdf.PageCount(), 1);
  EXPECT_TRUE(ReadFile(real).startsWith("%PDF-1.4\n")) << ReadFile(real).left(20).toStdString();
  EXPECT_EQ(QDir(pdf.Folder.path()).entryList(QDir::Files).size(), 2);
}

TEST(Print, SelectedOnlyWithoutSelectionDoesNothing)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(5));
  int events = 0;
  print->OnPrintStatus = [&](TRodiziziPrint*, TRodiziziPrintStatus, int, bool&) { ++events; };
  print->SetSelectedOnly(true);
  print->Print();
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(QFile::exists(pdf.FileName));
}

TEST(Print, HeaderAndFooterPrintTheirMacrosOnEveryPage)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(50));
  UseLargeFont(*print);
  print->SetTitle(QStringLiteral("orders.sql"));
  print->Header()->Add(QStringLiteral("$TITLE$"), nullptr, taLeftJustify, 1);
  print->Footer()->Add(QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$"), nullptr, taRightJustify, 1);
  print->Footer()->SetRomanNumbers(false);
  print->SetPageOffset(10);
  print->Print();
  const QList<QStringList> pages = pdf.PageRows();
  ASSERT_EQ(pages.size(), print->PageCount());
  ASSERT_GE(pages.size(), 2);
  for (int i = 0; i < pages.size(); ++i)
  {
    EXPECT_EQ(pages[i].first(), QStringLiteral("orders.sql"));
    EXPECT_EQ(pages[i].last(), QStringLiteral("Page: %1 of %2").arg(i + 11).arg(pages.size())) << pages[i].join(QLatin1Char('/')).toStdString();
  }
  EXPECT_EQ(pages.last()[pages.last().size() - 2], QStringLiteral("line 50"));
}

TEST(Print, ALongLineWrapsIntoRowsOfMaxColumn)
{
  TPdfOutput pdf;
  const QString line = Digits(250);
  auto print = MakePrint(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
  print->SetLineNumbers(true);
  FitMaxColumn(*print, 100);
  ASSERT_EQ(print->MaxColumn(), 100);
  struct
  {
    bool Wrap;
    QStringList Rows;
  } cases[] = {
    {true, {QStringLiteral("1: first"), QStringLiteral("2: ") + line.left(100), line.mid(100, 100), line.mid(200),
            QStringLiteral("3: last")}},
    {false, {QStringLiteral("1: first"), QStringLiteral("2: ") + line.left(100), QStringLiteral("3: last")}},
  };
  for (const auto& c : cases)
  {
    print->SetWrap(c.Wrap);
    print->Print();
    EXPECT_EQ(Rows(pdf), c.Rows) << "wrap " << c.Wrap;
  }
}

TEST(Print, ThePenEndsOneRowBelowPerPrintedRow)
{
  auto print = MakePrint(Digits(250));
  FitMaxColumn(*print, 100);
  QImage image(2400, 3400, QImage::Format_RGB32);
  QPainter painter(&image);
  for (bool wrap : {true, false})
  {
    print->SetWrap(wrap);
    print->UpdatePages(&painter);
    print->PrintToCanvas(&painter, 1);
    EXPECT_EQ(print->YPos(), print->Margins()->PixelTop() + (wrap ? 3 : 1) * print->LineHeight()) << wrap;
  }
}

TEST(Print, WrappedRowsCountInThePagination)
{
  auto print = MakePrint((Digits(250) + QLatin1Char('\n')).repeated(100));
  FitMaxColumn(*print, 100);
  const int rowsPerPage = (print->Margins()->PixelBottom() - print->Margins()->PixelTop()) / print->LineHeight();
  print->SetWrap(false);
  EXPECT_EQ(print->Pages()[1].FirstLine, rowsPerPage);
  print->SetWrap(true);
  EXPECT_EQ(print->Pages()[1].FirstLine, rowsPerPage / 3);
  EXPECT_EQ(print->Pages()[1].FirstRow, rowsPerPage % 3);
}

// The lowest edge of any character on the page, in points from the sheet's top.
qreal LowestCharacter(const QString& AFileName, int APage)
{
  QPdfDocument document;
  if (document.load(AFileName) != QPdfDocument::Error::None)
    return 0;
  qreal lowest = 0;
  const qsizetype count = document.getAllText(APage).text().size();
  for (int i = 0; i < count; ++i)
    if (const QPdfSelection selection = document.getSelectionAtIndex(APage, i, 1);
        selection.text().size() == 1 && !selection.text()[0].isSpace())
      lowest = std::max(lowest, selection.boundingRectangle().bottom());
  return lowest;
}

// A wrapped line that reaches the end of a page goes on at the top of the next one, even
// one longer than a page: its rows never run past the bottom margin, into the footer or
// off the sheet. Its number stands on its first row alone.
TEST(Print, AWrappedLineGoesOnAtTheTopOfTheNextPage)
{
  int rowsPerPage = 0;
  int columns = 0;
  {
    auto measured = MakePrint(QString());
    UseLargeFont(*measured);
    measured->UpdatePages(nullptr);
    rowsPerPage = (measured->Margins()->PixelBottom() - measured->Margins()->PixelTop()) / measured->LineHeight();
    columns = measured->MaxColumn();
  }
  const QString line = Digits(columns * (rowsPerPage + 4) + 7);
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(rowsPerPage - 2) + QLatin1Char('\n') + line + QStringLiteral("\nlast"));
  UseLargeFont(*print);
  print->SetLineNumbers(true);
  print->SetLineNumbersInMargin(true);
  print->Print();
  ASSERT_EQ(print->MaxColumn(), columns);
  QStringList expected;
  for (int i = 1; i <= rowsPerPage - 2; ++i)
    expected << QStringLiteral("%1: line %1").arg(i);
  expected << QStringLiteral("%1: ").arg(rowsPerPage - 1) + line.left(columns);
  for (qsizetype at = columns; at < line.size(); at += columns)
    expected << line.mid(at, columns);
  expected << QStringLiteral("%1: last").arg(rowsPerPage);
  // Without blanks: the reader places the numbers' blanks by the cells of the text.
  const auto packed = [](QStringList ARows) { return ARows.replaceInStrings(QStringLiteral(" "), QString()); };
  EXPECT_EQ(packed(Rows(pdf)), packed(expected));
  const int pageCount = int((expected.size() + rowsPerPage - 1) / rowsPerPage);
  EXPECT_EQ(print->PageCount(), pageCount);
  ASSERT_EQ(pdf.PageCount(), pageCount);
  EXPECT_EQ(pdf.PageRows(0).size(), rowsPerPage);
  ASSERT_GE(print->Pages().size(), 2u);
  EXPECT_EQ(print->Pages()[1].FirstLine, rowsPerPage - 2);
  EXPECT_EQ(print->Pages()[1].FirstRow, 2);
  const qreal textBottom = 297 * 72 / 25.4 - print->Margins()->Bottom() * 72 / 25.4;
  for (int page = 0; page < pageCount; ++page)
    EXPECT_LE(LowestCharacter(pdf.FileName, page), textBottom + 1) << "page " << page + 1;
}

TEST(Print, WordsWrapAfterABlank)
{
  TPdfOutput pdf;
  QStringList words;
  for (int i = 0; i < 40; ++i)
    words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
  auto print = MakePrint(words.join(QStringLiteral(", ")));
  FitMaxColumn(*print, 30);
  print->Print();
  const QStringList rows = Rows(pdf);
  ASSERT_GT(rows.size(), 1);
  for (const QString& row : rows)
    EXPECT_TRUE(row.startsWith(QStringLiteral("word"))) << row.toStdString();
  EXPECT_EQ(rows.join(QLatin1Char(' ')).simplified(), words.join(QStringLiteral(", ")));
}

TEST(Print, OnlyTheSelectionIsPrinted)
{
  const QString text = QStringLiteral("line one\nline two\nabcdefghij\nklmnopqrst\nuvwxyz1234\nlast line");
  struct
  {
    TRodiziziSelectionMode Mode;
    TRodiziziTextPosition Begin;
    TRodiziziTextPosition End;
    QStringList Rows;
  } cases[] = {
    {smNormal, {5, 2}, {3, 4}, {QStringLiteral("efghij"), QStringLiteral("klmnopqrst"), QStringLiteral("uv")}},
    {smColumn, {2, 2}, {6, 4}, {QStringLiteral("bcde"), QStringLiteral("lmno"), QStringLiteral("vwxy")}},
  };
  for (const auto& c : cases)
  {
    TPdfOutput pdf;
    auto* editor = new Rodizizi::TRodizizi;
    editor->SetText(text);
    editor->Selection()->SetMode(c.Mode);
    editor->SetSelectionBeginPosition(c.Begin);
    editor->SetSelectionEndPosition(c.End);
    TRodiziziPrint print;
    print.SetEditor(editor);
    print.SetHighlight(false);
    print.SetSelectedOnly(true);
    std::vector<int> printed;
    print.OnPrintLine = [&](TRodiziziPrint*, int ALine, int) { printed.push_back(ALine); };
    print.Print();
    EXPECT_EQ(Rows(pdf), c.Rows);
    EXPECT_EQ(printed, (std::vector<int>{3, 4, 5}));
  }
}

// A column block is the columns the editor shows selected: on lines with tabs it is cut
// from the line with its tabs widened at the columns of its begin and end, as the editor
// copies it.
TEST(Print, AColumnSelectionPrintsTheColumnsShownAcrossTabs)
{
  auto* editor = new Rodizizi::TRodizizi;
  editor->Tabs()->SetWidth(4);
  editor->SetText(QStringLiteral("a\tbcdef\nabcdefgh\n\tz12345"));
  editor->Selection()->SetMode(smColumn);
  editor->SetSelectionBeginPosition({3, 0});
  editor->SetSelectionEndPosition({7, 2});
  const QStringList copied = editor->SelectedText().split(QLatin1Char('\n'));
  ASSERT_EQ(copied, (QStringList{QStringLiteral("bcdef"), QStringLiteral("efgh "), QStringLiteral("z1234")}));
  TPdfOutput pdf;
  TRodiziziPrint print;
  print.SetEditor(editor);
  print.SetHighlight(false);
  print.SetSelectedOnly(true);
  print.Print();
  EXPECT_EQ(Rows(pdf), (QStringList{QStringLiteral("bcdef"), QStringLiteral("efgh"), QStringLiteral("z1234")}));
}

// However a column block was dragged, printing it gives the text that copying it gives.
TEST(Print, AColumnSelectionPrintsAsCopiedWhicheverWayItWasDragged)
{
  const QString letters = QStringLiteral("abcdefgh\nijklmnop\nqrstuvwx");
  const QString tabs = QStringLiteral("a\tbcdef\nabcdefgh\n\tz12345");
  const QStringList lettersBlock{QStringLiteral("bcde"), QStringLiteral("jklm"), QStringLiteral("rstu")};
  const QStringList tabsBlock{QStringLiteral("bcdef"), QStringLiteral("efgh"), QStringLiteral("z1234")};
  struct
  {
    QString Text;
    TRodiziziTextPosition Anchor;
    TRodiziziTextPosition End;
    QStringList Rows;
  } cases[] = {
    {letters, {2, 0}, {6, 2}, lettersBlock},
    {letters, {6, 2}, {2, 0}, lettersBlock},
    {letters, {6, 0}, {2, 2}, lettersBlock},
    {letters, {2, 2}, {6, 0}, lettersBlock},
    {tabs, {8, 0}, {2, 2}, tabsBlock},
    {tabs, {2, 2}, {8, 0}, tabsBlock},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("from %1,%2 to %3,%4")
                     .arg(c.Anchor.Char).arg(c.Anchor.Line).arg(c.End.Char).arg(c.End.Line).toStdString());
    auto* editor = new Rodizizi::TRodizizi;
    editor->Tabs()->SetWidth(4);
    editor->SetText(c.Text);
    editor->Selection()->SetMode(smColumn);
    editor->SetSelectionBeginPosition(c.Anchor);
    editor->SetSelectionEndPosition(c.End);
    QStringList copied;
    for (const QString& row : editor->SelectedText().split(QLatin1Char('\n')))
      copied << row.trimmed();
    ASSERT_EQ(copied, c.Rows);
    TPdfOutput pdf;
    TRodiziziPrint print;
    print.SetEditor(editor);
    print.SetHighlight(false);
    print.SetSelectedOnly(true);
    print.Print();
    EXPECT_EQ(Rows(pdf), c.Rows);
  }
}

// Undoing the deletion of a column block selects the block again as a block, while the
// editor's mode stays normal: the editor shows and copies the block, and so printing it
// prints it.
TEST(Print, ABlockSelectedAgainByUndoingItsDeletionPrintsAsCopied)
{
  auto* editor = new Rodizizi::TRodizizi;
  editor->SetText(QStringLiteral("abcdefgh\nijklmnop\nqrstuvwx"));
  editor->Selection()->SetMode(smColumn);
  editor->SetSelectionBeginPosition({2, 0});
  editor->SetSelectionEndPosition({6, 2});
  editor->SetSelectedText(QString());
  editor->Selection()->SetMode(smNormal);
  editor->DoUndo();
  ASSERT_EQ(editor->Selection()->Mode(), smNormal);
  ASSERT_EQ(editor->Selection()->ActiveMode(), smColumn);
  const QStringList block{QStringLiteral("bcde"), QStringLiteral("jklm"), QStringLiteral("rstu")};
  ASSERT_EQ(editor->SelectedText().split(QLatin1Char('\n')), block);
  TPdfOutput pdf;
  TRodiziziPrint print;
  print.SetEditor(editor);
  print.SetHighlight(false);
  print.SetSelectedOnly(true);
  print.Print();
  EXPECT_EQ(Rows(pdf), block);
}

TEST(Print, LineNumbersCarryTheOffsetAndFitTheIndent)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(10));
  print->SetLineNumbers(true);
  print->SetLineOffset(100);
  print->Print();
  const QStringList rows = Rows(pdf);
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows.first(), QStringLiteral("101: line 1"));
  EXPECT_EQ(rows.last(), QStringLiteral("110: line 10"));

  // The indent holds the highest number printed, here "10: ".
  auto plain = MakePrint(NumberedText(10));
  plain->UpdatePages(nullptr);
  const int left = plain->Margins()->PixelLeft();
  plain->SetLineNumbers(true);
  plain->UpdatePages(nullptr);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  TFont numbers;
  numbers.Assign(*plain->Font());
  numbers.SetStyle(TFontStyles());
  painter.setFont(numbers.ToQFont());
  EXPECT_GE(plain->Margins()->PixelLeft() - left,
            painter.fontMetrics().horizontalAdvance(QStringLiteral("10: ")));
}

// A line number is drawn as its text would be, ending where the line begins: below zero
// with its sign, zero with its digit, the highest with all its digits. (A reader takes a
// sign apart from its digits, so the pixels tell.)
TEST(Print, LineNumbersAreDrawnAsTheirText)
{
  for (const int offset : {-3, -1, -1000000000, 2147483646})
  {
    auto print = MakePrint(QStringLiteral("a"));
    print->SetLineNumbers(true);
    print->SetLineOffset(offset);
    QImage printed(2481, 400, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    print->UpdatePages(&painter);
    print->PrintToCanvas(&painter, 1);
    painter.end();

    const int left = print->Margins()->PixelLeft();
    const int top = print->Margins()->PixelTop();
    QImage expected(printed.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter reference(&expected);
    TFont measuring;
    measuring.Assign(*print->Font());
    measuring.SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
    reference.setFont(measuring.ToQFont());
    const int ascent = reference.fontMetrics().ascent();
    TFont numbers;
    numbers.Assign(*print->Font());
    numbers.SetStyle(TFontStyles());
    reference.setFont(numbers.ToQFont());
    const QString text = QString::number(offset + 1) + QStringLiteral(": ");
    const qreal width = QFontMetricsF(reference.font(), &expected).horizontalAdvance(text);
    reference.setPen(Qt::black);
    reference.drawText(QPointF(left - qRound(width), top + ascent), text);
    reference.end();
    const QRect indent(0, top, left, print->LineHeight());
    EXPECT_EQ(printed.copy(indent), expected.copy(indent)) << offset;
  }
}

// Each number stands on the page's colour, also below a line that wraps into rows, and in
// the same places whatever the canvas was laid out on.
TEST(Print, NumbersStandOnThePageColourBelowWrappedRows)
{
  const QString line = Digits(250);
  auto print = MakePrint(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
  print->SetLineNumbers(true);
  print->SetColor(clYellow);
  FitMaxColumn(*print, 100);
  ASSERT_EQ(print->MaxColumn(), 100);
  QImage image(2481, 1200, QImage::Format_RGB32);
  const auto yellowRows = [&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    print->UpdatePages(&painter);
    print->PrintToCanvas(&painter, 1);
    painter.end();
    // The rows whose indent left of the text holds the page colour.
    QList<int> rows;
    const int x = print->Margins()->PixelLeft() - 2;
    for (int row = 0; row < 6; ++row)
    {
      const int y = print->Margins()->PixelTop() + row * print->LineHeight() + print->LineHeight() / 2;
      if (image.pixel(x, y) == QColor(Qt::yellow).rgb())
        rows << row;
    }
    return rows;
  };
  EXPECT_EQ(yellowRows(), (QList<int>{0, 1, 4}));
  print->SetWrap(false);
  EXPECT_EQ(yellowRows(), (QList<int>{0, 1, 2}));
}

// The print takes the editor over.
TCustomRodizizi* HighlightedSQLEditor(const QString& AText)
{
  auto* editor = new Rodizizi::TRodizizi;
  LoadDefinition(*editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
  editor->SetText(AText);
  return editor;
}

TEST(Print, HighlightedTokensTakeTheirStylesAndColours)
{
  TRodiziziPrint print;
  print.SetEditor(HighlightedSQLEditor(QStringLiteral("SELECT 'text' FROM T")));
  print.Font()->SetColor(clGreen);
  QImage image(2400, 400, QImage::Format_RGB32);
  const auto colours = [&](bool AColors) {
    print.SetColors(AColors);
    image.fill(Qt::white);
    QPainter painter(&image);
    print.UpdatePages(&painter);
    print.PrintToCanvas(&painter, 1);
    painter.end();
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128 || qAbs(qRed(image.pixel(x, y)) - qBlue(image.pixel(x, y))) > 60)
          found.insert(image.pixel(x, y) & 0xFFFFFF);
    return found.size();
  };
  // Without colours every attributed token is black; with them the theme's colours show.
  const int plainColours = colours(false);
  const int themed = colours(true);
  EXPECT_GT(themed, plainColours);
}

// Highlighted, a wrapped line goes on at the top of the next page as well: a number
// split inside its token, and a list of values split between its tokens.
TEST(Print, AHighlightedWrappedLineGoesOnAtTheTopOfTheNextPage)
{
  TRodiziziPrint print;
  print.SetEditor(HighlightedSQLEditor(QString()));
  UseLargeFont(print);
  print.UpdatePages(nullptr);
  const int rowsPerPage = (print.Margins()->PixelBottom() - print.Margins()->PixelTop()) / print.LineHeight();
  const int columns = print.MaxColumn();
  const auto packed = [](QString AText) { return AText.remove(QRegularExpression(QStringLiteral("\\s"))); };
  for (const QString& line : {Digits(columns * (rowsPerPage + 4) + 7), QStringLiteral("'abc', 12, ").repeated(3 * rowsPerPage)})
  {
    TPdfOutput pdf;
    const QString text = NumberedText(rowsPerPage - 2) + QLatin1Char('\n') + line + QStringLiteral("\nlast");
    print.SetEditor(HighlightedSQLEditor(text));
    UseLargeFont(print);
    print.Print();
    ASSERT_GE(print.PageCount(), 3);
    ASSERT_EQ(pdf.PageCount(), print.PageCount());
    QPdfDocument document;
    ASSERT_EQ(document.load(pdf.FileName), QPdfDocument::Error::None);
    QString printed;
    for (int page = 0; page < document.pageCount(); ++page)
      printed += document.getAllText(page).text();
    EXPECT_EQ(packed(printed), packed(text));
    const qreal textBottom = 297 * 72 / 25.4 - print.Margins()->Bottom() * 72 / 25.4;
    for (int page = 0; page < document.pageCount(); ++page)
      EXPECT_LE(LowestCharacter(pdf.FileName, page), textBottom + 1) << "page " << page + 1;
  }
}

// Tokens are printed in runs: the blanks between a keyword and a string must not carry
// the keyword's colour over to the string, nor the string's back to the keyword.
TEST(Print, EveryTokenKeepsItsColourAcrossBlanks)
{
  TRodiziziPrint print;
  print.SetEditor(HighlightedSQLEditor(QStringLiteral("SELECT          'text'          T          'text'")));
  print.SetColors(true);
  QImage image(2400, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  print.UpdatePages(&painter);
  print.PrintToCanvas(&painter, 1);
  painter.end();
  // The four words are apart by wide gaps; the darkest pixel of each tells its colour.
  const int top = print.Margins()->PixelTop();
  std::vector<QRgb> darkest;
  int blankColumns = image.width();
  for (int x = print.Margins()->PixelLeft(); x < image.width(); ++x)
  {
    QRgb column = qRgb(255, 255, 255);
    for (int y = top; y < top + print.LineHeight(); ++y)
      if (qGray(image.pixel(x, y)) < qGray(column))
        column = image.pixel(x, y);
    if (qGray(column) >= 250)
    {
      ++blankColumns;
      continue;
    }
    if (blankColumns > 20)
      darkest.push_back(column);
    else if (qGray(column) < qGray(darkest.back()))
      darkest.back() = column;
    blankColumns = 0;
  }
  ASSERT_EQ(darkest.size(), 4u);
  EXPECT_NE(darkest[0] & 0xFFFFFF, darkest[1] & 0xFFFFFF);
  EXPECT_NE(darkest[1] & 0xFFFFFF, darkest[2] & 0xFFFFFF);
  EXPECT_EQ(darkest[1] & 0xFFFFFF, darkest[3] & 0xFFFFFF);
}

// The text objects of the first page's content stream.
int TextObjectsOnFirstPage(const QString& AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray data = file.readAll();
  int most = -1;
  // The page's content is the stream that draws text; fonts and the like carry no BT.
  for (qsizetype at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at + 1))
  {
    const qsizetype start = at + 7;
    const qsizetype end = data.indexOf("endstream", start);
    if (end < 0)
      break;
    QByteArray packed = data.mid(start, end - start);
    const quint32 room = 1 << 24;
    packed.prepend(char(room & 0xFF)).prepend(char(room >> 8 & 0xFF)).prepend(char(room >> 16 & 0xFF))
      .prepend(char(room >> 24));
    const QByteArray content = qUncompress(packed);
    most = std::max(most, int(content.count("BT\n")));
  }
  return most;
}

// A blank shows nothing of its style, so keywords apart by blanks print as one text, in
// their cells.
TEST(Print, KeywordsApartByBlanksPrintAsOneTextInTheirCells)
{
  TPdfOutput pdf;
  TRodiziziPrint print;
  const QString line = QStringLiteral("CREATE OR ALTER VIEW");
  print.SetEditor(HighlightedSQLEditor(line));
  print.SetColors(true);
  print.Print();
  EXPECT_EQ(Rows(pdf), QStringList{line});
  EXPECT_EQ(TextObjectsOnFirstPage(pdf.FileName), 1);
}

// A number, the name after it and the numbers of empty lines are of one font and one
// colour: they print as one text, from row to row.
TEST(Print, NumbersAndNamesOfOneColourPrintAsOneText)
{
  TPdfOutput pdf;
  TRodiziziPrint print;
  print.SetEditor(HighlightedSQLEditor(QStringLiteral("alpha\n\nomega")));
  print.SetColors(true);
  print.SetLineNumbers(true);
  print.Print();
  EXPECT_EQ(Rows(pdf), (QStringList{QStringLiteral("1: alpha"), QStringLiteral("2:"), QStringLiteral("3: omega")}));
  EXPECT_EQ(TextObjectsOnFirstPage(pdf.FileName), 1);
}

// Keywords, names, symbols, strings and a comment in their colours, blanks and a tab, an
// empty line, lines that begin with a name, a string that wraps inside itself and a word
// in a script written right to left.
const QString PrintedScript = QStringLiteral(
  "SELECT c.id, c.name, SUM(o.amount) AS total -- totals\n"
  "  FROM customers c JOIN orders o ON o.customer_id = c.id\n"
  "\n"
  " WHERE o.note = 'a string long enough to run over the end of its row' AND o.status <> 'x'\n"
  "\tORDER BY 3 DESC;\n"
  "x\n"
  "y = 1 -- \u05E9\u05DC\u05D5\u05DD\n"
  "COMMIT WORK;");

struct TPrintedPage
{
  QString Text;
  QByteArray Pixels;
};

QByteArray Digest(const QImage& AImage)
{
  const QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
  QCryptographicHash digest(QCryptographicHash::Md5);
  for (int y = 0; y < image.height(); ++y)
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
  return digest.result().toHex();
}

// The text a reader takes from the page, and a digest of the page as the reader draws it.
TPrintedPage PrintedPage(const QString& AFileName)
{
  QPdfDocument document;
  if (document.load(AFileName) != QPdfDocument::Error::None || document.pageCount() < 1)
    return {};
  return {document.getAllText(0).text(), Digest(document.render(0, QSize(1240, 1754)))};
}

// Whether the file's graphics states cover less than fully: a printer then has to flatten
// the page, though its pixels may not tell.
bool HasTransparency(const QString& AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return true;
  const QString data = QString::fromLatin1(file.readAll());
  static const QRegularExpression alpha(QStringLiteral("/(?:ca|CA)\\s+([0-9.]+)"));
  for (const QRegularExpressionMatch& match : alpha.globalMatch(data))
    if (match.captured(1).toDouble() < 1)
      return true;
  return false;
}

// A digest of the first page as the preview draws it, scaled onto a sheet.
QByteArray PreviewedPage(TRodiziziPrint& APrint)
{
  QImage sheet(827, 1169, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  APrint.UpdatePages(nullptr);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setWindow(0, 0, APrint.PrinterInfo()->PhysicalWidth(), APrint.PrinterInfo()->PhysicalHeight());
  painter.setViewport(sheet.rect());
  APrint.PrintToCanvas(&painter, 1);
  painter.end();
  return Digest(sheet);
}

// The text a reader takes from the printed script, with its seventh line, where a word
// written right to left stands in a comment.
QString PrintedScriptText(const QString& ASeventhLine)
{
  return QStringLiteral("1: SELECT c.id, c.name, SUM(o.amount) AS\r\ntotal -- totals\r\n"
                        "2: FROM customers c JOIN orders o ON\r\no.customer_id = c.id\r\n"
                        "3:\r\n"
                        "4: WHERE o.note = 'a string long enough\r\nto run over the end of its row' AND\r\n"
                        "o.status <> 'x'\r\n"
                        "5: ORDER BY 3 DESC;\r\n"
                        "6: x\r\n") +
         ASeventhLine + QStringLiteral("\r\n8: COMMIT WORK;");
}

// Every glyph of a highlighted, wrapped and numbered page stays in its place, its colour
// and its reading order, however the glyphs are grouped into the printer's texts and
// whatever drawing state the printer is given: the text a reader takes from the page and
// the digests of its pixels, printed and previewed, are known values, and the file holds
// nothing transparent. Underlined and
// struck-out tokens among the others, a plain underlined print and numbers on a page
// colour of their own draw lines and fills besides the glyphs.
TEST(Print, APrintedPageKeepsItsTextAndPixels)
{
  const struct
  {
    const char* Name;
    const char* Styles;
    bool Highlight;
    TFontStyles FontStyle;
    TColor PageColor;
    const char16_t* SeventhLine;
    const char* Printed;
    const char* Previewed;
  } cases[] = {
    {"highlighted", "", true, {}, clWhite, u"7: y = 1 \u05E9\u05DC\u05D5\u05DD-- ", "9b9a44406495e50ab9744b2dee739c80",
     "d8396e6175c69f308b4f85c6bc503e5b"},
    {"decorated tokens",
     R"({ "Name": "String", "Style": "Underline" }, { "Name": "Comment", "Style": "StrikeOut" },
        { "Name": "ReservedWord", "Style": "Bold;Underline" })",
     true, {}, clWhite, u"7: y = 1 \u05E9\u05DC\u05D5\u05DD-- ", "9694ff6833a4c9907545dc40a920f423",
     "1375e85d871cb4a2ffb9696461e4941e"},
    {"plain, underlined", "", false, {fsUnderline}, clWhite, u"7: y = 1 -- \u05E9\u05DC\u05D5\u05DD",
     "b635dcdadc646c405bbf2bc202dc03ee", "2688450f67a072bbf020d85b22b438ec"},
    {"numbers on yellow", "", true, {}, clYellow, u"7: y = 1 \u05E9\u05DC\u05D5\u05DD-- ",
     "cd96e084047680b3eb3fc66df83d795d", "63169c9dec2e7366473f64ec7545adc8"},
  };
  for (const auto& c : cases)
  {
    TPdfOutput pdf;
    TRodiziziPrint print;
    TCustomRodizizi* editor = HighlightedSQLEditor(PrintedScript);
    if (*c.Styles)
      LoadTheme(*editor, QStringLiteral(R"({ "Theme": { "Styles": [ %1 ] } })").arg(QLatin1String(c.Styles)));
    print.SetEditor(editor);
    print.SetColors(true);
    print.SetLineNumbers(true);
    print.SetHighlight(c.Highlight);
    print.Font()->SetStyle(c.FontStyle);
    print.SetColor(c.PageColor);
    FitMaxColumn(print, 40);
    ASSERT_EQ(print.MaxColumn(), 40) << c.Name;
    print.Print();
    const TPrintedPage page = PrintedPage(pdf.FileName);
    EXPECT_EQ(page.Text, PrintedScriptText(QString::fromUtf16(c.SeventhLine))) << c.Name;
    EXPECT_EQ(page.Pixels.toStdString(), c.Printed) << c.Name;
    EXPECT_FALSE(HasTransparency(pdf.FileName)) << c.Name;
    EXPECT_EQ(PreviewedPage(print).toStdString(), c.Previewed) << c.Name;
  }
}

TEST(Print, APageCountedOnItsOwnCanvasSurvivesAWrapToggle)
{
  auto print = MakePrint(Digits(250));
  const int pages = print->PageCount();
  EXPECT_EQ(pages, 1);
  print->SetWrap(false);
  print->SetWrap(true);
  EXPECT_EQ(print->PageCount(), 1);
  EXPECT_EQ(print->Header()->NumberOfPages(), 1);
}

TEST(Print, MarginsWiderThanThePaperStillGiveSanePages)
{
  TPdfOutput pdf;
  auto print = MakePrint(Digits(30) + QStringLiteral("\nb\nc"));
  print->Margins()->SetLeft(150);
  print->Margins()->SetRight(150);
  print->Margins()->SetTop(200);
  print->Margins()->SetBottom(200);
  print->Print();
  EXPECT_EQ(print->MaxColumn(), 1);
  EXPECT_EQ(print->PageCount(), 4) << "page 1 stays empty and every line gets a page";
  EXPECT_EQ(pdf.PageRows().size(), 4);
}

TEST(Print, PagesBeyondTheLastAreNotPrinted)
{
  TPdfOutput pdf;
  auto print = MakePrint(NumberedText(3));
  print->Print(1, 7);
  EXPECT_EQ(pdf.PageRows().size(), 1);
  try
  {
    print->Print(5, 7);
    ADD_FAILURE() << "no error";
  }
  catch (const ERodiziziPrintException& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Page 5 cannot be printed: the last page is 1."));
  }
  EXPECT_FALSE(Printer()->Printing());
}

TEST(Print, AnEmptyDocumentPrintsOnePage)
{
  TPdfOutput pdf;
  auto print = MakePrint(QString());
  print->Footer()->Add(QStringLiteral("$PAGENUM$/$PAGECOUNT$"), nullptr, taCenter, 1);
  print->Print();
  const QList<QStringList> pages = pdf.PageRows();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0], QStringList{QStringLiteral("1/1")});
}
