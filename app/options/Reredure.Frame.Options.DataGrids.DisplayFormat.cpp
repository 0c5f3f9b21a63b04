/*
 * Builds the options page for the date and time formats of the data grids, along with the free
 * functions behind its lists, hints, example and check. The constructor creates the controls and
 * ties them to the options; InitControlsHook fills the two lists, and LoadOptionsHook puts the
 * locale's formats into boxes left empty. Filling clears the boxes, text included, so it has to
 * come before the load. A change of text in either box rewrites the example through
 * DisplayFormatExample, and ValidateInput runs both texts through FirstInvalidFormatLetter before
 * they may be accepted.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.DisplayFormat.h"

#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/DateTimeFormat.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Makes one line per pair and joins them with CR LF, with none after the last. The pair "d"
// becomes "d", a blank, a tab and "= Day number without a leading zero".
QString HintText(std::initializer_list<std::pair<const char*, const char*>> ALines)
{
  QStringList lines;
  for (const auto& [specifier, explanation] : ALines)
  {
    const QString name = QLatin1String(specifier);
    // The lines of "n" and "z" have no blank before the tab.
    const bool bare = name == QLatin1String("n") || name == QLatin1String("z");
    lines.append(name + (bare ? QString() : QStringLiteral(" ")) + QLatin1Char('\t') + QStringLiteral("= ") +
                 QLatin1String(explanation));
  }
  return lines.join(QLatin1String("\r\n"));
}

// Replaces on a copy, because QString::replace changes the string it is called on; the hint
// functions themselves keep their CR LF.
QString ToolTipOf(const QString& AHint)
{
  return QString(AHint).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Focuses the box when it can take the focus: shown on a showing page and enabled.
void FocusIfPossible(QWidget& ABox)
{
  // The format boxes are disabled while the system settings are in use, yet ValidateInput checks
  // them even then, so a refused box may be one that cannot take the focus.
  if (ABox.isVisible() && ABox.isEnabled())
    ABox.setFocus(Qt::OtherFocusReason);
}

} // namespace

QChar FirstInvalidFormatLetter(const QString& AText, const char* ALetters)
{
  const QLatin1String letters(ALetters);
  // Only letters are tested: digits, blanks and separators pass, and an empty text gives the null
  // character. With "dmy" as the allowed letters, "dd.mm.yyyx" passes over the dots and returns
  // 'x'.
  for (QChar c : AText)
    if (c.isLetter() && (c.unicode() > 0xFF || !letters.contains(c)))
      return c;
  return QChar();
}

QString DisplayFormatExample(const QString& ADateFormat, const QString& ATimeFormat, const QDateTime& AValue)
{
  // Starts from the system locale, so whatever is not overwritten below stays as the system has
  // it.
  TFormatSettings settings = TFormatSettings::FromLocale(QLocale::system());
  settings.ShortDateFormat = ADateFormat;
  // The separators have to follow the chosen formats: "dd.mm.yyyy" sets the dot here, where
  // otherwise the locale's own separator would remain in the settings.
  settings.DateSeparator = FirstNonLetterChar(ADateFormat);
  settings.LongTimeFormat = ATimeFormat;
  settings.TimeSeparator = TimeFormatSeparator(ATimeFormat);
  return FormatDateTime(QString(), AValue, settings);
}

QStringList DateFormatList()
{
  // The entries appear in the box in this order. Each may hold only letters from
  // DateFormatLetters, or ValidateInput would refuse an entry picked from the list; '|' is the
  // splitter and cannot be part of a format.
  return QStringLiteral("d mmm yyyy|d.m.yyyy|d/m/yy|d/m/yyyy|d/mm/yy|d/mm/yyyy|dd mmm yyyy|dd. mmm. yyyy|dd.mm.yy|"
                        "dd.mm.yyyy|dd/mm/yy|dd/mm/yyyy|dd-mmmm-yyyy|dd-mmm-yy|mmm d yyyy|m.d.yyyy|m/d/yy|m/d/yyyy|"
                        "mm/d/yy|mm/d/yyyy|mmm dd yyyy|mmm. dd. yyyy|mm.dd.yy|mm.dd.yyyy|mm/dd/yy|mm/dd/yyyy|"
                        "mmm-dd-yyyy|mmm-dd-yy|yy.m.d|yy/m/d|yy/mm/dd|yy-m-d|yyyy.m.d|yyyy.mm.dd|yyyy/m/d|"
                        "yyyy/mm/dd|yyyy-m-d|yyyy-mm-dd")
    .split(QLatin1Char('|'));
}

QStringList TimeFormatList()
{
  // The same rule holds here with TimeFormatLetters: "am/pm" needs its a, m and p, and "tt" needs
  // its t. Minutes are written with n.
  return QStringLiteral("h.nn am/pm|h.nn|h.nn.ss am/pm|h.nn.ss|h:nn am/pm|h:nn|h:nn:ss am/pm|h:nn:ss|hh.nn tt|hh.nn|"
                        "hh.nn.ss am/pm|hh.nn.ss|hh:nn tt|hh:nn|hh:nn:ss am/pm|hh:nn:ss|am/pm h.nn|am/pm h.nn.ss|"
                        "am/pm h:nn|am/pm h:nn:ss|am/pm hh.nn|am/pm hh.nn.ss|am/pm hh:nn|am/pm hh:nn:ss")
    .split(QLatin1Char('|'));
}

QString DateFormatHint()
{
  return HintText({{"d", "Day number without a leading zero"},
                   {"dd", "Day number with a leading zero"},
                   {"ddd", "Day using ShortDayNames (Sun)"},
                   {"dddd", "Day using LongDayNames  (Sunday)"},
                   {"ddddd", "Day in ShortDateFormat"},
                   {"dddddd", "Day in LongDateFormat"},
                   {"m", "Month number without a leading zero"},
                   {"mm", "Month number with a leading zero"},
                   {"mmm", "Month using ShortDayNames (Jan)"},
                   {"mmmm", "Month using LongDayNames (January)"},
                   {"y", "Year last 2 digits"},
                   {"yy", "Year last 2 digits"},
                   {"yyyy", "Year as 4 digits"}});
}

QString TimeFormatHint()
{
  return HintText({{"h", "Hour number without a leading zero"},
                   {"hh", "Hour number with a leading zero"},
                   {"n", "Minute number without a leading zero"},
                   {"nn", "Minute number with a leading zero"},
                   {"s", "Second number without a leading zero"},
                   {"ss", "Second number with a leading zero"},
                   {"z", "Millisecond number without a leading zeros"},
                   {"zzz", "Millisecond number with a leading zeros"},
                   {"am/pm", "Uses the 12-hour clock"},
                   {"a/p", "Uses the 12-hour clock"},
                   {"ampm", "Uses the 12-hour clock (locale)"}});
}

TOptionsDataGridsDisplayFormatFrame::TOptionsDataGridsDisplayFormatFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsDisplayFormatFrame"));
  CheckBoxUseSystemFormatSettings =
    AddCheckBox(*this, "CheckBoxUseSystemFormatSettings", QStringLiteral(" Use system format settings"));
  CheckBoxUseSystemFormatSettings->setChecked(true);
  ComboBoxDateFormat = AddComboBox(*this, "ComboBoxDateFormat", QStringLiteral("Date format"), {}, true);
  ComboBoxDateFormat->setToolTip(ToolTipOf(DateFormatHint()));
  ComboBoxTimeFormat = AddComboBox(*this, "ComboBoxTimeFormat", QStringLiteral("Time format"), {}, true);
  ComboBoxTimeFormat->setToolTip(ToolTipOf(TimeFormatHint()));
  EditDateTime = AddEdit(*this, "EditDateTime", QStringLiteral("Example"));
  EditDateTime->setReadOnly(true);
  EditDateTime->setEnabled(false);
  // Connected once both combo boxes exist, because the handler touches both. The setChecked call
  // above therefore runs no handler.
  connect(CheckBoxUseSystemFormatSettings, &QCheckBox::toggled, this, [this] { UpdateControlsHook(); });
  // One handler serves both boxes, as the example needs both texts. It also writes to
  // EditDateTime, which has to be created before this.
  for (TMyComboBox* box : {ComboBoxDateFormat, ComboBoxTimeFormat})
    connect(box, &QComboBox::currentTextChanged, this, [this] { ComboBoxDateFormatChange(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxUseSystemFormatSettings, &O::DBGridsUseSystemFormatSettings, &O::SetDBGridsUseSystemFormatSettings);
  FBindings.ComboText(ComboBoxDateFormat, &O::DBGridsDateFormat, &O::SetDBGridsDateFormat);
  FBindings.ComboText(ComboBoxTimeFormat, &O::DBGridsTimeFormat, &O::SetDBGridsTimeFormat);
}

void TOptionsDataGridsDisplayFormatFrame::InitControlsHook()
{
  TMyOptionsBaseFrame::InitControlsHook();
  // Clearing first keeps a repeated call from doubling the entries.
  ComboBoxDateFormat->clear();
  ComboBoxDateFormat->addItems(DateFormatList());
  ComboBoxTimeFormat->clear();
  ComboBoxTimeFormat->addItems(TimeFormatList());
}

void TOptionsDataGridsDisplayFormatFrame::LoadOptionsHook()
{
  // The base class goes first, so that the test for empty boxes below sees the loaded texts and
  // the locale's format does not get in ahead of a stored one.
  TMyOptionsBaseFrame::LoadOptionsHook();
  if (ComboBoxDateFormat->currentText().isEmpty())
    ComboBoxDateFormat->setCurrentText(LocaleShortDateFormat());
  if (ComboBoxTimeFormat->currentText().isEmpty())
    ComboBoxTimeFormat->setCurrentText(LocaleLongTimeFormat());
  // Called directly because currentTextChanged is not sent when the loaded text equals the one
  // already shown; the example would then keep its old moment.
  ComboBoxDateFormatChange();
}

void TOptionsDataGridsDisplayFormatFrame::UpdateControlsHook()
{
  // Disabling leaves the texts in the boxes, so the user's own formats reappear when the system
  // settings are switched off again.
  const bool own = !CheckBoxUseSystemFormatSettings->isChecked();
  ComboBoxDateFormat->setEnabled(own);
  ComboBoxTimeFormat->setEnabled(own);
}

void TOptionsDataGridsDisplayFormatFrame::ComboBoxDateFormatChange()
{
  // The moment comes from the replaceable Now member, so a caller can have the example show a
  // fixed time.
  EditDateTime->setText(DisplayFormatExample(ComboBoxDateFormat->currentText(), ComboBoxTimeFormat->currentText(), Now()));
}

bool TOptionsDataGridsDisplayFormatFrame::ValidateInput()
{
  const struct
  {
    TMyComboBox* Box;
    const char* Letters;
    const char* Kind;
  } checks[] = {{ComboBoxDateFormat, DateFormatLetters, "date"}, {ComboBoxTimeFormat, TimeFormatLetters, "time"}};
  // The date is checked before the time, and the first bad box ends the loop, so one message
  // appears at a time. With "dd.mm.yyyx" and "h:nn" the message names 'x' and "date", and the time
  // box is not looked at.
  for (const auto& check : checks)
  {
    const QChar invalid = FirstInvalidFormatLetter(check.Box->currentText(), check.Letters);
    if (invalid.isNull())
      continue;
    FocusIfPossible(*check.Box);
    ShowErrorMessage(QStringLiteral("Invalid character '%1' in %2 format. See hint for help.")
                       .arg(invalid, QLatin1String(check.Kind)));
    return false;
  }
  return true;
}

TOptionsDataGridsDisplayFormatFrame* OptionsDataGridsDisplayFormatFrame(QWidget* AOwner)
{
  // QPointer turns null by itself when the page is destroyed, for example along with its owner, so
  // OptionsPage is not handed a dangling pointer on a later call.
  static QPointer<TOptionsDataGridsDisplayFormatFrame> page;
  return OptionsPage(page, AOwner);
}
