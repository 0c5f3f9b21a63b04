/*
 * Holds the colour set of the hex editor as plain values with ready defaults. The setters store
 * and do nothing else: there is no check, no notification and no repaint.
 * THexEditorCore::SetColors copies a whole set through Assign and then repaints, so a changed set
 * takes effect on screen by being passed there.
 */
#pragma once

#include "platform/Color.h"

// The nineteen colours of the hex editor; what each paints belongs to the painting.
class THexEditorColors
{
public:
  // The defaults come from the member initialisers below, so a new object is complete without any
  // further call.
  THexEditorColors() = default;

  // Copies every colour of ASource.
  void Assign(const THexEditorColors& ASource) { *this = ASource; }

  // Getter and setter pairs follow one pattern for all the colours; a new colour needs the pair
  // and a field with a default, and Assign then copies it without change.
  TColor ActiveFieldBackground() const noexcept { return FActiveFieldBackground; }
  void SetActiveFieldBackground(TColor AValue) noexcept { FActiveFieldBackground = AValue; }
  TColor ActiveRowBackground() const noexcept { return FActiveRowBackground; }
  void SetActiveRowBackground(TColor AValue) noexcept { FActiveRowBackground = AValue; }
  TColor Background() const noexcept { return FBackground; }
  void SetBackground(TColor AValue) noexcept { FBackground = AValue; }
  TColor ChangedBackground() const noexcept { return FChangedBackground; }
  void SetChangedBackground(TColor AValue) noexcept { FChangedBackground = AValue; }
  TColor ChangedForeground() const noexcept { return FChangedForeground; }
  void SetChangedForeground(TColor AValue) noexcept { FChangedForeground = AValue; }
  TColor CursorFrame() const noexcept { return FCursorFrame; }
  void SetCursorFrame(TColor AValue) noexcept { FCursorFrame = AValue; }
  TColor EvenColumn() const noexcept { return FEvenColumn; }
  void SetEvenColumn(TColor AValue) noexcept { FEvenColumn = AValue; }
  TColor Foreground() const noexcept { return FForeground; }
  void SetForeground(TColor AValue) noexcept { FForeground = AValue; }
  TColor Grid() const noexcept { return FGrid; }
  void SetGrid(TColor AValue) noexcept { FGrid = AValue; }
  TColor LeftMarginActiveBackground() const noexcept { return FLeftMarginActiveBackground; }
  void SetLeftMarginActiveBackground(TColor AValue) noexcept { FLeftMarginActiveBackground = AValue; }
  TColor LeftMarginActiveForeground() const noexcept { return FLeftMarginActiveForeground; }
  void SetLeftMarginActiveForeground(TColor AValue) noexcept { FLeftMarginActiveForeground = AValue; }
  TColor LeftMarginBackground() const noexcept { return FLeftMarginBackground; }
  void SetLeftMarginBackground(TColor AValue) noexcept { FLeftMarginBackground = AValue; }
  TColor LeftMarginForeground() const noexcept { return FLeftMarginForeground; }
  void SetLeftMarginForeground(TColor AValue) noexcept { FLeftMarginForeground = AValue; }
  TColor NonFocusCursorFrame() const noexcept { return FNonFocusCursorFrame; }
  void SetNonFocusCursorFrame(TColor AValue) noexcept { FNonFocusCursorFrame = AValue; }
  TColor OddColumn() const noexcept { return FOddColumn; }
  void SetOddColumn(TColor AValue) noexcept { FOddColumn = AValue; }
  TColor SelectedBackground() const noexcept { return FSelectedBackground; }
  void SetSelectedBackground(TColor AValue) noexcept { FSelectedBackground = AValue; }
  TColor SelectedForeground() const noexcept { return FSelectedForeground; }
  void SetSelectedForeground(TColor AValue) noexcept { FSelectedForeground = AValue; }
  TColor SelectionBackground() const noexcept { return FSelectionBackground; }
  void SetSelectionBackground(TColor AValue) noexcept { FSelectionBackground = AValue; }
  TColor SelectionForeground() const noexcept { return FSelectionForeground; }
  void SetSelectionForeground(TColor AValue) noexcept { FSelectionForeground = AValue; }

private:
  // Packs red into the lowest byte, green into the next and blue into the third: RGB(255, 255,
  // 168) gives 0xA8FFFF and RGB(128, 0, 0) gives 0x80. The parts are not masked, so each must lie
  // within 0 to 255; a red of 256 would set the lowest bit of green.
  static constexpr TColor RGB(int ARed, int AGreen, int ABlue) { return TColor(ARed | (AGreen << 8) | (ABlue << 16)); }

  TColor FActiveFieldBackground = clWindow;
  TColor FActiveRowBackground = clBtnFace;
  TColor FBackground = clWindow;
  // Changed bytes start out as dark red on pale yellow.
  TColor FChangedBackground = RGB(255, 255, 168);
  TColor FChangedForeground = RGB(128, 0, 0);
  TColor FCursorFrame = RGB(0, 0, 128);
  // Even and odd columns differ in the strength of blue alone, 128 here against 255 for the odd
  // ones.
  TColor FEvenColumn = RGB(0, 0, 128);
  TColor FForeground = RGB(0, 0, 0);
  TColor FGrid = clBtnFace;
  TColor FLeftMarginActiveBackground = clBtnShadow;
  TColor FLeftMarginActiveForeground = clBtnHighlight;
  TColor FLeftMarginBackground = clBtnFace;
  TColor FLeftMarginForeground = RGB(0, 0, 0);
  TColor FNonFocusCursorFrame = RGB(0, 255, 255);
  TColor FOddColumn = RGB(0, 0, 255);
  // The Selected and Selection pairs start with equal values, white on black, but are separate
  // fields: changing one pair leaves the other as it was.
  TColor FSelectedBackground = RGB(0, 0, 0);
  TColor FSelectedForeground = RGB(255, 255, 255);
  TColor FSelectionBackground = RGB(0, 0, 0);
  TColor FSelectionForeground = RGB(255, 255, 255);
};
