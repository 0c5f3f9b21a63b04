/*
 * Converts page margins between the chosen unit and millimetres, turns them into pixel positions
 * for one page, and reads and writes them as a binary record. The getters and setters go through
 * FromMM and ToMM, while InitPage, Assign and the stream methods work directly on the millimetre
 * fields. The pixel values depend on the page number and the printer, so InitPage has to run again
 * when either of them or a margin changes.
 */
#include "rodizizi/model/Rodizizi.Print.Margins.h"

#include "rodizizi/model/Rodizizi.Print.PrinterInfo.h"
#include "rodizizi/model/Rodizizi.Print.Stream.h"

#include <QPainter>
#include <cmath>

namespace {

// Ten metres: far beyond any sheet, and a row of text stays of a size that can be
// measured.
constexpr double MaxMarginMM = 10000;

}  // namespace

// Uses the unit in force at the call: 2 in usCm gives 20, and 500 in muThousandthsOfInches gives
// 500 * 25.4 / 1000 = 12.7. A new unit needs a case here and its inverse in FromMM.
double TRodiziziPrintMargins::ToMM(double AValue) const
{
  switch (FUnitSystem)
  {
    case usCm: return AValue * 10;
    case usInch: return AValue * 25.4;
    case muThousandthsOfInches: return AValue * 25.4 / 1000;
    case usMM: break;
  }
  return AValue;
}

double TRodiziziPrintMargins::FromMM(double AValue) const
{
  switch (FUnitSystem)
  {
    case usCm: return AValue / 10;
    case usInch: return AValue / 25.4;
    case muThousandthsOfInches: return AValue * 1000 / 25.4;
    case usMM: break;
  }
  return AValue;
}

void TRodiziziPrintMargins::Assign(const TRodiziziPrintMargins& ASource)
{
  FLeft = ASource.FLeft;
  FRight = ASource.FRight;
  FTop = ASource.FTop;
  FBottom = ASource.FBottom;
  FHeader = ASource.FHeader;
  FFooter = ASource.FFooter;
  FLeftTextIndent = ASource.FLeftTextIndent;
  FRightTextIndent = ASource.FRightTextIndent;
  FInternalMargin = ASource.FInternalMargin;
  FMargin = ASource.FMargin;
  FMirrorMargins = ASource.FMirrorMargins;
  FUnitSystem = ASource.FUnitSystem;
}

void TRodiziziPrintMargins::InitPage(QPainter* ACanvas, int APageNumber, TRodiziziPrinterInfo* APrinterInfo,
                                     bool ALineNumbers, bool ALineNumbersInMargin, int AMaxLineNumber)
{
  // FMargin goes with the left margin and changes sides with it. For left 20, right 15 and FMargin
  // 5, odd pages get 25 and 15 mm, and mirrored even pages 15 and 25 mm.
  if (!FMirrorMargins || APageNumber % 2 != 0)
  {
    FPixelLeft = APrinterInfo->PixFromLeft(FLeft + FMargin);
    FPixelRight = APrinterInfo->PrintableWidth() - APrinterInfo->PixFromRight(FRight);
  }
  else
  {
    FPixelLeft = APrinterInfo->PixFromLeft(FRight);
    FPixelRight = APrinterInfo->PrintableWidth() - APrinterInfo->PixFromRight(FLeft + FMargin);
  }
  // The width is measured in the canvas's current font, so that font must be set before the call.
  // The left text indent below starts from this shifted edge and has to be worked out after it.
  if (ALineNumbers && !ALineNumbersInMargin)
    FPixelLeft += ACanvas->fontMetrics().horizontalAdvance(QString::number(AMaxLineNumber) + QStringLiteral(": "));
  FPixelTop = APrinterInfo->PixFromTop(FTop);
  FPixelBottom = APrinterInfo->PrintableHeight() - APrinterInfo->PixFromBottom(FBottom);
  FPixelHeader = APrinterInfo->PixFromTop(FHeader);
  FPixelFooter = APrinterInfo->PrintableHeight() - APrinterInfo->PixFromBottom(FFooter);
  FPixelInternalMargin = RoundToEven(APrinterInfo->YPixPermm() * FInternalMargin);
  FPixelMargin = RoundToEven(APrinterInfo->XPixPermm() * FMargin);
  FPixelRightTextIndent = FPixelRight - RoundToEven(APrinterInfo->XPixPermm() * FRightTextIndent);
  FPixelLeftTextIndent = FPixelLeft + RoundToEven(APrinterInfo->XPixPermm() * FLeftTextIndent);
}

void TRodiziziPrintMargins::LoadFromStream(QIODevice* AStream)
{
  TRodiziziPrintStreamReader reader(AStream);
  const quint8 unitSystem = reader.ReadByte("margins unit system");
  // The byte is checked before the cast, so the switches in ToMM and FromMM meet a listed unit.
  if (unitSystem > muThousandthsOfInches)
    throw ERodiziziPrintSettingsError(QStringLiteral("Print settings: invalid margins unit system (%1)").arg(unitSystem));
  FUnitSystem = TRodiziziUnitSystem(unitSystem);
  // The fields follow the same order as in SaveToStream; a change to one list must be made in
  // both.
  for (double* field : {&FLeft, &FRight, &FTop, &FBottom, &FHeader, &FFooter, &FLeftTextIndent, &FRightTextIndent,
                        &FInternalMargin, &FMargin})
  {
    const double value = reader.ReadDouble("margins");
    // The finite test is needed because NaN would pass the size comparison. Negative values down
    // to the limit are accepted.
    if (!std::isfinite(value) || std::abs(value) > MaxMarginMM)
      throw ERodiziziPrintSettingsError(QStringLiteral("Print settings: invalid margins (%1)").arg(value));
    *field = value;
  }
  FMirrorMargins = reader.ReadBoolean("margins mirror switch");
}

void TRodiziziPrintMargins::SaveToStream(QIODevice* AStream) const
{
  TRodiziziPrintStreamWriter writer(AStream);
  writer.WriteByte(quint8(FUnitSystem));
  for (double field : {FLeft, FRight, FTop, FBottom, FHeader, FFooter, FLeftTextIndent, FRightTextIndent,
                       FInternalMargin, FMargin})
    writer.WriteDouble(field);
  writer.WriteBoolean(FMirrorMargins);
}
