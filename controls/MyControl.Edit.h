#pragma once

#include "controls/MyControl.DataLink.h"
#include "platform/BoundLabel.h"
#include "platform/Color.h"

#include <QLineEdit>
#include <functional>

// The forms' single-line edit, with a caption bound above it. With OnlyNumbers it takes
// digits only, and the characters its options allow: "." with NumbersWithDots, one ","
// with NumbersWithSpots, one "-" with NumbersAllowMinus and one "+" with NumbersAllowPlus.
// Typed characters that are not allowed are dropped (copy, backspace, paste and cut
// still work); a text pasted, dropped, inserted or set through SetText is taken whole
// when each of its characters is allowed, else not at all. A "-" that stands after the
// first position is removed when the focus leaves.
class TMyEdit : public QLineEdit
{
public:
  explicit TMyEdit(QWidget* AParent = nullptr);

  bool OnlyNumbers() const noexcept { return FOnlyNumbers; }
  void SetOnlyNumbers(bool AValue) { FOnlyNumbers = AValue; }
  bool NumbersWithDots() const noexcept { return FNumbersWithDots; }
  void SetNumbersWithDots(bool AValue) { FNumbersWithDots = AValue; }
  bool NumbersWithSpots() const noexcept { return FNumbersWithSpots; }
  void SetNumbersWithSpots(bool AValue) { FNumbersWithSpots = AValue; }
  bool NumbersAllowMinus() const noexcept { return FNumbersAllowMinus; }
  void SetNumbersAllowMinus(bool AValue) { FNumbersAllowMinus = AValue; }
  bool NumbersAllowPlus() const noexcept { return FNumbersAllowPlus; }
  void SetNumbersAllowPlus(bool AValue) { FNumbersAllowPlus = AValue; }

  // Kept with the forms; the edit itself does nothing with them.
  bool EnterToTab() const noexcept { return FEnterToTab; }
  void SetEnterToTab(bool AValue) { FEnterToTab = AValue; }
  TColor ErrorColor() const noexcept { return FErrorColor; }
  void SetErrorColor(TColor AValue) { FErrorColor = AValue; }
  std::function<void(TMyEdit& ASender, bool& AError)> OnValidate;

  // The text as the program sets it, under the rules above.
  void SetText(const QString& AValue);
  // Writable and reached by Tab, or read-only and skipped by Tab.
  void SetEditable(bool AValue);
  // True when the text is empty but for blanks and control characters; the edit then
  // takes the focus when it can.
  bool IsEmpty();
  // The text as an integer; 0 when it is none (or does not fit in 32 bits).
  int ValueInt() const;
  void SetValueInt(int AValue);
  // Whether each character of the text may go into the current text.
  bool IsTextAllowed(const QString& AText) const;

  TBoundLabel& BoundLabel() noexcept { return *FBoundLabel; }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  // Sets the text without the rules, as loading it from elsewhere does.
  void SetTextUnchecked(const QString& AValue);

private:
  class TInputGuard;
  friend class TInputGuard;

  bool IsCharAllowed(QChar AChar, const QString& ACurrent) const;
  bool IsTextAllowed(const QString& AText, const QString& ACurrent) const;
  void RememberState();

  bool FOnlyNumbers = false;
  bool FNumbersWithDots = false;
  bool FNumbersWithSpots = false;
  bool FNumbersAllowMinus = false;
  bool FNumbersAllowPlus = false;
  bool FEnterToTab = false;
  TColor FErrorColor = 0x00E1E1FF;
  TBoundLabel* FBoundLabel = nullptr;
  // The text and selection before the change being checked.
  QString FPreviousText;
  int FPreviousStart = 0;
  int FPreviousLength = 0;
  bool FUnchecked = false;
};

// An edit bound to a field of a data source (see TMyControlDataLink).
class TMyDBEdit : public TMyDataControl<TMyDBEdit, TMyEdit>
{
public:
  explicit TMyDBEdit(QWidget* AParent = nullptr);

private:
  friend class TMyDataControl<TMyDBEdit, TMyEdit>;
  QString DataText() const { return text(); }
  void SetDataText(const QString& AText) { SetText(AText); }
};
