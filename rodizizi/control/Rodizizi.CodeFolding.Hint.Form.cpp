/*
 * Shows the lines of a collapsed block in a pop-up while the pointer is on that block's mark.
 * ShowCodeFoldingHint finds the range under the pointer, tests the point against the rectangle
 * that painting stored, builds the form, and calls Execute last, since Execute sizes the window
 * from the font and lines set before it. paintEvent then draws the rows at the height
 * UpdateItemHeight worked out. FCodeFoldings.HintForm holds the open form until
 * HideCodeFoldingHint deletes it.
 */
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Form.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TRodiziziCodeFoldingHintForm::TRodiziziCodeFoldingHintForm(QWidget* AOwner, int AOwnerLineHeight)
  : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
    FFont(QStringLiteral("Courier New")),
    FOwnerLineHeight(AOwnerLineHeight)
{
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  FFont.setPointSize(8);
  UpdateItemHeight();
}

void TRodiziziCodeFoldingHintForm::SetFont(const QFont& AValue)
{
  FFont = AValue;
  UpdateItemHeight();
}

void TRodiziziCodeFoldingHintForm::SetItemHeight(int AValue)
{
  FItemHeight = AValue;
  UpdateItemHeight();
}

void TRodiziziCodeFoldingHintForm::UpdateItemHeight()
{
  // Both setters come through here, so a height of 1 or more survives a font change, while 0 or
  // less follows the font.
  FEffectiveItemHeight = FItemHeight >= 1 ? FItemHeight : QFontMetrics(FFont).size(0, QStringLiteral("X")).height();
}

void TRodiziziCodeFoldingHintForm::Execute(int X, int Y)
{
  const QFontMetrics metrics(FFont);
  int widest = 0;
  for (const QString& line : FItemList)
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const int width = widest + 2 * Margin + 6;
  const int height = int(FItemList.size()) * FEffectiveItemHeight + 2 * Margin + 2;
  QScreen* screen = QGuiApplication::screenAt(QPoint(X, Y));
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  // With no screen at all, this rectangle ends exactly where the window does, so neither test
  // below moves it.
  const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, X + width, Y + height);
  if (X + width > desktop.right() + 1)
    X = std::max(desktop.right() + 1 - width - 5, desktop.left());
  // The window goes above the line: its height, the line height and the 2 pixels of gap the caller
  // left are taken off. With Y 1000, height 76 and line height 18 it lands at 904.
  if (Y + height > desktop.bottom() + 1)
    Y = std::max(Y - (height + FOwnerLineHeight + 2), desktop.top());
  setGeometry(X, Y, width, height);
  show();
}

void TRodiziziCodeFoldingHintForm::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), BackgroundColor);
  painter.setPen(BorderColor);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(FFont);
  painter.setPen(TextColor);
  const int ascent = QFontMetrics(FFont).ascent();
  for (int i = 0; i < FItemList.size(); ++i)
    painter.drawText(Margin + 1, Margin + i * FEffectiveItemHeight + ascent, FItemList.at(i));
}

// The editor's side: the form lives while the pointer rests on a collapsed block's
// indicator; moving within the indicator keeps it as it is.
void TCustomRodizizi::ShowCodeFoldingHint(int X, int Y)
{
  TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(RowToLineNumber(YToRow(Y)));
  if (!range || !range->Collapsed() || range->ParentCollapsed())
  {
    HideCodeFoldingHint();
    return;
  }
  // PaintCodeFoldingHintIndicator stores the rectangle with the left margin width added; taking it
  // off gives the coordinates X and Y are in.
  const QRect mark = range->CollapseMarkRect().translated(-FLeftMarginWidth, 0);
  CodeFolding()->MouseOverHint = false;
  if (mark.right() + 1 <= FLeftMarginWidth || !mark.contains(X, Y))
  {
    HideCodeFoldingHint();
    return;
  }
  CodeFolding()->MouseOverHint = true;
  if (FCodeFoldings.HintForm)
    return;
  auto* form = new TRodiziziCodeFoldingHintForm(this, LineHeight());
  form->BackgroundColor = ColorToQColor(Colors()->CodeFoldingHintBackground());
  form->BorderColor = ColorToQColor(Colors()->CodeFoldingHintBorder());
  form->TextColor = ColorToQColor(Colors()->CodeFoldingHintText());
  form->SetFont(Fonts()->CodeFoldingHint()->ToQFont());
  const int rowCount = CodeFolding()->Hint()->RowCount;
  const int count = std::min(range->ToLine() - range->FromLine() - 1, rowCount);
  QStringList lines;
  for (int index = range->FromLine() - 1; index <= range->FromLine() + count && index < FLines->Count(); ++index)
    lines << FLines->ExpandedStrings(index);
  if (count == rowCount)
    lines << QStringLiteral("...");
  form->SetItemList(lines);
  FCodeFoldings.HintForm = form;
  const QPoint at = viewport()->mapToGlobal(QPoint(FLeftMarginWidth, mark.bottom() + 1 + 2));
  form->Execute(at.x(), at.y());
}

void TCustomRodizizi::HideCodeFoldingHint()
{
  // The member is cleared before the form goes, so a call arriving meanwhile finds no form to
  // delete twice.
  if (TRodiziziCodeFoldingHintForm* form = std::exchange(FCodeFoldings.HintForm, nullptr))
  {
    form->hide();
    delete form;
  }
  CodeFolding()->MouseOverHint = false;
  UpdateMouseCursor();
}
