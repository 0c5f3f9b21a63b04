/*
 * Edits the hint options and takes over the display of tooltips in the whole application while the
 * page lives. Bindings carry the four values to and from TOptionsContainer. InitControlsHook saves
 * the application's tooltip animation flag and installs an event filter, the filter passes tooltip
 * events to ShowHint, and the destructor puts the saved flag back.
 */
#include "app/options/Reredure.Frame.Options.Skin.Hints.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>


TOptionsSkinHintsFrame::TOptionsSkinHintsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinHintsFrame"));
  CheckBoxAnimated = AddCheckBox(*this, "CheckBoxAnimated", QStringLiteral(" Animated"));
  ComboBoxStyle = AddComboBox(*this, "ComboBoxStyle", QStringLiteral("Style"), {}, false);
  SpinEditShowInterval = AddSpinEdit(*this, "SpinEditShowInterval", QStringLiteral("Show interval (ms)"), "HintShowInterval");
  SpinEditHideInterval = AddSpinEdit(*this, "SpinEditHideInterval", QStringLiteral("Hide interval (ms)"), "HintHideInterval");
  SpeedButtonHintExample = new QToolButton(this);
  SpeedButtonHintExample->setObjectName(QStringLiteral("SpeedButtonHintExample"));
  SpeedButtonHintExample->setAutoRaise(true);
  SpeedButtonHintExample->setText(QStringLiteral("?"));
  SpeedButtonHintExample->setToolTip(QStringLiteral("Hint example"));
  AddLabeled(*this, QString(), SpeedButtonHintExample);
  connect(SpeedButtonHintExample, &QToolButton::clicked, this, [this] { SpeedButtonHintExampleClick(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxAnimated, &O::HintAnimated, &O::SetHintAnimated);
  FBindings.ListText(ComboBoxStyle, &O::HintTemplate, &O::SetHintTemplate);
  FBindings.SpinValue(SpinEditShowInterval, &O::HintShowInterval, &O::SetHintShowInterval);
  FBindings.SpinValue(SpinEditHideInterval, &O::HintHideInterval, &O::SetHintHideInterval);
}

TOptionsSkinHintsFrame::~TOptionsSkinHintsFrame()
{
  // Relies on InitControlsHook having run, since the saved flag is read there. The filter needs no
  // removal, because Qt skips a filter object that has been destroyed.
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, FSavedAnimated);
}

void TOptionsSkinHintsFrame::InitControlsHook()
{
  // The hints of this platform come in one look: there are no templates to list.
  ComboBoxStyle->clear();
  ComboBoxStyle->addItem(QStringLiteral("None"));
  // A stored name other than None gives -1, which leaves the box with no selection.
  ComboBoxStyle->setCurrentIndex(ComboBoxStyle->findText(OptionsContainer()->HintTemplate()));
  // Has to be read before the first ShowHint, which overwrites this application-wide flag.
  FSavedAnimated = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
  // Made after the program's own hint handler, so asked before it.
  qApp->installEventFilter(this);
}

bool TOptionsSkinHintsFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // A filter on the application sees events of non-widgets too, so the cast below depends on this
  // check.
  if (AEvent->type() != QEvent::ToolTip || !AWatched->isWidgetType())
    return TMyOptionsBaseFrame::eventFilter(AWatched, AEvent);
  auto* control = static_cast<QWidget*>(AWatched);
  const QString hint = control->toolTip();
  // Empty and NUL hints stay the program handler's to refuse.
  if (hint.isEmpty() || hint == QString(QChar(0)))
    return false;
  ShowHint(static_cast<QHelpEvent*>(AEvent)->globalPos(), hint, control);
  // Ends the delivery of the event, so the program's own handler does not show the hint a second
  // time.
  return true;
}

void TOptionsSkinHintsFrame::ShowHint(const QPoint& APos, const QString& AHint, QWidget* AControl)
{
  // Set again for each hint, so a tick that is not yet saved already counts.
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, CheckBoxAnimated->isChecked());
  QToolTip::showText(APos, AHint, AControl, QRect(), SpinEditHideInterval->value());
}

void TOptionsSkinHintsFrame::SpeedButtonHintExampleClick()
{
  // In page coordinates, as both childAt and mapToGlobal expect; childAt gives null where no
  // visible child lies.
  const QPoint pos = SpeedButtonHintExample->mapTo(this, QPoint(1, 1));
  QWidget* control = childAt(pos);
  if (!control)
    control = SpeedButtonHintExample;
  ShowHint(mapToGlobal(pos), control->toolTip(), control);
}

TOptionsSkinHintsFrame* OptionsSkinHintsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinHintsFrame> page;
  return OptionsPage(page, AOwner);
}
