/*
 * Converts between bytes and the text that stands for them: hex digits, numbers in a radix, code
 * page 437 and the custom translation. Small helpers for colours, held keys, file access and the
 * clipboard stand beside them. The buffer conversions write into memory the caller owns and take
 * its size on trust. The one shared state is the custom translation table, read anew at each
 * translation, so a change to it applies from the next call. The key, mouse and clipboard helpers
 * first check for a GUI application and without one do nothing or return false or an empty text.
 */
#include "hexeditor/HexEditor.Editor.Utils.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cstring>

namespace
{

constexpr char HexDigits[] = "0123456789ABCDEF";

// The characters of bytes 0x80..0xFF in code page 437; the lower half is ASCII.
constexpr char16_t Cp437High[128] = {
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
  0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
  0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
  0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
  0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
  0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
  0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
  0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
  0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
  0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The value of a hex digit in either case, -1 for any other character.
int HexDigitValue(char16_t AChar)
{
  if (AChar >= u'0' && AChar <= u'9')
    return AChar - u'0';
  if (AChar >= u'a' && AChar <= u'f')
    return AChar - u'a' + 10;
  if (AChar >= u'A' && AChar <= u'F')
    return AChar - u'A' + 10;
  return -1;
}

quint8 SwapNibbles(quint8 AByte)
{
  return quint8((AByte << 4) | (AByte >> 4));
}

// ARow picks the direction of the custom table and must be 0 or 1. Both paths work in place:
// memmove allows overlap, and the loop reads each byte before it writes that same index.
void TranslateBuffer(THexEditorTranslationKind AKind, int ARow, const char* ASource, char* ADest, int ACount)
{
  if (ACount <= 0)
    return;
  if (AKind != tkCustom)
  {
    if (ASource != ADest)
      std::memmove(ADest, ASource, std::size_t(ACount));
    return;
  }
  // Table entries are 16 bits wide, but a byte comes out, so an entry above 0xFF loses its high
  // part here.
  const std::array<char16_t, 256>& table = CustomTranslationTable()[ARow];
  for (int i = 0; i < ACount; ++i)
    ADest[i] = char(table[quint8(ASource[i])] & 0xFF);
}

bool HasGuiApplication()
{
  // The cast gives null both without an application object and with a plain QCoreApplication, as
  // in a console program.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}

THexEditorTranslationTable& CustomTranslationTable()
{
  // Built once, on the first call. The reference handed out is to the table itself, so writing
  // through it changes the translation for the whole process.
  static THexEditorTranslationTable table = [] {
    THexEditorTranslationTable identity;
    for (int i = 0; i < 256; ++i)
      identity[0][i] = identity[1][i] = char16_t(i);
    return identity;
  }();
  return table;
}

void TranslateBufferFromAnsi(THexEditorTranslationKind AKind, const char* ASource, char* ADest, int ACount)
{
  TranslateBuffer(AKind, 0, ASource, ADest, ACount);
}

void TranslateBufferToAnsi(THexEditorTranslationKind AKind, const char* ASource, char* ADest, int ACount)
{
  TranslateBuffer(AKind, 1, ASource, ADest, ACount);
}

QChar OemByteToChar(quint8 AByte)
{
  return AByte < 0x80 ? QChar(AByte) : QChar(Cp437High[AByte - 0x80]);
}

QChar CharToOemByte(quint8 AByte)
{
  if (AByte < 0x80)
    return QChar(AByte);
  // A reverse search of the upper half: character 0xE4 stands at index 4, so the result is 0x84.
  // The byte is returned in a QChar.
  for (int i = 0; i < 128; ++i)
    if (Cp437High[i] == AByte)
      return QChar(0x80 + i);
  return QLatin1Char('?');
}

char* ConvertHexToBin(const QChar* AText, int ACount, bool ASwapNibbles, char* ADest, int& ADestCount)
{
  ADestCount = 0;
  bool first = true;
  quint8 accumulator = 0;
  for (int i = 0; i < ACount; ++i)
  {
    const int value = HexDigitValue(AText[i].unicode());
    // A skipped character leaves a half-read pair open, so the digits of a pair may stand apart:
    // "4a 5" gives the byte 0x4A, or 0xA4 with swapped nibbles, and the lone 5 is dropped.
    if (value < 0)
      continue;
    if (first)
      accumulator = quint8(value << 4);
    else
    {
      accumulator |= quint8(value);
      ADest[ADestCount++] = char(ASwapNibbles ? SwapNibbles(accumulator) : accumulator);
    }
    first = !first;
  }
  return ADest;
}

QChar* ConvertBinToHex(const char* ASource, QChar* ADest, int ACount, bool ASwapNibbles)
{
  for (int i = 0; i < ACount; ++i)
  {
    const quint8 b = quint8(ASource[i]);
    const QChar hi = QLatin1Char(HexDigits[b >> 4]);
    const QChar lo = QLatin1Char(HexDigits[b & 15]);
    ADest[2 * i] = ASwapNibbles ? lo : hi;
    ADest[2 * i + 1] = ASwapNibbles ? hi : lo;
  }
  // The terminator needs one more character, so ADest must hold 2 * ACount + 1. A negative count
  // writes it at index 0.
  ADest[2 * qMax(ACount, 0)] = QChar(0);
  return ADest;
}

QString IntToRadix(qint64 AValue, int ARadix, int AMinLength)
{
  // A negative value is converted as 0, and a radix outside 2..16 is moved to the nearer limit.
  quint64 value = quint64(qMax<qint64>(AValue, 0));
  const quint64 radix = quint64(qBound(2, ARadix, 16));
  char digits[72];
  int start = int(sizeof digits);
  // Digits are filled in from the end of the buffer, lowest first; 72 places hold the 63 binary
  // digits of the largest value. The loop body runs once even for 0, which gives "0". With radix
  // 16 and a minimum length of 4, 255 becomes "FF" and then "00FF".
  do
  {
    digits[--start] = HexDigits[value % radix];
    value /= radix;
  } while (value != 0);
  QString result = QString::fromLatin1(digits + start, int(sizeof digits) - start);
  if (result.size() < AMinLength)
    result.prepend(QString(AMinLength - result.size(), QLatin1Char('0')));
  return result;
}

int RadixToInt(const QString& AText, int ARadix)
{
  // Integer arithmetic that wraps, as the digits of a long text overflow it.
  quint32 result = 0;
  for (QChar c : AText)
  {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() & ~0x20);
    // Shifted by one, so that a character that is no digit gives 0 and fails the same range test
    // as a digit too large for the radix. "1F" in radix 16 runs through 1 to 1 * 16 + 15 = 31; an
    // empty text gives 0.
    const int p = HexDigitValue(c.unicode()) + 1;
    if (p < 1 || p > ARadix)
      throw EHexEditor(QString::fromLatin1(SInvalidRadixChar)
                         .arg(QString(c), QString::number(ARadix, 16).toUpper()));
    result = result * quint32(ARadix) + quint32(p - 1);
  }
  return int(result);
}

void SwapWord(quint16& AWord)
{
  // The cast cuts off what the shift moves above 16 bits: 0x1234 becomes 0x3412.
  AWord = quint16((AWord << 8) | (AWord >> 8));
}

TColor ColorToGray(TColor AColor)
{
  const TColor rgb = ColorToRGB(AColor);
  const int r = rgb & 0xFF;
  const int g = (rgb >> 8) & 0xFF;
  const int b = (rgb >> 16) & 0xFF;
  // The weights add up to 256, so the shift by 8 keeps white at 255 and the result fits in a byte.
  // Red is in the lowest byte of the colour.
  const int grey = (r * 74 + g * 146 + b * 36) >> 8;
  return TColor(grey | (grey << 8) | (grey << 16));
}

bool IsKeyDown(Qt::KeyboardModifier AKey)
{
  return HasGuiApplication() && QGuiApplication::queryKeyboardModifiers().testFlag(AKey);
}

bool IsKeyDown(Qt::MouseButton AButton)
{
  return HasGuiApplication() && QGuiApplication::mouseButtons().testFlag(AButton);
}

bool CanOpenFile(const QString& AFileName, bool& AReadOnly)
{
  // Set before the first attempt, so that a file that cannot be opened is reported as read-only
  // too.
  AReadOnly = true;
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  file.close();
  // Opening for reading and writing would create a missing file; the earlier read-only attempt has
  // already returned for one. The contents are not truncated in this mode.
  if (file.open(QIODevice::ReadWrite))
    AReadOnly = false;
  return true;
}

void HexEditorSetClipboardText(const QString& AText)
{
  if (!AText.isEmpty() && HasGuiApplication())
    QGuiApplication::clipboard()->setText(AText);
}

QString HexEditorGetClipboardText()
{
  return HasGuiApplication() ? QGuiApplication::clipboard()->text() : QString();
}
