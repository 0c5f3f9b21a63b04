/*
 * Tests the parts of a print component that hold its settings: margins in several units, header
 * and footer items with their macros and rows, and the binary stream that stores them all. Layout
 * is checked by running UpdatePages, and PrintToCanvas where pixels matter, on an image as large
 * as a page. The stream tests save through Saved(), compare or alter the bytes and load them
 * through LoadError(), which turns a settings error into its message, so an empty string means
 * that loading went through.
 */
#include "PrintFixture.h"

#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Stream.h"
#include "tests/support/Pictures.h"
#include "tests/support/QStringPrint.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs ASave on a buffer in memory. QBuffer writes straight into the array, so the bytes are
// complete when ASave returns.
QByteArray Saved(const std::function<void(QIODevice*)>& ASave)
{
  QByteArray bytes;
  QBuffer stream(&bytes);
  stream.open(QIODevice::WriteOnly);
  ASave(&stream);
  return bytes;
}

// Reads the bytes with ALoad; answers the error's message, empty without one.
QString LoadError(QByteArray ABytes, const std::function<void(QIODevice*)>& ALoad)
{
  // The buffer needs an array it may point to, hence the parameter by value. Exceptions of other
  // types are not caught below and make the calling test fail.
  QBuffer stream(&ABytes);
  stream.open(QIODevice::ReadOnly);
  try
  {
    ALoad(&stream);
  }
  catch (const ERodiziziPrintSettingsError& e)
  {
    return e.Message();
  }
  return QString();
}

QByteArray Int32(qint32 AValue)
{
  QByteArray bytes(4, '\0');
  // The order of the bytes is fixed whatever the host's own order: -12 becomes F4 FF FF FF.
  qToLittleEndian(AValue, bytes.data());
  return bytes;
}

}  // namespace

TEST(PrintMargins, UnitsConvertOnReadingAndWriting)
{
  TRodiziziPrintMargins margins;
  struct
  {
    TRodiziziUnitSystem Unit;
    double Written;
    double StoredMM;
  } cases[] = {{usMM, 20, 20}, {usCm, 2, 20}, {usInch, 1, 25.4}, {muThousandthsOfInches, 1000, 25.4}};
  for (const auto& c : cases)
  {
    // The value is written and read in the case's unit, then read in millimetres, which shows the
    // factor used: 2 cm give 20, and 1 inch or 1000 thousandths give 25.4.
    margins.SetUnitSystem(c.Unit);
    margins.SetLeft(c.Written);
    EXPECT_NEAR(margins.Left(), c.Written, 1e-9);
    margins.SetUnitSystem(usMM);
    EXPECT_NEAR(margins.Left(), c.StoredMM, 1e-9) << c.Unit;
  }
  margins.SetUnitSystem(usCm);
  margins.SetLeft(2);
  margins.SetUnitSystem(usInch);
  // The stored length stays the same when the unit changes: 2 cm are 20 mm, and 20 / 25.4 is
  // 0.787401 inch.
  EXPECT_NEAR(margins.Left(), 0.787401, 1e-6);
}

TEST(PrintMargins, MirroredMarginsSwapOnEvenPages)
{
  TRodiziziPrintMargins margins;
  margins.SetLeft(20);
  margins.SetMargin(5);
  margins.SetRight(15);
  margins.SetMirrorMargins(true);
  TRodiziziPrinterInfo info;
  QImage image(1, 1, QImage::Format_RGB32);
  QPainter painter(&image);
  const int width = info.PrintableWidth();
  for (int page : {1, 2, 3})
  {
    margins.InitPage(&painter, page, &info, false, false, 1);
    // The extra margin of 5 belongs to the left side of odd pages: 20 + 5 = 25 left and 15 right.
    // On page 2 the two change places, 15 left and 25 right.
    const bool odd = page % 2 != 0;
    EXPECT_EQ(margins.PixelLeft(), info.PixFromLeft(odd ? 25 : 15)) << page;
    // PixelRight is a position counted from the left edge of the printable area, not a width, so
    // the right margin is taken off the printable width.
    EXPECT_EQ(margins.PixelRight(), width - info.PixFromRight(odd ? 15 : 25)) << page;
  }
  EXPECT_EQ(margins.PixelMargin(), RoundToEven(5 * info.XPixPermm()));
  EXPECT_EQ(margins.PixelLeftTextIndent(), margins.PixelLeft() + RoundToEven(2 * info.XPixPermm()));
}

TEST(PrintSection, MacrosExpand)
{
  TRodiziziSectionItem item;
  // Macro names match in any case. A dollar sign that opens no known macro stays as it is, and the
  // search goes on behind it: "$$PAGENUM$" gives "$3". Text made of blanks gives an empty string.
  struct
  {
    const char* Text;
    bool Roman;
    const char* Expected;
  } cases[] = {
    {"Page: $PAGENUM$ of $PAGECOUNT$", false, "Page: 3 of 10"},
    {"Page: $PAGENUM$ of $PAGECOUNT$", true, "Page: III of X"},
    {"page $pagenum$ of $PageCount$", false, "page 3 of 10"},
    {"$PAGE$NUM$", false, "$PAGE$NUM$"},
    {"$$PAGENUM$", false, "$3"},
    {"cost 5$", false, "cost 5$"},
    {"$", false, "$"},
    {"$TITLE$: $DATE$ $TIME$", false, "T: D H"},
    {"$DATETIME$|$TIMEDATE$", false, "D H|H D"},
    {"   ", false, ""},
    {"", false, ""},
  };
  for (const auto& c : cases)
  {
    item.SetText(QString::fromUtf8(c.Text));
    // The arguments are the page count, the page number, the Roman switch, then title, time and
    // date; the last two are easy to swap.
    EXPECT_EQ(item.GetText(10, 3, c.Roman, QStringLiteral("T"), QStringLiteral("H"), QStringLiteral("D")),
              QString::fromUtf8(c.Expected))
      << c.Text;
  }
  item.SetText(QStringLiteral("$PAGENUM$"));
  // Roman numerals have no zero, so page 0 prints as nothing.
  EXPECT_EQ(item.GetText(10, 0, true, {}, {}, {}), QString());
}

TEST(PrintSection, ItemsOnScatteredRowsPrintOnConsecutiveRows)
{
  auto print = MakePrint(QStringLiteral("text"));
  TRodiziziPrintHeader& header = *print->Header();
  header.Add(QStringLiteral("seven"), nullptr, taLeftJustify, 7);
  header.Add(QStringLiteral("one"), nullptr, taLeftJustify, 1);
  header.Add(QStringLiteral("three"), nullptr, taRightJustify, 3);
  // Laying out the pages sorts the items by row and closes the gaps: rows 1, 3 and 7 become 1, 2
  // and 3, and "one" moves to the front although it was added second.
  print->UpdatePages(nullptr);
  ASSERT_EQ(header.Count(), 3);
  EXPECT_EQ(header.Get(0)->Text(), QStringLiteral("one"));
  std::vector<int> rows;
  for (int i = 0; i < header.Count(); ++i)
    rows.push_back(header.Get(i)->LineNumber());
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));

  // Three rows of one font make the frame three rows high.
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setFont(header.Get(0)->Font()->ToQFont());
  // The internal margin counts twice, above and below the rows.
  EXPECT_EQ(header.FrameHeight(),
            3 * painter.fontMetrics().height() + 2 * print->Margins()->PixelInternalMargin());
}

TEST(PrintSection, RowsUpToZeroJoinTheFirstRow)
{
  auto print = MakePrint(QStringLiteral("text"));
  TRodiziziPrintFooter& footer = *print->Footer();
  footer.Add(QStringLiteral("zero"), nullptr, taLeftJustify, 0);
  footer.Add(QStringLiteral("minus"), nullptr, taCenter, -4);
  footer.Add(QStringLiteral("two"), nullptr, taRightJustify, 2);
  QImage image(2400, 3400, QImage::Format_RGB32);
  QPainter painter(&image);
  print->UpdatePages(&painter);
  print->PrintToCanvas(&painter, 1);
  std::vector<int> rows;
  for (int i = 0; i < footer.Count(); ++i)
    rows.push_back(footer.Get(i)->LineNumber());
  // Rows 0 and -4 both become row 1, so "two" keeps row 2 instead of moving up or down.
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 2}));
}

TEST(PrintSection, DeleteFindsItemsByTheirIndex)
{
  TRodiziziPrintHeader header;
  header.Add(QStringLiteral("a"), nullptr, taLeftJustify, 2);
  header.Add(QStringLiteral("b"), nullptr, taLeftJustify, 1);
  header.Add(QStringLiteral("c"), nullptr, taLeftJustify, 3);
  // No pages have been laid out, so the items still stand in the order they were added and index 1
  // is "b", although its row is the lowest.
  header.Delete(1);
  // An index past the end is ignored by Delete, while Get throws for one, as checked below.
  header.Delete(7);
  ASSERT_EQ(header.Count(), 2);
  EXPECT_EQ(header.Get(0)->Text(), QStringLiteral("a"));
  EXPECT_EQ(header.Get(1)->Text(), QStringLiteral("c"));
  EXPECT_THROW(header.Get(2), EStringListError);
}

TEST(PrintSection, WithoutItemsOnlyTheFrameLineIsDrawn)
{
  auto print = MakePrint(QString());
  QImage image(2400, 3400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  print->UpdatePages(&painter);
  // A section without items has a height of -1, not 0; code that adds up heights has to allow for
  // this.
  EXPECT_EQ(print->Header()->FrameHeight(), -1);
  print->PrintToCanvas(&painter, 1);
  painter.end();
  const int y = print->Margins()->PixelHeader();
  const int x = (print->Margins()->PixelLeft() + print->Margins()->PixelRight()) / 2;
  EXPECT_LT(qGray(image.pixel(x, y)), 128) << "the header's line";
  // Twenty pixels above the line the paper is still white, so the line alone was drawn and no box
  // or shading.
  EXPECT_EQ(qGray(image.pixel(x, y - 20)), 255);
}

// Texts on one row share it: a text too long for the room the others leave it is
// shortened and never runs into them, whichever side it stands on, and the others print
// as they do alone.
TEST(PrintSection, ALongTextIsShortenedAndNeverRunsIntoTheOthersOnItsRow)
{
  // 12 times 32 characters plus 10 make 394, far more than a row of the page can hold.
  const QString name = QStringLiteral("/home/somebody/projects/reports/").repeated(12) + QStringLiteral("script.sql");
  const QString page = QStringLiteral("Page: 1 of 1");
  const std::pair<TAlignment, TAlignment> cases[] = {{taLeftJustify, taRightJustify},
                                                     {taRightJustify, taLeftJustify},
                                                     {taCenter, taRightJustify},
                                                     {taLeftJustify, taCenter}};
  for (const auto& [longOne, shortOne] : cases)
  {
    SCOPED_TRACE(testing::Message() << "long " << int(longOne) << ", short " << int(shortOne));
    // The names are copied in the capture list because a lambda could not capture structured
    // bindings directly before C++20.
    const auto header = [&, longOne = longOne, shortOne = shortOne](bool AWithName) {
      auto print = MakePrint(QStringLiteral("text"));
      if (AWithName)
        print->Header()->Add(name, nullptr, longOne, 1);
      print->Header()->Add(page, nullptr, shortOne, 1);
      QImage image(2400, 3400, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      print->UpdatePages(&painter);
      print->PrintToCanvas(&painter, 1);
      painter.end();
      // The header's rows end at PixelHeader(), where the frame line is drawn, so the crop begins
      // one frame height above it and stops just before that line.
      const int top = print->Margins()->PixelHeader() - print->Header()->FrameHeight();
      return image.copy(0, top, image.width(), print->Header()->FrameHeight());
    };
    const QImage alone = header(false);
    const QImage both = header(true);
    // The columns the page number inks alone, and a few beside them.
    int first = alone.width();
    int last = -1;
    for (int x = 0; x < alone.width(); ++x)
      for (int y = 0; y < alone.height(); ++y)
        if (qGray(alone.pixel(x, y)) < 200)
        {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_LE(first, last);
    // Four pixels are added on either side: with ink from 100 to 150 the strip starts at 96 and is
    // 59 wide, up to 154. A long text that touched the short one would show up there.
    const QRect kept(first - 4, 0, last - first + 9, alone.height());
    EXPECT_EQ(both.copy(kept), alone.copy(kept));
    // Without this check the test would also pass if the long name were dropped altogether.
    EXPECT_NE(both, alone) << "the name prints too";
    if (longOne == taLeftJustify && shortOne == taRightJustify)
      SavePicture(both, QStringLiteral("print-header-long-name.png"));
  }
}

TEST(PrintSettingsStream, RecordsAreByteExact)
{
  TRodiziziPrintMargins margins;
  margins.SetUnitSystem(usCm);
  margins.SetMirrorMargins(true);
  const QByteArray record = Saved([&](QIODevice* AStream) { margins.SaveToStream(AStream); });
  // Byte 0 holds the unit, byte 81 the mirror flag, and the 80 bytes between them begin with the
  // left margin.
  ASSERT_EQ(record.size(), 82);
  EXPECT_EQ(record[0], char(usCm));
  double left;
  // The eight bytes are read as an integer in little-endian order and then copied into the double,
  // which works on any host and at any alignment.
  const quint64 bits = qFromLittleEndian<quint64>(record.constData() + 1);
  std::memcpy(&left, &bits, 8);
  // Stored in millimetres although the unit is centimetres; the unit byte merely tells how to show
  // the value.
  EXPECT_EQ(left, 20.0);
  EXPECT_EQ(record[81], char(1));

  TRodiziziPrintHeader header;
  header.SetFrameTypes({ftBox, ftShaded});
  header.DefaultFont()->SetStyle({fsBold, fsStrikeOut});
  // Added without a font, the item takes the default font as set on the line above, so the same
  // font bytes are expected twice in the record.
  header.Add(QStringLiteral("Ab"), nullptr, taCenter, 2);
  const QByteArray section = Saved([&](QIODevice* AStream) { header.SaveToStream(AStream); });
  QByteArray font;
  font += char(1);                      // character set
  font += Int32(0);                     // black
  // The height is negative, as in Windows font records, and follows from the size: 9 * 96 / 72 =
  // 12.
  font += Int32(-12);                   // 9 points at 96 pixels per inch
  font += Int32(11) + QByteArray("Courier New");
  font += char(0);                      // pitch
  font += Int32(9);                     // size
  QByteArray expected;
  expected += char(0x06);               // box and shaded
  expected += Int32(int(clSilver)) + Int32(int(clBlack));
  expected += char(0) + QByteArray(1, '\0');
  // One bit for each style: bold 1 plus strike-out 8 give 9.
  expected += font + char(0x09);        // bold and strike-out
  expected += Int32(1);
  // The length counts characters, not bytes: 2 is followed by four bytes of UTF-16. The number
  // after the text is the item's row.
  expected += Int32(2) + QByteArray("A\0b\0", 4) + Int32(2);
  expected += font + char(0x09) + char(taCenter);
  // Compared as hex text, so that a failure shows the bytes that differ.
  EXPECT_EQ(section.toHex().toStdString(), expected.toHex().toStdString());
}

TEST(PrintSettingsStream, SettingsRoundTrip)
{
  auto source = MakePrint(QString());
  source->Header()->Add(QStringLiteral("$TITLE$"), nullptr, taLeftJustify, 1);
  TFont font;
  font.SetName(QStringLiteral("DejaVu Sans"));
  font.SetSize(14);
  font.SetColor(clRed);
  font.SetStyle({fsItalic});
  source->Footer()->Add(QStringLiteral("Page $PAGENUM$"), &font, taRightJustify, 2);
  source->Footer()->SetRomanNumbers(true);
  source->Margins()->SetTop(33.5);
  source->SetTitle(QStringLiteral("Täst"));
  source->SetDocumentTitle(QStringLiteral("Job"));
  source->SetWrap(false);
  source->SetHighlight(false);
  source->SetColors(true);
  source->SetLineNumbers(true);
  source->SetLineOffset(-3);
  source->SetPageOffset(42);
  const QByteArray bytes = Saved([&](QIODevice* AStream) { source->SaveToStream(AStream); });

  TRodiziziPrint target;
  // An item on row 1 that is there before loading shows whether loading clears the section or adds
  // to it.
  target.Footer()->Add(QStringLiteral("kept"), nullptr, taLeftJustify, 1);
  EXPECT_EQ(LoadError(bytes, [&](QIODevice* AStream) { target.LoadFromStream(AStream); }), QString());
  // Saving both headers again compares every stored field at once, without naming them.
  EXPECT_EQ(Saved([&](QIODevice* AStream) { target.Header()->SaveToStream(AStream); }),
            Saved([&](QIODevice* AStream) { source->Header()->SaveToStream(AStream); }));
  ASSERT_EQ(target.Footer()->Count(), 2) << "loading adds to the items there";
  const TRodiziziSectionItem* loaded = target.Footer()->Get(1);
  EXPECT_EQ(loaded->Text(), QStringLiteral("Page $PAGENUM$"));
  EXPECT_EQ(loaded->Alignment(), taRightJustify);
  EXPECT_EQ(loaded->LineNumber(), 2);
  EXPECT_EQ(loaded->Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(loaded->Font()->Size(), 14);
  EXPECT_EQ(loaded->Font()->Color(), clRed);
  EXPECT_TRUE(loaded->Font()->Style() == TFontStyles({fsItalic}));
  EXPECT_TRUE(target.Footer()->RomanNumbers());
  EXPECT_DOUBLE_EQ(target.Margins()->Top(), 33.5);
  EXPECT_EQ(target.Title(), QStringLiteral("Täst"));
  EXPECT_EQ(target.DocumentTitle(), QStringLiteral("Job"));
  EXPECT_FALSE(target.Wrap());
  EXPECT_FALSE(target.Highlight());
  EXPECT_TRUE(target.Colors());
  EXPECT_TRUE(target.LineNumbers());
  EXPECT_EQ(target.LineOffset(), -3);
  EXPECT_EQ(target.PageOffset(), 42);
}

TEST(PrintSettingsStream, AFontNameOutsideTheAnsiCodePageIsLost)
{
  TRodiziziPrintHeader source;
  source.DefaultFont()->SetName(QStringLiteral("Шрифт"));
  const QByteArray bytes = Saved([&](QIODevice* AStream) { source.SaveToStream(AStream); });
  TRodiziziPrintHeader target;
  EXPECT_EQ(LoadError(bytes, [&](QIODevice* AStream) { target.LoadFromStream(AStream); }), QString());
  EXPECT_NE(target.DefaultFont()->Name(), QStringLiteral("Шрифт"));
  // Each character is stored as one byte, so the five letters come back as five characters, but
  // other ones.
  EXPECT_EQ(target.DefaultFont()->Name().size(), 5);
}

TEST(PrintSettingsStream, HostileCountsAndLengthsAreRejected)
{
  TRodiziziPrintHeader header;
  header.Add(QStringLiteral("item"), nullptr, taLeftJustify, 1);
  const QByteArray valid = Saved([&](QIODevice* AStream) { header.SaveToStream(AStream); });
  // The item count stands at 41: 11 bytes of section settings, then 30 for the default font, whose
  // name "Courier New" takes 11 of them. The length of the first item's text follows at 45.
  const int countAt = 1 + 4 + 4 + 1 + 1 + (1 + 4 + 4 + 4 + 11 + 1 + 4 + 1);
  // Guards the offset: if the layout changes, the test stops here instead of altering the wrong
  // bytes.
  ASSERT_EQ(qFromLittleEndian<qint32>(valid.constData() + countAt), 1);
  const auto withInt = [&](int AOffset, qint32 AValue) {
    QByteArray bytes = valid;
    qToLittleEndian(AValue, bytes.data() + AOffset);
    return bytes;
  };
  // The cases cover negative and huge numbers, a stream cut short and a value outside its range.
  // Three bytes end inside the first colour, as one byte of frame types comes before it, and the
  // last byte of the record is the item's alignment.
  struct
  {
    QByteArray Bytes;
    const char* Message;
  } cases[] = {
    {withInt(countAt, -1), "Print settings: invalid section item count (-1)"},
    {withInt(countAt, 0x7FFFFFFF), "Print settings: invalid section item count (2147483647)"},
    {withInt(countAt + 4, 1 << 30), "Print settings: invalid item text (1073741824)"},
    {withInt(countAt + 4, -5), "Print settings: invalid item text (-5)"},
    {withInt(1 + 4 + 4 + 1 + 1 + 1 + 4 + 4, -2), "Print settings: invalid section default font (-2)"},
    {valid.left(valid.size() - 1), "Print settings: the stream ends inside item alignment"},
    {valid.left(3), "Print settings: the stream ends inside section shaded colour"},
    {valid.left(valid.size() - 1) + char(9), "Print settings: invalid item alignment (9)"},
  };
  for (const auto& c : cases)
  {
    TRodiziziPrintHeader target;
    EXPECT_EQ(LoadError(c.Bytes, [&](QIODevice* AStream) { target.LoadFromStream(AStream); }),
              QString::fromUtf8(c.Message));
  }
  // What was read before the error stays.
  TRodiziziPrintHeader target;
  LoadError(withInt(countAt + 4, -5), [&](QIODevice* AStream) { target.LoadFromStream(AStream); });
  EXPECT_EQ(target.DefaultFont()->Name(), QStringLiteral("Courier New"));
  // The item is already in the list when its text turns out to be invalid, so it stays there, as
  // does the default font read before it.
  EXPECT_EQ(target.Count(), 1);
}

TEST(PrintSettingsStream, MarginsThatAreNoNumbersAreRejected)
{
  TRodiziziPrintMargins margins;
  QByteArray bytes = Saved([&](QIODevice* AStream) { margins.SaveToStream(AStream); });
  bytes[0] = char(7);
  EXPECT_EQ(LoadError(bytes, [&](QIODevice* AStream) { margins.LoadFromStream(AStream); }),
            QStringLiteral("Print settings: invalid margins unit system (7)"));
  // Unit 0 is valid again, so loading gets past the first check and reaches the margin values.
  bytes[0] = char(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  quint64 bits;
  std::memcpy(&bits, &nan, 8);
  // Offset 9 is the second margin: one byte for the unit and eight for the left margin come before
  // it.
  qToLittleEndian(bits, bytes.data() + 9);
  EXPECT_EQ(LoadError(bytes, [&](QIODevice* AStream) { margins.LoadFromStream(AStream); }),
            QStringLiteral("Print settings: invalid margins (nan)"));
}
