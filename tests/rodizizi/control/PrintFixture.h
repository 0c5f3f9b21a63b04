#pragma once

#include "platform/Font.h"
#include "platform/Scale.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Margins.h"
#include "rodizizi/model/Rodizizi.Print.PrinterInfo.h"
#include "rodizizi/model/Rodizizi.Print.h"

#include <QString>
#include <QStringList>
#include <memory>

// A print component with an editor copy of the given text, as the application hands
// it over.
inline std::unique_ptr<TRodiziziPrint> MakePrint(const QString& AText)
{
  auto print = std::make_unique<TRodiziziPrint>();
  auto* editor = new Rodizizi::TRodizizi;
  editor->SetText(AText);
  print->SetEditor(editor);
  print->SetHighlight(false);
  return print;
}

// Large print, so that a few lines fill a page and reading the pages back stays quick.
inline void UseLargeFont(TRodiziziPrint& APrint)
{
  TFont font;
  font.Assign(*APrint.Font());
  font.SetSize(30);
  APrint.SetFont(font);
}

inline QString NumberedText(int ACount)
{
  QStringList lines;
  for (int i = 1; i <= ACount; ++i)
    lines << QStringLiteral("line %1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// Moves the right margin until a row holds AColumns characters.
inline void FitMaxColumn(TRodiziziPrint& APrint, int AColumns)
{
  for (int attempt = 0; attempt < 10; ++attempt)
  {
    APrint.UpdatePages(nullptr);
    if (APrint.MaxColumn() == AColumns)
      return;
    const double charWidth = double(APrint.MaxWidth()) / APrint.MaxColumn();
    const double pixels = (APrint.MaxColumn() - AColumns + 0.5) * charWidth;
    TRodiziziPrintMargins* margins = APrint.Margins();
    margins->SetRight(margins->Right() + pixels / APrint.PrinterInfo()->XPixPermm());
  }
}
