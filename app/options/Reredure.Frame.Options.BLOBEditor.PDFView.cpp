/*
 * Builds the page for the PDF view's control bar, search bar and zoom. The constructor makes the
 * controls with empty lists and binds them to their options; InitControlsHook fills the lists
 * afterwards, and the base class then loads the values and calls UpdateControlsHook. The
 * alignments and the zoom are stored as list positions, so the order of the entries is part of the
 * meaning of the saved settings.
 */
#include "app/options/Reredure.Frame.Options.BLOBEditor.PDFView.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsBLOBEditorPDFViewFrame::TOptionsBLOBEditorPDFViewFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsBLOBEditorPDFViewFrame"));
  QGroupBox* controlBar = AddGroupBox(*this, "GroupBoxControlBar", QStringLiteral("Control bar"));
  CheckBoxControlBarVisible = AddCheckBox(*controlBar, "CheckBoxControlBarVisible", QStringLiteral(" Visible"));
  ComboBoxControlBarAlign = AddComboBox(*controlBar, "ComboBoxControlBarAlign", QStringLiteral("Align"), {}, false);
  QGroupBox* searchBar = AddGroupBox(*this, "GroupBoxSearchBar", QStringLiteral("Search bar"));
  CheckBoxSearchBarVisible = AddCheckBox(*searchBar, "CheckBoxSearchBarVisible", QStringLiteral(" Visible"));
  ComboBoxSearchBarAlign = AddComboBox(*searchBar, "ComboBoxSearchBarAlign", QStringLiteral("Align"), {}, false);
  CheckBoxSearchBarHighlightAll = AddCheckBox(*searchBar, "CheckBoxSearchBarHighlightAll", QStringLiteral(" Highlight all"));
  CheckBoxSearchBarMatchCase = AddCheckBox(*searchBar, "CheckBoxSearchBarMatchCase", QStringLiteral(" Match case"));
  CheckBoxSearchBarToggleSearchBar =
    AddCheckBox(*searchBar, "CheckBoxSearchBarToggleSearchBar", QStringLiteral(" Toggle search bar"));
  CheckBoxSearchBarWholeWords = AddCheckBox(*searchBar, "CheckBoxSearchBarWholeWords", QStringLiteral(" Whole words"));
  ComboBoxZoom = AddComboBox(*this, "ComboBoxZoom", QStringLiteral("Zoom"), {}, false);
  // High enough to show the eleven zoom entries at once, without scrolling.
  ComboBoxZoom->setMaxVisibleItems(30);
  // The two "Visible" boxes govern the other controls of their groups, so each toggle refreshes
  // the enabled states at once. A load that changes a box passes through here as well.
  for (QCheckBox* box : {CheckBoxControlBarVisible, CheckBoxSearchBarVisible})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxControlBarVisible, &O::PDFViewControlPanelVisible, &O::SetPDFViewControlPanelVisible);
  // The list is still empty at this point, which does no harm: the row checks the index against
  // the number of entries when it loads, not when it is bound.
  FBindings.ListIndex(ComboBoxControlBarAlign, &O::PDFViewControlPanelAlign, &O::SetPDFViewControlPanelAlign);
  FBindings.Check(CheckBoxSearchBarVisible, &O::PDFViewSearchBarVisible, &O::SetPDFViewSearchBarVisible);
  FBindings.ListIndex(ComboBoxSearchBarAlign, &O::PDFViewSearchBarAlign, &O::SetPDFViewSearchBarAlign);
  FBindings.Check(CheckBoxSearchBarHighlightAll, &O::PDFViewSearchHighlightAll, &O::SetPDFViewSearchHighlightAll);
  FBindings.Check(CheckBoxSearchBarMatchCase, &O::PDFViewSearchMatchCase, &O::SetPDFViewSearchMatchCase);
  FBindings.Check(CheckBoxSearchBarToggleSearchBar, &O::PDFViewSearchToggleSearchBar, &O::SetPDFViewSearchToggleSearchBar);
  FBindings.Check(CheckBoxSearchBarWholeWords, &O::PDFViewSearchWholeWords, &O::SetPDFViewSearchWholeWords);
  FBindings.ListIndex(ComboBoxZoom, &O::PDFViewZoom, &O::SetPDFViewZoom);
}

// Runs before the first load. ListIndex rows select nothing for an index beyond the list, so with
// the lists still empty no stored alignment or zoom could be shown.
void TOptionsBLOBEditorPDFViewFrame::InitControlsHook()
{
  ComboBoxZoom->clear();
  // The position is the stored value: 0 is "Actual size", 2 is "Fit width" and 5 is "100 %". A new
  // entry belongs at the end, as inserting one earlier would shift the meaning of zooms already
  // saved.
  ComboBoxZoom->addItems({QStringLiteral("Actual size"), QStringLiteral("Fit height"), QStringLiteral("Fit width"),
                          QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 %"), QStringLiteral("125 %"),
                          QStringLiteral("150 %"), QStringLiteral("200 %"), QStringLiteral("300 %"), QStringLiteral("400 %")});
  // Bottom is stored as 0 and Top as 1. The entries are appended without clearing, which relies on
  // the hook running once for each page, as Created does it.
  for (TMyComboBox* box : {ComboBoxControlBarAlign, ComboBoxSearchBarAlign})
    box->addItems({QStringLiteral("Bottom"), QStringLiteral("Top")});
}

// Changes the enabled state and not the values: a disabled control keeps its setting and is still
// stored with the rest, so hiding a bar does not lose its options.
void TOptionsBLOBEditorPDFViewFrame::UpdateControlsHook()
{
  ComboBoxControlBarAlign->setEnabled(CheckBoxControlBarVisible->isChecked());
  const bool search = CheckBoxSearchBarVisible->isChecked();
  // The list type is spelled out because the controls are of different classes, and a plain braced
  // list could not settle on one element type.
  for (QWidget* control : std::initializer_list<QWidget*>{ComboBoxSearchBarAlign, CheckBoxSearchBarHighlightAll,
                                                          CheckBoxSearchBarMatchCase, CheckBoxSearchBarToggleSearchBar,
                                                          CheckBoxSearchBarWholeWords})
    control->setEnabled(search);
}

TOptionsBLOBEditorPDFViewFrame* OptionsBLOBEditorPDFViewFrame(QWidget* AOwner)
{
  static QPointer<TOptionsBLOBEditorPDFViewFrame> page;
  return OptionsPage(page, AOwner);
}
