/*
 * Builds the controls for the connection tab bar and ties each to its property of the options
 * object. The constructor creates the controls and then adds the rows to FBindings, which keep the
 * control pointers, so a control has to exist before its row is added. The two combo boxes start
 * without entries and are filled in InitControlsHook, which has to run before options are loaded
 * because both are bound by index. OptionsConnectionTabSheetFrame hands a static pointer to the
 * page to OptionsPage.
 */
#include "app/options/Reredure.Frame.Options.Connection.TabSheet.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStyle>


QStringList CloseButtonCaptions()
{
  // The position in this list is the number the options object holds: 0 for No, 1 for Yes, 2 for
  // Active, 3 for Inactive and 4 for Hovered. Reordering the captions or inserting one before the
  // end would change the meaning of stored settings.
  return {QStringLiteral("&No").remove(QLatin1Char('&')), QStringLiteral("&Yes").remove(QLatin1Char('&')),
          QStringLiteral("Active"), QStringLiteral("Inactive"), QStringLiteral("Hovered")};
}

TOptionsConnectionTabSheetFrame::TOptionsConnectionTabSheetFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsConnectionTabSheetFrame"));
  CheckBoxBoldActiveTab = AddCheckBox(*this, "CheckBoxBoldActiveTab", QStringLiteral(" Bold active tab"));
  CheckBoxCloseTabByDblClick = AddCheckBox(*this, "CheckBoxCloseTabByDblClick", QStringLiteral(" Close tab by double-click"));
  CheckBoxCloseTabByMiddleClick =
    AddCheckBox(*this, "CheckBoxCloseTabByMiddleClick", QStringLiteral(" Close tab by middle-click"));
  CheckBoxEnlargeActiveTab = AddCheckBox(*this, "CheckBoxEnlargeActiveTab", QStringLiteral(" Enlarge active tab"));
  CheckBoxMultiline = AddCheckBox(*this, "CheckBoxMultiline", QStringLiteral(" Multiline"));
  CheckBoxRightClickSelect = AddCheckBox(*this, "CheckBoxRightClickSelect", QStringLiteral(" Right click select"));
  CheckBoxSaveTabs = AddCheckBox(*this, "CheckBoxSaveTabs", QStringLiteral(" Save tabs"));
  CheckBoxShowConnectionHint = AddCheckBox(*this, "CheckBoxShowConnectionHint", QStringLiteral(" Show connection hint"));
  CheckBoxShowIcon = AddCheckBox(*this, "CheckBoxShowIcon", QStringLiteral(" Show icon"));
  CheckBoxShowUser = AddCheckBox(*this, "CheckBoxShowUser", QStringLiteral(" Show user"));
  ComboBoxShowCloseButton = AddComboBox(*this, "ComboBoxShowCloseButton", QStringLiteral("Show close button"), {}, false);
  SpinEditTabHeight = AddSpinEdit(*this, "SpinEditTabHeight", QStringLiteral("Tab height"), "ConnectionTabHeight");
  SpinEditTabMargin = AddSpinEdit(*this, "SpinEditTabMargin", QStringLiteral("Tab margin"), "ConnectionTabMargin");
  SpinEditTabSpacing = AddSpinEdit(*this, "SpinEditTabSpacing", QStringLiteral("Tab spacing"), "ConnectionTabSpacing");
  // The next three controls are given the group box as their parent instead of the page, while
  // their rows go into the same FBindings as all the others.
  QGroupBox* button = AddGroupBox(*this, "GroupBoxNewConnectionButton", QStringLiteral("New connection button"));
  CheckBoxNewConnectionButtonVisible = AddCheckBox(*button, "CheckBoxNewConnectionButtonVisible", QStringLiteral(" Visible"));
  CheckBoxNewConnectionButtonShowHint =
    AddCheckBox(*button, "CheckBoxNewConnectionButtonShowHint", QStringLiteral(" Show hint"));
  ComboBoxNewConnectionButtonImage = AddComboBox(*button, "ComboBoxNewConnectionButtonImage", QStringLiteral("Image"), {}, false, 100);

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxBoldActiveTab, &O::ConnectionBoldActiveTab, &O::SetConnectionBoldActiveTab);
  FBindings.Check(CheckBoxCloseTabByDblClick, &O::ConnectionCloseTabByDblClick, &O::SetConnectionCloseTabByDblClick);
  FBindings.Check(CheckBoxCloseTabByMiddleClick, &O::ConnectionCloseTabByMiddleClick, &O::SetConnectionCloseTabByMiddleClick);
  FBindings.Check(CheckBoxEnlargeActiveTab, &O::ConnectionEnlargeActiveTab, &O::SetConnectionEnlargeActiveTab);
  FBindings.Check(CheckBoxMultiline, &O::ConnectionMultiLine, &O::SetConnectionMultiLine);
  FBindings.Check(CheckBoxRightClickSelect, &O::ConnectionRightClickSelect, &O::SetConnectionRightClickSelect);
  FBindings.Check(CheckBoxSaveTabs, &O::ConnectionSaveTabs, &O::SetConnectionSaveTabs);
  FBindings.Check(CheckBoxShowConnectionHint, &O::ConnectionShowHint, &O::SetConnectionShowHint);
  FBindings.Check(CheckBoxShowIcon, &O::ConnectionShowImage, &O::SetConnectionShowImage);
  FBindings.Check(CheckBoxShowUser, &O::ConnectionShowUser, &O::SetConnectionShowUser);
  FBindings.ListIndex(ComboBoxShowCloseButton, &O::ConnectionShowCloseButton, &O::SetConnectionShowCloseButton);
  // An emptied height stores 1, while an emptied margin or spacing stores 0. No separate value is
  // given for text that is no number, so it gets the same fallback.
  FBindings.Spin(SpinEditTabHeight, &O::ConnectionTabHeight, &O::SetConnectionTabHeight, 1);
  FBindings.Spin(SpinEditTabMargin, &O::ConnectionTabMargin, &O::SetConnectionTabMargin, 0);
  FBindings.Spin(SpinEditTabSpacing, &O::ConnectionTabSpacing, &O::SetConnectionTabSpacing, 0);
  FBindings.Check(CheckBoxNewConnectionButtonVisible, &O::ConnectionShowOpenConnectionButton,
                  &O::SetConnectionShowOpenConnectionButton);
  FBindings.Check(CheckBoxNewConnectionButtonShowHint, &O::ConnectionShowOpenConnectionButtonHint,
                  &O::SetConnectionShowOpenConnectionButtonHint);
  FBindings.ListIndex(ComboBoxNewConnectionButtonImage, &O::ConnectionNewButtonImage, &O::SetConnectionNewButtonImage);
}

void TOptionsConnectionTabSheetFrame::InitControlsHook()
{
  // Clearing first keeps a repeated call from adding the captions twice. It also drops the current
  // selection, so options have to be loaded after this hook for the stored entry to show.
  ComboBoxShowCloseButton->clear();
  ComboBoxShowCloseButton->addItems(CloseButtonCaptions());
  // "Default", then three pictures of the new-connection button without text.
  ComboBoxNewConnectionButtonImage->clear();
  // This entry has index 0, so the pictures added below are stored as 1 for the new folder, 2 for
  // the network drive and 3 for the file.
  ComboBoxNewConnectionButtonImage->addItem(QStringLiteral("Default"));
  // The pictures have an empty text, so only their index tells them apart. A binding by text could
  // not work for this list.
  for (QStyle::StandardPixmap image : {QStyle::SP_FileDialogNewFolder, QStyle::SP_DriveNetIcon, QStyle::SP_FileIcon})
    ComboBoxNewConnectionButtonImage->addItem(style()->standardIcon(image), QString());
}

TOptionsConnectionTabSheetFrame* OptionsConnectionTabSheetFrame(QWidget* AOwner)
{
  // A QPointer becomes null by itself when its page is destroyed, so a later call does not find
  // the address of a deleted page here.
  static QPointer<TOptionsConnectionTabSheetFrame> page;
  return OptionsPage(page, AOwner);
}
