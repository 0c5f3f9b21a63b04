/*
 * Connects controls to options through rows, each a pair of functions: one copies an option into
 * its control, the other copies the control back. The binding methods add rows while a page is
 * being built; Load and Store later run them in the order they were added. The rows hold plain
 * pointers, so the controls must live as long as the bindings are used. The second class does the
 * same for the SQL formatter's own options object, and both share the helpers that tell an emptied
 * number box from one holding a number.
 */
#include "app/options/Reredure.Frame.Options.Bindings.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/ShortCut.h"
#include "platform/ShortCutQt.h"
#include "platform/TrackEdit.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "platform/Trim.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSpinBox>

// The lambdas copy the control pointer and the two member pointers, so nothing refers to the
// arguments after the call returns. The other binding methods work in the same way.
void TOptionsBindings::Check(QAbstractButton* AControl, TGetter<bool> AGet, TSetter<bool> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setChecked((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->isChecked()); }});
}

void TOptionsBindings::ListIndex(QComboBox* AControl, TGetter<int> AGet, TSetter<int> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const int index = (O.*AGet)();
                     // An index outside the list selects nothing. With two entries, a stored 5
                     // gives -1 here.
                     AControl->setCurrentIndex(index >= 0 && index < AControl->count() ? index : -1);
                   },
                   [=](TOptionsContainer& O) {
                     // With nothing selected the option is left alone, so a stored index the list
                     // does not know survives a load and a store.
                     if (AControl->currentIndex() >= 0)
                       (O.*ASet)(AControl->currentIndex());
                   }});
}

int SpinEditValue(const QSpinBox& AControl, int AEmptyValue)
{
  bool ok = false;
  // cleanText leaves out the box's prefix and suffix, so a number shown with a unit can still be
  // read.
  const int value = AControl.cleanText().trimmed().toInt(&ok);
  return ok ? value : AEmptyValue;
}

namespace {

const char EmptiedProperty[] = "OptionsEmptied";

// The box corrects an emptied text to a number once the typing ends; that the user
// emptied it is remembered until the next load.
void WatchEmptied(QSpinBox* AControl)
{
  // textEdited is sent for the user's typing and not for text set by code, so the box's own
  // correction leaves the mark in place. Typing a digit afterwards clears it.
  if (auto* edit = AControl->findChild<QLineEdit*>())
    QObject::connect(edit, &QLineEdit::textEdited, AControl,
                     [AControl](const QString& AText) { AControl->setProperty(EmptiedProperty, AText.trimmed().isEmpty()); });
}

void LoadSpin(QSpinBox* AControl, int AValue)
{
  AControl->setValue(AValue);
  // Loading starts afresh: an emptying from before the load no longer counts.
  AControl->setProperty(EmptiedProperty, false);
}

// Tells two cases apart: a box the user emptied gives AEmptyValue, while text that is not a number
// gives ANoNumberValue. The mark is checked first, because by now the box may have put a number in
// place of the empty text.
int StoredSpinValue(const QSpinBox* AControl, int AEmptyValue, int ANoNumberValue)
{
  return AControl->property(EmptiedProperty).toBool() ? AEmptyValue : SpinEditValue(*AControl, ANoNumberValue);
}

} // namespace

template <typename T>
void TOptionsBindings::Spin(QSpinBox* AControl, TGetter<T> AGet, TSetter<T> ASet, int AEmptyValue,
                            std::optional<int> ANoNumberValue)
{
  WatchEmptied(AControl);
  // Without a separate value both cases store the same. With AEmptyValue 0 and ANoNumberValue 10,
  // an emptied box stores 0 and a lone "-" stores 10.
  const int noNumber = ANoNumberValue.value_or(AEmptyValue);
  FRows.push_back({[=](const TOptionsContainer& O) { LoadSpin(AControl, int((O.*AGet)())); },
                   [=](TOptionsContainer& O) { (O.*ASet)(T(StoredSpinValue(AControl, AEmptyValue, noNumber))); }});
}
// The template's body is in this source file, so each type that pages use needs an instantiation
// here; another type would fail to link.
template void TOptionsBindings::Spin<int>(QSpinBox*, TGetter<int>, TSetter<int>, int, std::optional<int>);
template void TOptionsBindings::Spin<quint32>(QSpinBox*, TGetter<quint32>, TSetter<quint32>, int, std::optional<int>);

template <typename T>
void TOptionsBindings::SpinValue(QSpinBox* AControl, TGetter<T> AGet, TSetter<T> ASet)
{
  // Takes the number the box itself holds, without watching for emptied text, so there is no
  // special value for an empty box.
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setValue(int((O.*AGet)())); },
                   [=](TOptionsContainer& O) { (O.*ASet)(T(AControl->value())); }});
}
template void TOptionsBindings::SpinValue<int>(QSpinBox*, TGetter<int>, TSetter<int>);
template void TOptionsBindings::SpinValue<quint32>(QSpinBox*, TGetter<quint32>, TSetter<quint32>);

void TOptionsBindings::Track(TTrackEdit* AControl, TGetter<int> AGet, TSetter<int> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->SetValue((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->Value()); }});
}

void TOptionsBindings::Text(QLineEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setText((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->text()); }});
}

void TOptionsBindings::TrimmedText(QLineEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  // The text is trimmed on storing and not on loading, so blanks typed at either end stay visible
  // until the page is loaded again.
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setText((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(Trim(AControl->text())); }});
}

void TOptionsBindings::ListText(QComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     // The match respects case, so entries that differ in case alone, such as
                     // format letters, are not confused.
                     AControl->setCurrentIndex(AControl->findText((O.*AGet)(), Qt::MatchExactly | Qt::MatchCaseSensitive));
                   },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->currentText()); }});
}

void TOptionsBindings::RadioPair(QAbstractButton* ATrue, QAbstractButton* AFalse, TGetter<bool> AGet, TSetter<bool> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const bool value = (O.*AGet)();
                     // Qt will not uncheck the checked button of an exclusive group. For true, the
                     // first call may therefore do nothing, and checking ATrue then clears AFalse;
                     // for false, the first call already clears ATrue.
                     AFalse->setChecked(!value);
                     ATrue->setChecked(value);
                   },
                   [=](TOptionsContainer& O) { (O.*ASet)(ATrue->isChecked()); }});
}

void TOptionsBindings::RadioIndex(const std::vector<QAbstractButton*>& AButtons, TGetter<int> AGet, TSetter<int> ASet)
{
  // Each lambda holds its own copy of the button list, so the caller's vector may be a temporary.
  // An index outside the list leaves the buttons as they are.
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const int index = (O.*AGet)();
                     if (index >= 0 && index < int(AButtons.size()))
                       AButtons[index]->setChecked(true);
                   },
                   [=](TOptionsContainer& O) {
                     // The position of the checked button is the stored value; when none is
                     // checked the setter is not called and the option keeps its value.
                     for (int i = 0; i < int(AButtons.size()); ++i)
                       if (AButtons[i]->isChecked())
                         (O.*ASet)(i);
                   }});
}

void TOptionsBindings::ComboText(QComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  // In an editable box this shows a value even when the list lacks it, so such a value is stored
  // back unchanged.
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setCurrentText((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->currentText()); }});
}

void TOptionsBindings::Char(QLineEdit* AControl, TGetter<QChar> AGet, TSetter<QChar> ASet, QChar ADefault)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setText(QString((O.*AGet)())); },
                   [=](TOptionsContainer& O) {
                     // Exactly one character is accepted: ";" is stored as it is, while an empty
                     // box or ";;" stores ADefault.
                     const QString text = AControl->text();
                     (O.*ASet)(text.size() == 1 ? text.at(0) : ADefault);
                   }});
}

void TOptionsBindings::ColorText(TMyColorComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->SetColorText((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->ColorText()); }});
}

void TOptionsBindings::FontName(QFontComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const QString name = (O.*AGet)();
                     AControl->setCurrentFont(QFont(name));
                     // Must follow setCurrentFont, which may put another family in the box when
                     // the named font is not installed. Writing the name afterwards keeps it on
                     // display, and since the store reads that text, the option is not changed by
                     // opening the page.
                     AControl->setEditText(name);
                   },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->currentText()); }});
}

void TOptionsBindings::ShortCutText(QKeySequenceEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const TShortCut shortCut = TextToShortCut((O.*AGet)());
                     // A zero shortcut stands for none and clears the box.
                     AControl->setKeySequence(shortCut ? QKeySequence(ShortCutToQtKey(shortCut)) : QKeySequence());
                   },
                   [=](TOptionsContainer& O) {
                     const QKeySequence keys = AControl->keySequence();
                     // A key sequence can hold several key presses in a row, but a shortcut is a
                     // single one, so the first is kept. An empty box is stored as the word
                     // "None".
                     const TShortCut shortCut = keys.isEmpty() ? 0 : QtKeyToShortCut(keys[0]);
                     (O.*ASet)(shortCut ? ShortCutToText(shortCut) : QStringLiteral("None"));
                   }});
}

void TOptionsBindings::Load(const TOptionsContainer& AOptions) const
{
  // If two rows shared a control, the later one would decide what it shows.
  for (const TRow& row : FRows)
    row.Load(AOptions);
}

void TOptionsBindings::Store(TOptionsContainer& AOptions) const
{
  for (const TRow& row : FRows)
    row.Store(AOptions);
}

void TSQLFormatterBindings::Check(QAbstractButton* AControl, bool (O::*AGet)() const noexcept, void (O::*ASet)(bool) noexcept)
{
  FRows.push_back({[=](const O& AO) { AControl->setChecked((AO.*AGet)()); },
                   [=](O& AO) { (AO.*ASet)(AControl->isChecked()); }});
}

void TSQLFormatterBindings::ListIndex(QComboBox* AControl, qint32 (O::*AGet)() const noexcept, void (O::*ASet)(qint32) noexcept)
{
  FRows.push_back({[=](const O& AO) {
                     const int index = (AO.*AGet)();
                     AControl->setCurrentIndex(index >= 0 && index < AControl->count() ? index : -1);
                   },
                   [=](O& AO) { (AO.*ASet)(AControl->currentIndex()); }});
}

void TSQLFormatterBindings::Spin(QSpinBox* AControl, qint32 (O::*AGet)() const noexcept, void (O::*ASet)(qint32) noexcept,
                                 int ADefault)
{
  // Uses the same mark as the other class's number boxes, but with one fallback: an emptied box
  // and an unreadable text both store ADefault.
  WatchEmptied(AControl);
  FRows.push_back({[=](const O& AO) { LoadSpin(AControl, (AO.*AGet)()); },
                   [=](O& AO) { (AO.*ASet)(StoredSpinValue(AControl, ADefault, ADefault)); }});
}

void TSQLFormatterBindings::Load(const O& AOptions) const
{
  for (const TRow& row : FRows)
    row.Load(AOptions);
}

// Writes into the object passed in; the caller decides when that happens and what becomes of the
// formatter's options afterwards.
void TSQLFormatterBindings::Store(O& AOptions) const
{
  for (const TRow& row : FRows)
    row.Store(AOptions);
}
