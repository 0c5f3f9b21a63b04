/*
 * Declares an options page of five check boxes with an override of the hook that updates its
 * controls, plus a function that hands out the page.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Document": what the database documentation shows.
class TOptionsDocumentFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDocumentFrame(QWidget* AOwner);

  void UpdateControlsHook() override;

  QCheckBox* CheckBoxUseColorTheme;
  QCheckBox* CheckBoxShowTitle;
  QCheckBox* CheckBoxShowDate;
  QCheckBox* CheckBoxShowFilename;
  QCheckBox* CheckBoxShowTableOfContents;
};

TOptionsDocumentFrame* OptionsDocumentFrame(QWidget* AOwner);
