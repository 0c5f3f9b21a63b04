#pragma once

// What the editor's fuzz targets share: one shown editor for the whole run (rows are laid
// out only in a shown window), a reader of the input bytes, and the steps of the current
// input, printed when a property breaks.
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REREDURE_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(REREDURE_FUZZ_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

inline std::string& FuzzSteps()
{
  static std::string steps;
  return steps;
}

// Line breaks made visible.
inline std::string FuzzShown(QString AText)
{
  return AText.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString();
}

inline void FuzzRequire(bool ACondition, const char* ATarget, const char* AWhat)
{
  if (ACondition)
    return;
  std::fprintf(stderr, "%s%s: %s\n", FuzzSteps().c_str(), ATarget, AWhat);
  std::abort();
}

// The steps go out also when a sanitizer stops the run, which no property check sees.
inline void PrintFuzzStepsOnSanitizerStop()
{
#if defined(__SANITIZE_ADDRESS__) || defined(REREDURE_FUZZ_ASAN)
  __sanitizer_set_death_callback([] { std::fprintf(stderr, "%s", FuzzSteps().c_str()); });
#endif
}

inline TCustomRodizizi& FuzzEditor()
{
  static TCustomRodizizi* editor = [] {
    EnsureFuzzWidgetApplication();
    PrintFuzzStepsOnSanitizerStop();
    auto* window = new QWidget;
    window->resize(400, 300);
    auto* e = new Rodizizi::TRodizizi(window);
    e->setGeometry(0, 0, 400, 300);
    window->show();
    return e;
  }();
  return *editor;
}

// Undo grouping, tabs to spaces and the tab width from the bits of the byte; trailing
// spaces are kept and the caret stays within the lines.
inline void FuzzSettings(TCustomRodizizi& AEditor, int ASettings)
{
  AEditor.Undo()->SetOption(uoGroupUndo, ASettings & 1);
  AEditor.Tabs()->SetOption(toTabsToSpaces, ASettings & 2);
  AEditor.Tabs()->SetWidth(ASettings & 4 ? 4 : 2);
  AEditor.Scroll()->SetOption(soPastEndOfLine, false);
  AEditor.SetOption(eoTrimTrailingSpaces, false);
}

class TFuzzBytes
{
public:
  TFuzzBytes(const std::uint8_t* AData, std::size_t ASize) : FData(AData), FSize(ASize) {}
  bool AtEnd() const { return FPos >= FSize; }
  int Next() { return FPos < FSize ? FData[FPos++] : 0; }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};
