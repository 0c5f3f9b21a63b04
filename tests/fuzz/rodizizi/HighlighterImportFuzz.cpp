// Feeds arbitrary bytes to the definition reader and to the theme reader of one editor,
// whose includes hand out the same bytes again under every name. A load either succeeds
// or raises the import error; either way the editor is not left loading, every line has
// a highlighter state, and the text still turns into HTML with whatever rules were read.
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

QIODevice* NewStream(const QByteArray& ABytes)
{
  auto* stream = new QBuffer;
  stream->setData(ABytes);
  stream->open(QIODevice::ReadOnly);
  return stream;
}

Rodizizi::TRodizizi& Editor()
{
  static Rodizizi::TRodizizi* editor = [] {
    auto* result = new Rodizizi::TRodizizi;
    result->SetText(QStringLiteral("select 'a' -- b\n/* c\n d */ e \"f\" 1.5\n\n<p class=\"x\">&amp;</p>"));
    return result;
  }();
  return *editor;
}

template <typename TLoad>
void LoadChecked(TLoad ALoad)
{
  Rodizizi::TRodizizi& editor = Editor();
  try
  {
    ALoad();
  }
  catch (const EJSONImportException& e)
  {
    Require(e.Message().startsWith(QLatin1String("JSON parse error on line "))
            || e.Message().startsWith(QLatin1String("Error in highlighter import: ")));
  }
  Require(!editor.Highlighter()->Loading());
  for (int line = 0; line < editor.Lines()->Count(); ++line)
    Require(editor.Lines()->Ranges(line) != nullptr);
  Require(editor.TextToHTML(true).endsWith(QLatin1String("></p>\r\n")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  EnsureFuzzWidgetApplication();
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  Rodizizi::TRodizizi& editor = Editor();
  editor.OnCreateHighlighterStream = [&bytes](TCustomRodizizi*, const QString&, QIODevice*& AStream) {
    AStream = NewStream(bytes);
  };
  LoadChecked([&] {
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    editor.Highlighter()->LoadFromStream(&stream);
  });
  LoadChecked([&] {
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    editor.Highlighter()->Colors()->LoadFromStream(&stream);
  });
  return 0;
}
