#pragma once

#include "platform/Persistent.h"

class QIODevice;
class QPainter;
class TRodiziziPrinterInfo;

enum TRodiziziUnitSystem { usMM, usCm, usInch, muThousandthsOfInches };

// The page margins, kept in millimetres and read and written in UnitSystem, with the
// pixel coordinates of the printable area that InitPage works out for one page.
class TRodiziziPrintMargins : public TPersistent
{
public:
  TRodiziziPrintMargins() = default;

  double Left() const { return FromMM(FLeft); }
  void SetLeft(double AValue) { FLeft = ToMM(AValue); }
  double Right() const { return FromMM(FRight); }
  void SetRight(double AValue) { FRight = ToMM(AValue); }
  double Top() const { return FromMM(FTop); }
  void SetTop(double AValue) { FTop = ToMM(AValue); }
  double Bottom() const { return FromMM(FBottom); }
  void SetBottom(double AValue) { FBottom = ToMM(AValue); }
  double Header() const { return FromMM(FHeader); }
  void SetHeader(double AValue) { FHeader = ToMM(AValue); }
  double Footer() const { return FromMM(FFooter); }
  void SetFooter(double AValue) { FFooter = ToMM(AValue); }
  double LeftTextIndent() const { return FromMM(FLeftTextIndent); }
  void SetLeftTextIndent(double AValue) { FLeftTextIndent = ToMM(AValue); }
  double RightTextIndent() const { return FromMM(FRightTextIndent); }
  void SetRightTextIndent(double AValue) { FRightTextIndent = ToMM(AValue); }
  double InternalMargin() const { return FromMM(FInternalMargin); }
  void SetInternalMargin(double AValue) { FInternalMargin = ToMM(AValue); }
  double Margin() const { return FromMM(FMargin); }
  void SetMargin(double AValue) { FMargin = ToMM(AValue); }
  bool MirrorMargins() const noexcept { return FMirrorMargins; }
  void SetMirrorMargins(bool AValue) noexcept { FMirrorMargins = AValue; }
  // Changes only how the values are read and written.
  TRodiziziUnitSystem UnitSystem() const noexcept { return FUnitSystem; }
  void SetUnitSystem(TRodiziziUnitSystem AValue) noexcept { FUnitSystem = AValue; }

  int PixelLeft() const noexcept { return FPixelLeft; }
  int PixelRight() const noexcept { return FPixelRight; }
  int PixelTop() const noexcept { return FPixelTop; }
  int PixelBottom() const noexcept { return FPixelBottom; }
  int PixelHeader() const noexcept { return FPixelHeader; }
  int PixelFooter() const noexcept { return FPixelFooter; }
  int PixelLeftTextIndent() const noexcept { return FPixelLeftTextIndent; }
  int PixelRightTextIndent() const noexcept { return FPixelRightTextIndent; }
  int PixelInternalMargin() const noexcept { return FPixelInternalMargin; }
  int PixelMargin() const noexcept { return FPixelMargin; }

  // The values, the mirror switch and the unit system; not the pixels.
  void Assign(const TRodiziziPrintMargins& ASource);
  // The pixels of one page: mirrored margins swap on even pages, and with line numbers
  // outside the margin the text starts right of the number AMaxLineNumber.
  void InitPage(QPainter* ACanvas, int APageNumber, TRodiziziPrinterInfo* APrinterInfo, bool ALineNumbers,
                bool ALineNumbersInMargin, int AMaxLineNumber);

  // The 82-byte margins record. A failed read keeps the fields read before it.
  void LoadFromStream(QIODevice* AStream);
  void SaveToStream(QIODevice* AStream) const;

private:
  double ToMM(double AValue) const;
  double FromMM(double AValue) const;

  double FLeft = 20;
  double FRight = 15;
  double FTop = 18;
  double FBottom = 18;
  double FHeader = 15;
  double FFooter = 15;
  double FLeftTextIndent = 2;
  double FRightTextIndent = 2;
  double FInternalMargin = 0.5;
  double FMargin = 0;
  bool FMirrorMargins = false;
  TRodiziziUnitSystem FUnitSystem = usMM;

  int FPixelLeft = 0;
  int FPixelRight = 0;
  int FPixelTop = 0;
  int FPixelBottom = 0;
  int FPixelHeader = 0;
  int FPixelFooter = 0;
  int FPixelLeftTextIndent = 0;
  int FPixelRightTextIndent = 0;
  int FPixelInternalMargin = 0;
  int FPixelMargin = 0;
};
