// The BLOB editor's first look at a field: the encoding detection, the content rule and the
// hex view's Unicode setup take any bytes without crashing; the rule always names a page
// and one of its highlighters, hides the image and PDF pages only for JSON and XML, chooses
// from the bytes as from the text the text view makes of them, and the hex view goes to
// two bytes a column exactly for a UTF-16 byte-order mark.
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "common/RoRuvazo.Encoding.h"
#include "hexeditor/HexEditor.Editor.Core.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QBuffer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* AWhat, const QByteArray& AData)
{
  std::fprintf(stderr, "BLOB content: %s\n--- input (hex):\n%s\n", AWhat, AData.left(256).toHex(' ').constData());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  EnsureFuzzApplication();
  if (ASize == 0)
    return 0;
  // The first byte chooses the column's sub-type and whether the PDF view exists.
  const int subType = AData[0] & 1;
  const bool pdfView = (AData[0] & 2) != 0;
  const QByteArray bytes(reinterpret_cast<const char*>(AData) + 1, qsizetype(ASize - 1));

  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const TEncoding* encoding = DetectStreamEncoding(buffer);
  if (!encoding)
    Fail("no encoding", bytes);
  const QString text = encoding->GetString(bytes);

  const TBLOBContentChoice choice = ChooseBLOBView(text, subType, pdfView);
  if (choice.Page < bpHexEditor || choice.Page > bpWebBrowser || choice.Page == bpImage)
    Fail("page out of the rule", bytes);
  if (choice.Highlighter != QLatin1String("JSON") && choice.Highlighter != QLatin1String("XML") &&
      choice.Highlighter != QLatin1String("Text"))
    Fail("unknown highlighter", bytes);
  if (choice.HideImageAndPDF != (choice.Highlighter != QLatin1String("Text")))
    Fail("pages hidden without JSON or XML", bytes);
  if (choice.Page == bpPDF && !pdfView)
    Fail("PDF page without the view", bytes);
  // The dialog reads the rule off the bytes; the text view shows them without their mark.
  const QByteArray preamble = encoding->GetPreamble();
  const QByteArray body = !preamble.isEmpty() && bytes.startsWith(preamble) ? bytes.mid(preamble.size()) : bytes;
  const TBLOBContentChoice shown = ChooseBLOBView(encoding->GetString(body), subType, pdfView);
  const TBLOBContentChoice read = ChooseBLOBViewOfBytes(bytes, subType, pdfView);
  if (read.Page != shown.Page || read.Highlighter != shown.Highlighter || read.HideImageAndPDF != shown.HideImageAndPDF)
    Fail("the bytes choose otherwise than their text", bytes);

  THexEditorCore editor;
  editor.SetBytesPerColumn(1);
  editor.LoadFromStream(buffer);
  SetHexEditorEncoding(editor, buffer);
  const bool bom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  if (editor.UnicodeChars() && !(bom && bytes.size() % 2 == 0))
    Fail("Unicode mode without a byte-order mark or with odd-sized bytes", bytes);
  if (editor.UnicodeChars() != (editor.BytesPerColumn() == 2))
    Fail("Unicode mode and column width disagree", bytes);
  for (int i = 0; i < std::min(editor.DataSize(), 64); ++i)
    editor.DisplayedChar(i);
  return 0;
}
