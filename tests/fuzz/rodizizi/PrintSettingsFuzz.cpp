// Feeds arbitrary bytes to the print settings reader of a print component that holds a
// small document. A read either succeeds or raises the settings error, whose message
// names the field; either way writing out what was read and reading it back gives the
// same bytes again, and the settings lay out and draw a page.
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Margins.h"
#include "rodizizi/model/Rodizizi.Print.Stream.h"
#include "rodizizi/model/Rodizizi.Print.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <QPicture>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

QByteArray Saved(const TRodiziziPrint& APrint)
{
  QByteArray bytes;
  QBuffer stream(&bytes);
  stream.open(QIODevice::WriteOnly);
  APrint.SaveToStream(&stream);
  return bytes;
}

void Load(TRodiziziPrint& APrint, const QByteArray& ABytes)
{
  QBuffer stream;
  stream.setData(ABytes);
  stream.open(QIODevice::ReadOnly);
  APrint.LoadFromStream(&stream);
}

// One component with its editor for every input: making an editor is most of the cost.
TRodiziziPrint& SharedPrint()
{
  static TRodiziziPrint* print = [] {
    auto* result = new TRodiziziPrint;
    auto* editor = new Rodizizi::TRodizizi;
    editor->SetText(QStringLiteral("select 1\n\tfrom rdb$database, mon$attachments -- a long line of text\n\nend"));
    result->SetEditor(editor);
    return result;
  }();
  return *print;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  EnsureFuzzWidgetApplication();
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  TRodiziziPrint& print = SharedPrint();
  print.Header()->Clear();
  print.Footer()->Clear();
  print.SetMargins(TRodiziziPrintMargins());
  try
  {
    Load(print, bytes);
  }
  catch (const ERodiziziPrintSettingsError& e)
  {
    Require(e.Message().startsWith(QLatin1String("Print settings: ")));
  }
  const QByteArray written = Saved(print);
  TRodiziziPrint again;
  Load(again, written);
  Require(Saved(again) == written);

  // Every new family name costs the font database a search; the names were read above,
  // and the layout is fuzzed with one face.
  for (TRodiziziSection* section : {static_cast<TRodiziziSection*>(print.Header()), static_cast<TRodiziziSection*>(print.Footer())})
    for (int i = 0; i < section->Count(); ++i)
      section->Get(i)->Font()->SetName(QStringLiteral("DejaVu Sans Mono"));
  // Hostile settings may ask for many items; only a few are drawn.
  Require(std::size_t(print.Header()->Count()) <= ASize && std::size_t(print.Footer()->Count()) <= ASize);
  // Recorded, not rasterised: hostile fonts may be thousands of pixels high.
  QPicture picture;
  QPainter painter(&picture);
  print.UpdatePages(&painter);
  Require(print.PageCount() >= 1 && print.MaxColumn() >= 1);
  if (print.Header()->Count() + print.Footer()->Count() <= 8)
  {
    print.PrintToCanvas(&painter, 1);
    print.PrintToCanvas(&painter, print.PageCount());
  }
  painter.end();
  return 0;
}
