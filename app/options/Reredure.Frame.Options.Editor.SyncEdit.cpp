/*
 * Builds the options page for sync edit, three independent check boxes that the constructor
 * creates and then binds to options of TOptionsContainer.
 */
#include "app/options/Reredure.Frame.Options.Editor.SyncEdit.h"

#include <QCheckBox>

TOptionsEditorSyncEditFrame::TOptionsEditorSyncEditFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorSyncEditFrame"));
  CheckBoxActive = AddCheckBox(*this, "CheckBoxActive", QStringLiteral(" Active"));
  CheckBoxMatchCase = AddCheckBox(*this, "CheckBoxMatchCase", QStringLiteral(" Match case"));
  CheckBoxShowActivateIcon = AddCheckBox(*this, "CheckBoxShowActivateIcon", QStringLiteral(" Show activate icon"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxActive, &O::SyncEditActive, &O::SetSyncEditActive);
  // The caption speaks of matching case, the option of case sensitivity; both mean the same when
  // checked, so nothing is inverted.
  FBindings.Check(CheckBoxMatchCase, &O::SyncEditCaseSensitive, &O::SetSyncEditCaseSensitive);
  FBindings.Check(CheckBoxShowActivateIcon, &O::SyncEditShowActivateIcon, &O::SetSyncEditShowActivateIcon);
}

TOptionsEditorSyncEditFrame* OptionsEditorSyncEditFrame(QWidget* AOwner)
{
  // Becomes null by itself when the page is deleted.
  static QPointer<TOptionsEditorSyncEditFrame> page;
  return OptionsPage(page, AOwner);
}
