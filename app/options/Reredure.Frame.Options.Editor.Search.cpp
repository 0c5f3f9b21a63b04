/*
 * Builds the options page for the editor's search bar, search map and search on typing. The
 * constructor creates the controls first and then binds each of them to a getter and setter pair
 * of TOptionsContainer, so the page has no load or store code of its own. InitControlsHook fills
 * the two lists, which the constructor leaves empty, and sets whether the delay field is enabled.
 * From then on a click on the search on typing box keeps that field in step.
 */
#include "app/options/Reredure.Frame.Options.Editor.Search.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>


TOptionsEditorSearchFrame::TOptionsEditorSearchFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorSearchFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  ComboBoxSearchBarAlign = AddComboBox(*this, "ComboBoxSearchBarAlign", QStringLiteral("Search bar align"), {}, false);
  CheckBoxBeepIfSearchStringNotFound =
    AddCheckBox(*this, "CheckBoxBeepIfSearchStringNotFound", QStringLiteral(" Beep if search string not found"));
  CheckBoxClearWhenClosed = AddCheckBox(*this, "CheckBoxClearWhenClosed", QStringLiteral(" Clear when closed"));
  CheckBoxEntireScope = AddCheckBox(*this, "CheckBoxEntireScope", QStringLiteral(" Entire scope"));
  CheckBoxFileSpecificSearch = AddCheckBox(*this, "CheckBoxFileSpecificSearch", QStringLiteral(" File-specific search"));
  CheckBoxFindWordAtCursor = AddCheckBox(*this, "CheckBoxFindWordAtCursor", QStringLiteral(" Find word at cursor"));
  CheckBoxHighlightResult = AddCheckBox(*this, "CheckBoxHighlightResult", QStringLiteral(" Highlight results"));
  CheckBoxMatchCase = AddCheckBox(*this, "CheckBoxMatchCase", QStringLiteral(" Match case"));
  CheckBoxShowSearchMatchNotFound =
    AddCheckBox(*this, "CheckBoxShowSearchMatchNotFound", QStringLiteral(" Show search match not found"));
  CheckBoxShowSearchStringNotFound =
    AddCheckBox(*this, "CheckBoxShowSearchStringNotFound", QStringLiteral(" Show search string not found"));
  CheckBoxUseUpAndDownArrowKeysToFind =
    AddCheckBox(*this, "CheckBoxUseUpAndDownArrowKeysToFind", QStringLiteral(" Use up and down arrow keys to find"));
  CheckBoxWholeWords = AddCheckBox(*this, "CheckBoxWholeWords", QStringLiteral(" Whole words"));
  CheckBoxWrapAround = AddCheckBox(*this, "CheckBoxWrapAround", QStringLiteral(" Wrap around"));
  QGroupBox* map = AddGroupBox(*this, "GroupBoxSearchMap", QStringLiteral("Search map"));
  // This is the second box captioned "Visible" on the page. The group box tells them apart for the
  // user, the object name and the ShowSearchMap binding do so in the code.
  CheckBoxShowSearchMap = AddCheckBox(*map, "CheckBoxShowSearchMap", QStringLiteral(" Visible"));
  ComboBoxSearchMapAlign = AddComboBox(*map, "ComboBoxSearchMapAlign", QStringLiteral("Align"), {}, false);
  QGroupBox* typing = AddGroupBox(*this, "GroupBoxSearchOnTyping", QStringLiteral("Search on typing"));
  CheckBoxSearchOnTypingEnabled = AddCheckBox(*typing, "CheckBoxSearchOnTypingEnabled", QStringLiteral(" Enabled"));
  SpinEditSearchOnTypingDelayInterval =
    AddSpinEdit(*typing, "SpinEditSearchOnTypingDelayInterval", QStringLiteral("Delay interval (ms)"),
                "SearchSearchOnTypingDelayInterval");
  // Qt emits clicked for a user's click but not for setChecked, so setting the box from code does
  // not run the handler. The first state of the delay field therefore has to come from
  // InitControlsHook.
  connect(CheckBoxSearchOnTypingEnabled, &QCheckBox::clicked, this, [this] { CheckBoxSearchOnTypingEnabledClick(); });

  using O = TOptionsContainer;
  // The bindings take the control pointers as they stand, so they must follow the Add calls above.
  // Bound earlier, a control would be passed as an uninitialised pointer.
  FBindings.Check(CheckBoxVisible, &O::SearchVisible, &O::SetSearchVisible);
  FBindings.ListIndex(ComboBoxSearchBarAlign, &O::SearchBarAlign, &O::SetSearchBarAlign);
  FBindings.Check(CheckBoxBeepIfSearchStringNotFound, &O::SearchBeepIfSearchStringNotFound,
                  &O::SetSearchBeepIfSearchStringNotFound);
  FBindings.Check(CheckBoxClearWhenClosed, &O::SearchClearWhenClosed, &O::SetSearchClearWhenClosed);
  FBindings.Check(CheckBoxEntireScope, &O::SearchEntireScope, &O::SetSearchEntireScope);
  FBindings.Check(CheckBoxFileSpecificSearch, &O::FileSpecificSearch, &O::SetFileSpecificSearch);
  FBindings.Check(CheckBoxFindWordAtCursor, &O::FindWordAtCursor, &O::SetFindWordAtCursor);
  FBindings.Check(CheckBoxHighlightResult, &O::SearchHighlightResult, &O::SetSearchHighlightResult);
  FBindings.Check(CheckBoxMatchCase, &O::SearchCaseSensitive, &O::SetSearchCaseSensitive);
  FBindings.Check(CheckBoxShowSearchMatchNotFound, &O::SearchShowSearchMatchNotFound, &O::SetSearchShowSearchMatchNotFound);
  FBindings.Check(CheckBoxShowSearchStringNotFound, &O::SearchShowSearchStringNotFound,
                  &O::SetSearchShowSearchStringNotFound);
  FBindings.Check(CheckBoxUseUpAndDownArrowKeysToFind, &O::SearchUseUpAndDownArrowKeysToFind,
                  &O::SetSearchUseUpAndDownArrowKeysToFind);
  FBindings.Check(CheckBoxWholeWords, &O::SearchWholeWordsOnly, &O::SetSearchWholeWordsOnly);
  FBindings.Check(CheckBoxWrapAround, &O::SearchWrapAround, &O::SetSearchWrapAround);
  FBindings.Check(CheckBoxShowSearchMap, &O::ShowSearchMap, &O::SetShowSearchMap);
  FBindings.ListIndex(ComboBoxSearchMapAlign, &O::SearchMapAlign, &O::SetSearchMapAlign);
  FBindings.Check(CheckBoxSearchOnTypingEnabled, &O::SearchSearchOnTyping, &O::SetSearchSearchOnTyping);
  FBindings.SpinValue(SpinEditSearchOnTypingDelayInterval, &O::SearchSearchOnTypingDelayInterval,
                      &O::SetSearchSearchOnTypingDelayInterval);
}

void TOptionsEditorSearchFrame::InitControlsHook()
{
  // Both lists are bound by list index, so the order of the entries is part of the stored setting:
  // Bottom is 0 and Top is 1, Left is 0 and Right is 1. Reordering them would change the meaning
  // of settings already saved.
  ComboBoxSearchBarAlign->addItems({QStringLiteral("Bottom"), QStringLiteral("Top")});
  ComboBoxSearchMapAlign->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
  // Asks the option and not the check box, so the result does not depend on whether the box has
  // been given its value yet.
  SpinEditSearchOnTypingDelayInterval->setEnabled(OptionsContainer()->SearchSearchOnTyping());
}

void TOptionsEditorSearchFrame::CheckBoxSearchOnTypingEnabledClick()
{
  // By the time clicked arrives the box already has its new state, so isChecked tells what the
  // user has just chosen.
  SpinEditSearchOnTypingDelayInterval->setEnabled(CheckBoxSearchOnTypingEnabled->isChecked());
}

TOptionsEditorSearchFrame* OptionsEditorSearchFrame(QWidget* AOwner)
{
  // The QPointer turns null when Qt deletes the page together with its owner, so the static never
  // keeps a dangling address between calls.
  static QPointer<TOptionsEditorSearchFrame> page;
  return OptionsPage(page, AOwner);
}
