/*
 * Connects a find box and its option buttons to the search of an editor. Typing restarts a
 * one-shot timer, and either its timeout or Enter brings the text to ApplySearchText, which hands
 * it to the search, has the results read again and updates the count. The find actions refresh the
 * results, ask the search for an index and leave the selecting to SelectSearchItem. The option
 * actions set their option on the search first and then search again.
 */
#include "controls/MyControl.SourceSearchBar.h"

#include "common/Reredure.Options.Container.h"
#include "platform/Action.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

QToolButton* NewToolButton(QWidget* AParent, TAction* AAction, int AWidth, const QString& ASkinSection)
{
  auto* button = new QToolButton(AParent);
  button->setDefaultAction(AAction);
  button->setAutoRaise(true);
  button->setFixedWidth(AWidth);
  // Without focus of its own, a clicked button leaves the keyboard with the find box or the
  // editor.
  button->setFocusPolicy(Qt::NoFocus);
  SetSkinSection(*button, ASkinSection);
  return button;
}

// The thin handle right of the find box that sizes it: at least 100 wide, and at most
// as much wider as the free room before the result label.
class TSearchBoxSplitter : public QWidget
{
public:
  // Keeps references to the box and the spacer, so both must live as long as the handle is used.
  TSearchBoxSplitter(QLineEdit& ABox, const QSpacerItem& AFreeRoom, QWidget* AParent)
    : QWidget(AParent), FBox(ABox), FFreeRoom(AFreeRoom)
  {
    setFixedWidth(4);
    setCursor(Qt::SplitHCursor);
  }

protected:
  void mousePressEvent(QMouseEvent* AEvent) override
  {
    // Screen coordinates are needed because the handle itself moves as the box changes width,
    // which would shift local ones during the drag.
    FStartX = AEvent->globalPosition().toPoint().x();
    FStartWidth = FBox.width();
    // The limit is fixed at the press: a box of 200 with 150 of free room may grow to 350. The max
    // keeps the limit from falling below the minimum, as clamp requires.
    FMaxWidth = std::max(MinBoxWidth, FStartWidth + FFreeRoom.geometry().width());
  }
  void mouseMoveEvent(QMouseEvent* AEvent) override
  {
    // Starting at 120, a pull of 50 to the left would give 70 and stops at 100.
    if (AEvent->buttons() & Qt::LeftButton)
      FBox.setFixedWidth(std::clamp(FStartWidth + AEvent->globalPosition().toPoint().x() - FStartX, MinBoxWidth, FMaxWidth));
  }

private:
  static constexpr int MinBoxWidth = 100;
  QLineEdit& FBox;
  const QSpacerItem& FFreeRoom;
  int FStartX = 0;
  int FStartWidth = 0;
  int FMaxWidth = 0;
};

} // namespace

TSourceSearchBar::TSourceSearchBar(TCustomRodizizi& AEditor, TSourceSearchArrowKeys AArrowKeys,
                                   const TCustomImageList& AImages, QWidget* AParent)
  : TMyPanel(AParent)
  , FEditor(AEditor)
  , FArrowKeys(AArrowKeys)
{
  setFixedHeight(21);
  setVisible(false);
  // The actions must exist before CreateControls, which hands them to the buttons.
  CreateActions(AImages);
  CreateControls();
  FSearchOnTypingTimer = new QTimer(this);
  FSearchOnTypingTimer->setSingleShot(true);
  connect(FSearchOnTypingTimer, &QTimer::timeout, this, [this] { OnSearchOnTypingTimer(); });
  // The stored options go to both the buttons and the search, so that the two agree from the
  // start.
  const TOptionsContainer& options = *OptionsContainer();
  ActionSearchMatchCase->setChecked(options.SearchCaseSensitive());
  ActionSearchWholeWords->setChecked(options.SearchWholeWordsOnly());
  FEditor.Search()->SetOption(soCaseSensitive, options.SearchCaseSensitive());
  FEditor.Search()->SetOption(soWholeWordsOnly, options.SearchWholeWordsOnly());
}

void TSourceSearchBar::CreateActions(const TCustomImageList& AImages)
{
  // Fills the member passed by reference, so each call both creates the action and stores it under
  // its name. An AImage of -1 means no icon, and the handler is a member function run on this bar.
  const auto add = [this, &AImages](TAction*& AAction, const QString& ACaption, const QString& AHint, int AImage,
                                    QKeySequence AShortCut, void (TSourceSearchBar::*AHandler)()) {
    AAction = new TAction(this);
    AAction->setText(ACaption);
    AAction->SetHint(AHint);
    if (AImage >= 0)
      AAction->setIcon(AImages.Icon(AImage));
    AAction->setShortcut(AShortCut);
    AAction->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    FActions.push_back(AAction);
  };
  add(ActionSearchFindPrevious, QString(), QStringLiteral("Find the previous matching text"), 17,
      QKeySequence(Qt::SHIFT | Qt::Key_F3), &TSourceSearchBar::ActionSearchFindPreviousExecute);
  add(ActionSearchFindNext, QString(), QStringLiteral("Find the next matching text"), 18, QKeySequence(Qt::Key_F3),
      &TSourceSearchBar::ActionSearchFindNextExecute);
  add(ActionSearchClose, QString(), QStringLiteral("Close"), 37, QKeySequence(), &TSourceSearchBar::ActionSearchCloseExecute);
  add(ActionSearchMatchCase, QStringLiteral("Match case"), QString(), -1, QKeySequence(),
      &TSourceSearchBar::ActionSearchMatchCaseExecute);
  add(ActionSearchWholeWords, QStringLiteral("Whole words"), QString(), -1, QKeySequence(),
      &TSourceSearchBar::ActionSearchWholeWordsExecute);
  add(ActionSearchInSelection, QStringLiteral("In selection"), QString(), -1, QKeySequence(),
      &TSourceSearchBar::ActionSearchInSelectionExecute);
  // The handlers read isChecked to learn the new setting, which works only if a click flips the
  // action.
  for (TAction* action : {ActionSearchMatchCase, ActionSearchWholeWords, ActionSearchInSelection})
    action->setCheckable(true);
}

void TSourceSearchBar::CreateControls()
{
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(2, 1, 2, 0);
  bar->setSpacing(0);
  EditSourceSearchText = new QLineEdit(this);
  EditSourceSearchText->setFixedWidth(200);
  // Lets eventFilter see the box's keys before QLineEdit acts on them.
  EditSourceSearchText->installEventFilter(this);
  connect(EditSourceSearchText, &QLineEdit::textChanged, this, [this] { EditSourceSearchTextChange(); });
  bar->addWidget(EditSourceSearchText);
  // Created this early because the splitter measures it, but added further down, so that the free
  // room lies between the option buttons and the result label.
  auto* freeRoom = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  SplitterSourceSearch = new TSearchBoxSplitter(*EditSourceSearchText, *freeRoom, this);
  bar->addWidget(SplitterSourceSearch);
  SpeedButtonSourceSearchPrevious = NewToolButton(this, ActionSearchFindPrevious, 21, QStringLiteral("TOOLBUTTON"));
  SpeedButtonSourceSearchNext = NewToolButton(this, ActionSearchFindNext, 21, QStringLiteral("TOOLBUTTON"));
  bar->addWidget(SpeedButtonSourceSearchPrevious);
  bar->addWidget(SpeedButtonSourceSearchNext);
  bar->addSpacing(8);
  SpeedButtonSourceSearchMatchCase = NewToolButton(this, ActionSearchMatchCase, 80, QStringLiteral("ACCESS_BUTTON"));
  SpeedButtonSourceSearchWholeWords = NewToolButton(this, ActionSearchWholeWords, 80, QStringLiteral("ACCESS_BUTTON"));
  SpeedButtonSourceSearchInSelection = NewToolButton(this, ActionSearchInSelection, 80, QStringLiteral("ACCESS_BUTTON"));
  for (QToolButton* button : {SpeedButtonSourceSearchMatchCase, SpeedButtonSourceSearchWholeWords, SpeedButtonSourceSearchInSelection})
  {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
  }
  bar->addSpacerItem(freeRoom);
  LabelSourceSearchResult = new QLabel(this);
  LabelSourceSearchResult->setContentsMargins(0, 0, 6, 0);
  bar->addWidget(LabelSourceSearchResult);
  SpeedButtonSourceSearchClose = NewToolButton(this, ActionSearchClose, 20, QString());
  bar->addWidget(SpeedButtonSourceSearchClose);
}

void TSourceSearchBar::Show()
{
  setVisible(true);
  FEditor.Search()->SetVisible(true);
  if (EditSourceSearchText->isEnabled())
    EditSourceSearchText->setFocus();
}

void TSourceSearchBar::ClearEditorSelection()
{
  // A selection that begins and ends at the caret is empty, so the caret stays where it is.
  const TRodiziziTextPosition caret = FEditor.TextPosition();
  FEditor.SetTextPositionAndSelection(caret, caret, caret);
}

void TSourceSearchBar::EditSourceSearchTextChange()
{
  // With search on typing off, the new text waits for Enter.
  if (!OptionsContainer()->SearchSearchOnTyping())
    return;
  // Each change starts the delay anew: with 300 ms and changes at 0, 200 and 400 ms, the search
  // runs once, at 700. The interval is read each time, so a changed option counts from the next
  // keystroke.
  FSearchOnTypingTimer->stop();
  FSearchOnTypingTimer->setInterval(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()));
  FSearchOnTypingTimer->start();
}

void TSourceSearchBar::OnSearchOnTypingTimer()
{
  FSearchOnTypingTimer->stop();
  DoSearchOnTyping();
}

void TSourceSearchBar::DoSearchOnTyping()
{
  // An emptied box is applied even when the editor's search lacks soSearchOnTyping, so that the
  // old search text does not linger.
  if (FEditor.Search()->Options().Contains(soSearchOnTyping) || EditSourceSearchText->text().isEmpty())
    ApplySearchText();
}

// Returns whether the text differed from the one the search already had. Only then is the search
// run again; the label is brought up to date in both cases.
bool TSourceSearchBar::ApplySearchText()
{
  const QString text = EditSourceSearchText->text();
  if (text.isEmpty())
    ClearEditorSelection();
  TRodiziziSearch& search = *FEditor.Search();
  const bool changed = text != search.SearchText();
  if (changed)
  {
    // A new text sends the caret to the beginning first; emptying the box leaves it in place.
    if (!text.isEmpty())
      FEditor.MoveCaretToBeginning();
    search.SetSearchText(text);
    SearchAgain();
  }
  UpdateSearchResultLabel();
  return changed;
}

// The search's results are read afresh from the text.
void TSourceSearchBar::SearchAgain()
{
  FEditor.SearchAll();
  FEditor.update();
}

void TSourceSearchBar::UpdateSearchResultLabel()
{
  // A text of blanks alone shows no count, though ApplySearchText still hands it to the search.
  if (EditSourceSearchText->text().trimmed().isEmpty())
    LabelSourceSearchResult->clear();
  else
  {
    const qsizetype count = FEditor.Search()->Items().size();
    // Both 0 and 1 take the singular form.
    LabelSourceSearchResult->setText((count < 2 ? QStringLiteral("%1 match found") : QStringLiteral("%1 matches found")).arg(count));
  }
}

void TSourceSearchBar::SelectSearchItem(int AIndex)
{
  TRodiziziSearch& search = *FEditor.Search();
  // Covers an index that stands for no match as well as an empty result list; the beep is then the
  // only answer, and caret and selection stay.
  if (AIndex < 0 || AIndex >= search.Items().size())
  {
    QApplication::beep();
    return;
  }
  search.ItemIndex = AIndex;
  const TRodiziziSearchItem& item = search.Items().at(AIndex);
  // The caret goes to the end of the match and the match becomes the selection, which is where the
  // next find starts from.
  FEditor.SetTextPositionAndSelection(item.EndTextPosition, item.BeginTextPosition, item.EndTextPosition);
  FEditor.EnsureCursorPositionVisible(true);
}

void TSourceSearchBar::ActionSearchFindNextExecute()
{
  // The text may have been edited since the last search, so the match positions are renewed before
  // an index into them is asked for.
  FEditor.RefreshSearchResults();
  // Starting from the end of the selection moves the search past the match selected now; the
  // previous search starts from its beginning for the same reason.
  const TRodiziziTextPosition caret = FEditor.SelectionEndPosition();
  SelectSearchItem(FEditor.Search()->GetNextSearchItemIndex(caret));
}

void TSourceSearchBar::ActionSearchFindPreviousExecute()
{
  FEditor.RefreshSearchResults();
  const TRodiziziTextPosition caret = FEditor.SelectionBeginPosition();
  SelectSearchItem(FEditor.Search()->GetPreviousSearchItemIndex(caret));
}

void TSourceSearchBar::ActionSearchMatchCaseExecute()
{
  FEditor.Search()->SetOption(soCaseSensitive, ActionSearchMatchCase->isChecked());
  FEditor.Search()->Execute();
  SearchAgain();
  // Must follow SearchAgain, since the label counts the items found.
  UpdateSearchResultLabel();
}

void TSourceSearchBar::ActionSearchWholeWordsExecute()
{
  TRodiziziSearch& search = *FEditor.Search();
  // The option is set before the same text is handed over again and the results are read, so that
  // the count follows the new setting.
  search.SetOption(soWholeWordsOnly, ActionSearchWholeWords->isChecked());
  search.SetSearchText(search.SearchText());
  SearchAgain();
  UpdateSearchResultLabel();
}

void TSourceSearchBar::ActionSearchInSelectionExecute()
{
  FEditor.Search()->InSelection().SetActive(ActionSearchInSelection->isChecked());
  SearchAgain();
}

void TSourceSearchBar::ActionSearchCloseExecute()
{
  // The search's text is emptied before the box. Clearing the box can start the typing timer, and
  // ApplySearchText then finds the same empty text and does not search again.
  FEditor.Search()->SetSearchText(QString());
  FEditor.Search()->ClearItems();
  ClearEditorSelection();
  EditSourceSearchText->clear();
  LabelSourceSearchResult->clear();
  setVisible(false);
  FEditor.Search()->SetVisible(false);
  FEditor.update();
  FEditor.setFocus();
}

// Returns true for a key the bar has dealt with, which eventFilter then keeps from the find box.
bool TSourceSearchBar::EditSourceSearchTextKeyDown(int AKey)
{
  switch (AKey)
  {
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Three ways for the arrows: move the editor's caret, step through the matches, or only hand
      // the focus to the editor. In the first the focus moves too, so further arrow presses go
      // straight to the editor.
      if (FArrowKeys == sakMoveEditorCaret)
      {
        FEditor.setFocus();
        FEditor.CommandProcessor(AKey == Qt::Key_Up ? TKeyCommands::Up : TKeyCommands::Down, QChar(), nullptr);
      }
      else if (OptionsContainer()->SearchUseUpAndDownArrowKeysToFind())
        AKey == Qt::Key_Up ? ActionSearchFindPreviousExecute() : ActionSearchFindNextExecute();
      else
        FEditor.setFocus();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With search on typing the timer applies the text, so Enter is swallowed without effect.
      if (!OptionsContainer()->SearchSearchOnTyping())
      {
        FEditor.setFocus();
        ApplySearchText();
      }
      return true;
    case Qt::Key_Escape:
      // Unlike ActionSearchCloseExecute, this keeps the search text and the matches and only hides
      // the bar.
      setVisible(false);
      FEditor.setFocus();
      return true;
    default:
      return false;
  }
}

bool TSourceSearchBar::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == EditSourceSearchText && AEvent->type() == QEvent::KeyPress)
    if (EditSourceSearchTextKeyDown(static_cast<QKeyEvent*>(AEvent)->key()))
      return true;
  return TMyPanel::eventFilter(AWatched, AEvent);
}
