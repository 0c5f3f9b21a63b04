/*
 * Builds the general page for data grids, a plain set of check boxes. The constructor first
 * creates the boxes, in the order they are added to the page, and then binds each to a getter and
 * a setter of TOptionsContainer. The boxes do not depend on each other, so the page overrides none
 * of the base class's hooks.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.h"

#include <QCheckBox>

TOptionsDataGridsFrame::TOptionsDataGridsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsFrame"));
  CheckBoxSQLExpressionAutoComplete =
    AddCheckBox(*this, "CheckBoxSQLExpressionAutoComplete", QStringLiteral(" SQL expression auto complete"));
  CheckBoxAskConfirmationForDelete =
    AddCheckBox(*this, "CheckBoxAskConfirmationForDelete", QStringLiteral(" Ask confirmation for delete"));
  CheckBoxAskConfirmationForEmpty = AddCheckBox(*this, "CheckBoxAskConfirmationForEmpty", QStringLiteral(" Ask confirmation for empty"));
  CheckBoxClearSelection =
    AddCheckBox(*this, "CheckBoxClearSelection", QStringLiteral(" Clear selection checkboxes by clicking on the data"));
  CheckBoxShowBLOBSize = AddCheckBox(*this, "CheckBoxShowBLOBSize", QStringLiteral(" Show BLOB size"));
  CheckBoxShowBLOBsAsText = AddCheckBox(*this, "CheckBoxShowBLOBsAsText", QStringLiteral(" Show BLOBs as text"));

  using O = TOptionsContainer;
  // Each line must name the getter and setter of the same option; a mixed pair would compile, as
  // they share a type, and would load one option and store it into another. The box has to be
  // created before it is bound.
  FBindings.Check(CheckBoxSQLExpressionAutoComplete, &O::DBGridsSQLExpressionAutoComplete, &O::SetDBGridsSQLExpressionAutoComplete);
  FBindings.Check(CheckBoxAskConfirmationForDelete, &O::DBGridsAskConfirmationForDelete, &O::SetDBGridsAskConfirmationForDelete);
  FBindings.Check(CheckBoxAskConfirmationForEmpty, &O::DBGridsAskConfirmationForEmpty, &O::SetDBGridsAskConfirmationForEmpty);
  FBindings.Check(CheckBoxClearSelection, &O::DBGridsClearSelection, &O::SetDBGridsClearSelection);
  FBindings.Check(CheckBoxShowBLOBSize, &O::DBGridsShowBLOBSize, &O::SetDBGridsShowBLOBSize);
  FBindings.Check(CheckBoxShowBLOBsAsText, &O::DBGridsShowBLOBsAsText, &O::SetDBGridsShowBLOBsAsText);
}

TOptionsDataGridsFrame* OptionsDataGridsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDataGridsFrame> page;
  return OptionsPage(page, AOwner);
}
