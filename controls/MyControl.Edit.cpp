/*
 * Filters what enters a single-line edit in two places, which both end in IsCharAllowed.
 * keyPressEvent drops a typed character before QLineEdit sees it, and the validator judges the
 * changed text, however it was put in. The validator is given only the new text, so RememberState
 * keeps the text and selection as they stood before the change. FUnchecked opens the validator
 * while SetTextUnchecked works. TMyDBEdit adds only the reports to its data link.
 */
#include "controls/MyControl.Edit.h"

#include "platform/Convert.h"
#include "platform/Trim.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace {

// The character a key gives as the platform's edits see it: Ctrl with a letter is a
// control character (Ctrl+C is 3), Backspace is 8; keys that move, delete, confirm or
// cancel give none (a null character).
QChar TypedChar(const QKeyEvent& AEvent)
{
  const int key = AEvent.key();
  if (key == Qt::Key_Backspace)
    return QChar(8);
  // Shift and the keypad flag are masked out, so keypad digits count as plain typing and
  // Ctrl+Shift+V still counts as Ctrl+V ('V' - 'A' + 1 = 22).
  const Qt::KeyboardModifiers modifiers = AEvent.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (modifiers == Qt::ControlModifier)
    return key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(key - Qt::Key_A + 1) : QChar();
  // Alt combinations and keys with no text or several characters give null, which keyPressEvent
  // hands on to QLineEdit.
  if (modifiers != Qt::NoModifier || AEvent.text().size() != 1)
    return QChar();
  const QChar c = AEvent.text().at(0);
  return c.unicode() < 32 || c.unicode() == 127 ? QChar() : c;
}

bool PassesAsControl(QChar AChar)
{
  // Ctrl+C, Backspace, Ctrl+V and Ctrl+X. Another Ctrl+letter, such as Ctrl+A (1), fails
  // IsCharAllowed and is swallowed while OnlyNumbers is on.
  const ushort code = AChar.unicode();
  return code == 3 || code == 8 || code == 22 || code == 24;
}

} // namespace

// Judges what goes into the edit at the caret (typed, pasted, dropped, inserted) by the
// numeric rules: the inserted part is what stands between the text before and after the
// former selection. Other changes (deleting, undoing) pass.
class TMyEdit::TInputGuard : public QValidator
{
public:
  explicit TInputGuard(TMyEdit& AEdit) : QValidator(&AEdit), FEdit(AEdit) {}

  State validate(QString& AInput, int&) const override
  {
    if (!FEdit.FOnlyNumbers || FEdit.FUnchecked)
      return Acceptable;
    // With "12,5" and the "2" selected, before is "1" and after is ",5"; a paste that gives
    // "134,5" has inserted "34".
    const QString& old = FEdit.FPreviousText;
    const QStringView before = QStringView(old).left(FEdit.FPreviousStart);
    const QStringView after = QStringView(old).mid(FEdit.FPreviousStart + FEdit.FPreviousLength);
    // The length test catches overlapping parts: Backspace in "11" with the caret in the middle
    // leaves "1", which both starts with before and ends with after though nothing was inserted.
    if (AInput.size() < before.size() + after.size() || !AInput.startsWith(before) || !AInput.endsWith(after))
      return Acceptable;
    const QString inserted = AInput.mid(before.size(), AInput.size() - before.size() - after.size());
    return FEdit.IsTextAllowed(inserted, old) ? Acceptable : Invalid;
  }

private:
  TMyEdit& FEdit;
};

TMyEdit::TMyEdit(QWidget* AParent) : QLineEdit(AParent), FBoundLabel(new TBoundLabel(*this))
{
  FBoundLabel->SetIndent(4);
  FBoundLabel->SetOffset(2);
  FBoundLabel->SetLayout(sclTopLeft);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setValidator(new TInputGuard(*this));
  // The caret and selection also move without a change of text, so all three signals must refresh
  // the remembered state.
  connect(this, &QLineEdit::textChanged, this, [this] { RememberState(); });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { RememberState(); });
  connect(this, &QLineEdit::selectionChanged, this, [this] { RememberState(); });
}

void TMyEdit::RememberState()
{
  FPreviousText = text();
  FPreviousStart = hasSelectedText() ? selectionStart() : cursorPosition();
  FPreviousLength = hasSelectedText() ? selectionLength() : 0;
}

bool TMyEdit::IsCharAllowed(QChar AChar, const QString& ACurrent) const
{
  switch (AChar.unicode())
  {
  case '.': return FNumbersWithDots;
  case ',': return FNumbersWithSpots && !ACurrent.contains(QLatin1Char(','));
  case '-': return FNumbersAllowMinus && !ACurrent.contains(QLatin1Char('-'));
  case '+': return FNumbersAllowPlus && !ACurrent.contains(QLatin1Char('+'));
  default: return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
  }
}

// An empty text passes, so SetText can clear the edit even with OnlyNumbers.
bool TMyEdit::IsTextAllowed(const QString& AText, const QString& ACurrent) const
{
  // The once-only characters are judged against the text as it is, not as it grows.
  return !FOnlyNumbers ||
         std::all_of(AText.begin(), AText.end(), [&](QChar c) { return IsCharAllowed(c, ACurrent); });
}

bool TMyEdit::IsTextAllowed(const QString& AText) const
{
  return IsTextAllowed(AText, text());
}

void TMyEdit::SetText(const QString& AValue)
{
  if (IsTextAllowed(AValue))
    SetTextUnchecked(AValue);
}

void TMyEdit::SetTextUnchecked(const QString& AValue)
{
  // The flag must be cleared again after setText, or later pastes and drops would go in unjudged.
  FUnchecked = true;
  setText(AValue);
  FUnchecked = false;
}

void TMyEdit::SetEditable(bool AValue)
{
  setReadOnly(!AValue);
  setFocusPolicy(AValue ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TMyEdit::IsEmpty()
{
  if (!Trim(text()).isEmpty())
    return false;
  if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus)
    setFocus(Qt::OtherFocusReason);
  return true;
}

int TMyEdit::ValueInt() const
{
  return StrToIntDef(text(), 0);
}

// The number goes through SetText's rules: with OnlyNumbers but without NumbersAllowMinus a
// negative value leaves the old text.
void TMyEdit::SetValueInt(int AValue)
{
  SetText(QString::number(AValue));
}

void TMyEdit::keyPressEvent(QKeyEvent* AEvent)
{
  const QChar typed = TypedChar(*AEvent);
  if (FOnlyNumbers && !typed.isNull() && !PassesAsControl(typed) && !IsCharAllowed(typed, text()))
  {
    // An accepted event does not travel on to the parent widget.
    AEvent->accept();
    return;
  }
  QLineEdit::keyPressEvent(AEvent);
}

void TMyEdit::focusOutEvent(QFocusEvent* AEvent)
{
  // "5-3" becomes "53", while a "-" at index 0 stays. This comes before the base call, which emits
  // editingFinished, so that its listeners read the corrected text.
  if (MovesFocus(*AEvent) && FOnlyNumbers && FNumbersAllowMinus)
    if (const qsizetype minus = text().indexOf(QLatin1Char('-')); minus > 0)
      SetTextUnchecked(text().remove(minus, 1));
  QLineEdit::focusOutEvent(AEvent);
}

// --- TMyDBEdit ------------------------------------------------------------------

TMyDBEdit::TMyDBEdit(QWidget* AParent) : TMyDataControl(AParent)
{
  // textChanged also fires when the program sets the text; textEdited fires only for the user's
  // edits.
  connect(this, &QLineEdit::textChanged, this, [this] { FLink.TextChanged(); });
  connect(this, &QLineEdit::textEdited, this, [this] { FLink.UserChanged(); });
}
