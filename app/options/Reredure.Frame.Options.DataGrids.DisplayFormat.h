#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

#include <QDateTime>
#include <functional>

class QCheckBox;
class TMyComboBox;
class TMyEdit;

// "Display format" under "Data grids": the date and time formats of the grids, with an
// example, refused on OK when they hold a letter that is no format letter.
class TOptionsDataGridsDisplayFormatFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsDisplayFormatFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void InitControlsHook() override;
  void UpdateControlsHook() override;
  bool ValidateInput() override;
  // Shows the current date and time in the chosen formats.
  void ComboBoxDateFormatChange();

  QCheckBox* CheckBoxUseSystemFormatSettings;
  TMyComboBox* ComboBoxDateFormat;
  TMyComboBox* ComboBoxTimeFormat;
  TMyEdit* EditDateTime;
  // The moment the example shows; the current one.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
};

TOptionsDataGridsDisplayFormatFrame* OptionsDataGridsDisplayFormatFrame(QWidget* AOwner);

// The letters each format may hold; "t" stands for the locale's time formats.
inline constexpr char DateFormatLetters[] = "dmy";
inline constexpr char TimeFormatLetters[] = "ahmnpstz";
// The first letter of the text that is not one of ALetters (case counts; letters past
// the first 256 code points are never allowed); a null character when there is none.
QChar FirstInvalidFormatLetter(const QString& AText, const char* ALetters);
// The example: the date and time written in the two formats, the separators being the
// first character of each that is neither a letter nor a blank.
QString DisplayFormatExample(const QString& ADateFormat, const QString& ATimeFormat, const QDateTime& AValue);
// The lists of the two boxes and their hints.
QStringList DateFormatList();
QStringList TimeFormatList();
QString DateFormatHint();
QString TimeFormatHint();
