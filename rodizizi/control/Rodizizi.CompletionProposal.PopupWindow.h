#pragma once

#include "platform/ShortCut.h"
#include "rodizizi/control/Rodizizi.PopupWindow.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QScrollBar;
class TCustomRodizizi;
class TRodiziziCompletionProposal;
class TRodiziziLines;

// The completion list below the editor's caret. While it exists it hooks the editor's
// key-down and key-press chains, so it sees every key first: it filters on the typed
// text, moves its selection, and inserts the chosen keyword or snippet.
class TRodiziziCompletionProposalPopupWindow : public TRodiziziPopupWindow
{
public:
  using TRodiziziValidateEvent = std::function<void(TRodiziziCompletionProposalPopupWindow* ASender, QChar AEndToken)>;
  using TKeyPressEvent = std::function<void(TRodiziziCompletionProposalPopupWindow* ASender, QChar AKey)>;

  // Hooks the key chains when the owner is an editor.
  explicit TRodiziziCompletionProposalPopupWindow(QWidget* AOwner);
  ~TRodiziziCompletionProposalPopupWindow() override;

  // Unhooks, gives the editor the focus back and hides.
  void HidePopup() override;
  // Takes the proposal's options; the proposal stays the editor's.
  void Assign(TRodiziziCompletionProposal* ASource);
  // Sorts, sizes and shows the list at the screen point below the caret, unless no row
  // matches ACurrentString.
  void Execute(const QString& ACurrentString, const QPoint& APoint, const TCompletionProposalOptions& AOptions);
  // The word characters just before the caret.
  QString GetCurrentInput() const;
  void MouseWheel(TShiftState AShift, int AWheelDelta);
  void MoveSelectedLine(int ADelta);
  // Puts the selected row into the editor in place of the word at the caret.
  void DoValidate(QChar AEndToken);

  bool CodeInsight() const noexcept { return FCodeInsight; }
  void SetCodeInsight(bool AValue) noexcept { FCodeInsight = AValue; }
  const QString& CurrentString() const noexcept { return FCurrentString; }
  void SetCurrentString(const QString& AValue);
  int ItemHeight() const noexcept { return FItemHeight; }
  TRodiziziCompletionProposalItems& Items() noexcept { return FItems; }
  TRodiziziLines* Lines() const noexcept { return FLines; }
  void SetLines(TRodiziziLines* AValue) noexcept { FLines = AValue; }
  int SelectedLine() const noexcept { return FSelectedLine; }
  void SetSelectedLine(int AValue);
  bool ShowDescription() const noexcept { return FShowDescription; }
  void SetShowDescription(bool AValue) noexcept { FShowDescription = AValue; }
  int TopLine() const noexcept { return FTopLine; }
  void SetTopLine(int AValue);
  // The rows shown, in display order, as indexes into Items.
  const std::vector<int>& ItemIndexArray() const noexcept { return FItemIndexArray; }
  QScrollBar* ScrollBar() const noexcept { return FScrollBar; }

  TRodiziziValidateEvent OnValidate;
  TKeyPressEvent OnKeyPress;

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

private:
  void EditorKeyDown(QObject* ASender, quint16& AKey, TShiftState AShift);
  void EditorKeyPress(QObject* ASender, QChar& AKey);
  void Unhook();
  void DoDoubleClick();
  // Backspace and Left: shorten the filter, or close when nothing is typed.
  void StepBack(TRodiziziCommand ACommand);
  void StepRight();
  void RunCommand(TRodiziziCommand ACommand);
  void SortItems(const TCompletionProposalOptions& AOptions);
  void PlaceAndSize(const QString& ACurrentString, const QPoint& APoint, QPoint& APosition);
  void UpdateScrollBar();
  bool IsWordChar(QChar AChar) const;
  int RowCount() const noexcept { return int(FItemIndexArray.size()); }
  int VisibleLines() const;
  // The text the selected row puts in: a keyword, or a snippet indented to the line.
  QString NewText(const TRodiziziTextPosition& ABegin, int& ASnippetIndex, QString& AIndent) const;
  int TypedBeginning(const QString& ALine, int ACaretChar, int AWordStart) const;
  void PlaceCaretAfter(int ASnippetIndex, const TRodiziziTextPosition& ABegin, int AIndentLength);

  TCustomRodizizi* FEditor = nullptr;
  bool FCaseSensitive = false;
  bool FCodeInsight = false;
  TRodiziziCompletionProposal* FCompletionProposal = nullptr;
  QString FCurrentString;
  bool FFiltered = false;
  QFont FFont;
  bool FHooked = false;
  int FItemDescriptionWidth = 0;
  int FItemHeight = 0;
  std::vector<int> FItemIndexArray;
  TRodiziziCompletionProposalItems FItems;
  // The keywords in upper case, made once per Execute for the filter and the underline.
  std::vector<QString> FUpperKeywords;
  int FItemWidth = 0;
  TRodiziziLines* FLines = nullptr;
  int FMargin = 2;
  QScrollBar* FScrollBar = nullptr;
  int FSelectedLine = 0;
  bool FShowDescription = false;
  int FTopLine = 0;
};
