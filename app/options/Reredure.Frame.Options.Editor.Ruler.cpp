/*
 * Builds the options page for the ruler, with its visibility, selection display and height. The
 * constructor creates the three controls and binds them to TOptionsContainer, and
 * OptionsEditorRulerFrame returns the page and remembers it between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.Ruler.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>


TOptionsEditorRulerFrame::TOptionsEditorRulerFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorRulerFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  CheckBoxShowSelection = AddCheckBox(*this, "CheckBoxShowSelection", QStringLiteral(" Show selection"));
  SpinEditHeight = AddSpinEdit(*this, "SpinEditHeight", QStringLiteral("Height"), "RulerHeight");
  // The same 18 is passed to the binding below, so change both together.
  SpinEditHeight->setValue(18);

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxVisible, &O::RulerVisible, &O::SetRulerVisible);
  FBindings.Check(CheckBoxShowSelection, &O::RulerShowSelection, &O::SetRulerShowSelection);
  FBindings.Spin(SpinEditHeight, &O::RulerHeight, &O::SetRulerHeight, 18);
}

TOptionsEditorRulerFrame* OptionsEditorRulerFrame(QWidget* AOwner)
{
  static QPointer<TOptionsEditorRulerFrame> page;
  return OptionsPage(page, AOwner);
}
