#pragma once

#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Border.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineState.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Marks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <memory>

// The gutter left of the text: its width, its six parts, the text of a line number and
// the width the line numbers need.
class TRodiziziLeftMargin : public TPersistent
{
public:
  TRodiziziLeftMargin();
  ~TRodiziziLeftMargin() override;

  TRodiziziLeftMarginBookmarks* Bookmarks() const noexcept { return FBookmarks.get(); }
  void SetBookmarks(const TRodiziziLeftMarginBookmarks& AValue) { FBookmarks->Assign(AValue); }
  TRodiziziLeftMarginBorder* Border() const noexcept { return FBorder.get(); }
  TRodiziziLeftMarginLineNumbers* LineNumbers() const noexcept { return FLineNumbers.get(); }
  TRodiziziLeftMarginLineState* LineState() const noexcept { return FLineState.get(); }
  TRodiziziLeftMarginMarks* Marks() const noexcept { return FMarks.get(); }
  void SetMarks(const TRodiziziLeftMarginMarks& AValue) { FMarks->Assign(AValue); }
  TRodiziziLeftMarginMarksPanel* MarksPanel() const noexcept { return FMarksPanel.get(); }

  bool Autosize() const noexcept { return FAutosize; }
  void SetAutosize(bool AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  // Pixels; a negative width is 0.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the six parts', so that one handler hears every change.
  void SetOnChange(const TNotifyEvent& AValue);

  // The width the gutter takes: Width while visible, else 0.
  int GetWidth() const noexcept { return FVisible ? FWidth : 0; }
  // The width the line numbers need with characters ACharWidth pixels wide.
  int RealLeftMarginWidth(int ACharWidth) const;
  // Keeps the digit places in use in step with the number of the last line.
  void AutosizeDigitCount(int ALinesCount);
  // The text shown for the 1-based line ALine.
  QString FormatLineNumber(int ALine) const;

  // Copies all but the line state.
  void Assign(const TRodiziziLeftMargin& ASource);
  void ChangeScale(int AMultiplier, int ADivider);

  TCursor Cursor = Qt::ArrowCursor;

private:
  void DoChange();
  int ShownNumber(int ALine) const;

  bool FAutosize = true;
  std::unique_ptr<TRodiziziLeftMarginBookmarks> FBookmarks;
  std::unique_ptr<TRodiziziLeftMarginBorder> FBorder;
  std::unique_ptr<TRodiziziLeftMarginLineNumbers> FLineNumbers;
  std::unique_ptr<TRodiziziLeftMarginLineState> FLineState;
  std::unique_ptr<TRodiziziLeftMarginMarks> FMarks;
  std::unique_ptr<TRodiziziLeftMarginMarksPanel> FMarksPanel;
  TNotifyEvent FOnChange;
  bool FVisible = true;
  int FWidth = 50;
};
