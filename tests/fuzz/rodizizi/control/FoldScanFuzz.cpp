// Arbitrary text through the fold scanner with each fixture definition: the first byte
// picks the definition, the rest is the text. Every scan must end with well-formed
// ranges (1 <= FromLine <= ToLine <= line count), also after lines are inserted and
// deleted and the ranges rescanned with one of them collapsed.
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include <QApplication>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

void RequireWellFormed(TCustomRodizizi& AEditor)
{
  const TRodiziziAllCodeFoldingRanges& all = *AEditor.AllCodeFoldingRanges();
  const int count = AEditor.Lines()->Count();
  for (int i = 0; i < all.AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange& range = *all.Items(i);
    Require(range.FromLine() >= 1 && range.FromLine() <= range.ToLine() && range.ToLine() <= count);
  }
  for (int line = 0; line <= count + 1; ++line)
    if (const TRodiziziCodeFoldingRange* range = AEditor.CodeFoldingRangeForLine(line))
      Require(range->FromLine() == line);
}

// One shown editor for the whole run: rows are laid out only in a shown window.
TCustomRodizizi& Editor()
{
  static QWidget* window = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
      new QApplication(argc, argv);
    auto* w = new QWidget;
    w->resize(400, 300);
    return w;
  }();
  static TCustomRodizizi* editor = [] {
    auto* e = new Rodizizi::TRodizizi(window);
    e->setGeometry(0, 0, 400, 300);
    e->CodeFolding()->SetVisible(true);
    window->show();
    return e;
  }();
  return *editor;
}

const char* const Definitions[] = {"sql", "ifthen", "braces", "markup", "special", "outline", "indent"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  if (ASize == 0)
    return 0;
  TCustomRodizizi& editor = Editor();
  FoldDefinitions::Load(QString::fromLatin1(Definitions[AData[0] % std::size(Definitions)]), editor);
  editor.SetText(QString::fromUtf8(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1)));
  RequireWellFormed(editor);

  const int count = editor.Lines()->Count();
  if (count > 2)
  {
    const int at = int(AData[0] / 7) % count;
    editor.Lines()->Insert(at, QStringLiteral("BEGIN {"));
    RequireWellFormed(editor);
    editor.Lines()->DeleteLines(at, std::min(2, editor.Lines()->Count() - at));
    RequireWellFormed(editor);
    if (TRodiziziCodeFoldingRange* range = editor.CodeFoldingRangeStartAtOrAbove(count))
      if (range->Collapsable())
        editor.CodeFoldingCollapse(range);
    editor.RescanCodeFoldingRanges();
    RequireWellFormed(editor);
  }
  return 0;
}
