/*
 * Builds the page for general behaviour, window scaling and update checks, and moves its values to
 * and from the options object. The constructor makes the controls and binds the plain ones to
 * option getters and setters, which the base hooks then load and store. Scaling is handled by
 * hand, because one choice among three radio buttons decides two options together, the mode and
 * the density. The percentage list has to be filled before LoadScaling runs, since that looks the
 * current density up in it by text.
 */
#include "app/options/Reredure.Frame.Options.Application.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/TrackEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <cmath>

namespace {

// std::nearbyint follows the current rounding mode, which by default takes a half to the even
// neighbour: 112.5 gives 112 and 137.5 gives 138.
int RoundHalfEven(double AValue)
{
  return int(std::nearbyint(AValue));
}

} // namespace

// For example 120 / 96 * 100 gives 125, and 108 gives 112.5, which is rounded to 112.
// PercentTextToPixelsPerInch takes 112 back to 107.52 and so to 108.
int PixelsPerInchToPercent(int APixelsPerInch)
{
  return RoundHalfEven(APixelsPerInch / 96.0 * 100.0);
}

// "125 %" becomes "125" and then 125 / 100 * 96 = 120. Text such as "62.5%" or "150%%" does not
// parse as a whole number after the removal, so it counts as 100 and yields 96.
int PercentTextToPixelsPerInch(const QString& AText)
{
  QString text = AText;
  const qsizetype percent = text.indexOf(QLatin1Char('%'));
  if (percent >= 0)
    text.remove(percent, 1);
  text.remove(QLatin1Char(' '));
  bool ok = false;
  int value = text.trimmed().toInt(&ok);
  if (!ok)
    value = 100;
  return RoundHalfEven(value / 100.0 * 96.0);
}

TOptionsApplicationFrame::TOptionsApplicationFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsApplicationFrame"));
  CheckBoxAllowDropDatabaseFiles = AddCheckBox(*this, "CheckBoxAllowDropDatabaseFiles", QStringLiteral(" Allow drop database files"));
  CheckBoxAllowMultipleInstances = AddCheckBox(*this, "CheckBoxAllowMultipleInstances", QStringLiteral(" Allow multiple instances"));
  CheckBoxCloseMinimizes = AddCheckBox(*this, "CheckBoxCloseMinimizes", QStringLiteral(" Close minimizes"));
  CheckBoxMinimizeToSystemTray = AddCheckBox(*this, "CheckBoxMinimizeToSystemTray", QStringLiteral(" Minimize to system tray"));
  CheckBoxOpenMainFormWhenNoConnections =
    AddCheckBox(*this, "CheckBoxOpenMainFormWhenNoConnections", QStringLiteral(" Open main form when no connections"));
  CheckBoxStayOnTop = AddCheckBox(*this, "CheckBoxStayOnTop", QStringLiteral(" Stay on top"));
  CheckBoxUseLatestCommonDialogs = AddCheckBox(*this, "CheckBoxUseLatestCommonDialogs", QStringLiteral(" Use the latest common dialogs"));
  TrackEditIconBlend = AddTrackEdit(*this, "TrackEditIconBlend", QStringLiteral("Icon blend"), "IconBlend");

  QGroupBox* scaling = AddGroupBox(*this, "GroupBoxScaling", QStringLiteral("Scaling"));
  RadioButtonAuto = AddRadioButton(*scaling, "RadioButtonAuto", QStringLiteral(" Auto"));
  RadioButtonPercent = AddRadioButton(*scaling, "RadioButtonPercent", QStringLiteral(" Percent"));
  ComboBoxPercent = AddComboBox(*scaling, "ComboBoxPercent", QString(), {QStringLiteral("100%")}, true, 100);
  RadioButtonPixelsPerInch = AddRadioButton(*scaling, "RadioButtonPixelsPerInch", QStringLiteral(" Pixels Per Inch"));
  TrackEdit = AddTrackEdit(*scaling, "TrackEdit", QString(), 48, 300);
  TrackEdit->SetValue(96);
  // Checked before the toggled signals are connected, so RadioButtonClick does not run while the
  // constructor is still at work; LoadScaling calls it later.
  RadioButtonAuto->setChecked(true);
  for (QRadioButton* button : {RadioButtonAuto, RadioButtonPercent, RadioButtonPixelsPerInch})
    connect(button, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });

  QGroupBox* updates = AddGroupBox(*this, "GroupBoxUpdates", QStringLiteral("Updates"));
  CheckBoxCheckForUpdatesAtStartup = AddCheckBox(*updates, "CheckBoxCheckForUpdatesAtStartup", QStringLiteral(" Check at startup"));
  CheckBoxCheckForUpdatesWhenClosing =
    AddCheckBox(*updates, "CheckBoxCheckForUpdatesWhenClosing", QStringLiteral(" Check when closing"));

  using O = TOptionsContainer;
  // A row keeps the control's pointer as it is at this moment, so each control must be made before
  // it is bound. The scaling controls have no rows here; LoadScaling and StoreOptionsHook serve
  // them.
  FBindings.Check(CheckBoxAllowDropDatabaseFiles, &O::AllowDropDatabaseFiles, &O::SetAllowDropDatabaseFiles);
  FBindings.Check(CheckBoxAllowMultipleInstances, &O::AllowMultipleInstances, &O::SetAllowMultipleInstances);
  FBindings.Check(CheckBoxCloseMinimizes, &O::CloseMinimizes, &O::SetCloseMinimizes);
  FBindings.Check(CheckBoxMinimizeToSystemTray, &O::MinimizeToSystemTray, &O::SetMinimizeToSystemTray);
  FBindings.Check(CheckBoxOpenMainFormWhenNoConnections, &O::OpenMainFormWhenNoConnections,
                  &O::SetOpenMainFormWhenNoConnections);
  FBindings.Check(CheckBoxStayOnTop, &O::StayOnTop, &O::SetStayOnTop);
  FBindings.Check(CheckBoxUseLatestCommonDialogs, &O::UseLatestCommonDialogs, &O::SetUseLatestCommonDialogs);
  FBindings.Track(TrackEditIconBlend, &O::IconBlend, &O::SetIconBlend);
  FBindings.Check(CheckBoxCheckForUpdatesAtStartup, &O::CheckForUpdatesAtStartup, &O::SetCheckForUpdatesAtStartup);
  FBindings.Check(CheckBoxCheckForUpdatesWhenClosing, &O::CheckForUpdatesWhenClosing, &O::SetCheckForUpdatesWhenClosing);
}

void TOptionsApplicationFrame::InitControlsHook()
{
  // The densities give 100, 125, 150, 175, 200, 225, 250 and 300 percent.
  QList<int> percents;
  for (int density : {96, 120, 144, 168, 192, 216, 240, 288})
    percents.append(PixelsPerInchToPercent(density));
  // A density outside the standard steps gets its own entry, for example 110 adds 115%. Without it
  // LoadScaling would find no matching text and select nothing.
  const int current = PixelsPerInchToPercent(OptionsContainer()->PixelsPerInch());
  if (!percents.contains(current))
    percents.append(current);
  std::sort(percents.begin(), percents.end());
  ComboBoxPercent->clear();
  for (int percent : percents)
    ComboBoxPercent->addItem(QString::number(percent) + QLatin1Char('%'));
}

void TOptionsApplicationFrame::LoadOptionsHook()
{
  TMyOptionsBaseFrame::LoadOptionsHook();
  LoadScaling();
}

void TOptionsApplicationFrame::CancelOptionsHook()
{
  LoadScaling();
}

void TOptionsApplicationFrame::LoadScaling()
{
  const TOptionsContainer& options = *OptionsContainer();
  // Qt ignores unchecking the checked button of an exclusive group, so a false here may have no
  // effect by itself; checking the button that matches the mode is what clears the others.
  RadioButtonAuto->setChecked(options.Scaling() == 0);
  RadioButtonPercent->setChecked(options.Scaling() == 1);
  ComboBoxPercent->setCurrentIndex(
    ComboBoxPercent->findText(QString::number(PixelsPerInchToPercent(options.PixelsPerInch())) + QLatin1Char('%'),
                              Qt::MatchExactly));
  RadioButtonPixelsPerInch->setChecked(options.Scaling() == 2);
  TrackEdit->SetValue(options.PixelsPerInch());
  // Called directly because toggled is not sent when the loaded mode is the one already checked,
  // and the enabled states must be right in that case too.
  RadioButtonClick();
}

void TOptionsApplicationFrame::RadioButtonClick()
{
  ComboBoxPercent->setEnabled(RadioButtonPercent->isChecked());
  TrackEdit->setEnabled(RadioButtonPixelsPerInch->isChecked());
}

void TOptionsApplicationFrame::StoreOptionsHook()
{
  TMyOptionsBaseFrame::StoreOptionsHook();
  TOptionsContainer& options = *OptionsContainer();
  if (RadioButtonAuto->isChecked())
  {
    options.SetScaling(0);
    // Auto resets the density to 96, so a value from an earlier percent or pixel choice does not
    // linger.
    options.SetPixelsPerInch(96);
  }
  else if (RadioButtonPercent->isChecked())
  {
    options.SetScaling(1);
    // The box is editable, so the text may be typed rather than picked; "150%" is stored as 144.
    options.SetPixelsPerInch(PercentTextToPixelsPerInch(ComboBoxPercent->currentText()));
  }
  else
  {
    options.SetScaling(2);
    options.SetPixelsPerInch(TrackEdit->Value());
  }
}

// AOwner matters when the page has to be made; while a page exists, that one is returned whatever
// owner is passed.
TOptionsApplicationFrame* OptionsApplicationFrame(QWidget* AOwner)
{
  static QPointer<TOptionsApplicationFrame> page;
  return OptionsPage(page, AOwner);
}
