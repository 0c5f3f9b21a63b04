// Any text as the offset format: either it is taken and every offset is its prefix, a
// number of bounded width and its suffix, or it is refused with the editor's message and
// the previous format stays in force.
#include "hexeditor/HexEditor.Editor.Core.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char* AWhat, const QString& AFormat)
{
  std::fprintf(stderr, "offset format: %s\n--- format (hex): %s\n", AWhat, AFormat.toUtf8().toHex(' ').constData());
  std::abort();
}

QString TextOf(const QByteArray& AData)
{
  // Half of the inputs are read as UTF-8, the other half byte by byte.
  if (!AData.isEmpty() && (quint8(AData[0]) & 1))
    return QString::fromUtf8(AData.mid(1));
  return QString::fromLatin1(AData.mid(1));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  EnsureFuzzApplication();
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  THexEditorCore editor;
  editor.SetCharSize(8, 16);
  QByteArray bytes(1000, 'x');
  editor.InsertBuffer(bytes.constData(), int(bytes.size()), 0, QString(), false);
  if (!data.isEmpty())
    editor.SetBytesPerRow(1 + quint8(data[0]) % 256);
  const QString format = TextOf(data);
  const QString before = editor.OffsetFormat();
  const QString offsetBefore = editor.GetOffsetString(992);
  try
  {
    editor.SetOffsetFormat(format);
  }
  catch (const EHexEditor& e)
  {
    if (e.Message().isEmpty())
      Fail("an empty message", format);
    if (editor.OffsetFormat() != before || editor.GetOffsetString(992) != offsetBefore)
      Fail("a refused format changed the offsets", format);
    return 0;
  }
  if (editor.OffsetFormat() != format)
    Fail("the format text was not kept", format);
  const THexEditorOffsetFormat& record = editor.OffsetFormatRecord();
  if (!format.isEmpty() && (record.Radix < 2 || record.Radix > 16 || record.BytesPerUnit < 1))
    Fail("a bad radix or unit was taken", format);
  for (quint32 position : {0u, 1u, 16u, 992u, 0x7FFFFFFFu})
  {
    const QString text = editor.GetOffsetString(position);
    if (format.isEmpty())
    {
      if (!text.isEmpty())
        Fail("an empty format gave a text", format);
      continue;
    }
    if (!text.startsWith(record.Prefix) || !text.endsWith(record.Suffix)
        || text.size() > record.Prefix.size() + record.Suffix.size() + 64)
      Fail("an offset is not prefix, number and suffix", format);
  }
  if (editor.ColWidths(0) <= 0)
    Fail("no gutter", format);
  return 0;
}
