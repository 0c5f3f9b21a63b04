#pragma once

#include "common/Reredure.Options.Container.h"

#include <QChar>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QFontComboBox;
class QKeySequenceEdit;
class QLineEdit;
class QSpinBox;
class TMyColorComboBox;
class TTrackEdit;

// The rows of an option page's table: each ties a control to a property of the options
// object, loaded into the control and stored back from it in the order the rows were
// added.
class TOptionsBindings
{
public:
  template <typename T>
  using TGetter = T (TOptionsContainer::*)() const;
  template <typename T>
  using TSetter = void (TOptionsContainer::*)(const T&);

  // Checked is true.
  void Check(QAbstractButton* AControl, TGetter<bool> AGet, TSetter<bool> ASet);
  // The 0-based entry of a fixed list. An index outside the list selects nothing, and a
  // list with nothing selected keeps the stored value.
  void ListIndex(QComboBox* AControl, TGetter<int> AGet, TSetter<int> ASet);
  // The spin box's text as a whole number; an emptied text stores AEmptyValue, one
  // that is no number ANoNumberValue (AEmptyValue when not given).
  template <typename T>
  void Spin(QSpinBox* AControl, TGetter<T> AGet, TSetter<T> ASet, int AEmptyValue,
            std::optional<int> ANoNumberValue = std::nullopt);
  // The spin box's integer value.
  template <typename T>
  void SpinValue(QSpinBox* AControl, TGetter<T> AGet, TSetter<T> ASet);
  void Track(TTrackEdit* AControl, TGetter<int> AGet, TSetter<int> ASet);
  void Text(QLineEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // The text without blanks and control characters at both ends.
  void TrimmedText(QLineEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // The text of a fixed list's entry: loading selects the entry equal to the stored
  // text (none when no entry is), storing writes the selected entry's text.
  void ListText(QComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // Two radio buttons for one Boolean: ATrue is checked for true, AFalse for false.
  void RadioPair(QAbstractButton* ATrue, QAbstractButton* AFalse, TGetter<bool> AGet, TSetter<bool> ASet);
  // Radio buttons for the 0-based index of the checked one.
  void RadioIndex(const std::vector<QAbstractButton*>& AButtons, TGetter<int> AGet, TSetter<int> ASet);
  // The combo box's text, typed or chosen.
  void ComboText(QComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // One character; an empty edit stores ADefault.
  void Char(QLineEdit* AControl, TGetter<QChar> AGet, TSetter<QChar> ASet, QChar ADefault);
  // "clBlack", "clNone" or "$" and hexadecimal digits.
  void ColorText(TMyColorComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // The name as stored, also for a font that is not installed.
  void FontName(QFontComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet);
  // The shortcut's text ("Ctrl+Space"); no key stores "None".
  void ShortCutText(QKeySequenceEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet);

  void Load(const TOptionsContainer& AOptions) const;
  void Store(TOptionsContainer& AOptions) const;

private:
  struct TRow
  {
    std::function<void(const TOptionsContainer&)> Load;
    std::function<void(TOptionsContainer&)> Store;
  };
  std::vector<TRow> FRows;
};

class TSQLFormatterOptionsContainer;

// The rows of the SQL formatter's pages, on the formatter's own options object.
class TSQLFormatterBindings
{
public:
  using O = TSQLFormatterOptionsContainer;

  void Check(QAbstractButton* AControl, bool (O::*AGet)() const noexcept, void (O::*ASet)(bool) noexcept);
  // The 0-based entry of a fixed list; -1 when nothing is selected.
  void ListIndex(QComboBox* AControl, qint32 (O::*AGet)() const noexcept, void (O::*ASet)(qint32) noexcept);
  // The spin box's text as a whole number, ADefault when it is no number.
  void Spin(QSpinBox* AControl, qint32 (O::*AGet)() const noexcept, void (O::*ASet)(qint32) noexcept, int ADefault);

  void Load(const O& AOptions) const;
  void Store(O& AOptions) const;

private:
  struct TRow
  {
    std::function<void(const O&)> Load;
    std::function<void(O&)> Store;
  };
  std::vector<TRow> FRows;
};

// The spin box's text as a whole number, AEmptyValue when it is empty or no number.
int SpinEditValue(const QSpinBox& AControl, int AEmptyValue);
