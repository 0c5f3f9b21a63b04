/*
 * Builds the database object settings in groups for comments, fetching and system objects, and
 * ties the controls to the options object through FBindings. The fetch-all box decides whether the
 * row count can be edited. CheckBoxFetchAllClick applies that rule after a user's click and again
 * at the end of LoadOptionsHook.
 */
#include "app/options/Reredure.Frame.Options.DBObjects.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>


TOptionsDBObjectsFrame::TOptionsDBObjectsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDBObjectsFrame"));
  CheckBoxAutoCommit = AddCheckBox(*this, "CheckBoxAutoCommit", QStringLiteral(" Auto commit"));
  CheckBoxAutoSelect = AddCheckBox(*this, "CheckBoxAutoSelect", QStringLiteral(" Auto select"));
  CheckBoxFormatSourceSQL = AddCheckBox(*this, "CheckBoxFormatSourceSQL", QStringLiteral(" Format source SQL"));
  QGroupBox* comments = AddGroupBox(*this, "GroupBoxComments", QStringLiteral("Comments"));
  CheckBoxShowComment = AddCheckBox(*comments, "CheckBoxShowComment", QStringLiteral(" Visible"));
  CheckBoxShowCommentAsHint = AddCheckBox(*comments, "CheckBoxShowCommentAsHint", QStringLiteral(" Show as hint"));
  QGroupBox* fetch = AddGroupBox(*this, "GroupBoxFetchData", QStringLiteral("Fetch data"));
  CheckBoxFetchAll = AddCheckBox(*fetch, "CheckBoxFetchAll", QStringLiteral(" All"));
  SpinEditFetchRows = AddSpinEdit(*fetch, "SpinEditFetchRows", QStringLiteral("Rows"), "DBObjectsFetchRowsCount");
  QGroupBox* system = AddGroupBox(*this, "GroupBoxSystemObjects", QStringLiteral("System objects"));
  CheckBoxShowSystemObjects = AddCheckBox(*system, "CheckBoxShowSystemObjects", QStringLiteral(" Visible"));
  ColorComboBoxTitle = AddColorComboBox(*system, "ColorComboBoxTitle", QStringLiteral("Title color"), true);
  ColorComboBoxObject = AddColorComboBox(*system, "ColorComboBoxObject", QStringLiteral("Object color"), true);
  // The clicked signal comes from the user's action and not from setChecked, so a state set by
  // loading does not reach this handler. LoadOptionsHook calls it directly for that reason.
  connect(CheckBoxFetchAll, &QCheckBox::clicked, this, [this] { CheckBoxFetchAllClick(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxAutoCommit, &O::DBObjectsAutoCommit, &O::SetDBObjectsAutoCommit);
  FBindings.Check(CheckBoxAutoSelect, &O::DBObjectsAutoSelect, &O::SetDBObjectsAutoSelect);
  FBindings.Check(CheckBoxFormatSourceSQL, &O::DBObjectsFormatSQL, &O::SetDBObjectsFormatSQL);
  FBindings.Check(CheckBoxShowComment, &O::ShowObjectComment, &O::SetShowObjectComment);
  FBindings.Check(CheckBoxShowCommentAsHint, &O::ShowObjectCommentAsHint, &O::SetShowObjectCommentAsHint);
  FBindings.Check(CheckBoxFetchAll, &O::DBObjectsFetchAllEnabled, &O::SetDBObjectsFetchAllEnabled);
  // An emptied row count, or text that is no number, stores 500.
  FBindings.Spin(SpinEditFetchRows, &O::DBObjectsFetchRowsCount, &O::SetDBObjectsFetchRowsCount, 500);
  FBindings.Check(CheckBoxShowSystemObjects, &O::ShowSystemObjects, &O::SetShowSystemObjects);
  FBindings.ColorText(ColorComboBoxTitle, &O::SystemObjectColor, &O::SetSystemObjectColor);
  FBindings.ColorText(ColorComboBoxObject, &O::SystemObjectColorObjects, &O::SetSystemObjectColorObjects);
}

void TOptionsDBObjectsFrame::LoadOptionsHook()
{
  // The base call has to come first, since the handler reads the fetch-all box that loading sets.
  // In the other order the row count would follow the box's previous state.
  TMyOptionsBaseFrame::LoadOptionsHook();
  CheckBoxFetchAllClick();
}

void TOptionsDBObjectsFrame::CheckBoxFetchAllClick()
{
  // Checking the box greys out the row count without changing it, so a count of 200 is still there
  // when the box is cleared again.
  SpinEditFetchRows->setEnabled(!CheckBoxFetchAll->isChecked());
}

TOptionsDBObjectsFrame* OptionsDBObjectsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDBObjectsFrame> page;
  return OptionsPage(page, AOwner);
}
