/*
 * Checks a BLOB editor dialog and the rule that picks its first page and highlighter from the
 * content. The plain tests call the rule and the size text directly. The fixture tests put rows
 * into a test database, open the dialog through OpenForm, drive it with synthetic keys, clicks and
 * drops, and then look at the widgets, the query's field or the stored value. Connection, query,
 * data source and recorded messages belong to the fixture, and one query may serve several dialogs
 * in a test, so a test that needs a fresh row or another kind of query has to replace it first.
 * Several tests also write a picture of the dialog for viewing, which nothing compares.
 */
#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "common/RoRuvazo.IniFile.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/FileDialogs.h"
#include "platform/PdfView.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/model/Rodizizi.Utils.h"
#include "tests/app/blob/BlobTestDatabase.h"
#include "tests/support/LocaleScope.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <cstdlib>

namespace {

// A PDF of APages pages, page n reading "Page n"; the words of AExtra follow on the
// pages given.
QByteArray MakePdf(int APages, const QList<QPair<int, QString>>& AExtra = {})
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A6));
  // At 72 dots per inch one painter unit is one point, so the offsets below, such as 20 and 40,
  // are points on the page.
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
  for (int page = 1; page <= APages; ++page)
  {
    // The writer starts out on its first page. A new page before page 1 would leave a blank one in
    // front and make every page count one too high.
    if (page > 1)
      writer.newPage();
    painter.drawText(20, 40, QStringLiteral("Page %1").arg(page));
    // Extra words start below the page title and move down 30 units for each further entry of the
    // same page, so that they do not overprint one another.
    int y = 80;
    for (const auto& extra : AExtra)
      if (extra.first == page)
      {
        painter.drawText(20, y, extra.second);
        y += 30;
      }
  }
  // Ending the painter makes the writer finish the document. The closing part of a PDF, which a
  // reader needs to find the pages, has to be in the bytes before they are returned.
  painter.end();
  return bytes;
}

// Draws a filled image with an ellipse and encodes it as PNG in memory. The tests compare the
// pixel size and the raw bytes, so the drawing itself matters just for the saved pictures.
QByteArray MakePng(int AWidth, int AHeight)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  QPainter painter(&image);
  painter.setPen(Qt::white);
  painter.drawEllipse(image.rect().adjusted(10, 10, -10, -10));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class BLOBEditorFormTest : public BlobDatabaseTest
{
protected:
  // A dialog on the row with AId's field; from a table unless AObjectName is empty.
  std::unique_ptr<TBLOBEditorForm> OpenForm(int AId, const QString& AField, bool AReadOnly = false,
                                            const QString& AObjectName = QStringLiteral("BLOBS"))
  {
    // A query already on the wanted row is kept as it is, with a pending edit or the settings a
    // test opened it with. The check looks at the ID alone: a test that replaces the row under the
    // same ID must reset FQuery first, or the dialog would get the old record.
    if (!FQuery || FQuery->FieldByName(QStringLiteral("ID")).AsInteger() != AId)
      OpenQuery(AId);
    auto form = std::make_unique<TBLOBEditorForm>();
    form->Open(FConnection.get(), FSource.get(), AObjectName, AField, AReadOnly);
    ShowActive(*form);
    return form;
  }
  static void Save(QWidget& AWidget, const QString& AName)
  {
    // Pending layout and paint events run first; otherwise the grab could catch the dialog half
    // arranged.
    QCoreApplication::processEvents();
    AWidget.grab().save(QStringLiteral("/tmp/blob_") + AName + QStringLiteral(".png"));
  }
  // Gathers the tab texts in tab order and skips hidden tabs. A hidden tab keeps its index, so the
  // page constants stay valid as indexes whatever is hidden.
  static QStringList VisibleTabs(const TBLOBEditorForm& AForm)
  {
    QStringList tabs;
    for (int i = 0; i < AForm.PageControl->count(); ++i)
      if (AForm.PageControl->isTabVisible(i))
        tabs << AForm.PageControl->tabText(i);
    return tabs;
  }
};

TEST(BLOBContentRuleTest, ChoosesThePageAndHighlighterByContent)
{
  // The rows pin down precedence. The PDF mark counts in this letter case alone, and wins over an
  // XML mark while the PDF view is on; with the view off, the same text goes to the XML
  // highlighter. An XML mark counts in either case and also behind other text. Without a mark, sub
  // type 1 goes to the text page and sub type 0 to the hex editor.
  const struct
  {
    const char* Text;
    int SubType;
    bool PDFView;
    TBLOBEditorPage Page;
    const char* Highlighter;
    bool Hide;
  } cases[] = {
    {"%PDF-1.7\n...", 0, true, bpPDF, "Text", false},
    {"%PDF-1.7\n...", 0, false, bpHexEditor, "Text", false},
    {"%pdf-1.7", 0, true, bpHexEditor, "Text", false},
    {"{\\rtf1\\ansi\tx}", 1, true, bpText, "Text", false},
    {"{\"a\": 1}", 0, true, bpText, "JSON", true},
    {"  {\"a\": 1}", 1, true, bpText, "Text", false},
    {"<root><?xml version=\"1.0\"?></root>", 0, true, bpText, "XML", true},
    {"<XML>", 0, true, bpText, "XML", true},
    {"%PDF-1.7\n<?xml version=\"1.0\"?><xdp/>", 0, true, bpPDF, "Text", false},
    {"%PDF-1.7\n<?xml version=\"1.0\"?><xdp/>", 0, false, bpText, "XML", true},
    {"plain", 1, true, bpText, "Text", false},
    {"\x01\x02", 0, true, bpHexEditor, "Text", false},
    {"", 0, true, bpHexEditor, "Text", false},
  };
  for (const auto& c : cases)
  {
    const TBLOBContentChoice choice = ChooseBLOBView(QString::fromLatin1(c.Text), c.SubType, c.PDFView);
    EXPECT_EQ(choice.Page, c.Page) << c.Text;
    EXPECT_EQ(choice.Highlighter, c.Highlighter) << c.Text;
    EXPECT_EQ(choice.HideImageAndPDF, c.Hide) << c.Text;
  }
}

// The rule on the bytes chooses as the rule on the text the text view makes of them.
TEST(BLOBContentRuleTest, TheBytesChooseAsTheirTextDoes)
{
  // The mark lies 100 bytes before the end of 3 MiB, so a rule that looked at just the head of the
  // value would miss it. The replacement has the length of what it replaces, which keeps the size.
  QByteArray deep(3 * 1024 * 1024, '\x9C');
  deep.replace(deep.size() - 100, 5, "<?XmL");
  // The value ends on the fourth character of a five-character mark. The search has to stop at the
  // end and report no XML.
  QByteArray truncated(2 * 1024 * 1024, '\x9C');
  truncated.replace(truncated.size() - 4, 4, "<?xm");
  // Values with zero bytes are given with their length, since a plain literal would end at the
  // first zero. In the row with 62 letters the three-byte character takes bytes 62 to 64, so a
  // head of 64 bytes cuts it after its second byte and must still count as UTF-8. Off the grid,
  // the UTF-16 pairs are "a<", "?x" and "ml", which form no mark.
  const struct
  {
    QByteArray Bytes;
    int SubType;
    TBLOBEditorPage Page;
    const char* Highlighter;
  } cases[] = {
    {"%PDF-1.7\n...", 0, bpPDF, "Text"},
    {"{\"a\": 1}", 0, bpText, "JSON"},
    {"{\\rtf1\\ansi\tx}", 1, bpText, "Text"},
    {"\xEF\xBB\xBF{\"a\": \"\xC3\xA4\"}", 0, bpText, "JSON"},
    // The head the rule decodes ends inside a character of valid UTF-8.
    {QByteArray(62, 'a') + "\xE2\x82\xAC" + "<xml", 0, bpText, "XML"},
    {QByteArray("\xFF\xFE{\0\"\0", 6), 0, bpText, "JSON"},
    {QByteArray("\xFE\xFF\0x\0<\0?\0X\0M\0L", 14), 0, bpText, "XML"},
    {QByteArray("\xFF\xFE<\0x\0m\0l\0", 10), 0, bpText, "XML"},
    // The same bytes off the two-byte grid are other characters.
    {QByteArray("\xFF\xFE" "a<?xml", 8), 0, bpHexEditor, "Text"},
    {"\x80\x81<xml>", 0, bpText, "XML"},
    {"<XmL", 1, bpText, "XML"},
    // The marks' second characters without the whole mark: first in the bytes, or cut off.
    {"?xml x <?x <xm XML", 0, bpHexEditor, "Text"},
    {"%PDF-1.4 <</Type /Page>> <?xpacket?> <?Xml", 0, bpPDF, "Text"},
    {deep, 0, bpText, "XML"},
    {truncated, 0, bpHexEditor, "Text"},
    {"", 0, bpHexEditor, "Text"},
  };
  for (const auto& c : cases)
  {
    const TBLOBContentChoice choice = ChooseBLOBViewOfBytes(c.Bytes, c.SubType, true);
    // A failure prints the first 16 bytes in hex, because a value may hold zeros or run to
    // megabytes.
    EXPECT_EQ(choice.Page, c.Page) << c.Bytes.left(16).toHex().constData();
    EXPECT_EQ(choice.Highlighter, c.Highlighter) << c.Bytes.left(16).toHex().constData();
  }
  // Here both rules run on the same ASCII text and are compared with each other instead of with a
  // table. This also covers HideImageAndPDF, which the table above leaves out.
  for (const char* text : {"%PDF-1.7", "{\"a\": 1}", "  {\"a\": 1}", "<root><?xml version=\"1.0\"?></root>", "plain", "{\\x"})
    for (int subType : {0, 1})
    {
      const TBLOBContentChoice bytes = ChooseBLOBViewOfBytes(text, subType, true);
      const TBLOBContentChoice textChoice = ChooseBLOBView(QString::fromLatin1(text), subType, true);
      EXPECT_EQ(bytes.Page, textChoice.Page) << text;
      EXPECT_EQ(bytes.Highlighter, textChoice.Highlighter) << text;
      EXPECT_EQ(bytes.HideImageAndPDF, textChoice.HideImageAndPDF) << text;
    }
}

// The rule as the text view's text gives it: the bytes decoded without their mark.
TBLOBContentChoice ChoiceOfText(const QByteArray& ABytes)
{
  const TEncoding* encoding = DetectBufferEncoding(ABytes);
  const QByteArray preamble = encoding->GetPreamble();
  // The mark is cut off just when the bytes really start with it: an encoding may have a preamble
  // that this value does not carry. Left in, it would be the first character of the text and hide
  // a mark that has to stand at the start.
  const QByteArray body = !preamble.isEmpty() && ABytes.startsWith(preamble) ? ABytes.mid(preamble.size()) : ABytes;
  return ChooseBLOBView(encoding->GetString(body), 0, true);
}

// Widens each Latin-1 byte to a UTF-16 unit by adding a zero byte, which works because the first
// 256 Unicode characters are those of Latin-1. '<' becomes 3C 00, or 00 3C in big endian. No byte
// order mark is added; the caller puts it in front.
QByteArray UTF16(const QByteArray& ALatin1, bool ABigEndian)
{
  QByteArray bytes;
  for (const char c : ALatin1)
    bytes += ABigEndian ? QByteArray(1, '\0') + c : c + QByteArray(1, '\0');
  return bytes;
}

// The search of the bytes finds an XML mark, whole or cut off, at every place among other
// bytes as the search of the text does: across the blocks the bytes are tested in, at
// their ends, and in UTF-16 on and off the two-byte grid.
TEST(BLOBContentRuleTest, TheBytesFindTheXMLMarksWhereverTheTextDoes)
{
  // Besides whole marks there are cut-off ones and false starts: in "<<?xml" and "<?<xml" a search
  // has to begin again at the second '<' and must not skip it.
  const QByteArray marks[] = {"<?xml", "<XmL", "<?XML", "<?xm", "<x", "<<?xml", "<?<xml", "?xml"};
  // Some fillers are characters of the marks, so filler and mark can join up: '<' before "?xml"
  // makes a whole mark out of a partial one.
  const char fillers[] = {'\x9C', 'a', '<', 'x', '?'};
  int found = 0;
  for (const QByteArray& mark : marks)
    for (const char filler : fillers)
      for (int at = 0; at <= 140; ++at)
      {
        // The mark overwrites the filler at the given place, and the value ends with it or inside
        // it, at 137 bytes at most. With "<?xml" at 132 the value is 137 bytes long and the mark
        // whole; at 133 its last letter is lost, and from 135 on just "<?" is left.
        QByteArray bytes(135, filler);
        bytes.replace(std::min<qsizetype>(at, bytes.size()), mark.size(), mark);
        bytes.truncate(std::min(at + int(mark.size()), 137));
        // The fourth sample puts a UTF-16 mark before single-byte text, cut to an even length, so
        // two letters merge into one character. The last one shifts big-endian text by a byte: '<'
        // turns from 00 3C into 3C 00, which is another character, although the bytes of the XML
        // mark are still there.
        const QByteArray samples[] = {bytes,
                                      "\xFF\xFE" + UTF16(bytes, false),
                                      "\xFE\xFF" + UTF16(bytes, true),
                                      "\xFF\xFE" + bytes.left(bytes.size() & ~1),
                                      "\xFE\xFF" + UTF16(bytes, true).mid(1) + '\0'};
        for (const QByteArray& sample : samples)
        {
          const TBLOBContentChoice expected = ChoiceOfText(sample);
          // Counted over 28200 samples (8 marks, 5 fillers, 141 places, 5 forms). Without the
          // count the loop would also pass if neither side ever found a mark.
          found += expected.Highlighter == QLatin1String("XML");
          const TBLOBContentChoice choice = ChooseBLOBViewOfBytes(sample, 0, true);
          // An assertion ends the test at the first difference; an expectation could print
          // thousands of them.
          ASSERT_EQ(choice.Highlighter, expected.Highlighter) << sample.toHex().constData();
          ASSERT_EQ(choice.Page, expected.Page) << sample.toHex().constData();
        }
      }
  // The table holds marks found as well as marks missed.
  EXPECT_GT(found, 1000);
}

TEST(BLOBSizeTextTest, CutsTheThirdDecimal)
{
  // Fixes the decimal separator to a point, whatever the machine running the test is set to.
  const TLocaleScope locale(QStringLiteral("C"));
  // Units step by 1000, and digits past the second decimal are cut, not rounded: 104857600 is
  // 104.8576 MB and reads 104.85, where rounding would give 104.86. 999999 stays at 999.99 KB for
  // the same reason and does not turn into 1000 KB. Zero decimals are dropped, as in "1 KB".
  const struct
  {
    qint64 Size;
    const char* Text;
  } cases[] = {{0, "0 B"},           {999, "999 B"},        {1000, "1 KB"},          {1999, "1.99 KB"},
               {999999, "999.99 KB"}, {1000000, "1 MB"},    {1234567, "1.23 MB"},    {1000000000, "1 GB"},
               {104857600, "104.85 MB"}};
  for (const auto& c : cases)
    EXPECT_EQ(BLOBSizeText(c.Size), c.Text) << c.Size;
}

TEST_F(BLOBEditorFormTest, APDFOpensOnThePDFPageWithItsPageCount)
{
  AddRow(1, MakePdf(12));
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  EXPECT_EQ(form->PageControl->currentIndex(), bpPDF);
  // The label and the viewer are asked separately, so a label filled before the document was
  // loaded would show up here.
  EXPECT_EQ(form->FPDFLabelPageCount->text(), "/ 12");
  EXPECT_EQ(form->FPDFiumControl->PageCount(), 12);
  Save(*form, QStringLiteral("pdf"));
}

TEST_F(BLOBEditorFormTest, ThePageBoxKeepsToTheDocument)
{
  AddRow(1, MakePdf(12));
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  // Numbers past the end go to the last page, and zero and an empty box to the first. The empty
  // entry follows page 5, so its result of 1 cannot be a page left over from the entry before.
  const struct
  {
    const char* Typed;
    int Page;
  } cases[] = {{"20", 12}, {"0", 1}, {"5", 5}, {"", 1}};
  for (const auto& c : cases)
  {
    form->FPDFSpinEditPageNumber->setFocus();
    // Select all and Backspace empty the box first; otherwise the typed digits would join the
    // number already in it.
    QTest::keyClick(form->FPDFSpinEditPageNumber, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->FPDFSpinEditPageNumber, Qt::Key_Backspace);
    QTest::keyClicks(form->FPDFSpinEditPageNumber, QLatin1String(c.Typed));
    QTest::keyClick(form->FPDFSpinEditPageNumber, Qt::Key_Return);
    // Return takes the entry over and gives up the focus. The box then shows the page really
    // reached, counted from 1, while the viewer counts from 0.
    EXPECT_FALSE(form->FPDFSpinEditPageNumber->hasFocus());
    EXPECT_EQ(form->FPDFSpinEditPageNumber->text(), QString::number(c.Page)) << c.Typed;
    EXPECT_EQ(form->FPDFiumControl->CurrentPage(), c.Page - 1) << c.Typed;
  }
}

TEST_F(BLOBEditorFormTest, SearchCountsTheMatchesAndSteps)
{
  // Three pages hold the word, one of them with a capital letter, and page 3 holds none of it. The
  // steps and the two search options below can therefore be told apart by their counts.
  AddRow(1, MakePdf(4, {{1, "needle one"}, {2, "a Needle"}, {4, "needle three"}, {3, "lonely haystack"}}));
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  form->ActionFindExecute();
  EXPECT_TRUE(form->FPDFSearchPanel->isVisible());
  QTest::keyClicks(form->FPDFSearchEdit, QStringLiteral("needle"));
  // The result of typing is awaited, for up to three seconds, because the label need not be filled
  // when the last key has been handled.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->FPDFLabelSearchResult->text().isEmpty(); }, 3000));
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "1/3 matches found");
  Save(*form, QStringLiteral("pdf_search"));
  form->ActionPDFFindNextExecute();
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "2/3 matches found");
  // From match 2 the first step back leads to 1, and the second wraps round to the last match, 3.
  form->ActionPDFFindPreviousExecute();
  form->ActionPDFFindPreviousExecute();
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "3/3 matches found");

  // Matching case drops the "Needle" of page 2. Two matches remain, the position starts again at
  // the first, and the click itself has searched by the time it returns.
  form->FPDFSpeedButtonMatchCase->click();
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "1/2 matches found");
  form->FPDFSearchEdit->setText(QStringLiteral("lonely"));
  // Calling the search directly gives the result at once, so no wait is needed as it was after
  // typing.
  form->SearchPDF();
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "1 match found");
  // "lone" occurs just as a part of "lonely". With whole words on there is no match, and the label
  // is then empty instead of reading zero.
  form->FPDFSearchEdit->setText(QStringLiteral("lone"));
  form->FPDFSpeedButtonWholeWords->click();
  EXPECT_EQ(form->FPDFLabelSearchResult->text(), "");
}

// A search bar hidden by the options is made at the first Find, in the place and tab
// order it would have had from the start.
TEST_F(BLOBEditorFormTest, TheBarsSitWhereTheOptionsSay)
{
  AddRow(1, MakePdf(2));
  for (const bool visible : {true, false})
    for (const int searchAlign : {0, 1})
      for (const int controlAlign : {0, 1})
      {
        // The options are set before the dialog is made, since they decide whether the search bar
        // is created with it and on which side the bars go.
        OptionsContainer()->SetPDFViewSearchBarAlign(searchAlign);
        OptionsContainer()->SetPDFViewControlPanelAlign(controlAlign);
        OptionsContainer()->SetPDFViewSearchBarVisible(visible);
        const auto form = OpenForm(1, QStringLiteral("DATA"));
        if (!visible)
        {
          EXPECT_EQ(form->FPDFSearchPanel, nullptr);
          // Find Next and Close run while there is no search bar yet. Both have to cope with the
          // null panel before Find creates it.
          form->ActionPDFFindNextExecute();
          form->ActionPDFSearchCloseExecute();
          form->ActionFindExecute();
          ASSERT_NE(form->FPDFSearchPanel, nullptr);
          EXPECT_TRUE(form->FPDFSearchEdit->hasFocus());
          // The new bar gets its place when the layout events run. Read earlier, its geometry
          // would not yet be the final one.
          QCoreApplication::processEvents();
        }
        EXPECT_TRUE(form->FPDFSearchPanel->isVisible());
        // Vertical positions grow downwards, so a larger centre lies further down: alignment 0
        // puts a bar below the viewer and 1 above it. With both bars on one side, the search bar
        // has to be the one next to the viewer.
        const int viewer = form->FPDFiumControl->geometry().center().y();
        const int search = form->FPDFSearchPanel->geometry().center().y();
        const int control = form->FPDFControlPanel->geometry().center().y();
        const QString at = QStringLiteral("%1 %2 %3").arg(visible).arg(searchAlign).arg(controlAlign);
        EXPECT_EQ(search > viewer, searchAlign == 0) << at.toStdString();
        EXPECT_EQ(control > viewer, controlAlign == 0) << at.toStdString();
        if (searchAlign == controlAlign)
        {
          EXPECT_LT(std::abs(search - viewer), std::abs(control - viewer)) << at.toStdString();
        }
        // Tab from the viewer reaches the search bar before the control panel.
        QWidget* next = form->FPDFiumControl;
        // The focus chain is a ring. The limit of 100 steps ends the walk should neither box be
        // part of it, and the comparison below then fails instead of the test hanging.
        for (int step = 0; step < 100 && next != form->FPDFSearchEdit && next != form->FPDFSpinEditPageNumber; ++step)
          next = next->nextInFocusChain();
        EXPECT_EQ(next, form->FPDFSearchEdit) << at.toStdString();
      }
  if (HasFailure())
    return;
  // The dialog is a temporary that lives until Save returns. It opens with the options of the last
  // round: no search bar, and both alignments at 1.
  Save(*OpenForm(1, QStringLiteral("DATA")), QStringLiteral("pdf_bars"));
}

// The page and zoom bar shows, or stays hidden, as the options say.
TEST_F(BLOBEditorFormTest, ThePageAndZoomBarShowsAsTheOptionsSay)
{
  AddRow(1, MakePdf(2));
  for (const bool visible : {true, false})
  {
    OptionsContainer()->SetPDFViewControlPanelVisible(visible);
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    // The control panel exists even when hidden, unlike the search bar, which is null until the
    // first Find.
    EXPECT_EQ(form->FPDFControlPanel->isVisible(), visible) << visible;
    EXPECT_TRUE(form->FPDFiumControl->isVisible()) << visible;
  }
}

// Zoom in steps to the next larger percentage, zoom out to the next smaller.
TEST_F(BLOBEditorFormTest, ZoomStepsGoTheWayTheirNamesSay)
{
  AddRow(1, MakePdf(2));
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  // At both ends of the list a step changes nothing: 50 % stays when zooming out and 400 % when
  // zooming in. A step from a named mode lands on a percentage; "Actual size" goes in to 125 %,
  // just as 100 % does.
  const struct
  {
    const char* From;
    bool In;
    const char* To;
  } cases[] = {{"100 %", true, "125 %"}, {"100 %", false, "75 %"}, {"50 %", false, "50 %"}, {"400 %", true, "400 %"},
               {"Actual size", true, "125 %"}, {"Fit width", false, "100 %"}, {"Fit height", false, "75 %"}};
  for (const auto& c : cases)
  {
    form->FPDFComboBoxZoom->setCurrentText(QLatin1String(c.From));
    c.In ? form->ActionPDFZoomInExecute() : form->ActionPDFZoomOutExecute();
    EXPECT_EQ(form->FPDFComboBoxZoom->currentText(), c.To) << c.From << (c.In ? " in" : " out");
  }
  // The steps above check the box alone. This makes sure that a chosen percentage also reaches the
  // viewer, as mode and as number.
  form->FPDFComboBoxZoom->setCurrentText(QStringLiteral("200 %"));
  EXPECT_EQ(form->FPDFiumControl->ZoomMode(), TPdfView::zmPercent);
  EXPECT_EQ(form->FPDFiumControl->ZoomPercent(), 200);
}

// The zoom box measures its items once, and comes out as a plain combo box with them would.
TEST_F(BLOBEditorFormTest, TheZoomBoxIsSizedAsAPlainBoxWithItsItems)
{
  AddRow(1, MakePdf(2));
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  // The plain box has the same parent as the zoom box, so both take their font and style from the
  // same place and the size hints can be compared.
  QComboBox plain(form->FPDFControlPanel);
  for (int i = 0; i < form->FPDFComboBoxZoom->count(); ++i)
    plain.addItem(form->FPDFComboBoxZoom->itemText(i));
  // Applies style and font now. A hint taken from an unpolished widget could be worked out with
  // other metrics.
  plain.ensurePolished();
  EXPECT_EQ(form->FPDFComboBoxZoom->sizeHint(), plain.sizeHint());
  EXPECT_EQ(form->FPDFComboBoxZoom->minimumSizeHint(), plain.minimumSizeHint());
  EXPECT_EQ(form->FPDFComboBoxZoom->width(), plain.sizeHint().width());
}

// The menu is made at the first right click, with the same items as ever.
TEST_F(BLOBEditorFormTest, ARightClickOffersLoadSaveAndClearUnlessReadOnly)
{
  AddRow(1, MakePdf(2));
  for (const bool readOnly : {false, true})
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"), readOnly);
    // The second click checks that the menu made by the first is used again without its items
    // being added twice.
    for (int click = 0; click < 2; ++click)
    {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), form->mapToGlobal(QPoint(5, 5)));
      // The event is delivered before the call returns, so the active pop-up can be read right
      // after it.
      QApplication::sendEvent(form.get(), &event);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (readOnly)
      {
        EXPECT_EQ(menu, nullptr);
        continue;
      }
      ASSERT_NE(menu, nullptr);
      QStringList items;
      for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
      EXPECT_EQ(items, QStringList({"Load", "Save", "-", "Clear"}));
      // An open menu would still be the active pop-up at the next click and could pass for a new
      // one, above all in the read-only round, which expects none.
      menu->close();
    }
  }
}

TEST_F(BLOBEditorFormTest, ABrokenPDFShowsWhyAndTheDialogStaysUsable)
{
  // A third of the file keeps the mark at the front, so the PDF page is still chosen, but loses
  // the end, where a PDF lists its objects. The second value has the mark and nothing else of a
  // PDF.
  QByteArray truncated = MakePdf(3);
  truncated.truncate(truncated.size() / 3);
  for (const QByteArray& bytes : {truncated, QByteArray("%PDF-1.7 nothing else")})
  {
    // Both rounds use ID 1. Without the reset, OpenForm would find the query on that ID and show
    // the bytes of the first round.
    FQuery.reset();
    ExecuteCommitted(*FConnection, QStringLiteral("delete from BLOBS"));
    AddRow(1, bytes);
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    ASSERT_FALSE(FMessages.Messages().empty());
    EXPECT_TRUE(FMessages.Messages().back().Text.contains(QStringLiteral("PDF")));
    EXPECT_EQ(form->FPDFiumControl->PageCount(), 0);
    form->PageControl->setCurrentIndex(bpHexEditor);
    // The hex editor has to hold the whole value although the PDF page could show none of it.
    EXPECT_EQ(form->DBHexEditor()->DataSize(), bytes.size());
  }
}

TEST_F(BLOBEditorFormTest, ATextBLOBOfRTFOpensOnTextWithTabsKept)
{
  // The RTF goes into MEMO and DATA gets a filler. The tab inside it has to come back from the
  // editor as a tab, not as spaces.
  AddRow(1, "x", QStringLiteral("{\\rtf1\\ansi\tbold}"));
  const auto form = OpenForm(1, QStringLiteral("MEMO"));
  EXPECT_EQ(form->PageControl->currentIndex(), bpText);
  EXPECT_EQ(form->TitleBarItemHighlighter->text(), "Text");
  EXPECT_TRUE(form->TitleBarItemHighlighter->isVisible());
  EXPECT_EQ(VisibleTabs(*form), (QStringList{"Hex editor", "Text editor", "Image", "PDF", "Web Browser"}));
  EXPECT_EQ(form->DBRodizizi()->Text(), "{\\rtf1\\ansi\tbold}");
  // The highlighter pop-up comes with the first click, once.
  EXPECT_EQ(form->HighlighterPopup, nullptr);
  form->TitleBarItemHighlighter->click();
  ASSERT_NE(form->HighlighterPopup, nullptr);
  // The pointer is kept to show that the second click brings up the same pop-up and does not make
  // another.
  TPopupHighlighterDialog* popup = form->HighlighterPopup;
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  form->TitleBarItemHighlighter->click();
  EXPECT_EQ(form->HighlighterPopup, popup);
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
}

TEST_F(BLOBEditorFormTest, JSONAndXMLPickTheirHighlighterAndHideImageAndPDF)
{
  AddRow(1, "{\"name\": \"value\", \"list\": [1, 2, 3]}");
  // The XML mark stands on the second line, so the row also covers a mark that is not at the start
  // of the field.
  AddRow(2, "<doc>\n<?xml version=\"1.0\"?>\n</doc>");
  for (const auto& [id, name] : {std::pair{1, "JSON"}, std::pair{2, "XML"}})
  {
    FQuery.reset();
    const auto form = OpenForm(id, QStringLiteral("DATA"));
    EXPECT_EQ(form->PageControl->currentIndex(), bpText) << name;
    EXPECT_EQ(form->TitleBarItemHighlighter->text(), name);
    EXPECT_EQ(VisibleTabs(*form), (QStringList{"Hex editor", "Text editor", "Web Browser"})) << name;
    if (id == 1)
      Save(*form, QStringLiteral("json"));
  }
}

TEST_F(BLOBEditorFormTest, FromTheSQLEditorABinaryBLOBIsReadOnlyOnHex)
{
  AddRow(1, QByteArray("\x00\x01\x02\x03", 4));
  // Opened beforehand, so that OpenForm finds a query on row 1 and keeps this one. The empty
  // object name below stands for a result that comes from no table.
  OpenQuery(1, true);
  const auto form = OpenForm(1, QStringLiteral("DATA"), true, QString());
  EXPECT_EQ(form->PageControl->currentIndex(), bpHexEditor);
  EXPECT_TRUE(form->IsReadOnly());
  EXPECT_TRUE(form->DBHexEditor()->ReadOnlyView());
  EXPECT_FALSE(form->ActionLoad->isEnabled());
  EXPECT_FALSE(form->ActionClear->isEnabled());
  // With this policy a right click on the dialog brings up no menu, in keeping with the disabled
  // Load and Clear actions.
  EXPECT_EQ(form->contextMenuPolicy(), Qt::NoContextMenu);
  Save(*form, QStringLiteral("hex"));
}

TEST_F(BLOBEditorFormTest, TheSizeLabelAndUnicodeMode)
{
  AddRow(1, QByteArray(1999, 'a'));
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: written in one piece, the 'a' would become part of the escape. The length of 6 keeps
  // the zero bytes.
  AddRow(2, QByteArray("\xFF\xFE" "a\0b\0", 6));
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 1.99 KB");
    EXPECT_EQ(form->DBHexEditor()->BytesPerColumn(), 1);
  }
  FQuery.reset();
  const auto form = OpenForm(2, QStringLiteral("DATA"));
  EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 6 B");
  EXPECT_TRUE(form->DBHexEditor()->UnicodeChars());
  // FF FE is the little-endian mark, so the view shows characters of two bytes with the low byte
  // first, two bytes to a column.
  EXPECT_FALSE(form->DBHexEditor()->UnicodeBigEndian());
  EXPECT_EQ(form->DBHexEditor()->BytesPerColumn(), 2);

  // Odd-sized bytes behind the mark are no UTF-16 text: the view stays a byte a column.
  AddRow(3, QByteArray("\xFF\xFE" "a\0b", 5));
  FQuery.reset();
  const auto odd = OpenForm(3, QStringLiteral("DATA"));
  EXPECT_FALSE(odd->DBHexEditor()->UnicodeChars());
  EXPECT_EQ(odd->DBHexEditor()->DataSize(), 5);
}

TEST_F(BLOBEditorFormTest, MinifyGivesOneLineAndOneUndoRestores)
{
  const QString pretty = QStringLiteral("{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ]\n}");
  AddRow(1, "x", pretty);
  const auto form = OpenForm(1, QStringLiteral("MEMO"));
  // Kind 0 writes the JSON without spaces and line breaks. The replacement has to count as one
  // editing step, since a single undo must bring back the original layout.
  form->FormatText(0);
  EXPECT_EQ(form->DBRodizizi()->Lines()->Count(), 1);
  EXPECT_EQ(form->DBRodizizi()->Text(), "{\"a\":1,\"b\":[1,2]}");
  form->DBRodizizi()->DoUndo();
  EXPECT_EQ(form->DBRodizizi()->Text(), pretty);
}

// Whatever the formatting makes of the text, one line or many, the caret stands at its
// beginning.
TEST_F(BLOBEditorFormTest, FormattingLeavesTheCaretAtTheBeginning)
{
  // The string of 300 letters makes the minified line long, so that a caret left at the end of the
  // text would be far from the start.
  AddRow(1, "x", QStringLiteral("{\"a\": 1, \"b\": [1, 2], \"c\": \"%1\"}").arg(QString(300, u'c')));
  AddRow(2, "x", QStringLiteral("<?xml version=\"1.0\"?><a><b>x</b><c>y</c></a>"));
  const struct
  {
    int Id;
    int Kind;
  } cases[] = {{1, 0}, {1, 1}, {1, 3}, {2, 4}, {2, 5}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Kind);
    FQuery.reset();
    const auto form = OpenForm(c.Id, QStringLiteral("MEMO"));
    Rodizizi::TDBRodizizi& editor = *form->DBRodizizi();
    // The caret is moved away first; left at the start, it would pass even if formatting never
    // touched it. In a position the column counts from 1 and the line from 0, so {1, 0} is the
    // beginning.
    editor.SetTextPosition(TRodiziziTextPosition{10, 0});
    form->FormatText(c.Kind);
    EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));
  }
}

TEST_F(BLOBEditorFormTest, BadXMLShowsTheParsersReasonAndAnEntityBombStops)
{
  AddRow(1, "x", QStringLiteral("<?xml version=\"1.0\"?><a><b></a>"));
  // Entity a holds ten letters, and each entity from b to j refers ten times to the one before.
  // Expanding &j; would give ten letters times ten to the ninth, that is 10,000,000,000
  // characters, from a text of well under a kilobyte.
  QString bomb = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">");
  for (int i = 1; i < 10; ++i)
    bomb += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QChar('a' + i)).arg(QString(QStringLiteral("&%1;").arg(QChar('a' + i - 1))).repeated(10));
  bomb += QStringLiteral("]><l>&j;</l>");
  AddRow(2, "x", bomb);
  for (const int id : {1, 2})
  {
    FQuery.reset();
    const auto form = OpenForm(id, QStringLiteral("MEMO"));
    const QString before = form->DBRodizizi()->Text();
    // Counted after the opening, so that just the message of the formatting is expected below.
    const size_t shown = FMessages.Messages().size();
    QElapsedTimer timer;
    timer.start();
    form->FormatText(4);
    // The time limit separates a parser that gives up early from one that expands the entities.
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(FMessages.Messages().size(), shown + 1) << id;
    EXPECT_FALSE(FMessages.Messages().back().Text.isEmpty());
    // A failed formatting leaves the text as it was; the user must not lose it to a parser error.
    EXPECT_EQ(form->DBRodizizi()->Text(), before);
  }
}

TEST_F(BLOBEditorFormTest, ImagesShowAndBadOnesAreRefused)
{
  AddRow(1, MakePng(320, 200));
  // A PNG header claiming 60000 x 60000 pixels.
  QByteArray huge = MakePng(4, 4);
  // Writes a number with the high byte first, as PNG stores it: 60000 is 00 00 EA 60. After the
  // 8-byte signature and the 8 bytes of chunk length and type, the width stands at offset 16 and
  // the height at 20.
  const auto put32 = [&huge](int AAt, quint32 AValue) {
    for (int i = 0; i < 4; ++i)
      huge[AAt + i] = char((AValue >> (24 - 8 * i)) & 0xFF);
  };
  put32(16, 60000);
  put32(20, 60000);
  AddRow(2, huge);
  AddRow(3, "not an image at all");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpImage);
    EXPECT_EQ(form->Image()->pixmap().size(), QSize(320, 200));
    Save(*form, QStringLiteral("image"));
  }
  for (const int id : {2, 3})
  {
    FQuery.reset();
    const auto form = OpenForm(id, QStringLiteral("DATA"));
    // Taken before the image page first shows, because the value is decoded then and not at the
    // opening. Each bad value must give exactly one message.
    const size_t shown = FMessages.Messages().size();
    form->PageControl->setCurrentIndex(bpImage);
    ASSERT_EQ(FMessages.Messages().size(), shown + 1) << id;
    EXPECT_EQ(FMessages.Messages().back().Text, "Invalid image format");
    EXPECT_TRUE(form->Image()->pixmap().isNull());
  }
}

TEST_F(BLOBEditorFormTest, TheWebViewFetchesNothingAndFollowsNoLink)
{
  QTemporaryDir folder;
  // The image really exists on disk, so an invalid resource below means that the view declined to
  // load it and not that the file was missing.
  QFile local(folder.filePath(QStringLiteral("secret.png")));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  local.write(MakePng(50, 50));
  local.close();
  const QString html = QStringLiteral("<html><body><h1>Title</h1><p>Text <a href=\"https://example.com/\">link</a></p>"
                                      "<img src=\"%1\"><script>document.write('x')</script></body></html>")
                         .arg(QUrl::fromLocalFile(local.fileName()).toString());
  AddRow(1, html.toUtf8());
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  form->PageControl->setCurrentIndex(bpWebBrowser);
  EXPECT_TRUE(form->WebBrowser()->toPlainText().contains(QStringLiteral("Title")));
  EXPECT_FALSE(form->WebBrowser()->openLinks());
  EXPECT_FALSE(form->WebBrowser()->openExternalLinks());
  // Asks the document itself for the image. The text alone would not tell whether the file had
  // been read.
  EXPECT_FALSE(form->WebBrowser()->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local.fileName())).isValid());
  Save(*form, QStringLiteral("web"));
  // After F5 the view must still show the value and must not go blank.
  QTest::keyClick(form->WebBrowser(), Qt::Key_F5);
  EXPECT_TRUE(form->WebBrowser()->toPlainText().contains(QStringLiteral("Title")));
}

// Typing goes to the view the dialog opens on, without a click into it first.
TEST_F(BLOBEditorFormTest, TheFirstPageTakesTheTyping)
{
  AddRow(1, "abc", QStringLiteral("hello"));
  struct TCase
  {
    const char* Field;
    int Page;
    QByteArray Expected;
  };
  for (const TCase& c : {TCase{"DATA", bpHexEditor, "Abc"}, TCase{"MEMO", bpText, "41hello"}})
  {
    SCOPED_TRACE(c.Field);
    const auto form = OpenForm(1, QLatin1String(c.Field));
    ASSERT_EQ(form->PageControl->currentIndex(), c.Page);
    // The keys go to whatever widget has the focus after opening. Setting the focus here would
    // hide just what the test looks for.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(form->PageControl->widget(c.Page)->isAncestorOf(focused)) << focused->metaObject()->className();
    // The same two keys mean different things in the two views: the hex editor takes 41 as one
    // byte and overwrites 'a' with 'A', while the text editor inserts the two digits before
    // "hello".
    QTest::keyClicks(focused, QStringLiteral("41"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(Stored(1, QLatin1String(c.Field)), c.Expected);
  }
}

TEST_F(BLOBEditorFormTest, EditAndOKPostsAndCancelRestoresTheRecord)
{
  AddRow(1, "abc");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("41"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("Abc"));

  // The record is put into edit with a change of its own before the dialog opens. OpenForm keeps
  // the query because the ID still matches, so the dialog meets a pending edit.
  FQuery->Edit();
  FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("grid"));
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    // A record the grid is editing shows its BLOB all the same.
    EXPECT_EQ(form->DBHexEditor()->DataSize(), 3);
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 3 B");
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("42"));
    // Cancel has two changes to take back, the typed byte and the clearing of the field.
    form->ActionClearExecute();
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
  // Cancel restores the BLOB alone. The record stays in edit with the new NAME, as cancelling the
  // whole record would throw away the changes made outside the dialog.
  EXPECT_EQ(FQuery->State(), dsEdit);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), "grid");
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("Abc"));
}

// The text view reads the field only when it first shows, and then as the field stands.
TEST_F(BLOBEditorFormTest, TheTextViewIsMadeOnFirstShowFromTheFieldAsItIsThen)
{
  AddRow(1, QByteArray("ab\x01", 3));
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    EXPECT_EQ(form->PageControl->currentIndex(), bpHexEditor);
    // No data source means that the text view is not bound to the field yet, so it can neither
    // read the value nor write it back.
    EXPECT_EQ(form->DBRodizizi()->DataSource(), nullptr);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    // 5a overwrites 'a' with 'Z'. The text view shown next has to start from this unposted edit
    // and not from the stored value.
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("5a"));
    form->PageControl->setCurrentIndex(bpText);
    EXPECT_EQ(form->DBRodizizi()->DataSource(), FSource.get());
    EXPECT_EQ(form->DBRodizizi()->Text().left(2), "Zb");
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    // Selecting everything makes the typed word replace the old content, including the control
    // character at its end.
    QTest::keyClick(form->DBRodizizi(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("text"));
    form->PageControl->setCurrentIndex(bpWebBrowser);
    EXPECT_EQ(form->WebBrowser()->toPlainText(), "text");
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("text"));

  // Without the text view shown, OK posts the hex editor's bytes and nothing else.
  AddRow(2, QByteArray("\x00\x01\x02\x03", 4));
  FQuery.reset();
  {
    const auto form = OpenForm(2, QStringLiteral("DATA"));
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("ff"));
    // The web page needs the value as text, but showing it must not bind the text view: these
    // bytes could change on the way through a text editor.
    form->PageControl->setCurrentIndex(bpWebBrowser);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->DBRodizizi()->DataSource(), nullptr);
  }
  EXPECT_EQ(Stored(2, QStringLiteral("DATA")), QByteArray("\xFF\x01\x02\x03", 4));
}

// The text, image and web pages are empty tabs until they first show; built then, they
// show the bytes as edited so far, and OK posts exactly those.
TEST_F(BLOBEditorFormTest, APageBuiltOnFirstShowShowsTheEditedBytes)
{
  // An empty tab has no child widgets, so looking for children tells whether a page was built
  // without calling an accessor that might build it.
  const auto built = [](const TBLOBEditorForm& AForm, TBLOBEditorPage APage) {
    return !AForm.PageControl->widget(APage)->findChildren<QWidget*>().isEmpty();
  };
  AddRow(1, "Hello <b>web</b>");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    ASSERT_EQ(form->PageControl->currentIndex(), bpHexEditor);
    for (const TBLOBEditorPage page : {bpText, bpImage, bpWebBrowser})
      EXPECT_FALSE(built(*form, page)) << page;
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    // 4a turns 'H' into 'J'. The change is neither posted nor shown elsewhere yet, so "Jello" on a
    // later page proves that the page took the edited bytes.
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("4a"));

    form->PageControl->setCurrentIndex(bpWebBrowser);
    EXPECT_TRUE(built(*form, bpWebBrowser));
    EXPECT_FALSE(built(*form, bpText));
    EXPECT_TRUE(form->WebBrowser()->isVisible());
    // The web page renders the markup, so its plain text has no tags; the text page below shows
    // them as they are stored.
    EXPECT_EQ(form->WebBrowser()->toPlainText(), "Jello web");
    Save(*form, QStringLiteral("web_first_show"));

    form->PageControl->setCurrentIndex(bpText);
    EXPECT_TRUE(form->DBRodizizi()->isVisible());
    EXPECT_EQ(form->DBRodizizi()->Text(), "Jello <b>web</b>");
    EXPECT_EQ(form->TitleBarItemHighlighter->text(), "Text");
    Save(*form, QStringLiteral("text_first_show"));
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    // Ctrl+End puts the caret behind the last character, so the mark typed next is added at the
    // end and replaces nothing.
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("!"));
    form->PageControl->setCurrentIndex(bpWebBrowser);
    EXPECT_EQ(form->WebBrowser()->toPlainText(), "Jello web!");
    EXPECT_FALSE(built(*form, bpImage));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("Jello <b>web</b>!"));

  const QByteArray png = MakePng(120, 80);
  AddRow(2, png);
  FQuery.reset();
  {
    const auto form = OpenForm(2, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpImage);
    EXPECT_TRUE(form->ScrollBoxImage()->isVisible());
    EXPECT_EQ(form->Image()->pixmap().size(), QSize(120, 80));
    Save(*form, QStringLiteral("image_first_show"));
    form->PageControl->setCurrentIndex(bpHexEditor);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    // Overwrites the first byte of the PNG with zero. The stored value has to be one zero byte
    // followed by the rest unchanged, which would fail if the image were encoded again on the way.
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("00"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(built(*form, bpText));
  }
  EXPECT_EQ(Stored(2, QStringLiteral("DATA")), QByteArray(1, '\0') + png.mid(1));
}

// A PDF opens without the hex editor. Built when its page first shows, the editor holds
// the bytes read at the opening, or a file loaded since with the encoding its bytes give,
// and its edits post.
TEST_F(BLOBEditorFormTest, AHexEditorBuiltLateHoldsTheFieldAsItStands)
{
  // Searches the page for an editor instead of asking the form through DBHexEditor(), so the check
  // does not depend on what that accessor does.
  const auto hexBuilt = [](const TBLOBEditorForm& AForm) {
    return AForm.PageControl->widget(bpHexEditor)->findChild<TDBHexEditor*>() != nullptr;
  };
  const QByteArray pdf = MakePdf(2);
  AddRow(1, pdf);
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    ASSERT_EQ(form->PageControl->currentIndex(), bpPDF);
    EXPECT_FALSE(hexBuilt(*form));
    form->PageControl->setCurrentIndex(bpHexEditor);
    ASSERT_TRUE(hexBuilt(*form));
    EXPECT_TRUE(form->DBHexEditor()->isVisible());
    EXPECT_EQ(form->DBHexEditor()->DataStorage().Bytes(), pdf);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    // 26 is the code of '&' and replaces the '%' at the start of the PDF. The editor was built
    // after the opening, so this shows that it is tied to the field for writing as well.
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("26"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("&") + pdf.mid(1));

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("in.txt"));
  const QByteArray utf16("\xFF\xFE" "a\0b\0", 6);
  {
    // The inner block closes the file, which also writes out its buffer, before the dialog reads
    // it.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(utf16);
  }
  AddRow(2, pdf);
  const auto form = OpenForm(2, QStringLiteral("DATA"));
  ASSERT_EQ(form->PageControl->currentIndex(), bpPDF);
  form->PageControl->setCurrentIndex(bpWebBrowser);
  // The file is loaded while the web page shows and the hex editor does not exist. The visible
  // page has to follow at once, and the hex editor built later must take the new bytes and their
  // two-byte columns, not the PDF read at the opening.
  form->LoadBLOBFromFile(file);
  EXPECT_EQ(form->WebBrowser()->toPlainText(), "ab");
  EXPECT_FALSE(hexBuilt(*form));
  form->PageControl->setCurrentIndex(bpHexEditor);
  EXPECT_EQ(form->DBHexEditor()->DataStorage().Bytes(), utf16);
  EXPECT_TRUE(form->DBHexEditor()->UnicodeChars());
  EXPECT_EQ(form->DBHexEditor()->BytesPerColumn(), 2);
  Save(*form, QStringLiteral("hex_late"));
}

TEST_F(BLOBEditorFormTest, SaveWritesWhatTheFocusedEditorHolds)
{
  AddRow(1, "abc");
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("out.bin"));
  // Answers the file dialog with a fixed path, so no window waits for a user. The handler refers
  // to local variables and therefore has to be replaced by the previous one before the test ends.
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    EXPECT_TRUE(ARequest.Save);
    return TFileDialogAnswer{true, file, 1};
  });
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  form->DBHexEditor()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form->DBHexEditor(), QStringLiteral("5a"));
  // Save runs with the typed byte still in the focused editor and nothing posted. The file must
  // hold "Zbc", not the stored "abc".
  form->ActionSaveExecute();
  SetFileDialogHandler(previous);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("Zbc"));
}

TEST_F(BLOBEditorFormTest, LoadAndDropFillTheFieldButNotWhenReadOnly)
{
  AddRow(1, "abc");
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("in.json"));
  {
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("{\"dropped\": true}");
  }
  const auto drop = [&](TBLOBEditorForm& AForm) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // A file manager offers a move besides the copy. The drop goes where the entering
    // drag was taken.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(AForm.PageControl, &enter);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    // Proposes a move, after which a file manager would delete its file. The dialog has to change
    // the action to a copy, which is what the lambda returns for checking.
    event.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(AForm.PageControl, &event);
    // A dropped file is loaded after the drop event has returned, so the event loop must run
    // before the field is looked at.
    QApplication::processEvents();
    return event.dropAction();
  };
  {
    // The query is opened in its other mode while the dialog itself is not asked to be read-only.
    // Neither a drop nor a direct load may then change the field or put the record into edit.
    OpenQuery(1, true);
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    drop(*form);
    form->LoadBLOBFromFile(file);
    EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("abc"));
    EXPECT_EQ(FQuery->State(), dsBrowse);
  }
  // Opened again explicitly: the old query stands on the same ID, and OpenForm would keep it.
  OpenQuery(1);
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  ASSERT_FALSE(form->IsReadOnly());
  EXPECT_EQ(drop(*form), Qt::CopyAction);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("{\"dropped\": true}"));
  // The text has 17 characters: 9 for the quoted name, 4 for "true", and 4 for the braces, the
  // colon and the space.
  EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 17 B");
  EXPECT_EQ(form->DBHexEditor()->DataSize(), 17);
  form->PageControl->setCurrentIndex(bpText);
  EXPECT_EQ(form->DBRodizizi()->Text(), "{\"dropped\": true}");
}

// A dropped file loads once the drop is over: a box shown inside the drop would hold the
// program the file came from until it is closed.
TEST_F(BLOBEditorFormTest, ADroppedFolderIsToldOfAfterTheDrop)
{
  AddRow(1, "abc");
  QTemporaryDir folder;
  OpenQuery(1);
  const auto form = OpenForm(1, QStringLiteral("DATA"));
  QMimeData data;
  // A folder has a local address like a file but cannot be opened as one, so the drop is accepted
  // and the failure comes with the loading.
  data.setUrls({QUrl::fromLocalFile(folder.path())});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(form->PageControl, &enter);
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(form->PageControl, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(FMessages.Messages().empty()) << "no box inside the drop";
  // Runs the postponed load. The message has to appear now, and the field keeps its bytes because
  // nothing was read.
  QApplication::processEvents();
  EXPECT_TRUE(FMessages.OnlyText().startsWith(QStringLiteral("Cannot open file"))) << FMessages.OnlyText().toStdString();
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("abc"));
}

TEST_F(BLOBEditorFormTest, GeometryAndFolderAreKeptWhateverUseIniFileSays)
{
  AddRow(1, "abc");
  StartupSettings().UseIniFile = false;
  // Just a string to recognise later; it is made from the settings file's own path, and no such
  // folder is created.
  const QString folder = FSettings.IniFile() + QStringLiteral(".folder");
  TIniFile(FSettings.IniFile()).WriteString(QStringLiteral("BLOBEditorSize"), QStringLiteral("InitialDir"), folder);
  {
    // The dialog is destroyed at the end of this block, and the settings file is read after that,
    // when the geometry has to be in it.
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->resize(800, 560);
    form->move(50, 40);
  }
  {
    TIniFile ini(FSettings.IniFile());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("BLOBEditorSize"), QStringLiteral("Width"), 0), 800);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("BLOBEditorSize"), QStringLiteral("Height"), 0), 560);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("BLOBEditorPosition"), QStringLiteral("Top"), 0), 40);
    // The folder read with the geometry is written back with it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("BLOBEditorSize"), QStringLiteral("InitialDir"), QString()), folder);
  }
  // A second dialog reads the saved size back, which shows that reading ignores UseIniFile just as
  // writing does.
  const auto again = OpenForm(1, QStringLiteral("DATA"));
  EXPECT_EQ(again->size(), QSize(800, 560));
}

} // namespace
