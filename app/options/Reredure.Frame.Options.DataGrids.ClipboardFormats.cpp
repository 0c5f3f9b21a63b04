/*
 * Builds one check box for each clipboard format and ties it to a Boolean of its own in the
 * options object through FBindings. The page has no hooks, as no box depends on another.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.ClipboardFormats.h"

#include <QCheckBox>

TOptionsDataGridsClipboardFormatsFrame::TOptionsDataGridsClipboardFormatsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsClipboardFormatsFrame"));
  CheckBoxText = AddCheckBox(*this, "CheckBoxText", QStringLiteral(" Text"));
  CheckBoxUnicodeText = AddCheckBox(*this, "CheckBoxUnicodeText", QStringLiteral(" Unicode text"));
  CheckBoxCSV = AddCheckBox(*this, "CheckBoxCSV", QStringLiteral(" Comma-Separated Values (CSV)"));
  CheckBoxRichText = AddCheckBox(*this, "CheckBoxRichText", QStringLiteral(" Rich text (RTF)"));
  CheckBoxGridData = AddCheckBox(*this, "CheckBoxGridData", QStringLiteral(" Grid data"));
  CheckBoxXML = AddCheckBox(*this, "CheckBoxXML", QStringLiteral(" Extensible Markup Language (XML)"));

  using O = TOptionsContainer;
  // The boxes are independent and none is required: with all six cleared, six false values are
  // stored. A new format needs a box, a property and a row here.
  FBindings.Check(CheckBoxText, &O::DBGridsClipboardFormatText, &O::SetDBGridsClipboardFormatText);
  FBindings.Check(CheckBoxUnicodeText, &O::DBGridsClipboardFormatUnicodeText, &O::SetDBGridsClipboardFormatUnicodeText);
  FBindings.Check(CheckBoxCSV, &O::DBGridsClipboardFormatCSV, &O::SetDBGridsClipboardFormatCSV);
  FBindings.Check(CheckBoxRichText, &O::DBGridsClipboardFormatRTF, &O::SetDBGridsClipboardFormatRTF);
  FBindings.Check(CheckBoxGridData, &O::DBGridsClipboardFormatGridData, &O::SetDBGridsClipboardFormatGridData);
  FBindings.Check(CheckBoxXML, &O::DBGridsClipboardFormatXML, &O::SetDBGridsClipboardFormatXML);
}

TOptionsDataGridsClipboardFormatsFrame* OptionsDataGridsClipboardFormatsFrame(QWidget* AOwner)
{
  // Shared by all calls of this function, and null again once the page has been destroyed.
  static QPointer<TOptionsDataGridsClipboardFormatsFrame> page;
  return OptionsPage(page, AOwner);
}
