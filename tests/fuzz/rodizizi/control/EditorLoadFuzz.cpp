// Arbitrary bytes loaded into a shown editor with SQL folding through LoadFromStream,
// once with detection and once as the encoding the first byte picks. Only a given
// encoding may fail to decode; either way the editor holds at least one line with its
// caret inside the text, and saving and loading the text again as UTF-16 must give the
// same lines.
#include "tests/fuzz/FuzzApplication.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "platform/Encoding.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QBuffer>
#include <QByteArray>
#include <QWidget>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

TCustomRodizizi& Editor()
{
  static QWidget* window = [] {
    EnsureFuzzWidgetApplication();
    auto* w = new QWidget;
    w->resize(400, 300);
    return w;
  }();
  static TCustomRodizizi* editor = [] {
    auto* e = new Rodizizi::TRodizizi(window);
    e->setGeometry(0, 0, 400, 300);
    e->CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(QStringLiteral("sql"), *e);
    window->show();
    return e;
  }();
  return *editor;
}

TEncoding* PickedEncoding(quint8 AByte)
{
  switch (AByte % 5)
  {
    case 0: return nullptr;
    case 1: return TEncoding::UTF8();
    case 2: return TEncoding::Unicode();
    case 3: return TEncoding::BigEndianUnicode();
    default: return TEncoding::ANSI();
  }
}

void LoadAndCheck(TCustomRodizizi& AEditor, const QByteArray& ABytes, TEncoding* AEncoding)
{
  QBuffer in;
  in.setData(ABytes);
  in.open(QIODevice::ReadOnly);
  bool loaded = true;
  try
  {
    AEditor.LoadFromStream(&in, AEncoding);
  }
  catch (const ERodiziziLinesException&)
  {
    // Only an encoding that was asked for may fail to decode.
    Require(AEncoding != nullptr);
    loaded = false;
  }
  Require(AEditor.Lines()->Count() >= 1);
  const TRodiziziTextPosition caret = AEditor.TextPosition();
  Require(caret.Line >= 0 && caret.Line < AEditor.Lines()->Count());
  if (!loaded)
    return;

  const QStringList lines = AEditor.Lines()->ToStringList();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  AEditor.SaveToStream(&out, TEncoding::Unicode());
  out.close();
  out.open(QIODevice::ReadOnly);
  AEditor.LoadFromStream(&out, TEncoding::Unicode());
  Require(AEditor.Lines()->ToStringList() == lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  TCustomRodizizi& editor = Editor();
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  LoadAndCheck(editor, bytes, nullptr);
  if (ASize > 0)
    LoadAndCheck(editor, bytes.mid(1), PickedEncoding(AData[0]));
  return 0;
}
