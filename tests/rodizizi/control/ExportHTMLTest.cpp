/*
 * Drives the editor's HTML export and checks what comes out as clipboard paragraphs, as a whole
 * document and as the bytes of a stream or file. The fixture loads an SQL definition and a theme;
 * a test then sets its text and rescans it, because the spans depend on the highlighter states.
 * Exact output is held against golden files, single rules against patterns, and the UTF-8 bytes
 * against the text export converted in one go. Two tests at the end look at pixels instead, one at
 * the export drawn by Qt and one at the painted editor.
 */
#include "EditorFixture.h"
#include "HighlighterTestFiles.h"

#include "platform/Encoding.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Export.HTML.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// Eight lines, and the tests count on their order: index 1 holds the characters that need escapes,
// 2 and 3 share one block comment, 5 is empty and 6 starts with a tab. A line added or moved
// changes the paragraph indexes, the count of 8 and both golden files.
const char SampleSQL[] =
  "-- Orders of one customer\n"
  "SELECT O.ID, O.TOTAL * 1.2 AS GROSS, 'a \"b\" & <c>' AS NOTE\n"
  "FROM ORDERS O /* open orders\n"
  "   that are late */\n"
  "WHERE O.STATUS = 'open' AND O.DUE < CURRENT_DATE\n"
  "\n"
  "\tORDER BY O.ID;\n"
  "EXECUTE BLOCK AS BEGIN IF (1 = 1) THEN SUSPEND; END";

// An editor with the program's SQL definition and a theme of the tests.
class ExportHTML : public ::testing::Test
{
protected:
  // Googletest builds a new fixture object for each test, so definition and theme are loaded
  // afresh. That is why a test may load another definition or change colours and fonts without
  // affecting the next one.
  void SetUp() override
  {
    LoadDefinition(Editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
    Editor.Highlighter()->Colors()->LoadFromFile(HighlighterTestPath(QStringLiteral("themes/Export.json")));
  }

  // The line store's own rescan after a change of text is not built yet; the states are
  // worked out here, as a load does.
  void SetText(const QString& AText)
  {
    Editor.SetText(AText);
    Editor.RescanHighlighterRanges();
  }

  // Returns the raw bytes as a file would hold them. Without arguments that is UTF-8 with a byte
  // order mark, which callers have to allow for when they compare with text.
  QByteArray Document(const QString& ACharSet = QString(), TEncoding* AEncoding = nullptr)
  {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    Editor.ExportToHTML(&stream, ACharSet, AEncoding);
    return bytes;
  }

  // The paragraphs, one per exported line.
  QStringList Paragraphs() { return Editor.TextToHTML(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

  Rodizizi::TRodizizi Editor;
};

// Compares with the expected file; REREDURE_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const QByteArray& AActual, const QString& AName)
{
  const QString expectedFile = HighlighterTestPath(QStringLiteral("html/") + AName);
  // Only the presence of the variable counts, so a value of 0 switches to writing as well. In that
  // mode nothing is compared, and the golden files have to be looked over by hand afterwards.
  if (qEnvironmentVariableIsSet("REREDURE_UPDATE_GOLDEN"))
  {
    QFile file(expectedFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AActual);
    return;
  }
  const QByteArray expected = ReadTestFile(expectedFile);
  if (expected == AActual)
    return;
  // The differing output is kept under the same file name in the temporary folder, ready for a
  // diff. The failure added below does not end the test, so a second golden file in the same test
  // is still compared.
  const QString actualFile = QDir::temp().filePath(AName);
  QFile file(actualFile);
  if (file.open(QIODevice::WriteOnly))
    file.write(AActual);
  ADD_FAILURE() << "HTML differs from " << expectedFile.toStdString() << "; see diff -u against "
                << actualFile.toStdString();
}

TEST_F(ExportHTML, HighlightedSQLMatchesTheGoldenDocument)
{
  SetText(QString::fromUtf8(SampleSQL));
  const QByteArray document = Document();
  ExpectGolden(document, QStringLiteral("sql.html"));
  EXPECT_TRUE(document.startsWith("\xEF\xBB\xBF<!DOCTYPE HTML>\r\n\r\n<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"));
  EXPECT_TRUE(document.endsWith("</body>\r\n</html>\r\n"));
  // A CRLF adds one to both counts and a bare LF only to the first, so they are equal only when no
  // line of the document ends in LF alone.
  EXPECT_EQ(document.count("\n"), document.count("\r\n"));
  EXPECT_EQ(document.count("<p style="), 8);

  // Set after the first comparison, so that sql.html stays free of number cells. The second golden
  // file holds the clipboard form, paragraphs without the document around them, and no byte order
  // mark because toUtf8 adds none.
  Editor.SetOption(eoShowLineNumbersInHTMLExport, true);
  ExpectGolden(Editor.TextToHTML(true).toUtf8(), QStringLiteral("sql-numbered.html"));
}

// Escapes, element runs and blanks, line by line.
TEST_F(ExportHTML, TokensBecomeSpansOfElementRuns)
{
  SetText(QString::fromUtf8(SampleSQL));
  const QStringList paragraphs = Paragraphs();
  // An assertion that ends the test, because the fixed indexes below would read past the list if
  // lines were missing.
  ASSERT_EQ(paragraphs.size(), 8);
  // A string with quotes, ampersand and angle brackets.
  EXPECT_TRUE(paragraphs[1].contains(QStringLiteral("'a&nbsp;&quot;b&quot;&nbsp;&amp;&nbsp;&lt;c&gt;'")));
  // The comment opened on line 3 goes on in line 4 in the same element.
  EXPECT_TRUE(paragraphs[3].contains(QStringLiteral("that&nbsp;are&nbsp;late&nbsp;*/")));
  // Tabs are expanded; a run of blanks stays as it is.
  EXPECT_TRUE(paragraphs[6].contains(QStringLiteral("ORDER")));
  EXPECT_FALSE(paragraphs[6].contains(QLatin1Char('\t')));
  for (const QString& paragraph : paragraphs)
  {
    EXPECT_FALSE(paragraph.contains(QStringLiteral("</span><br"))) << paragraph.toStdString();
    EXPECT_TRUE(paragraph.endsWith(QStringLiteral("<br style=\"box-sizing:border-box\"></p>")));
    // A span is closed when the next one opens, and the last one of a line gets no closing tag
    // before the line break. Three spans therefore go with two closing tags. The max keeps the
    // empty line, which has no span, at 0 instead of -1.
    const qsizetype spans = paragraph.count(QStringLiteral("<span"));
    EXPECT_EQ(std::max<qsizetype>(spans - 1, 0), paragraph.count(QStringLiteral("</span>"))) << paragraph.toStdString();
  }
  // An empty line is the paragraph with its line break alone.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^<p style=\"[^\"]*\"><br style=\"box-sizing:border-box\"></p>$"))
                .match(paragraphs[5])
                .hasMatch());
}

TEST_F(ExportHTML, OneSpanPerElementWithPendingBlanks)
{
  // A small definition in place of the SQL one, so that the element of each word is known: A is a
  // reserved word, B a comment, and other text falls to the main rules' Editor element.
  LoadDefinition(Editor, QStringLiteral(R"({ "Highlighter": { "MainRules": { "Attributes": { "Element": "Editor" },
      "SubRules": { "KeyList": [ { "Words": [ "A" ], "Attributes": { "Element": "ReservedWord" } },
                                 { "Words": [ "B" ], "Attributes": { "Element": "Comment" } } ] } } } })"));
  SetText(QStringLiteral("x < y  z\nA A B\n   "));
  const QStringList paragraphs = Paragraphs();
  ASSERT_EQ(paragraphs.size(), 3);
  const QString editorSpan = QStringLiteral("<span style=\"box-sizing:border-box;font-family:Export Mono;font-size:10pt;"
                                            "color:#102030;background-color:#fafbfc;font-weight:400\">");
  EXPECT_TRUE(paragraphs[0].endsWith(editorSpan + QStringLiteral("x&nbsp;&lt;&nbsp;y&nbsp;&nbsp;z<br style=\"box-sizing:border-box\"></p>")))
    << paragraphs[0].toStdString();
  // Blanks are held back until the next token shows which span they belong to. In "A A B" the
  // first blank stays inside the span of the two A's, while the second goes into the new span in
  // front of B.
  const QRegularExpression aab(QStringLiteral(
    "\"><span style=\"[^\"]*font-weight:700\">A&nbsp;A</span><span style=\"[^\"]*font-style:italic\">&nbsp;B<br "));
  EXPECT_TRUE(aab.match(paragraphs[1]).hasMatch()) << paragraphs[1].toStdString();
  // Blanks after the last token are not written.
  EXPECT_FALSE(paragraphs[2].contains(QStringLiteral("&nbsp;")));
}

TEST_F(ExportHTML, EmptyEditorAndDocumentForms)
{
  const QString clipboard = Editor.TextToHTML(true);
  // An editor without text still exports one paragraph, the same form an empty line has, and not
  // an empty string.
  EXPECT_EQ(clipboard, QStringLiteral("<p style=\"box-sizing:border-box;margin:0px;line-height:11pt;color:#102030;"
                                      "background-color:#fafbfc\"><br style=\"box-sizing:border-box\"></p>\r\n"));
  for (const char* tag : {"<html>", "<head>", "<body>"})
    EXPECT_FALSE(clipboard.contains(QLatin1String(tag)));
  const QString document = Editor.TextToHTML(false);
  for (const char* tag : {"<html>", "<head>", "<body>", "</body>", "</html>"})
    EXPECT_TRUE(document.contains(QLatin1String(tag)));
  // The document form wraps the clipboard form unchanged, so a change to the paragraphs shows in
  // both.
  EXPECT_TRUE(document.contains(clipboard));

  // The character set name goes into the meta tag, while the encoding decides the bytes. With this
  // encoding the output starts directly with the doctype, without a byte order mark.
  const QByteArray latin = Document(QStringLiteral("windows-1252"), TEncoding::ANSI());
  EXPECT_TRUE(latin.startsWith("<!DOCTYPE HTML>\r\n"));
  EXPECT_TRUE(latin.contains("<meta charset=\"windows-1252\">"));
}

// A selection exports its lines whole, whatever the characters.
TEST_F(ExportHTML, SelectionExportsWholeLines)
{
  QStringList lines;
  for (int i = 0; i < 10; ++i)
    lines << QStringLiteral("line%1 'text'").arg(i);
  SetText(lines.join(QLatin1Char('\n')));
  Editor.SetSelectionBeginPosition({5, 3});
  Editor.SetSelectionEndPosition({1, 7});
  ASSERT_TRUE(Editor.SelectionAvailable());
  const QStringList paragraphs = Paragraphs();
  ASSERT_EQ(paragraphs.size(), 5);
  EXPECT_TRUE(paragraphs.first().contains(QStringLiteral(">line3")));
  EXPECT_TRUE(paragraphs.last().contains(QStringLiteral(">line7")));

  // The end now equals the beginning, so nothing is selected and the export falls back to all ten
  // lines.
  Editor.SetSelectionEndPosition({5, 3});
  EXPECT_EQ(Paragraphs().size(), 10);
}

// A UTF-8 file export is written straight as bytes; it must be the text export converted
// as a whole, surrogates paired across tokens and lone ones as the converter writes them.
TEST_F(ExportHTML, UTF8FileIsTheTextConverted)
{
  // A high surrogate before a blank, a low one after a letter and a high one at the end of the
  // text. The closing 0 is needed because fromUtf16 without a length reads up to it.
  const char16_t lone[] = {u'a', 0xD83D, u' ', u'b', 0xDE00, u'c', 0xD83D, 0};
  const QString texts[] = {
    QString::fromUtf8(SampleSQL),
    QStringLiteral("SELECT '\u00e9t\u00e9' AS \"\u4e2d\u6587\", 'a & b <c> \"d\"' FROM T; -- \u00fc"),
    QStringLiteral("x = '\U0001F600\U0001F601' /* \U0001F602 */ \U0001F603;\n\U0001F604"),
    QString::fromUtf16(lone) + QStringLiteral("\n") + QString::fromUtf16(lone) + QStringLiteral(" '") + QString::fromUtf16(lone),
    QString(QChar(0xDC00)) + QStringLiteral("\n") + QString(QChar(0xD800)),
    QString(),
  };
  for (const bool numbers : {false, true})
    for (const QString& text : texts)
    {
      SetText(text);
      Editor.SetOption(eoShowLineNumbersInHTMLExport, numbers);
      // The encoder keeps state between calls, so each text gets a new one. It writes no byte
      // order mark by default, which is why the mark is put in front by hand.
      QStringEncoder encoder(QStringEncoder::Utf8);
      const QByteArray expected = QByteArray("\xEF\xBB\xBF") + QByteArray(encoder(Editor.TextToHTML(false)));
      EXPECT_EQ(Document(), expected) << text.toStdString() << " numbers " << numbers;
    }
  // A text of many lines goes out in several pieces.
  QStringList lines;
  // The loop above ends with line numbers switched on, so this long export carries number cells
  // too. Each arg call fills all three places of its line with the same number.
  for (int i = 0; i < 3000; ++i)
    lines << QStringLiteral("SELECT %1, '\u00e9\U0001F600' FROM T%1; -- <%1>").arg(i);
  SetText(lines.join(QLatin1Char('\n')));
  QStringEncoder encoder(QStringEncoder::Utf8);
  EXPECT_EQ(Document(), QByteArray("\xEF\xBB\xBF") + QByteArray(encoder(Editor.TextToHTML(false))));
}

TEST_F(ExportHTML, LineNumberCells)
{
  QStringList lines;
  for (int i = 1; i <= 120; ++i)
    lines << QStringLiteral("x");
  SetText(lines.join(QLatin1Char('\n')));
  Editor.SetOption(eoShowLineNumbersInHTMLExport, true);
  const QStringList paragraphs = Paragraphs();
  ASSERT_EQ(paragraphs.size(), 120);
  const int width = QFontMetrics(Editor.Fonts()->Text()->ToQFont()).horizontalAdvance(QStringLiteral("XXXX"));
  const QString cell = QStringLiteral("<span style=\"display:inline-block;text-align:right;text-valign:center;;"
                                      "font-family:Number Sans;font-size:9pt;color:#998877;background-color:#efefef;"
                                      "width:%1px\">%2&nbsp;</span>");
  EXPECT_TRUE(paragraphs.last().contains(cell.arg(width).arg(120))) << paragraphs.last().toStdString();
  EXPECT_TRUE(paragraphs.first().contains(cell.arg(width).arg(1)));
}

// Colours are written as painting resolves them, and attribute texts are escaped.
TEST_F(ExportHTML, ColoursAsPaintedAndEscapedFontNames)
{
  // A TColor keeps red in its lowest byte: 0x336699 has red 99, green 66 and blue 33, which HTML
  // writes as #996633.
  EXPECT_EQ(TRodiziziExportHTML::ColorToHTML(TColor(0x336699)), QStringLiteral("#996633"));
  EXPECT_EQ(TRodiziziExportHTML::ColorToHTML(clHighlight), TRodiziziExportHTML::ColorToHTML(ColorToRGB(clHighlight)));

  SetText(QStringLiteral("plain"));
  // With no colour of their own left in the editor background or the main rules, the span has to
  // fall back to the system's window colours, which are looked up below and not fixed.
  Editor.Colors()->SetEditorBackground(clDefault);
  Editor.Highlighter()->MainRules()->Attribute()->SetBackground(clNone);
  Editor.Highlighter()->MainRules()->Attribute()->SetForeground(clDefault);
  // The quotes in this name would end the style attribute early if they were written as they are.
  Editor.Fonts()->Text()->SetName(QStringLiteral("Evil\" onload=\"x"));
  const QString paragraph = Paragraphs().first();
  const QString window = TRodiziziExportHTML::ColorToHTML(ColorToRGB(clWindow));
  const QString windowText = TRodiziziExportHTML::ColorToHTML(ColorToRGB(clWindowText));
  EXPECT_TRUE(paragraph.contains(QStringLiteral("font-family:Evil&quot; onload=&quot;x;"))) << paragraph.toStdString();
  EXPECT_TRUE(paragraph.contains(QStringLiteral("color:%1;background-color:%2").arg(windowText, window)))
    << paragraph.toStdString();
}

TEST_F(ExportHTML, ExportToFileReplacesIt)
{
  SetText(QStringLiteral("SELECT 1"));
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("out.html"));
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Far longer than the export of one short line, so any old bytes left behind it would show in
    // the comparison. The block closes the file before the export opens it.
    file.write(QByteArray(100000, 'z'));
  }
  Editor.ExportToHTML(fileName);
  EXPECT_EQ(ReadTestFile(fileName), Document());
  // A folder that does not exist is reported by an exception; the export does not create it.
  EXPECT_THROW(Editor.ExportToHTML(folder.filePath(QStringLiteral("missing/out.html"))), Exception);
}

// Rendered by a rich-text engine, the document shows the theme's colours; the picture
// is kept under the temporary folder to look at.
TEST_F(ExportHTML, DocumentRendersInTheThemeColours)
{
  SetText(QString::fromUtf8(SampleSQL));
  QTextDocument document;
  document.setHtml(Editor.TextToHTML(false));
  QImage image(720, 260, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  document.drawContents(&painter);
  painter.end();
  image.save(QDir::temp().filePath(QStringLiteral("rodizizi-export.png")));
  // Counts exact matches only. That suits flat backgrounds, while smoothed glyph edges take mixed
  // colours. The image starts out white, so both colours looked for must come from the document.
  const auto count = [&image](QRgb AColor) {
    int result = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        result += image.pixel(x, y) == AColor;
    return result;
  };
  EXPECT_GT(count(qRgb(0xff, 0xf0, 0xe0)), 0) << "string background";  // $00E0F0FF
  EXPECT_GT(count(qRgb(0xfa, 0xfb, 0xfc)), 0) << "editor background";
}

// The editor paints the text in a loaded definition's and theme's colours.
TEST_F(ExportHTML, EditorPaintsWithDefinitionAndTheme)
{
  // Uses an editor of its own with a given size, because this test grabs the painted widget and
  // not an export.
  TEditorFixture fixture(640, 240);
  Rodizizi::TRodizizi* editor = fixture.Editor;
  editor->SetText(QString::fromUtf8(SampleSQL));
  LoadDefinition(*editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
  editor->Highlighter()->Colors()->LoadFromFile(HighlighterTestPath(QStringLiteral("themes/DarkTest.json")));
  const QImage image = editor->grab().toImage();
  image.save(QDir::temp().filePath(QStringLiteral("rodizizi-dark.png")));
  // The place is taken from the lower right corner and must stay clear of text. A longer sample or
  // a smaller fixture could put a glyph there and break the comparison.
  EXPECT_EQ(image.pixelColor(image.width() - 40, image.height() - 20), QColor(0x20, 0x22, 0x28));
}

}  // namespace
