/*
 * Builds two one-character edits and ties each to a character property of the options object
 * through FBindings.
 */
#include "app/options/Reredure.Frame.Options.CSVFiles.h"

#include "controls/MyControl.Edit.h"

TOptionsCSVFilesFrame::TOptionsCSVFilesFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsCSVFilesFrame"));
  EditSeparator = AddEdit(*this, "EditSeparator", QStringLiteral("Separator"), 40);
  EditSeparator->setMaxLength(1);
  EditQuote = AddEdit(*this, "EditQuote", QStringLiteral("Quote"), 40);
  EditQuote->setMaxLength(1);

  using O = TOptionsContainer;
  // An emptied separator edit stores a semicolon and an emptied quote edit a double quote, so
  // clearing an edit restores its usual character.
  FBindings.Char(EditSeparator, &O::CSVSeparator, &O::SetCSVSeparator, QLatin1Char(';'));
  FBindings.Char(EditQuote, &O::CSVQuote, &O::SetCSVQuote, QLatin1Char('"'));
}

TOptionsCSVFilesFrame* OptionsCSVFilesFrame(QWidget* AOwner)
{
  static QPointer<TOptionsCSVFilesFrame> page;
  return OptionsPage(page, AOwner);
}
