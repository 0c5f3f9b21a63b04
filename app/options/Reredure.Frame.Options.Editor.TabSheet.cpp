/*
 * Builds the options page for the file tabs of the editor: their behaviour, size, font and the
 * button for a new file. The constructor creates the controls, connects the font radio buttons and
 * binds everything to TOptionsContainer. InitControlsHook fills the two lists, one with captions
 * and one mostly with icons. UpdateControlsHook derives from the radio buttons whether the font
 * list and the font size field can be used, and it runs again whenever one of those buttons
 * changes.
 */
#include "app/options/Reredure.Frame.Options.Editor.TabSheet.h"

#include "app/options/Reredure.Frame.Options.Connection.TabSheet.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>


TOptionsEditorTabsFrame::TOptionsEditorTabsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorTabsFrame"));
  CheckBoxBoldActiveTab = AddCheckBox(*this, "CheckBoxBoldActiveTab", QStringLiteral(" Bold active tab"));
  CheckBoxCloseTabByDblClick = AddCheckBox(*this, "CheckBoxCloseTabByDblClick", QStringLiteral(" Close tab by double-click"));
  CheckBoxCloseTabByMiddleClick =
    AddCheckBox(*this, "CheckBoxCloseTabByMiddleClick", QStringLiteral(" Close tab by middle-click"));
  CheckBoxDimReadOnlyWhenNotActive =
    AddCheckBox(*this, "CheckBoxDimReadOnlyWhenNotActive", QStringLiteral(" Dim read only when not active"));
  CheckBoxEnlargeActiveTab = AddCheckBox(*this, "CheckBoxEnlargeActiveTab", QStringLiteral(" Enlarge active tab"));
  CheckBoxMultiline = AddCheckBox(*this, "CheckBoxMultiline", QStringLiteral(" Multiline"));
  CheckBoxRightClickSelect = AddCheckBox(*this, "CheckBoxRightClickSelect", QStringLiteral(" Right click select"));
  CheckBoxSaveTabs = AddCheckBox(*this, "CheckBoxSaveTabs", QStringLiteral(" Save tabs"));
  CheckBoxShowFileExtension = AddCheckBox(*this, "CheckBoxShowFileExtension", QStringLiteral(" Show file extension"));
  CheckBoxShowIcon = AddCheckBox(*this, "CheckBoxShowIcon", QStringLiteral(" Show icon"));
  ComboBoxShowCloseButton = AddComboBox(*this, "ComboBoxShowCloseButton", QStringLiteral("Show close button"), {}, false);
  // The last argument repeats the name of the option that the field is bound to below, as it does
  // for the other spin edits here.
  SpinEditTabHeight = AddSpinEdit(*this, "SpinEditTabHeight", QStringLiteral("Tab height"), "FileTabHeight");
  SpinEditTabMargin = AddSpinEdit(*this, "SpinEditTabMargin", QStringLiteral("Tab margin"), "FileTabMargin");
  SpinEditTabSpacing = AddSpinEdit(*this, "SpinEditTabSpacing", QStringLiteral("Tab spacing"), "FileTabSpacing");
  QGroupBox* font = AddGroupBox(*this, "GroupBoxFont", QStringLiteral("Font"));
  RadioButtonFontDefault = AddRadioButton(*font, "RadioButtonFontDefault", QStringLiteral(" Default"));
  RadioButtonFontCustom = AddRadioButton(*font, "RadioButtonFontCustom", QStringLiteral(" Custom"));
  FontComboBoxFont = AddFontComboBox(*font, "FontComboBoxFont", QString());
  // Font and font size need a group box each, because Qt makes radio buttons exclusive among those
  // with the same parent. In a single box, choosing a custom size would switch off the choice made
  // for the font.
  QGroupBox* fontSize = AddGroupBox(*this, "GroupBoxFontSize", QStringLiteral("Font size"));
  RadioButtonFontSizeDefault = AddRadioButton(*fontSize, "RadioButtonFontSizeDefault", QStringLiteral(" Default"));
  RadioButtonFontSizeCustom = AddRadioButton(*fontSize, "RadioButtonFontSizeCustom", QStringLiteral(" Custom"));
  SpinEditFontSize = AddSpinEdit(*fontSize, "SpinEditFontSize", QString(), "FileFontSize");
  QGroupBox* button = AddGroupBox(*this, "GroupBoxNewFileButton", QStringLiteral("New file button"));
  CheckBoxNewFileButtonVisible = AddCheckBox(*button, "CheckBoxNewFileButtonVisible", QStringLiteral(" Visible"));
  CheckBoxNewFileButtonShowHint = AddCheckBox(*button, "CheckBoxNewFileButtonShowHint", QStringLiteral(" Show hint"));
  ComboBoxNewFileButtonImage = AddComboBox(*button, "ComboBoxNewFileButtonImage", QStringLiteral("Image"), {}, false, 100);
  // Unlike clicked, toggled is also emitted when code changes a button, so loading the options
  // updates the dependent fields too. Switching from Default to Custom calls the hook twice, once
  // for each button; that does no harm because the hook only reads the current state. The loop has
  // to follow the creation of the font list and the size field, which the hook uses.
  for (QRadioButton* radio : {RadioButtonFontDefault, RadioButtonFontCustom, RadioButtonFontSizeDefault, RadioButtonFontSizeCustom})
    connect(radio, &QRadioButton::toggled, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxBoldActiveTab, &O::FileBoldActiveTab, &O::SetFileBoldActiveTab);
  FBindings.Check(CheckBoxCloseTabByDblClick, &O::FileCloseTabByDblClick, &O::SetFileCloseTabByDblClick);
  FBindings.Check(CheckBoxCloseTabByMiddleClick, &O::FileCloseTabByMiddleClick, &O::SetFileCloseTabByMiddleClick);
  FBindings.Check(CheckBoxDimReadOnlyWhenNotActive, &O::FileDimReadOnlyWhenNotActive, &O::SetFileDimReadOnlyWhenNotActive);
  FBindings.Check(CheckBoxEnlargeActiveTab, &O::FileEnlargeActiveTab, &O::SetFileEnlargeActiveTab);
  FBindings.Check(CheckBoxMultiline, &O::FileMultiLine, &O::SetFileMultiLine);
  FBindings.Check(CheckBoxRightClickSelect, &O::FileRightClickSelect, &O::SetFileRightClickSelect);
  FBindings.Check(CheckBoxSaveTabs, &O::FileSaveTabs, &O::SetFileSaveTabs);
  FBindings.Check(CheckBoxShowFileExtension, &O::FileShowFileExtension, &O::SetFileShowFileExtension);
  FBindings.Check(CheckBoxShowIcon, &O::FileShowImage, &O::SetFileShowImage);
  FBindings.ListIndex(ComboBoxShowCloseButton, &O::FileShowCloseButton, &O::SetFileShowCloseButton);
  FBindings.SpinValue(SpinEditTabHeight, &O::FileTabHeight, &O::SetFileTabHeight);
  FBindings.SpinValue(SpinEditTabMargin, &O::FileTabMargin, &O::SetFileTabMargin);
  FBindings.SpinValue(SpinEditTabSpacing, &O::FileTabSpacing, &O::SetFileTabSpacing);
  // One flag serves two buttons: the first stands for the system font and the second for its
  // opposite. The font name below is an option of its own, so going back to Default does not erase
  // the name.
  FBindings.RadioPair(RadioButtonFontDefault, RadioButtonFontCustom, &O::FileUseSystemFont, &O::SetFileUseSystemFont);
  FBindings.FontName(FontComboBoxFont, &O::FileFontName, &O::SetFileFontName);
  FBindings.RadioPair(RadioButtonFontSizeDefault, RadioButtonFontSizeCustom, &O::FileUseSystemFontSize,
                      &O::SetFileUseSystemFontSize);
  FBindings.SpinValue(SpinEditFontSize, &O::FileFontSize, &O::SetFileFontSize);
  FBindings.Check(CheckBoxNewFileButtonVisible, &O::FileShowNewFileButton, &O::SetFileShowNewFileButton);
  FBindings.Check(CheckBoxNewFileButtonShowHint, &O::FileShowNewFileButtonHint, &O::SetFileShowNewFileButtonHint);
  FBindings.ListIndex(ComboBoxNewFileButtonImage, &O::FileNewFileButtonImage, &O::SetFileNewFileButtonImage);
}

void TOptionsEditorTabsFrame::InitControlsHook()
{
  // Both lists are cleared before filling, so running the hook again does not double the entries.
  ComboBoxShowCloseButton->clear();
  // The captions come from a function instead of being written out here. Their order matters, as
  // the choice is bound by its index.
  ComboBoxShowCloseButton->addItems(CloseButtonCaptions());
  // "Default", then three pictures of the new-file button without text.
  ComboBoxNewFileButtonImage->clear();
  // Index 0 is the only entry with a text. The icons follow as 1 for the file, 2 for the new
  // folder and 3 for the save button.
  ComboBoxNewFileButtonImage->addItem(QStringLiteral("Default"));
  // The icons are taken from the widget's current style, so their look follows the platform. With
  // no text to search for, an entry can only be identified by its position, which is also what the
  // binding uses; keep this order.
  for (QStyle::StandardPixmap image : {QStyle::SP_FileIcon, QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogSaveButton})
    ComboBoxNewFileButtonImage->addItem(style()->standardIcon(image), QString());
}

void TOptionsEditorTabsFrame::UpdateControlsHook()
{
  // Each field follows the Custom button of its own group, so a custom font can go with the
  // default size and the other way round. A disabled field keeps its value, which shows again when
  // Custom is chosen.
  FontComboBoxFont->setEnabled(RadioButtonFontCustom->isChecked());
  SpinEditFontSize->setEnabled(RadioButtonFontSizeCustom->isChecked());
}

TOptionsEditorTabsFrame* OptionsEditorTabsFrame(QWidget* AOwner)
{
  // Holds the page from one call to the next and drops to null if Qt deletes it in between.
  static QPointer<TOptionsEditorTabsFrame> page;
  return OptionsPage(page, AOwner);
}
