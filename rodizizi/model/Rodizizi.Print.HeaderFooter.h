#pragma once

#include "platform/Align.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Persistent.h"
#include "platform/Set.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TRodiziziPrintMargins;

enum TRodiziziFrameType { ftLine, ftBox, ftShaded };
using TRodiziziFrameTypes = TSet<TRodiziziFrameType>;
enum TRodiziziSectionType { stHeader, stFooter };

// One text of a header or footer, with macros for the page number, the page count, the
// title, the date and the time.
class TRodiziziSectionItem
{
public:
  TRodiziziSectionItem();

  const QString& Text() const noexcept { return FText; }
  void SetText(const QString& AValue) { FText = AValue; }
  TFont* Font() const noexcept { return FFont.get(); }
  void SetFont(const TFont& AValue) { FFont->Assign(AValue); }
  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment AValue) noexcept { FAlignment = AValue; }
  // The 1-based row of the section the item stands on.
  int LineNumber() const noexcept { return FLineNumber; }
  void SetLineNumber(int AValue) noexcept { FLineNumber = AValue; }
  // The item's list position when it was added.
  int Index() const noexcept { return FIndex; }
  void SetIndex(int AValue) noexcept { FIndex = AValue; }

  // The text with its macros expanded; empty when the text is blank.
  QString GetText(int ANumberOfPages, int APageNumber, bool ARoman, const QString& ATitle, const QString& ATime,
                  const QString& ADate) const;

  void LoadFromStream(QIODevice* AStream);
  void SaveToStream(QIODevice* AStream) const;

private:
  QString FText;
  std::unique_ptr<TFont> FFont;
  TAlignment FAlignment = taLeftJustify;
  int FLineNumber = 1;
  int FIndex = 0;
};

// The height of one row of a section and the distance of its baseline from its top.
struct TRodiziziLineInfo
{
  int LineHeight = 0;
  int MaxBaseDistance = 0;
};

// A header or footer: rows of texts in a frame, printed at the top or the bottom of
// every page.
class TRodiziziSection : public TPersistent
{
public:
  TRodiziziSection();
  ~TRodiziziSection() override;

  TFont* DefaultFont() const noexcept { return FDefaultFont.get(); }
  void SetDefaultFont(const TFont& AValue) { FDefaultFont->Assign(AValue); }
  TRodiziziFrameTypes FrameTypes() const noexcept { return FFrameTypes; }
  void SetFrameTypes(const TRodiziziFrameTypes& AValue) noexcept { FFrameTypes = AValue; }
  TColor LineColor() const noexcept { return FLineColor; }
  void SetLineColor(TColor AValue) noexcept { FLineColor = AValue; }
  // Left and right alignment swap on even pages.
  bool MirrorPosition() const noexcept { return FMirrorPosition; }
  void SetMirrorPosition(bool AValue) noexcept { FMirrorPosition = AValue; }
  bool RomanNumbers() const noexcept { return FRomanNumbers; }
  void SetRomanNumbers(bool AValue) noexcept { FRomanNumbers = AValue; }
  TColor ShadedColor() const noexcept { return FShadedColor; }
  void SetShadedColor(TColor AValue) noexcept { FShadedColor = AValue; }
  int NumberOfPages() const noexcept { return FNumberOfPages; }
  void SetNumberOfPages(int AValue) noexcept { FNumberOfPages = AValue; }
  TRodiziziSectionType SectionType() const noexcept { return FSectionType; }
  void SetSectionType(TRodiziziSectionType AValue) noexcept { FSectionType = AValue; }
  // -1 while the section has no items.
  int FrameHeight() const noexcept { return FFrameHeight; }

  // Adds an item with a copy of AFont, or of the default font when it is null; returns
  // its index.
  int Add(const QString& AText, const TFont* AFont, TAlignment AAlignment, int ALineNumber);
  int Count() const noexcept { return int(FItems.size()); }
  // The item at a list position.
  TRodiziziSectionItem* Get(int AIndex) const;
  // Removes and frees the first item whose Index is AIndex.
  void Delete(int AIndex);
  void Clear();
  void Assign(const TRodiziziSection& ASource);
  // Item fonts take the resolution at their point size; the default font stays.
  void SetPixelsPerInch(int AValue);
  // Renumbers the rows 1, 2, 3 ... in list order; rows up to 0 count as row 1.
  void FixLines();
  // Sorts the items by row and measures the rows on the canvas.
  void InitPrint(QPainter* ACanvas, int ANumberOfPages, const QString& ATitle, TRodiziziPrintMargins* AMargins);
  // Draws the frame and the items of one page; APageNum includes the page offset.
  void Print(QPainter* ACanvas, int APageNum);

  // Loaded items are added to the items the section holds. A failed read keeps the
  // fields and items read before it.
  void LoadFromStream(QIODevice* AStream);
  void SaveToStream(QIODevice* AStream) const;

private:
  void SortByRow();
  void CalculateHeight(QPainter* ACanvas);
  void DrawFrame(QPainter* ACanvas);
  TAlignment ItemAlignment(const TRodiziziSectionItem& AItem, int APageNum) const;
  // Draws the items from AFirst up to AEnd, which share one row, on the baseline.
  void PrintRow(QPainter* ACanvas, std::size_t AFirst, std::size_t AEnd, int APageNum, int ABaseline) const;

  std::unique_ptr<TFont> FDefaultFont;
  TRodiziziFrameTypes FFrameTypes{ftLine};
  TColor FLineColor = clBlack;
  bool FMirrorPosition = false;
  bool FRomanNumbers = false;
  TColor FShadedColor = clSilver;
  int FNumberOfPages = 0;
  TRodiziziSectionType FSectionType = stHeader;
  std::vector<std::unique_ptr<TRodiziziSectionItem>> FItems;
  std::vector<TRodiziziLineInfo> FLineInfo;
  int FFrameHeight = -1;
  QString FDate;
  QString FTime;
  QString FTitle;
  TRodiziziPrintMargins* FMargins = nullptr;
};

class TRodiziziPrintHeader : public TRodiziziSection
{
public:
  TRodiziziPrintHeader() { SetSectionType(stHeader); }
};

class TRodiziziPrintFooter : public TRodiziziSection
{
public:
  TRodiziziPrintFooter() { SetSectionType(stFooter); }
};
