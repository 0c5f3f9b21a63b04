/*
 * Builds a page of three formatter indentation settings and ties each control to a getter and
 * setter of TSQLFormatterOptionsContainer through FFormatterBindings, so the class needs no load
 * or store code of its own.
 */
#include "app/options/Reredure.Frame.Options.SQL.Indentation.h"

#include "platform/SpinEdit.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QCheckBox>

#include <climits>

TOptionsSQLIndentationFrame::TOptionsSQLIndentationFrame(QWidget* AOwner) : TOptionsSQLFormatterPage(AOwner)
{
  setObjectName(QStringLiteral("OptionsSQLIndentationFrame"));
  SpinEditIndentLength = AddSpinEdit(*this, "SpinEditIndentLength", QStringLiteral("Indent length"), INT_MIN, INT_MAX);
  CheckBoxUseTab = AddCheckBox(*this, "CheckBoxUseTab", QStringLiteral(" Use tab"));
  CheckBoxRightPadColumnNames =
    AddCheckBox(*this, "CheckBoxRightPadColumnNames", QStringLiteral(" Right pad column names in CREATE TABLE or VIEW"));

  using O = TSQLFormatterOptionsContainer;
  FFormatterBindings.Spin(SpinEditIndentLength, &O::IndentLength, &O::SetIndentLength, 2);
  FFormatterBindings.Check(CheckBoxUseTab, &O::IndentUseTab, &O::SetIndentUseTab);
  FFormatterBindings.Check(CheckBoxRightPadColumnNames, &O::RightPadColumnNames, &O::SetRightPadColumnNames);
}

TOptionsSQLIndentationFrame* OptionsSQLIndentationFrame(QWidget* AOwner)
{
  // A QPointer turns null when its page is destroyed, so this static can outlive the page without
  // being left with a dangling pointer.
  static QPointer<TOptionsSQLIndentationFrame> page;
  return OptionsPage(page, AOwner);
}
