#include "app/options/Reredure.Frame.Options.Bindings.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/ShortCut.h"
#include "platform/ShortCutQt.h"
#include "platform/TrackEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSpinBox>

void TOptionsBindings::Check(QAbstractButton* AControl, TGetter<bool> AGet, TSetter<bool> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setChecked((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->isChecked()); }});
}

void TOptionsBindings::ListIndex(QComboBox* AControl, TGetter<int> AGet, TSetter<int> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const int index = (O.*AGet)();
                     AControl->setCurrentIndex(index >= 0 && index < AControl->count() ? index : -1);
                   },
                   [=](TOptionsContainer& O) {
                     if (AControl->currentIndex() >= 0)
                       (O.*ASet)(AControl->currentIndex());
                   }});
}

int SpinEditValue(const QSpinBox& AControl, int AEmptyValue)
{
  bool ok = false;
  const int value = AControl.cleanText().trimmed().toInt(&ok);
  return ok ? value : AEmptyValue;
}

void TOptionsBindings::Spin(QSpinBox* AControl, TGetter<int> AGet, TSetter<int> ASet, int AEmptyValue)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setValue((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(SpinEditValue(*AControl, AEmptyValue)); }});
}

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

void TOptionsBindings::ComboText(QComboBox* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setCurrentText((O.*AGet)()); },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->currentText()); }});
}

void TOptionsBindings::Char(QLineEdit* AControl, TGetter<QChar> AGet, TSetter<QChar> ASet, QChar ADefault)
{
  FRows.push_back({[=](const TOptionsContainer& O) { AControl->setText(QString((O.*AGet)())); },
                   [=](TOptionsContainer& O) {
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
                     AControl->setEditText(name);
                   },
                   [=](TOptionsContainer& O) { (O.*ASet)(AControl->currentText()); }});
}

void TOptionsBindings::ShortCutText(QKeySequenceEdit* AControl, TGetter<QString> AGet, TSetter<QString> ASet)
{
  FRows.push_back({[=](const TOptionsContainer& O) {
                     const TShortCut shortCut = TextToShortCut((O.*AGet)());
                     AControl->setKeySequence(shortCut ? QKeySequence(ShortCutToQtKey(shortCut)) : QKeySequence());
                   },
                   [=](TOptionsContainer& O) {
                     const QKeySequence keys = AControl->keySequence();
                     const TShortCut shortCut = keys.isEmpty() ? 0 : QtKeyToShortCut(keys[0]);
                     (O.*ASet)(shortCut ? ShortCutToText(shortCut) : QStringLiteral("None"));
                   }});
}

void TOptionsBindings::Load(const TOptionsContainer& AOptions) const
{
  for (const TRow& row : FRows)
    row.Load(AOptions);
}

void TOptionsBindings::Store(TOptionsContainer& AOptions) const
{
  for (const TRow& row : FRows)
    row.Store(AOptions);
}
