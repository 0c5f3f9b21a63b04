/*
 * Pins down the editor's free helper functions through tables of inputs and expected results:
 * trimming, tab conversion, encoding detection, case mapping, colours, wrapping and Roman
 * numerals. The tests are independent of each other, but some touch state shared by the whole
 * application, namely the clipboard, the override cursor and the message dialog handler. The
 * dialog test puts the previous handler back, and the cursor test starts by checking that no
 * override is left over. Encoding is covered at three depths: the first sequence, a whole buffer,
 * and a buffer fed in pieces.
 */
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/Encoding.h"
#include "rodizizi/model/Rodizizi.Encoding.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>

TEST(RodiziziUtils, TrimsBlanksButNeverTheStoredNul)
{
  // Character 26 stands in the text for a NUL, as GetControlCharName also shows by naming it
  // "NUL". It lies below the space, so a trim that cut everything up to the space would lose it.
  const QString sub(QChar(26));
  struct TCase
  {
    QString Input, Both, Left, Right;
  };
  const TCase cases[] = {
    {QStringLiteral("  x  "), QStringLiteral("x"), QStringLiteral("x  "), QStringLiteral("  x")},
    {QStringLiteral("x "), QStringLiteral("x"), QStringLiteral("x "), QStringLiteral("x")},
    {sub + QStringLiteral(" "), sub, sub + QStringLiteral(" "), sub},
    {QStringLiteral(" ") + sub + QStringLiteral(" "), sub, sub + QStringLiteral(" "), QStringLiteral(" ") + sub},
    {QStringLiteral("\t \r"), QString(), QString(), QString()},
    {QString(), QString(), QString(), QString()},
    {QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab")},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Input.toStdString());
    EXPECT_EQ(TextTrim(c.Input), c.Both);
    EXPECT_EQ(TextTrimLeft(c.Input), c.Left);
    EXPECT_EQ(TextTrimRight(c.Input), c.Right);
  }
}

// With columns on, a tab fills up to the next multiple of the width: after "a" it takes 3 spaces,
// and after "abcd" a full 4, so two tabs there give 8. With columns off, a tab is 4 spaces
// wherever it stands.
TEST(RodiziziUtils, ConvertsTabsToColumnsOrFixedWidths)
{
  bool hasTabs = false;
  EXPECT_EQ(ConvertTabs(QStringLiteral("a\tb"), 4, hasTabs, true), QStringLiteral("a   b"));
  EXPECT_TRUE(hasTabs);
  EXPECT_EQ(ConvertTabs(QStringLiteral("\tb"), 4, hasTabs, true), QStringLiteral("    b"));
  EXPECT_EQ(ConvertTabs(QStringLiteral("abcd\t\tb"), 4, hasTabs, true), QStringLiteral("abcd        b"));
  EXPECT_EQ(ConvertTabs(QStringLiteral("a\tb"), 4, hasTabs, false), QStringLiteral("a    b"));
  // hasTabs is still true from the calls before, so this also shows that the function resets it
  // when it finds no tab.
  EXPECT_EQ(ConvertTabs(QStringLiteral("ab"), 4, hasTabs, true), QStringLiteral("ab"));
  EXPECT_FALSE(hasTabs);
}

// Plain ASCII answers false, as nothing in it speaks for UTF-8. The first sequence above 7 bits
// decides: "\xC3\xA9\xFF" passes despite its bad last byte, but a stray continuation byte directly
// after the sequence fails it. Overlong forms (E0 80 80, C0 80), surrogates (ED A0 80), values
// above U+10FFFF (F4 90 80 80) and a cut-off sequence fail too.
TEST(RodiziziUtils, RecognisesUTF8ByItsFirstSequence)
{
  struct TCase
  {
    QByteArray Bytes;
    bool Result;
    bool WithBOM;
  };
  const TCase cases[] = {
    {QByteArray(), false, false},
    {QByteArray("\xEF\xBB\xBF"), true, true},
    {QByteArray("abc"), false, false},
    {QByteArray("a\xC3\xA9" "b"), true, false},
    {QByteArray("a\xE9" "b"), false, false},
    {QByteArray("a\xE0\xA4\xB9"), true, false},
    {QByteArray("\xE0\x80\x80"), false, false},
    {QByteArray("\xED\xA0\x80"), false, false},
    {QByteArray("\xF0\x9F\x98\x80"), true, false},
    {QByteArray("\xF4\x90\x80\x80"), false, false},
    {QByteArray("\xF1\x80\x80\x80"), true, false},
    {QByteArray("\xC3\xA9\xA9"), false, false},
    {QByteArray("\xC0\x80"), false, false},
    {QByteArray("\xE0"), false, false},
    {QByteArray("\xC3\xA9\xFF"), true, false},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Bytes.toHex().toStdString());
    // Preset to true, so that a function that left the flag alone would fail the cases without a
    // BOM.
    bool withBOM = true;
    EXPECT_EQ(IsUTF8Buffer(c.Bytes, withBOM), c.Result);
    EXPECT_EQ(withBOM, c.WithBOM);
  }
}

// Unlike IsUTF8Buffer, this check accepts empty and plain ASCII input and reads to the end, so a
// bad byte after a good sequence makes the buffer invalid. F4 8F BF BF is U+10FFFF, the last code
// point there is, and F5 can't start a sequence.
TEST(RodiziziUtils, ValidatesWholeUTF8Buffers)
{
  const std::pair<QByteArray, bool> cases[] = {
    {QByteArray(), true},
    {QByteArray("plain ascii text, longer than eight bytes"), true},
    {QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), true},
    {QByteArray("caf\xC3\xA9 then \xE9"), false},
    {QByteArray("\xC3"), false},
    {QByteArray("abcdefgh\xED\xA0\x80"), false},
    {QByteArray("\xF4\x8F\xBF\xBF"), true},
    {QByteArray("\xF5\x80\x80\x80"), false},
  };
  for (const auto& [bytes, valid] : cases)
    EXPECT_EQ(IsValidUTF8(bytes.constData(), bytes.size()), valid) << bytes.toHex().toStdString();
}

TEST(RodiziziUtils, DetectorFedPieceByPieceAnswersAsForTheWholeBuffer)
{
  // The UTF-16 cases pass their length because they contain zero bytes, at which the constructor
  // would otherwise stop.
  const QByteArray cases[] = {
    QByteArray(),
    QByteArray("plain"),
    QByteArray("\xEF\xBB\xBF" "a"),
    QByteArray("a\xC3\xA9" "b\n\xE2\x82\xAC\xF0\x9F\x98\x80"),
    QByteArray("a\xE9" "b"),
    QByteArray("caf\xC3\xA9\n") + QByteArray(40, 'x') + QByteArray("\n\xE9t\xE9\n"),
    QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9 \xE9"),
    QByteArray("\xFF\xFE" "a\0\n\0", 6),
    QByteArray("\xFE\xFF\0a", 4),
    QByteArray("ends inside a sequence \xE2\x82"),
    QByteArray("\xEF\xBB"),
    // The first byte above 7 bits after plain text that fills whole words and more.
    QByteArray(37, 'x') + "\xC3\xA9" + QByteArray(19, 'y'),
    QByteArray(37, 'x') + "\xE9" + QByteArray(19, 'y'),
    QByteArray(37, 'x') + "\xC3\xA9" + QByteArray(19, 'y') + "\xE9",
    QByteArray(40, 'x') + "\xF0\x9F\x98",
  };
  // Encodings are told apart by pointer and turned into names so that a failure is readable. An
  // encoding outside this table makes at() throw.
  const std::map<TEncoding*, const char*> names = {
    {TEncoding::UTF8(), "UTF-8"}, {UTF8WithoutBOMEncoding(), "UTF-8 without BOM"},
    {TEncoding::Unicode(), "UTF-16 LE"}, {TEncoding::BigEndianUnicode(), "UTF-16 BE"}, {TEncoding::ANSI(), "ANSI"}};
  // One name for each case above, in the same order. A BOM doesn't settle the matter: the seventh
  // case starts with the UTF-8 BOM but holds a lone E9 later and comes out as ANSI. So does text
  // that ends inside a sequence.
  const char* expected[] = {"ANSI", "ANSI", "UTF-8", "UTF-8 without BOM", "ANSI", "ANSI", "ANSI",
                            "UTF-16 LE", "UTF-16 BE", "ANSI", "ANSI", "UTF-8 without BOM", "ANSI", "ANSI", "ANSI"};
  for (size_t c = 0; c < std::size(cases); ++c)
  {
    const QByteArray& bytes = cases[c];
    SCOPED_TRACE(bytes.toHex().toStdString());
    EXPECT_STREQ(names.at(DetectBufferEncoding(bytes)), expected[c]);
    // The sizes cut the text at awkward places. With 37 letters before "\xC3\xA9", a piece of 38
    // bytes ends between the two bytes of the character, and 40 puts the unfinished F0 9F 98 into
    // a piece of its own.
    for (const qsizetype piece : {1, 2, 3, 4, 9, 38, 40})
    {
      TEncodingDetector detector;
      // Feed answering false means that it needs no more bytes, and the answer must already be
      // right at that point.
      for (qsizetype i = 0; i < bytes.size(); i += piece)
        if (!detector.Feed(bytes.constData() + i, std::min(piece, bytes.size() - i)))
          break;
      EXPECT_STREQ(names.at(detector.Encoding()), expected[c]) << "pieces of " << piece;
    }
  }
}

// An empty name means that the character has none to show. That holds for printable characters,
// and also for 0, the tab and the space.
TEST(RodiziziUtils, ControlCharacterNames)
{
  const std::pair<char16_t, const char*> cases[] = {
    {0, ""}, {1, "SOH"}, {8, "BS"}, {9, ""}, {10, "LF"}, {13, "CR"}, {26, "NUL"},
    {27, "ESC"}, {31, "US"}, {32, ""}, {u'A', ""}, {0x200B, "ZWSP"}};
  for (const auto& [code, name] : cases)
    EXPECT_EQ(GetControlCharName(QChar(code)), QLatin1String(name)) << int(code);
}

TEST(RodiziziUtils, CaseRoutinesTouchASCIILettersOnly)
{
  EXPECT_EQ(ToggleCase(QStringLiteral("aB1é")), QStringLiteral("Ab1é"));
  // A word starts after a blank and not after a hyphen, hence "World-wide". In the next line é is
  // the first letter of its word: it stays as it is, and the A after it still becomes small.
  EXPECT_EQ(TitleCase(QStringLiteral("hello WORLD-wide")), QStringLiteral("Hello World-wide"));
  EXPECT_EQ(TitleCase(QStringLiteral(" éA bC")), QStringLiteral(" éa Bc"));
  EXPECT_EQ(RemoveWhiteSpace(QStringLiteral(" a\tb") + QChar(0xA0) + QStringLiteral("c\r\n")), QStringLiteral("abc"));

  // CaseUpper goes beyond ASCII for a few letters, which it maps to plain capitals: ç and Ç to C,
  // ğ to G, ı and İ to I, ş to S. Other accented letters such as é come back unchanged.
  const std::pair<char16_t, char16_t> upper[] = {
    {u'a', u'A'}, {u'z', u'Z'}, {u'A', u'A'}, {u'1', u'1'}, {0xE7, u'C'}, {0xC7, u'C'}, {0x11F, u'G'},
    {0x130, u'I'}, {0x131, u'I'}, {0x15F, u'S'}, {0xE9, 0xE9}, {0xC9, 0xC9}};
  for (const auto& [from, to] : upper)
    EXPECT_EQ(CaseUpper(QChar(from)), QChar(to)) << int(from);
  EXPECT_EQ(CaseNone(QChar(u'a')), QChar(u'a'));
  EXPECT_EQ(CaseStringNone(QStringLiteral("aB")), QStringLiteral("aB"));
  TRodiziziCaseFunction caseFunction = CaseUpper;
  EXPECT_EQ(caseFunction(QChar(u'q')), QChar(u'Q'));
}

TEST(RodiziziUtils, MiddleColorAveragesEachByteAndDropsTheHighOne)
{
  // FF and 00 average to 7F, since the half is rounded down.
  EXPECT_EQ(MiddleColor(0x00FF0000, 0x000000FF), 0x007F007F);
  EXPECT_EQ(MiddleColor(0x00102030, 0x00304050), 0x00203040);
  // Averaging clNone with itself would give clNone back if the high byte were kept.
  EXPECT_EQ(MiddleColor(clNone, clNone), 0x00FFFFFF);
}

TEST(RodiziziUtils, ResizedBitmapHoldsTheStretchedImage)
{
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 0, 255));
  QPixmap bitmap = QPixmap::fromImage(image);
  ResizeBitmap(bitmap, 40, 20);
  ASSERT_EQ(bitmap.size(), QSize(40, 20));
  const QImage resized = bitmap.toImage();
  // Each source pixel is stretched over 20 columns. The samples lie near opposite corners, away
  // from the middle, where smoothing could mix the two colours.
  EXPECT_EQ(QColor(resized.pixel(1, 1)), QColor(Qt::red));
  EXPECT_EQ(QColor(resized.pixel(38, 18)), QColor(Qt::blue));
}

TEST(RodiziziUtils, TextMeasurementUsesThePaintersFont)
{
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
  const int one = GetTextWidth(painter, QStringLiteral("a"));
  EXPECT_GT(one, 0);
  // The font is monospaced, so four letters are four times as wide as one, give or take rounding.
  EXPECT_NEAR(GetTextWidth(painter, QStringLiteral("abcd")), 4 * one, 2);
  const int height = GetTextHeight(painter, QStringLiteral("x"));
  painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
  EXPECT_GT(GetTextHeight(painter, QStringLiteral("x")), height);
  EXPECT_GT(GetTextWidth(painter, QStringLiteral("a")), one);
}

TEST(RodiziziUtils, MessageDialogIsCentredAndAnswersTheModalResult)
{
  TMessageDlgRequest seen;
  // The handler stands in for the dialog and answers at once. It writes to a local variable, so it
  // has to be taken out again before the test ends.
  const TMessageDlgHandler previous = SetMessageDlgHandler([&](const TMessageDlgRequest& ARequest) {
    seen = ARequest;
    return mrNo;
  });
  EXPECT_EQ(ShowMessageDialog(QStringLiteral("Replace?"), mtConfirmation, mbYes | mbNo), mrNo);
  SetMessageDlgHandler(previous);
  EXPECT_EQ(seen.Text, QStringLiteral("Replace?"));
  EXPECT_EQ(seen.DlgType, mtConfirmation);
  EXPECT_EQ(seen.Buttons, TMsgDlgButtons(mbYes | mbNo));
  const QSize size = MeasureMessageDlg(seen.Text, seen.DlgType, seen.Buttons);
  const QRect area = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->frameGeometry()
                                                    : QGuiApplication::primaryScreen()->availableGeometry();
  // Position is the top left corner, so half the dialog's size is added to reach its centre. The 2
  // pixels allow for halving odd sizes in whole numbers.
  EXPECT_LE((seen.Position + QPoint(size.width() / 2, size.height() / 2) - area.center()).manhattanLength(), 2);
}

namespace {

// Counts its living instances in the caller's variable, which has to outlive them.
struct TCounted
{
  explicit TCounted(int& ALive) : Live(ALive) { ++Live; }
  ~TCounted() { --Live; }
  int& Live;
};

}  // namespace

TEST(RodiziziUtils, ClearListAndFreeListDeleteTheObjects)
{
  int live = 0;
  // The null entry checks that clearing copes with gaps in the list.
  auto* list = new QList<TCounted*>{new TCounted(live), nullptr, new TCounted(live)};
  ClearList(list);
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(list->isEmpty());
  list->append(new TCounted(live));
  // FreeList also deletes the list itself and sets the caller's pointer to null, whereas ClearList
  // leaves an empty list that can be filled again.
  FreeList(list);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(list, nullptr);
  // A null list is accepted. The type has to be spelled out because it can't be deduced from
  // nullptr.
  ClearList<TCounted>(nullptr);
}

TEST(RodiziziUtils, ClipboardTakesTextWithoutNulsAndHTML)
{
  SetClipboardText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("<b>ab</b>"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("ab"));
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html(), QStringLiteral("<b>ab</b>"));
  // Empty text leaves the clipboard as it was, even when HTML is passed along, so the earlier "ab"
  // is still there.
  SetClipboardText(QString(), QStringLiteral("<i>ignored</i>"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("ab"));
  SetClipboardText(QStringLiteral("plain"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("plain"));
  // Setting text without HTML also removes the HTML of the earlier call, which would otherwise no
  // longer match the text.
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

TEST(RodiziziUtils, HTMLClipboardFragmentOffsetsPointAtItsParts)
{
  // The header takes 97 bytes, and its numbers are padded to eight digits so that its length
  // doesn't depend on them. The fragment starts at 139 and is 8 bytes long, so it ends at 147, and
  // 32 closing bytes make 179.
  const QByteArray data = FormatHTMLClipboardFragment(QStringLiteral("<b>x</b>"));
  EXPECT_TRUE(data.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000179\r\n"
                              "StartFragment:00000139\r\nEndFragment:00000147\r\n"));
  EXPECT_TRUE(data.mid(97).startsWith("<!DOCTYPE>"));
  EXPECT_EQ(data.mid(139, 147 - 139), QByteArray("<b>x</b>"));
  EXPECT_TRUE(data.mid(147).startsWith("<!--EndFragment-->"));
  EXPECT_EQ(data.size(), 179);
  // Offsets count bytes, not characters.
  const QByteArray wide = FormatHTMLClipboardFragment(QStringLiteral("é"));
  // The é takes two bytes in UTF-8, so the fragment ends at 139 + 2 = 141.
  EXPECT_TRUE(wide.contains("EndFragment:00000141"));
  EXPECT_EQ(wide.size(), 173);
}

// An index names the character after the break. Within the first five characters "aaa b" the space
// is at 3, so the next line starts at 4. From there "bbb c" breaks at 8, and the remaining "ccc"
// fits.
TEST(RodiziziUtils, WrapPositionsAreTheLastBreaksWithinTheLength)
{
  const TSet<quint8> spaces{quint8(' ')};
  std::vector<TRodiziziWrapPosition> positions;
  EXPECT_TRUE(CalculateWrapPositions(QStringLiteral("aaa bbb ccc"), spaces, 5, positions));
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].Index, 4);
  EXPECT_EQ(positions[1].Index, 8);

  positions.clear();
  EXPECT_TRUE(CalculateWrapPositions(QStringLiteral("short"), spaces, 5, positions));
  EXPECT_FALSE(CalculateWrapPositions(QStringLiteral("nobreakatall"), spaces, 5, positions));
  // Neither call added a position, but their answers differ: true for text that fits, false for
  // text that is too long and has no place to break.
  EXPECT_TRUE(positions.empty());
  // U+2C00 has the comma's code 2C as its high byte and must not pass for a comma. The rest after
  // the break is longer than 4 without another comma, yet the answer is true because one break was
  // found.
  EXPECT_TRUE(CalculateWrapPositions(QStringLiteral("a,b") + QChar(0x2C00) + QStringLiteral("cdefgh"),
                                     TSet<quint8>{quint8(',')}, 4, positions));
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].Index, 2);
}

// Zero and negative numbers give an empty string. 1994 is built as M, CM, XC, IV, and 4000 simply
// repeats the M four times.
TEST(RodiziziUtils, RomanNumerals)
{
  const std::pair<int, const char*> cases[] = {
    {-5, ""}, {0, ""}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {90, "XC"},
    {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}};
  for (const auto& [number, roman] : cases)
    EXPECT_EQ(IntToRoman(number), QLatin1String(roman)) << number;
}

TEST(RodiziziUtils, AutoCursorRestoresTheCursorBeforeIt)
{
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor->BeginCursor(Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    cursor->EndCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    cursor->BeginCursor(Qt::IBeamCursor);
    // A second owner of the same object. The cursor comes back when the last owner goes, and that
    // also undoes the BeginCursor(Qt::IBeamCursor) that has no EndCursor.
    const std::shared_ptr<IAutoCursor> second = cursor;
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  cursor->EndCursor();
  // One EndCursor more than there were cursors set, which has to do no harm.
  cursor->EndCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
