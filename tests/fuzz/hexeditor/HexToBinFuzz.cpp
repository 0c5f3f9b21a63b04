// Pasted text to bytes: only pairs of hex digits count, whatever surrounds them, and the
// bytes read back as the same digits; pasting them over a selection replaces exactly it.
#include "hexeditor/HexEditor.Editor.Core.h"
#include "hexeditor/HexEditor.Editor.Utils.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char* AWhat, const QString& AText)
{
  std::fprintf(stderr, "hex to bytes: %s\n--- text (hex): %s\n", AWhat, AText.toUtf8().toHex(' ').constData());
  std::abort();
}

// The text as UTF-16 code units when the first byte is odd, else as Latin-1.
QString TextOf(const QByteArray& AData)
{
  // The first byte only picks the encoding and is not part of the text. For UTF-16 an odd last
  // byte is dropped: 5 bytes left make 2 units.
  const QByteArray rest = AData.mid(1);
  if (!AData.isEmpty() && (quint8(AData[0]) & 1))
    return QString(reinterpret_cast<const QChar*>(rest.constData()), rest.size() / 2);
  return QString::fromLatin1(rest);
}

// A separate, plain count of what the converter should find. Digits pair up across other
// characters and an odd last one is dropped: "1g2f" gives "12". Upper case matches what
// ConvertBinToHex writes.
QString Digits(const QString& AText)
{
  QString digits;
  for (QChar c : AText)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
      digits.append(c.toUpper());
  digits.truncate(digits.size() / 2 * 2);
  return digits;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  EnsureFuzzApplication();
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const QString text = TextOf(data);
  const QString digits = Digits(text);
  for (bool swap : {false, true})
  {
    QByteArray bytes(text.size() / 2 + 1, '\0');
    // Never a valid count, so a call that leaves it unset fails the check.
    int count = -1;
    ConvertHexToBin(text.constData(), int(text.size()), swap, bytes.data(), count);
    if (count != digits.size() / 2)
      Fail("the byte count is not half the digits", text);
    // Filled with "?" so that the check on the last place proves the closing null was written.
    QString back(2 * count + 1, QChar(u'?'));
    ConvertBinToHex(bytes.constData(), back.data(), count, swap);
    if (back.left(2 * count) != digits || back[2 * count] != QChar(0))
      Fail("the bytes do not read back as the digits", text);
  }

  THexEditorCore editor;
  const QByteArray start = QByteArray("0123456789abcdef");
  editor.InsertBuffer(start.constData(), int(start.size()), 0, QString(), false);
  const int from = data.isEmpty() ? 0 : quint8(data[0]) % 16;
  const int to = data.size() < 2 ? from : quint8(data[1]) % 16;
  editor.SelectRange(from, to);
  // from may lie after to, so the ordered bounds are read back from the editor.
  const int lower = editor.SelStart();
  const int upper = editor.SelEnd();
  editor.SetSelectionAsHex(text);
  QByteArray pasted(digits.size() / 2, '\0');
  int count = 0;
  ConvertHexToBin(digits.constData(), int(digits.size()), false, pasted.data(), count);
  // Without a digit pair nothing changes. upper is itself replaced, hence the + 1: bounds 2 and 4
  // with "4142" give "01", "AB" and "56789abcdef".
  const QByteArray expected = digits.isEmpty() ? start : start.left(lower) + pasted + start.mid(upper + 1);
  if (editor.AsText() != expected)
    Fail("pasting did not replace the selection", text);
  return 0;
}
