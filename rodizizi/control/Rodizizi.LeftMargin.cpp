/*
 * Keeps the gutter's settings and derives its width and line number text from them and from its
 * parts. The setters of single values report through DoChange only when StoreChanged returns true,
 * while Assign and a ChangeScale that gets past its divider check report at the end in any case.
 * AutosizeDigitCount has to run before RealLeftMarginWidth and FormatLineNumber, as both read the
 * digit count it leaves in the line number part.
 */
#include "rodizizi/control/Rodizizi.LeftMargin.h"

#include "platform/Scale.h"

TRodiziziLeftMargin::TRodiziziLeftMargin()
  : FBookmarks(std::make_unique<TRodiziziLeftMarginBookmarks>()),
    FBorder(std::make_unique<TRodiziziLeftMarginBorder>()),
    FLineNumbers(std::make_unique<TRodiziziLeftMarginLineNumbers>()),
    FLineState(std::make_unique<TRodiziziLeftMarginLineState>()),
    FMarks(std::make_unique<TRodiziziLeftMarginMarks>()),
    FMarksPanel(std::make_unique<TRodiziziLeftMarginMarksPanel>())
{
}

TRodiziziLeftMargin::~TRodiziziLeftMargin() = default;

void TRodiziziLeftMargin::SetAutosize(bool AValue)
{
  if (StoreChanged(FAutosize, AValue))
    DoChange();
}

void TRodiziziLeftMargin::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

void TRodiziziLeftMargin::SetWidth(int AValue)
{
  if (StoreChanged(FWidth, qMax(AValue, 0)))
    DoChange();
}

void TRodiziziLeftMargin::SetOnChange(const TNotifyEvent& AValue)
{
  // Replaces whatever handler each part had, so an empty AValue silences the parts too.
  FOnChange = AValue;
  FBookmarks->OnChange = AValue;
  FBorder->OnChange = AValue;
  FLineNumbers->OnChange = AValue;
  FLineState->OnChange = AValue;
  FMarks->OnChange = AValue;
  FMarksPanel->OnChange = AValue;
}

int TRodiziziLeftMargin::RealLeftMarginWidth(int ACharWidth) const
{
  if (!FVisible)
    return 0;
  if (!FLineNumbers->Visible())
    return FWidth;
  // One visible part of these three is enough to reserve the panel's full width. With a panel of
  // 20, a line state of 2, 4 digits and 8-pixel characters, the result is 20 + 2 + 32 + 5 = 59.
  const bool panel = FMarksPanel->Visible() || FBookmarks->Visible() || FMarks->Visible();
  return (panel ? FMarksPanel->Width() : 0) + FLineState->Width() + ACharWidth * FLineNumbers->AutosizeDigitCount + 5;
}

void TRodiziziLeftMargin::AutosizeDigitCount(int ALinesCount)
{
  if (!FLineNumbers->Visible() || !FAutosize)
  {
    // Falls back to the configured count, without a notification.
    FLineNumbers->AutosizeDigitCount = FLineNumbers->DigitCount();
    return;
  }
  // Measures the number as shown: 1000 lines counted from 0 end in 999 and need 3 digits, unless
  // DigitCount asks for more.
  const int digits = qMax(int(QString::number(ShownNumber(ALinesCount)).length()), FLineNumbers->DigitCount());
  if (StoreChanged(FLineNumbers->AutosizeDigitCount, digits))
    DoChange();
}

QString TRodiziziLeftMargin::FormatLineNumber(int ALine) const
{
  const int places = FLineNumbers->AutosizeDigitCount;
  // Pads with spaces on the left and never cuts: 42 in 4 places is two spaces and 42, or 0042 with
  // leading zeros.
  QString text = QStringLiteral("%1").arg(ShownNumber(ALine), places);
  if (FLineNumbers->Options().Contains(lnoLeadingZeros))
    for (int i = 0; i < places - 1 && text.at(i) == QLatin1Char(' '); ++i)
      text[i] = QLatin1Char('0');
  return text;
}

void TRodiziziLeftMargin::Assign(const TRodiziziLeftMargin& ASource)
{
  FAutosize = ASource.FAutosize;
  FBookmarks->Assign(*ASource.FBookmarks);
  FMarks->Assign(*ASource.FMarks);
  FBorder->Assign(*ASource.FBorder);
  Cursor = ASource.Cursor;
  FLineNumbers->Assign(*ASource.FLineNumbers);
  FMarksPanel->Assign(*ASource.FMarksPanel);
  FWidth = ASource.FWidth;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziLeftMargin::ChangeScale(int AMultiplier, int ADivider)
{
  if (ADivider == 0)
    return;
  FWidth = MulDiv(FWidth, AMultiplier, ADivider);
  FBookmarks->ChangeScale(AMultiplier, ADivider);
  FMarks->ChangeScale(AMultiplier, ADivider);
  FLineState->ChangeScale(AMultiplier, ADivider);
  FMarksPanel->ChangeScale(AMultiplier, ADivider);
  DoChange();
}

void TRodiziziLeftMargin::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}

int TRodiziziLeftMargin::ShownNumber(int ALine) const
{
  const int startFrom = FLineNumbers->StartFrom();
  if (startFrom == 0)
    return ALine - 1;
  if (startFrom > 1)
    return ALine + startFrom - 1;
  return ALine;
}
