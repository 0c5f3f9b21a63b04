/*
 * Shows a list of proposals beside the caret while the editor keeps the keyboard focus. The
 * constructor hooks into the editor's key handlers, through which keys move the selected row,
 * change the typed string or choose a row, until the popup is hidden or destroyed. Execute sorts
 * the items, builds the arrays that run parallel to them, sets the size and place, filters and
 * then shows the window. Rows are not items: FItemIndexArray maps each row to its item, and
 * filtering rebuilds only this map. DoValidate replaces the typed word by the chosen keyword or
 * snippet as one undo step.
 */
#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/ShortCutQt.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

namespace {

// Upper case one code unit at a time, so that a match in the upper-cased keyword lies at
// the same place in the keyword itself.
QString UpperCodeUnits(const QString& AText)
{
  // A full upper-casing may change the length, as "ß" becomes "SS", and would shift each later
  // match; a single QChar leaves it as it is.
  QString result = AText;
  for (QChar& c : result)
    c = c.toUpper();
  return result;
}

// Compares by code unit, without regard to language: "Z" comes before "a".
bool OrdinalLess(const QString& A, const QString& B)
{
  return QStringView(A).compare(QStringView(B), Qt::CaseSensitive) < 0;
}

}  // namespace

// An owner that is not an editor leaves FEditor null. The window can still paint with fallback
// colours, but no keys are hooked and no validation is set.
TRodiziziCompletionProposalPopupWindow::TRodiziziCompletionProposalPopupWindow(QWidget* AOwner)
  : TRodiziziPopupWindow(AOwner), FEditor(dynamic_cast<TCustomRodizizi*>(AOwner))
{
  FScrollBar = new QScrollBar(Qt::Vertical, this);
  // The editor must keep the focus while the list is open, so a click on the scroll bar may not
  // take it.
  FScrollBar->setFocusPolicy(Qt::NoFocus);
  FScrollBar->hide();
  connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int AValue) { SetTopLine(AValue); });
  if (!FEditor)
    return;
  FEditor->KeyboardHandler()->AddKeyPressHandler(
    MakeMethod<&TRodiziziCompletionProposalPopupWindow::EditorKeyPress>(this));
  FEditor->KeyboardHandler()->AddKeyDownHandler(MakeMethod<&TRodiziziCompletionProposalPopupWindow::EditorKeyDown>(this));
  FHooked = true;
  // The default way to choose a row; since it is a plain member, an owner can put its own handler
  // in its place.
  OnValidate = [](TRodiziziCompletionProposalPopupWindow* ASender, QChar AEndToken) { ASender->DoValidate(AEndToken); };
}

TRodiziziCompletionProposalPopupWindow::~TRodiziziCompletionProposalPopupWindow()
{
  // A popup destroyed without being hidden would otherwise leave the editor with handlers that
  // call a dead object.
  Unhook();
}

// Can be called repeatedly, as hiding and the destructor both do. FHooked is set only with an
// editor present, so FEditor needs no test here.
void TRodiziziCompletionProposalPopupWindow::Unhook()
{
  if (!FHooked)
    return;
  FHooked = false;
  FEditor->KeyboardHandler()->RemoveKeyPressHandler(
    MakeMethod<&TRodiziziCompletionProposalPopupWindow::EditorKeyPress>(this));
  FEditor->KeyboardHandler()->RemoveKeyDownHandler(
    MakeMethod<&TRodiziziCompletionProposalPopupWindow::EditorKeyDown>(this));
}

void TRodiziziCompletionProposalPopupWindow::HidePopup()
{
  // The keys go back to the editor before it gets the focus. Only the constructor hooks them, so a
  // hidden popup does not react to keys any more.
  Unhook();
  if (FEditor && FEditor->CanFocus())
    FEditor->SetFocus();
  TRodiziziPopupWindow::HidePopup();
}

// The source must not be null. These two options are copied, so a later change to them needs
// another Assign; the others are read from the source when needed.
void TRodiziziCompletionProposalPopupWindow::Assign(TRodiziziCompletionProposal* ASource)
{
  FCompletionProposal = ASource;
  FCaseSensitive = ASource->Options().Contains(cpoCaseSensitive);
  FFiltered = ASource->Options().Contains(cpoFiltered);
}

int TRodiziziCompletionProposalPopupWindow::VisibleLines() const
{
  // At least one row, and eight when no proposal is assigned.
  return FCompletionProposal ? std::max(FCompletionProposal->VisibleLines(), 1) : 8;
}

// Showing

void TRodiziziCompletionProposalPopupWindow::Execute(const QString& ACurrentString, const QPoint& APoint,
                                                     const TCompletionProposalOptions& AOptions)
{
  // Sorting comes first, as the row map and the upper-cased keywords refer to the items by index
  // and would be wrong after a later sort.
  SortItems(AOptions);
  FItemIndexArray.resize(std::size_t(FItems.Count()));
  for (int i = 0; i < FItems.Count(); ++i)
    FItemIndexArray[std::size_t(i)] = i;
  if (FItems.IsEmpty())
    return;
  FUpperKeywords.clear();
  FUpperKeywords.reserve(std::size_t(FItems.Count()));
  for (int i = 0; i < FItems.Count(); ++i)
    FUpperKeywords.push_back(UpperCodeUnits(FItems.Items(i).Keyword));
  QPoint position;
  // Measured before the filter is applied, so the window has room for the longest of all the items
  // and keeps its size while typing narrows the list.
  PlaceAndSize(ACurrentString, APoint, position);
  SetCurrentString(ACurrentString);
  // The typed string may have filtered out every row, and then no window is shown.
  if (FItemIndexArray.empty())
    return;
  if (FCompletionProposal && FCompletionProposal->Options().Contains(cpoShowShadow))
  {
    // Asking for the id creates the native window; before that windowHandle() may be null.
    winId();
    EnablePopupDropShadow(windowHandle());
  }
  UpdateScrollBar();
  ShowPopup(position);
}

void TRodiziziCompletionProposalPopupWindow::SortItems(const TCompletionProposalOptions& AOptions)
{
  // Items with equal descriptions are ordered by keyword. With neither option the items keep the
  // order in which they were added.
  if (AOptions.SortByDescription)
    FItems.Sort([](const auto& A, const auto& B) {
      if (A.Description != B.Description)
        return OrdinalLess(A.Description, B.Description);
      return OrdinalLess(A.Keyword, B.Keyword);
    });
  else if (AOptions.SortByKeyword)
    FItems.Sort([](const auto& A, const auto& B) { return OrdinalLess(A.Keyword, B.Keyword); });
}

void TRodiziziCompletionProposalPopupWindow::PlaceAndSize(const QString& ACurrentString, const QPoint& APoint,
                                                          QPoint& APosition)
{
  FFont = FEditor ? FEditor->Fonts()->CompletionProposal()->ToQFont() : font();
  const QFontMetrics metrics(FFont);
  FItemHeight = std::max(metrics.size(Qt::TextSingleLine, QStringLiteral("X")).height(), 1);
  // Moves left by the width of what is already typed, so that the list lines up with the beginning
  // of the word.
  int x = APoint.x() - metrics.horizontalAdvance(ACurrentString);
  int y = APoint.y();
  // Finds the item with the most characters, the first of equals, so only one text has to be
  // measured in pixels. Since the length starts at -1, empty texts give a valid index too; the
  // result is -1 only without items, which Execute rules out.
  const auto longest = [this](auto AField) {
    int best = -1;
    qsizetype length = -1;
    for (int i = 0; i < FItems.Count(); ++i)
      if (AField(FItems.Items(i)).size() > length)
      {
        length = AField(FItems.Items(i)).size();
        best = i;
      }
    return best;
  };
  const int keyword = longest([](const TRodiziziCompletionProposalItem& AItem) -> const QString& { return AItem.Keyword; });
  FItemWidth = metrics.horizontalAdvance(FItems.Items(keyword).Keyword);
  const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  int width = FItemWidth + 2 * scrollBarWidth;
  FItemDescriptionWidth = 0;
  if (FShowDescription)
  {
    const int description =
      longest([](const TRodiziziCompletionProposalItem& AItem) -> const QString& { return AItem.Description; });
    FItemWidth += metrics.horizontalAdvance(QStringLiteral("X"));
    FItemDescriptionWidth = metrics.horizontalAdvance(FItems.Items(description).Description);
    width += FItemDescriptionWidth;
  }
  // The two extra pixels are the frame above and below, which the scroll bar also leaves free.
  // Twenty items of height 16 with eight visible lines give 130.
  const int height = FItemHeight * std::min(FItems.Count(), VisibleLines()) + 2;
  const QScreen* screen = QGuiApplication::screenAt(APoint);
  // There is no screen at a point outside all of them, so the editor's screen or the primary one
  // stands in.
  if (!screen)
    screen = FEditor ? FEditor->screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  // A list that would cross the right edge is moved left: with an edge at 1920 and a width of 300,
  // x becomes 1615.
  if (x + width > desktop.left() + desktop.width())
    x = std::max(desktop.left() + desktop.width() - width - 5, 0);
  // A list that does not fit below goes above the text line, by its own height, the line's height
  // and a gap of 2: from y 1000 with height 130 and line height 18 to 850.
  if (y + height > desktop.top() + desktop.height())
    y = std::max(y - height - (FEditor ? FEditor->LineHeight() : 0) - 2, 0);
  resize(width, height);
  if (FCompletionProposal && FCompletionProposal->Options().Contains(cpoAutoConstraints))
    setMinimumSize(width, height);
  FScrollBar->setGeometry(width - 1 - scrollBarWidth, 1, scrollBarWidth, height - 2);
  APosition = {x, y};
}

// Filter and scrolling

void TRodiziziCompletionProposalPopupWindow::SetCurrentString(const QString& AValue)
{
  // FSelectedLine is left as it is and may lie beyond the rows that remain, so code that uses it
  // as an index tests it against RowCount() first.
  FCurrentString = AValue;
  // Before Execute has filled the upper-cased keywords the count is 0, and nothing is read beyond
  // them.
  const int count = std::min(FItems.Count(), int(FUpperKeywords.size()));
  const QString upper = UpperCodeUnits(AValue);
  const auto keywordOf = [&](int AIndex) -> const QString& {
    return FCaseSensitive ? FItems.Items(AIndex).Keyword : FUpperKeywords[std::size_t(AIndex)];
  };
  const QString& wanted = FCaseSensitive ? AValue : upper;
  if (FFiltered)
  {
    // One pass: prefix matches go in front, later matches are kept for after them.
    std::vector<int> later;
    FItemIndexArray.clear();
    for (int i = 0; i < count; ++i)
    {
      // For "na" the items Name, Tournament and Nation give the rows Name, Nation, Tournament. An
      // empty string is found at 0 in every keyword and so keeps all items in their order.
      const qsizetype at = keywordOf(i).indexOf(wanted);
      if (at == 0)
        FItemIndexArray.push_back(i);
      else if (at > 0)
        later.push_back(i);
    }
    FItemIndexArray.insert(FItemIndexArray.end(), later.begin(), later.end());
    FTopLine = 0;
  }
  else
  {
    // Without the filter all rows stay, and the list scrolls to the first keyword with this
    // prefix, or to the top if there is none. Row and item index are the same here.
    FTopLine = 0;
    for (int i = 0; i < count; ++i)
      if (keywordOf(i).startsWith(wanted))
      {
        FTopLine = i;
        break;
      }
  }
  UpdateScrollBar();
  update();
}

// Takes the value without limiting it, so the callers choose the range.
void TRodiziziCompletionProposalPopupWindow::SetTopLine(int AValue)
{
  if (FTopLine == AValue)
    return;
  FTopLine = AValue;
  UpdateScrollBar();
  update();
}

void TRodiziziCompletionProposalPopupWindow::SetSelectedLine(int AValue)
{
  FSelectedLine = AValue;
  update();
}

void TRodiziziCompletionProposalPopupWindow::MoveSelectedLine(int ADelta)
{
  const int rows = RowCount();
  // The selection stops at the first and last row and does not wrap around. The list then scrolls
  // just far enough: with eight visible lines and the top at 0, moving from row 7 to 8 sets the
  // top to 1.
  FSelectedLine = rows <= 1 ? 0 : std::clamp(FSelectedLine + ADelta, 0, rows - 1);
  if (FSelectedLine >= FTopLine + VisibleLines())
    SetTopLine(FSelectedLine - VisibleLines() + 1);
  if (FSelectedLine < FTopLine)
    SetTopLine(FSelectedLine);
  update();
}

void TRodiziziCompletionProposalPopupWindow::UpdateScrollBar()
{
  const int rows = RowCount();
  const bool needed = rows > VisibleLines();
  // Without the blocker, valueChanged would call SetTopLine with the bar's limited value. For 20
  // rows and eight visible lines the bar ends at 12, and a top line of 19 would be pulled back to
  // it.
  const QSignalBlocker blocker(FScrollBar);
  FScrollBar->setRange(0, std::max(rows - VisibleLines(), 0));
  FScrollBar->setPageStep(VisibleLines());
  FScrollBar->setValue(FTopLine);
  FScrollBar->setEnabled(needed);
  FScrollBar->setVisible(needed);
}

void TRodiziziCompletionProposalPopupWindow::MouseWheel(TShiftState AShift, int AWheelDelta)
{
  const int step = AShift.Contains(ssCtrl) ? VisibleLines() : 1;
  if (AWheelDelta > 0)
    SetTopLine(std::max(FTopLine - step, 0));
  else
    SetTopLine(std::max(std::min(FTopLine + step, RowCount() - VisibleLines()), 0));
  update();
}

// Painting

void TRodiziziCompletionProposalPopupWindow::paintEvent(QPaintEvent* AEvent)
{
  TRodiziziPopupWindow::paintEvent(AEvent);
  QPainter painter(this);
  const QRect client = contentsRect().adjusted(0, 0, FScrollBar->isVisible() ? -FScrollBar->width() : 0, 0);
  painter.setClipRect(client);
  painter.translate(client.topLeft());
  TRodiziziColors* colors = FEditor ? FEditor->Colors() : nullptr;
  // Takes the getter of a colour, so that one place decides between the editor's colours and the
  // fallback.
  const auto color = [colors](TColor (TRodiziziColors::*AGet)() const, Qt::GlobalColor AFallback) {
    return colors ? ColorToQColor((colors->*AGet)()) : QColor(AFallback);
  };
  const QColor background = color(&TRodiziziColors::CompletionProposalBackground, Qt::white);
  painter.fillRect(QRect(0, 0, client.width(), client.height()), background);
  painter.setFont(FFont);
  QFont underlined = FFont;
  underlined.setUnderline(true);
  const QFontMetrics metrics(FFont);
  const QString wanted = FCaseSensitive ? FCurrentString : UpperCodeUnits(FCurrentString);
  // Goes one row beyond the visible lines, to fill a part of a row at the bottom; the clip keeps
  // it inside the window.
  for (int r = 0; r <= VisibleLines() && FTopLine + r < RowCount(); ++r)
  {
    // The End key in an empty list sets the top line to -1, which must not become an index.
    if (FTopLine + r < 0)
      continue;
    const int index = FItemIndexArray[std::size_t(FTopLine + r)];
    const TRodiziziCompletionProposalItem& item = FItems.Items(index);
    const int y = r * FItemHeight;
    const QRect row(0, y, client.width(), FItemHeight);
    if (FTopLine + r == FSelectedLine && !FCodeInsight)
    {
      painter.fillRect(row, color(&TRodiziziColors::CompletionProposalSelectedBackground, Qt::darkBlue));
      painter.setPen(color(&TRodiziziColors::CompletionProposalSelectedText, Qt::white));
    }
    else
      painter.setPen(color(&TRodiziziColors::CompletionProposalForeground, Qt::black));
    const QString& searched = FCaseSensitive ? item.Keyword : FUpperKeywords[std::size_t(index)];
    // An empty string would be found at 0, so it is turned into no match and the keyword is drawn
    // in one piece.
    const qsizetype at = wanted.isEmpty() ? -1 : searched.indexOf(wanted);
    const int baseline = y + metrics.ascent();
    if (at < 0)
      painter.drawText(FMargin, baseline, item.Keyword);
    else
    {
      int x = FMargin;
      // The offset found in the upper-cased keyword is used on the original one, which works
      // because both have the same length. The text is drawn in three parts, each starting where
      // the measured width of the last one ends.
      const QString before = item.Keyword.left(at);
      const QString match = item.Keyword.mid(at, wanted.size());
      painter.drawText(x, baseline, before);
      x += metrics.horizontalAdvance(before);
      painter.setFont(underlined);
      painter.drawText(x, baseline, match);
      painter.setFont(FFont);
      x += metrics.horizontalAdvance(match);
      painter.drawText(x, baseline, item.Keyword.mid(at + wanted.size()));
    }
    if (FShowDescription)
      painter.drawText(FMargin + FItemWidth, baseline, item.Description);
  }
}

// Mouse

void TRodiziziCompletionProposalPopupWindow::mousePressEvent(QMouseEvent* AEvent)
{
  if (!FCodeInsight && FItemHeight > 0)
  {
    const int y = AEvent->position().toPoint().y() - contentsRect().top();
    FSelectedLine = std::max(y / FItemHeight + FTopLine, 0);
  }
  TRodiziziPopupWindow::mousePressEvent(AEvent);
  update();
}

void TRodiziziCompletionProposalPopupWindow::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  AEvent->accept();
  DoDoubleClick();
}

// The press before the double click has already selected the row. The null end token lets
// DoValidate replace the rest of the word after the caret too.
void TRodiziziCompletionProposalPopupWindow::DoDoubleClick()
{
  if (OnValidate)
    OnValidate(this, QChar());
  HidePopup();
}

void TRodiziziCompletionProposalPopupWindow::wheelEvent(QWheelEvent* AEvent)
{
  MouseWheel(QtModifiersToShiftState(AEvent->modifiers()), AEvent->angleDelta().y());
  AEvent->accept();
}

// The editor's keys

bool TRodiziziCompletionProposalPopupWindow::IsWordChar(QChar AChar) const
{
  // Control characters and the space are ruled out here, whatever the editor takes for a word
  // break.
  return AChar.unicode() >= 33 && !FEditor->IsWordBreakChar(AChar);
}

QString TRodiziziCompletionProposalPopupWindow::GetCurrentInput() const
{
  if (!FEditor)
    return QString();
  const TRodiziziTextPosition caret = FEditor->TextPosition();
  const QString line = FEditor->Lines()->Get(caret.Line);
  // The caret can stand beyond the end of the line, where there is no word to read.
  if (caret.Char > line.size() + 1)
    return QString();
  // The caret's character is 1-based, so the one before it has the index Char - 2. In "foo.ba"
  // with the caret at 7 and the dot as a word break, start goes from 6 back to 4, and the result
  // is "ba".
  int start = caret.Char - 1;
  while (start > 0 && IsWordChar(line.at(start - 1)))
    --start;
  return line.mid(start, caret.Char - 1 - start);
}

void TRodiziziCompletionProposalPopupWindow::RunCommand(TRodiziziCommand ACommand)
{
  FEditor->CommandProcessor(ACommand, QChar(), nullptr);
}

void TRodiziziCompletionProposalPopupWindow::StepBack(TRodiziziCommand ACommand)
{
  // With nothing typed the step leaves the word, so the command runs and the list closes.
  // Otherwise the string gets shorter along with the caret's move, to keep the filter in step with
  // the text.
  if (FCurrentString.isEmpty())
  {
    RunCommand(ACommand);
    HidePopup();
  }
  else
  {
    SetCurrentString(FCurrentString.left(FCurrentString.size() - 1));
    RunCommand(ACommand);
  }
}

void TRodiziziCompletionProposalPopupWindow::StepRight()
{
  const TRodiziziTextPosition caret = FEditor->TextPosition();
  const QString line = FEditor->Lines()->Get(caret.Line);
  // Beyond the end of the line a space is assumed, as there is no character to take into the
  // string.
  const QChar c = caret.Char >= 1 && caret.Char <= line.size() ? line.at(caret.Char - 1) : QChar(u' ');
  if (FEditor->IsWordBreakChar(c))
    HidePopup();
  else
    SetCurrentString(FCurrentString + c);
  // The caret moves in both cases, whether the list closed or took in the character.
  RunCommand(TKeyCommands::Right);
}

void TRodiziziCompletionProposalPopupWindow::EditorKeyDown(QObject*, quint16& AKey, TShiftState AShift)
{
  // Only Backspace looks at this; the other keys act with modifiers as well.
  const bool modifier = AShift.Contains(ssShift) || AShift.Contains(ssAlt) || AShift.Contains(ssCtrl);
  switch (AKey)
  {
    case vkBack:
      if (!modifier)
        StepBack(TKeyCommands::Backspace);
      break;
    case vkTab:
    case vkReturn:
      // Only chooses the row; EditorKeyPress hides the list when the character of Tab or Return
      // arrives.
      if (OnValidate)
        OnValidate(this, QChar());
      break;
    case vkEscape:
      HidePopup();
      break;
    case vkPrior:
      MoveSelectedLine(-VisibleLines());
      break;
    case vkNext:
      MoveSelectedLine(VisibleLines());
      break;
    case vkHome:
      // Home and End scroll the list and leave the selected row where it is.
      SetTopLine(0);
      break;
    case vkEnd:
      SetTopLine(RowCount() - 1);
      break;
    case vkLeft:
      StepBack(TKeyCommands::Left);
      break;
    case vkRight:
      StepRight();
      break;
    case vkUp:
      if (AShift.Contains(ssCtrl))
        SetSelectedLine(0);
      else
        MoveSelectedLine(-1);
      break;
    case vkDown:
      if (AShift.Contains(ssCtrl))
        SetSelectedLine(std::max(RowCount() - 1, 0));
      else
        MoveSelectedLine(1);
      break;
    default:
      break;
  }
  // Every key is used up, also those not listed above, so the editor does not move the caret or
  // run a shortcut on its own under the open list.
  AKey = 0;
  update();
}

void TRodiziziCompletionProposalPopupWindow::EditorKeyPress(QObject*, QChar& AKey)
{
  const char16_t key = AKey.unicode();
  if (key == 8)
  {
    if (!FCodeInsight)
      FEditor->CommandProcessor(TKeyCommands::Char, AKey, nullptr);
  }
  else if (key == 9 || key == 13)
    HidePopup();
  else if (key >= 32)
  {
    const bool autoInvoke = FCompletionProposal && FCompletionProposal->Options().Contains(cpoAutoInvoke);
    if (!FCodeInsight)
    {
      // A space chooses the selected row, but not with auto invoke, where the list opens by itself
      // and a space is more likely plain typing.
      if (!autoInvoke && key == u' ' && FEditor->IsWordBreakChar(AKey) && OnValidate)
        OnValidate(this, QChar());
      SetCurrentString(FCurrentString + AKey);
    }
    const bool closeChar = FCompletionProposal && FCompletionProposal->CloseChars().contains(AKey);
    // Auto invoke closes a list that has no rows left; without it the empty list stays open, so
    // that Backspace can bring rows back. A character that closes the list is not passed on to
    // OnKeyPress.
    if ((autoInvoke && FItemIndexArray.empty()) || closeChar)
      HidePopup();
    else if (OnKeyPress && !FCodeInsight)
      OnKeyPress(this, AKey);
  }
  update();
}

// Inserting the chosen row

QString TRodiziziCompletionProposalPopupWindow::NewText(const TRodiziziTextPosition& ABegin, int& ASnippetIndex,
                                                        QString& AIndent) const
{
  ASnippetIndex = -1;
  // The caller must have checked the selected row, as it is used as an index here.
  const TRodiziziCompletionProposalItem& item = FItems.Items(FItemIndexArray[std::size_t(FSelectedLine)]);
  TRodiziziCompletionProposalSnippets* snippets = FCompletionProposal ? FCompletionProposal->Snippets() : nullptr;
  // An item without a usable snippet inserts its keyword, and ASnippetIndex stays -1 to tell
  // PlaceCaretAfter so.
  if (item.SnippetIndex < 0 || !snippets || item.SnippetIndex >= snippets->Items()->Count())
    return item.Keyword;
  ASnippetIndex = item.SnippetIndex;
  // Handed back to the caller as well, because the caret's place in the snippet depends on the
  // indent's length.
  AIndent = FEditor->SnippetIndent(ABegin);
  return TCustomRodizizi::IndentSnippet(snippets->Items(item.SnippetIndex)->Snippet(), AIndent);
}

// Where the chosen keyword begins in the text typed before the caret (0-based): a keyword
// that holds characters ending a word (RDB$DATABASE, a quoted name) takes the place of
// all that was typed of it, not only of the word at the caret; else AWordStart.
int TRodiziziCompletionProposalPopupWindow::TypedBeginning(const QString& ALine, int ACaretChar, int AWordStart) const
{
  if (FSelectedLine < 0 || FSelectedLine >= RowCount())
    return AWordStart;
  const TRodiziziCompletionProposalItem& item = FItems.Items(FItemIndexArray[std::size_t(FSelectedLine)]);
  if (item.SnippetIndex >= 0)
    return AWordStart;
  const int typedEnd = std::min(ACaretChar - 1, int(ALine.size()));
  // The longest piece is tried first, and only pieces longer than the word at the caret count. For
  // "select rdb$da" with the caret at 14, the word start 11 and the keyword RDB$DATABASE, the
  // lengths 12 to 7 fail and 6 matches "rdb$da", so the result is 7.
  for (int length = std::min(int(item.Keyword.size()), typedEnd); length > typedEnd - AWordStart; --length)
    if (QStringView(ALine).mid(typedEnd - length, length).compare(QStringView(item.Keyword).left(length), Qt::CaseInsensitive) == 0)
      return typedEnd - length;
  return AWordStart;
}

void TRodiziziCompletionProposalPopupWindow::DoValidate(QChar AEndToken)
{
  if (FCodeInsight || !FEditor)
    return;
  // The trigger timer also opens the list in a read-only editor; choosing then only closes it.
  if (FEditor->ReadOnly())
  {
    HidePopup();
    return;
  }
  FEditor->BeginUpdate();
  FEditor->BeginUndoBlock();
  // Closes the undo block and the update in reverse order on every way out from here.
  const auto finish = qScopeGuard([this] {
    FEditor->EndUndoBlock();
    FEditor->EndUpdate();
  });
  const TRodiziziTextPosition caret = FEditor->TextPosition();
  const QString line = FEditor->Lines()->Get(caret.Line);
  // An existing selection is replaced as it stands; without one, the typed word is selected first.
  if (!FEditor->SelectionAvailable())
  {
    TRodiziziTextPosition begin = caret;
    // With the caret beyond the end of the line begin stays at the caret, and the text is inserted
    // there.
    if (caret.Char <= line.size() + 1)
    {
      int start = caret.Char - 1;
      while (start > 0 && IsWordChar(line.at(start - 1)))
        --start;
      begin.Char = TypedBeginning(line, caret.Char, start) + 1;
    }
    TRodiziziTextPosition end = caret;
    // Without an end token the rest of the word goes too: with the caret between "na" and "me",
    // all of "name" is replaced.
    if (AEndToken.isNull() && caret.Char >= 1 && caret.Char <= line.size()
        && !FEditor->IsWordBreakChar(line.at(caret.Char - 1)))
      end = FEditor->WordEnd(caret);
    end.Line = caret.Line;
    FEditor->SetTextPositionAndSelection(caret, begin, end);
  }
  // Read before the text changes, since the snippet's rows and columns are counted from here.
  const TRodiziziTextPosition begin = FEditor->SelectionBeginPosition();
  int snippetIndex = -1;
  QString indent;
  const bool hasRow = FSelectedLine >= 0 && FSelectedLine < RowCount();
  // Without a valid row the text equals the selection, so the test below leaves the document
  // unchanged.
  const QString text = hasRow ? NewText(begin, snippetIndex, indent) : FEditor->SelectedText();
  if (FEditor->SelectedText() != text)
    FEditor->SetSelectedText(text);
  if (FEditor->CanFocus())
    FEditor->SetFocus();
  FEditor->EnsureCursorPositionVisible();
  PlaceCaretAfter(snippetIndex, begin, int(indent.size()));
}

void TRodiziziCompletionProposalPopupWindow::PlaceCaretAfter(int ASnippetIndex, const TRodiziziTextPosition& ABegin,
                                                             int AIndentLength)
{
  TRodiziziTextPosition caret = FEditor->SelectionEndPosition();
  // After a keyword the caret goes behind it and the selection is dropped.
  if (ASnippetIndex < 0)
  {
    FEditor->SetTextPositionAndSelection(caret, caret, caret);
    return;
  }
  // The proposal cannot be null here, as NewText gives an index only when it found the snippets.
  const TRodiziziCompletionProposalSnippetItem* snippet = FCompletionProposal->Snippets()->Items(ASnippetIndex);
  const TRodiziziCompletionProposalSnippetItemPosition& position = *snippet->Position();
  const TRodiziziCompletionProposalSnippetItemSelection& selection = *snippet->Selection();
  const auto target = [&](int AColumn, int ARow) {
    return TCustomRodizizi::SnippetTarget(ABegin, AIndentLength, AColumn, ARow);
  };
  const TRodiziziTextPosition from = target(selection.FromColumn(), selection.FromRow());
  const TRodiziziTextPosition to = target(selection.ToColumn(), selection.ToRow());
  // The snippet's own caret position goes before the end of its selection; with neither, the caret
  // stays behind the inserted text. An active selection is set in both cases.
  if (position.Active())
    caret = target(position.Column(), position.Row());
  else if (selection.Active())
    caret = to;
  if (selection.Active())
    FEditor->SetTextPositionAndSelection(caret, from, to);
  else
    FEditor->SetTextPositionAndSelection(caret, caret, caret);
}
