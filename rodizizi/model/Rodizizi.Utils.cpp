/*
 * Holds the shared helpers of the editor for text, encodings, colours, bitmaps, dialogs, the
 * clipboard and cursors. Most are independent functions that keep nothing between calls. The
 * encoding detector does keep state: Feed needs the bytes in file order, checks them as they come
 * and holds back a split character, and Encoding turns what was gathered into an answer. The
 * cursor class also has state, counting the overrides it has set so that it can take back exactly
 * that many.
 */
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/Encoding.h"
#include "rodizizi/model/Rodizizi.Encoding.h"

#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(QChar c) noexcept
{
  return c.unicode() < 33 && c.unicode() != 26;
}

qsizetype FirstNonBlank(const QString& S) noexcept
{
  qsizetype first = 0;
  while (first < S.size() && IsBlank(S.at(first)))
    ++first;
  return first;
}

// Stopping at AFirst keeps the range from turning negative: for a string of three blanks TextTrim
// gets first 3 and end 3, hence an empty result.
qsizetype EndWithoutTrailingBlanks(const QString& S, qsizetype AFirst) noexcept
{
  qsizetype end = S.size();
  while (end > AFirst && IsBlank(S.at(end - 1)))
    --end;
  return end;
}

bool IsContinuation(quint8 AByte) noexcept
{
  return AByte >= 0x80 && AByte <= 0xBF;
}

// The run of continuation bytes from APos, counted up to 4 and not past the end.
int ContinuationRun(const QByteArray& ABuffer, qsizetype APos) noexcept
{
  int run = 0;
  // Counting to 4, one more than a valid sequence can have, lets the callers notice a surplus
  // continuation byte by comparing for equality.
  while (run < 4 && APos + run < ABuffer.size() && IsContinuation(quint8(ABuffer.at(APos + run))))
    ++run;
  return run;
}

// The first multi-byte sequence led by a byte whose second byte is restricted.
bool RestrictedSequence(const QByteArray& ABuffer, qsizetype APos, quint8 ALow, quint8 AHigh, int AFollowing)
{
  if (APos + 1 >= ABuffer.size())
    return false;
  const quint8 second = quint8(ABuffer.at(APos + 1));
  return second >= ALow && second <= AHigh && ContinuationRun(ABuffer, APos + 2) == AFollowing;
}

}  // namespace

QString TextTrimLeft(const QString& S)
{
  if (S.isEmpty() || !IsBlank(S.front()))
    return S;
  return S.mid(FirstNonBlank(S));
}

QString TextTrimRight(const QString& S)
{
  if (S.isEmpty() || !IsBlank(S.back()))
    return S;
  return S.left(EndWithoutTrailingBlanks(S, 0));
}

QString TextTrim(const QString& S)
{
  // A string that begins or ends with code 26 fails this quick test, but the search below does not
  // treat it as blank and keeps it.
  if (S.isEmpty() || (S.front().unicode() > 32 && S.back().unicode() > 32))
    return S;
  const qsizetype first = FirstNonBlank(S);
  return S.mid(first, EndWithoutTrailingBlanks(S, first) - first);
}

namespace {

// The spaces a TAB at AColumn stands for; none at a width of 0.
qsizetype TabSpaces(qsizetype AColumn, int ATabWidth, bool AColumns)
{
  if (ATabWidth <= 0)
    return 0;
  // With a width of 4, a TAB at column 5 gives 4 - 1 = 3 spaces and the text goes on at column 8.
  return AColumns ? ATabWidth - AColumn % ATabWidth : ATabWidth;
}

} // namespace

QString ConvertTabs(const QString& S, int ATabWidth, bool& AHasTabs, bool AColumns)
{
  AHasTabs = S.contains(QLatin1Char('\t'));
  if (!AHasTabs)
    return S;
  QString result;
  result.reserve(S.size() + 16);
  for (QChar c : S)
  {
    // The length built so far serves as the column, so expanded TABs shift the later ones. With
    // AColumns and a width of 4, a, TAB, b, TAB, c puts b at column 4 and c at column 8.
    if (c != QLatin1Char('\t'))
      result += c;
    else
      result += QString(TabSpaces(result.size(), ATabWidth, AColumns), QLatin1Char(' '));
  }
  return result;
}

int ConvertedTabsLength(QStringView S, int ATabWidth, bool& AHasTabs, bool AColumns)
{
  AHasTabs = false;
  qsizetype length = 0;
  for (const QChar c : S)
    if (c != QLatin1Char('\t'))
      ++length;
    else
    {
      AHasTabs = true;
      // The running length is the column here, as the size of the result is in ConvertTabs; both
      // must advance alike or the two functions disagree.
      length += TabSpaces(length, ATabWidth, AColumns);
    }
  return int(length);
}

bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AWithBOM)
{
  AWithBOM = false;
  if (ABuffer.startsWith("\xEF\xBB\xBF"))
  {
    AWithBOM = true;
    return true;
  }
  // The first byte above 0x7F settles the answer; nothing after its sequence is examined.
  for (qsizetype i = 0; i < ABuffer.size(); ++i)
  {
    const quint8 b = quint8(ABuffer.at(i));
    if (b <= 0x7F)
      continue;
    // Bytes 0x80 to 0xBF cannot lead a sequence, 0xC0 and 0xC1 could only lead overlong forms, and
    // from 0xF5 on the code would pass U+10FFFF.
    if (b <= 0xC1 || b >= 0xF5)
      return false;
    // These leads allow only part of the usual range for the second byte: 0xE0 and 0xF0 to exclude
    // overlong forms, 0xED to exclude surrogates, 0xF4 to stay within U+10FFFF.
    switch (b)
    {
      case 0xE0: return RestrictedSequence(ABuffer, i, 0xA0, 0xBF, 1);
      case 0xED: return RestrictedSequence(ABuffer, i, 0x80, 0x9F, 1);
      case 0xF0: return RestrictedSequence(ABuffer, i, 0x90, 0xBF, 2);
      case 0xF4: return RestrictedSequence(ABuffer, i, 0x80, 0x8F, 2);
      default: break;
    }
    // The run must match exactly: C3 A9 passes with 1, while C3 A9 A9 has a run of 2 and is
    // refused.
    const int expected = b <= 0xDF ? 1 : b <= 0xEF ? 2 : 3;
    return ContinuationRun(ABuffer, i + 1) == expected;
  }
  return false;
}

bool IsValidUTF8(const char* AData, qsizetype ASize) noexcept
{
  const auto* p = reinterpret_cast<const quint8*>(AData);
  qsizetype i = 0;
  while (i < ASize)
  {
    // Plain 7-bit text, the bulk of most files, eight bytes at a time.
    quint64 word;
    // The mask tests the top bit of all eight bytes at once, and memcpy reads them without needing
    // an aligned address.
    if (i + 8 <= ASize && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0))
    {
      i += 8;
      continue;
    }
    const quint8 b = p[i];
    if (b < 0x80)
    {
      ++i;
      continue;
    }
    int following = 0;
    // Only the second byte can have narrower limits; the later ones are checked against the full
    // continuation range.
    quint8 low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      following = 1;
    else if (b >= 0xE0 && b <= 0xEF)
    {
      following = 2;
      if (b == 0xE0)
        low = 0xA0;
      else if (b == 0xED)
        high = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
      following = 3;
      if (b == 0xF0)
        low = 0x90;
      else if (b == 0xF4)
        high = 0x8F;
    }
    else
      return false;
    // Guards the reads below: with 3 bytes in all, a lead E2 at index 1 needs index 3 and is
    // refused as cut off.
    if (i + following >= ASize)
      return false;
    if (p[i + 1] < low || p[i + 1] > high)
      return false;
    for (int k = 2; k <= following; ++k)
      if (!IsContinuation(p[i + k]))
        return false;
    i += following + 1;
  }
  return true;
}

TEncoding* DetectBufferEncoding(const QByteArray& ABuffer)
{
  // The whole buffer goes in as a single piece, so both ways of detection follow the same rules.
  TEncodingDetector detector;
  detector.Feed(ABuffer.constData(), ABuffer.size());
  return detector.Encoding();
}

namespace {

constexpr char UTF8BOM[] = "\xEF\xBB\xBF";

// Judges by the lead byte alone and accepts leads that are not valid; IsValidUTF8 rejects those
// once the bytes are together.
int SequenceLength(quint8 ALead) noexcept
{
  return ALead >= 0xF0 ? 4 : ALead >= 0xE0 ? 3 : ALead >= 0xC0 ? 2 : 1;
}

// Where the sequence that runs past the end of the bytes begins, or ASize.
qsizetype UnfinishedSequenceStart(const quint8* AData, qsizetype ASize) noexcept
{
  // An unfinished sequence has at most three bytes, so looking further back is pointless. If 10
  // bytes end in E2 82, the lead is at 8, and 8 + 3 = 11 passes the end, so the answer is 8.
  for (qsizetype i = ASize - 1; i >= 0 && i >= ASize - 3; --i)
    if (!IsContinuation(AData[i]))
      return AData[i] >= 0xC0 && i + SequenceLength(AData[i]) > ASize ? i : ASize;
  return ASize;
}

// How many bytes from the start are plain 7-bit text, tested eight at a time.
qsizetype ASCIIPrefixLength(const char* AData, qsizetype ASize) noexcept
{
  qsizetype i = 0;
  // Stops at a group of eight that holds a high byte, or when fewer than eight are left; the loop
  // below finds the exact place.
  for (quint64 word; i + 8 <= ASize && (std::memcpy(&word, AData + i, 8), (word & 0x8080808080808080ULL) == 0);)
    i += 8;
  while (i < ASize && quint8(AData[i]) < 0x80)
    ++i;
  return i;
}

}  // namespace

bool TEncodingDetector::Feed(const char* AData, qsizetype ASize)
{
  // Comes before the early return, so that the head is filled even when the bytes have proved not
  // to be UTF-8. The three bytes may arrive in separate pieces.
  if (FHead.size() < 3)
    FHead.append(AData, std::min<qsizetype>(3 - FHead.size(), ASize));
  if (!FValidUTF8 || ASize == 0)
    return FValidUTF8;
  if (!FPending.isEmpty())
  {
    // Takes no more than completes the held sequence: a lone E2 asks for 3 - 1 = 2 bytes, or fewer
    // if the piece is shorter.
    const qsizetype taken =
      std::min<qsizetype>(SequenceLength(quint8(FPending.front())) - FPending.size(), ASize);
    FPending.append(AData, taken);
    AData += taken;
    ASize -= taken;
    // Still incomplete, so the piece is used up and the verdict waits for the next one.
    if (FPending.size() < SequenceLength(quint8(FPending.front())))
      return true;
    // The joined sequence is checked by itself, and the rest of the piece then starts on a
    // sequence boundary.
    FValidUTF8 = IsValidUTF8(FPending.constData(), FPending.size());
    FPending.clear();
  }
  // Until the first other byte, plain 7-bit text is valid as it stands: it is passed over
  // in the pass that finds that byte, instead of a pass of its own before the validation.
  if (!FNonASCII)
  {
    const qsizetype ascii = ASCIIPrefixLength(AData, ASize);
    FNonASCII = ascii < ASize;
    AData += ascii;
    ASize -= ascii;
  }
  // The cut-off tail is kept out of the check, or a character split between two pieces would count
  // as invalid.
  const qsizetype end = UnfinishedSequenceStart(reinterpret_cast<const quint8*>(AData), ASize);
  FValidUTF8 = FValidUTF8 && IsValidUTF8(AData, end);
  // The tail is copied, since the caller may reuse its buffer before the next piece.
  if (FValidUTF8)
    FPending = QByteArray(AData + end, ASize - end);
  return FValidUTF8;
}

TEncoding* TEncodingDetector::Encoding() const
{
  const bool withBOM = FHead.startsWith(UTF8BOM);
  // A sequence still pending means that the bytes end inside a character, which rules out UTF-8.
  // Plain 7-bit text without a mark also falls through.
  if (FValidUTF8 && FPending.isEmpty() && (withBOM || FNonASCII))
    return withBOM ? TEncoding::UTF8() : UTF8WithoutBOMEncoding();
  // The mark is there but the bytes do not hold up as UTF-8, so this is answered without asking
  // GetBufferEncoding.
  if (withBOM)
    return TEncoding::ANSI();
  const TEncoding* encoding = nullptr;
  TEncoding::GetBufferEncoding(FHead, encoding, TEncoding::ANSI());
  return const_cast<TEncoding*>(encoding);
}

QString GetControlCharName(QChar AChar)
{
  // Indexed by character code, so the order of the entries matters; the empty ones at 0 and 9 are
  // NUL and TAB.
  static const char* const Names[32] = {
    "",    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "",    "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "NUL", "ESC", "FS",  "GS",  "RS",  "US"};
  const char16_t code = AChar.unicode();
  if (code < 32)
    return QString::fromLatin1(Names[code]);
  return code == 0x200B ? QStringLiteral("ZWSP") : QString();
}

namespace {

bool IsASCIILower(char16_t c) noexcept
{
  return c >= 'a' && c <= 'z';
}

bool IsASCIIUpper(char16_t c) noexcept
{
  return c >= 'A' && c <= 'Z';
}

}  // namespace

QString ToggleCase(const QString& S)
{
  QString result = S;
  // ASCII letters of either case lie 32 apart: a is 97, A is 65.
  for (QChar& c : result)
    if (IsASCIILower(c.unicode()))
      c = QChar(c.unicode() - 32);
    else if (IsASCIIUpper(c.unicode()))
      c = QChar(c.unicode() + 32);
  return result;
}

QString TitleCase(const QString& S)
{
  QString result = S;
  for (qsizetype i = 0; i < result.size(); ++i)
  {
    const char16_t c = result.at(i).unicode();
    // Only a space starts a new word, not a hyphen or TAB: "foo-BAR baz" becomes "Foo-bar Baz".
    const bool upper = i == 0 || result.at(i - 1) == QLatin1Char(' ');
    if (upper && IsASCIILower(c))
      result[i] = QChar(c - 32);
    else if (!upper && IsASCIIUpper(c))
      result[i] = QChar(c + 32);
  }
  return result;
}

QString RemoveWhiteSpace(const QString& S)
{
  QString result;
  result.reserve(S.size());
  for (QChar c : S)
    if (!c.isSpace())
      result += c;
  return result;
}

TColor MiddleColor(TColor A, TColor B)
{
  TColor result = 0;
  // Each byte is averaged apart, so no carry reaches its neighbour; 255 and 0 give 127. Bits above
  // the lowest 24 come out as 0.
  for (int shift = 0; shift <= 16; shift += 8)
    result |= ((((A >> shift) & 0xFF) + ((B >> shift) & 0xFF)) / 2) << shift;
  return result;
}

void ResizeBitmap(QPixmap& ABitmap, int AWidth, int AHeight)
{
  QPixmap resized(AWidth, AHeight);
  resized.fill(Qt::transparent);
  // With no former image the new bitmap stays transparent, and with an empty size there is nothing
  // to paint on.
  if (!ABitmap.isNull() && AWidth > 0 && AHeight > 0)
  {
    // The painter's scope ends before the pixmap is assigned, so painting is finished by then.
    QPainter painter(&resized);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, AWidth, AHeight), ABitmap);
  }
  ABitmap = resized;
}

int GetTextWidth(const QPainter& ACanvas, const QString& S)
{
  return ACanvas.fontMetrics().horizontalAdvance(S);
}

int GetTextHeight(const QPainter& ACanvas, const QString& S)
{
  // Measured as a single line, so line breaks in the text add no height.
  return ACanvas.fontMetrics().size(Qt::TextSingleLine, S).height();
}

int ShowMessageDialog(const QString& AText, TMsgDlgType ADialogType, TMsgDlgButtons AButtons)
{
  TMessageDlgRequest request;
  request.Text = AText;
  request.DlgType = ADialogType;
  request.Buttons = AButtons;
  QRect area;
  // Without a focused window the dialog is centred on the primary screen's area that is free of
  // task bars and the like.
  if (const QWindow* window = QGuiApplication::focusWindow())
    area = window->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  const QSize size = MeasureMessageDlg(AText, ADialogType, AButtons);
  request.Position = area.center() - QPoint(size.width() / 2, size.height() / 2);
  return MessageDlgPos(request);
}

bool IsDropShadowSupported()
{
  // The name is empty before a GUI application exists, and the two named platforms show no real
  // windows.
  const QString platform = QGuiApplication::platformName();
  return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool EnablePopupDropShadow(QWindow* APopup)
{
  if (!APopup || !IsDropShadowSupported())
    return false;
  // A window that does not carry the hint is left untouched and still answers true.
  if (APopup->flags().testFlag(Qt::NoDropShadowWindowHint))
  {
    // Read before the flag changes, so that a hidden pop-up is not shown by accident.
    const bool visible = APopup->isVisible();
    APopup->setFlag(Qt::NoDropShadowWindowHint, false);
    if (visible)
      APopup->show();
  }
  return true;
}

namespace {

QClipboard& Clipboard()
{
  // The cast gives null without an application or with a console one, which leads to the exception
  // instead of a call into Qt's GUI part.
  QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
  if (!clipboard)
    throw EClipboardException(QStringLiteral("Cannot open clipboard"));
  return *clipboard;
}

}  // namespace

QString GetClipboardText()
{
  return Clipboard().text();
}

void SetClipboardText(const QString& AText, const QString& AHTML)
{
  if (AText.isEmpty())
    return;
  QString text = AText;
  text.remove(QChar(0));
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  if (!AHTML.isEmpty())
    data->setHtml(AHTML);
  // The clipboard becomes the owner of the data, hence the release.
  Clipboard().setMimeData(data.release());
}

QByteArray FormatHTMLClipboardFragment(const QString& AHTML)
{
  const QByteArray fragment = AHTML.toUtf8();
  // The offsets count bytes, so the size is taken after the conversion to UTF-8.
  const qsizetype n = fragment.size();
  const auto number = [](const char* ALabel, qsizetype AValue) {
    // Padding to eight digits keeps the header's length fixed, which the constant offsets depend
    // on.
    return QByteArray(ALabel) + QByteArray::number(AValue).rightJustified(8, '0') + "\r\n";
  };
  // The header takes 13 + 20 + 18 + 24 + 22 = 97 bytes and the opening tags 42, so the fragment
  // starts at 139. The closing part adds 32, which gives 171 + n. Any change to these texts must
  // change the numbers too.
  return QByteArray("Version:1.0\r\n") + number("StartHTML:", 97) + number("EndHTML:", 171 + n) +
         number("StartFragment:", 139) + number("EndFragment:", 139 + n) +
         "<!DOCTYPE><html><body><!--StartFragment-->" + fragment + "<!--EndFragment--></body></html>";
}

bool CalculateWrapPositions(const QString& ALine, const TRodiziziCharSet& ABreakChars, int AMaxLen,
                            std::vector<TRodiziziWrapPosition>& AList)
{
  const int length = int(ALine.size());
  // Positions are appended to AList without clearing it; a line that fits adds none.
  if (length <= AMaxLen)
    return true;
  bool result = false;
  int last = 0;
  TRodiziziWrapPosition position;
  for (int i = 1; i <= length; ++i)
  {
    // With a limit of 5 and a space as break, "ab cd ef" notes 3, passes the limit at i = 6 and
    // stores 3; the remaining 5 characters fit, so the loop ends. A run without break characters
    // goes on past the limit until one turns up.
    if (i - last > AMaxLen && position.Index != 0)
    {
      result = true;
      AList.push_back(position);
      last = position.Index;
      if (length - last > AMaxLen && i < length)
      {
        position = TRodiziziWrapPosition();
        continue;
      }
      break;
    }
    const char16_t c = ALine.at(i - 1).unicode();
    if (c <= 255 && ABreakChars.Contains(quint8(c)))
      position.Index = i;
  }
  return result;
}

QString IntToRoman(int N)
{
  // Descending order with the subtractive pairs as entries of their own makes plain repeated
  // subtraction enough: 1994 gives M, CM, XC, IV.
  static const std::pair<int, const char*> Numerals[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
  QString result;
  for (const auto& [value, numeral] : Numerals)
    while (N >= value)
    {
      result += QLatin1String(numeral);
      N -= value;
    }
  return result;
}

TAutoCursor::TAutoCursor(TCursor ACursor)
{
  BeginCursor(ACursor);
}

TAutoCursor::~TAutoCursor()
{
  // Takes back the overrides not yet ended, so a missing EndCursor leaves nothing behind.
  for (size_t i = 0; i < FCursorStack.size(); ++i)
    QGuiApplication::restoreOverrideCursor();
}

void TAutoCursor::BeginCursor(TCursor ACursor)
{
  FCursorStack.push_back(ACursor);
  QGuiApplication::setOverrideCursor(QCursor(ACursor));
}

void TAutoCursor::EndCursor()
{
  // A surplus call must not remove an override that other code has set.
  if (FCursorStack.empty())
    return;
  FCursorStack.pop_back();
  QGuiApplication::restoreOverrideCursor();
}

std::shared_ptr<IAutoCursor> SetAutoCursor(TCursor ACursor)
{
  // The cursor lasts as long as some copy of the pointer; a caller that drops the result restores
  // it at once.
  return std::make_shared<TAutoCursor>(ACursor);
}

QChar CaseNone(QChar Ch)
{
  return Ch;
}

QString CaseStringNone(const QString& S)
{
  return S;
}

QChar CaseUpper(QChar Ch)
{
  const char16_t c = Ch.unicode();
  if (c >= u'a' && c <= u'z')
    return QChar(char16_t(c - 32));
  // Both cases fold to the bare ASCII letter, so Ğ, ğ and g all compare as G. Other accented
  // letters such as é stay as they are.
  switch (c)
  {
    case 0x00C7: case 0x00E7:
      return QLatin1Char('C');
    case 0x011E: case 0x011F:
      return QLatin1Char('G');
    case 0x0130: case 0x0131:
      return QLatin1Char('I');
    case 0x015E: case 0x015F:
      return QLatin1Char('S');
    default:
      return Ch;
  }
}

// Code unit by code unit, so that the length never changes (ß stays ß).
QString CaseStringUpper(const QString& S)
{
  QString result(S);
  for (QChar& c : result)
    c = c.toUpper();
  return result;
}
