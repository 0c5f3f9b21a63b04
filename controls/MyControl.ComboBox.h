#pragma once

#include "controls/MyControl.DataLink.h"
#include "platform/BoundLabel.h"
#include "platform/Color.h"
#include "platform/Set.h"
#include "platform/ShortCut.h"

#include <QComboBox>
#include <QFontComboBox>
#include <functional>

class TMyComboBox;

using TMyComboBoxMouseWheelEvent =
  std::function<void(TMyComboBox& ASender, TShiftState AShift, int AWheelDelta, const QPoint& AMousePos)>;

// The forms' combo box, editable unless made otherwise, with a caption bound above it
// and sixteen items in its drop-down list. The wheel goes to OnMouseWheel and changes
// the selection only with UseMouseWheel. Every key goes to OnBeforeKeyDown first, as a
// virtual-key code; the handler stops the key by setting it to 0. With
// StripQuotesInPaste a pasted text loses one pair of double quotes around it.
class TMyComboBox : public QComboBox
{
public:
  // A box for a fixed list is made without an edit part: making one and dropping it
  // again costs a line edit, a completer and its list.
  explicit TMyComboBox(QWidget* AParent = nullptr, bool AEditable = true);

  bool UseMouseWheel() const noexcept { return FUseMouseWheel; }
  void SetUseMouseWheel(bool AValue) { FUseMouseWheel = AValue; }
  bool StripQuotesInPaste() const noexcept { return FStripQuotesInPaste; }
  void SetStripQuotesInPaste(bool AValue) { FStripQuotesInPaste = AValue; }

  TMyComboBoxMouseWheelEvent OnMouseWheel;
  std::function<void(TMyComboBox& ASender, quint16& AKey, TShiftState AShift)> OnBeforeKeyDown;

  // Selects all of the text of the edit part.
  void SelectAll();
  TBoundLabel& BoundLabel() noexcept { return *FBoundLabel; }
  void showPopup() override;

protected:
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Paste();
  // The edit part's own menu, whose Paste entry pastes as the keys do.
  void ShowEditMenu(const QPoint& AGlobalPos);

  bool FUseMouseWheel = false;
  bool FStripQuotesInPaste = false;
  TBoundLabel* FBoundLabel = nullptr;
};

// A combo box bound to a field of a data source (see TMyControlDataLink).
class TMyDBComboBox : public TMyDataControl<TMyDBComboBox, TMyComboBox>
{
public:
  explicit TMyDBComboBox(QWidget* AParent = nullptr, bool AEditable = true);

private:
  friend class TMyDataControl<TMyDBComboBox, TMyComboBox>;
  QString DataText() const { return currentText(); }
  // A box that takes no typing shows no item for a value it does not list.
  void SetDataText(const QString& AText)
  {
    if (isEditable())
      setCurrentText(AText);
    else
      setCurrentIndex(findText(AText, Qt::MatchFixedString));
  }
};

// The installed fonts, with a caption bound above the box.
class TMyFontComboBox : public QFontComboBox
{
public:
  explicit TMyFontComboBox(QWidget* AParent = nullptr);

  TBoundLabel& BoundLabel() noexcept { return *FBoundLabel; }

private:
  TBoundLabel* FBoundLabel = nullptr;
};

// Which colours a colour box offers.
enum TColorBoxStyle { cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbIncludeDefault, cbCustomColor };
using TColorBoxStyles = TSet<TColorBoxStyle>;

// The name a colour box shows for a colour: "Red", "Window Background" ...; "Custom..."
// for a colour it has no name for.
QString ColorBoxName(TColor AColor);

// A list of colours, each shown with a swatch and its name. A colour the list does not
// hold is shown as "Custom..." (first in the list with cbCustomColor, where choosing it
// asks for a colour).
class TMyColorComboBox : public QComboBox
{
public:
  // Made with its style, not filled once for the default and again for the style.
  explicit TMyColorComboBox(QWidget* AParent = nullptr,
                            const TColorBoxStyles& AStyle = {cbStandardColors, cbExtendedColors, cbSystemColors});

  TColorBoxStyles Style() const noexcept { return FStyle; }
  void SetStyle(const TColorBoxStyles& AValue);
  TColor Selected() const;
  void SetSelected(TColor AValue);
  // The selected colour as the settings files write it: a colour's identifier
  // ("clRed") or "$" and eight hexadecimal digits. Setting a text that is no colour
  // selects black; an empty text selects "None" when the box offers it.
  QString ColorText() const;
  void SetColorText(const QString& AValue);

  TBoundLabel& BoundLabel() noexcept { return *FBoundLabel; }
  void showPopup() override;

private:
  void Populate();
  void AddColor(TColor AColor, const QString& AName);
  // The first item, "Custom...", made when there is none yet.
  int CustomIndex();
  void Activated(int AIndex);

  TColorBoxStyles FStyle;
  int FLastIndex = -1;
  TBoundLabel* FBoundLabel = nullptr;
};
