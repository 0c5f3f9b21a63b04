/*
 * Drives the life of an options page and supplies the builders that lay out its controls. Created
 * places a new page and runs its hooks in the order fill, load, update; ShowFrame loads once more
 * on the first show, and CloseFrame ends with a store or a cancel. The default load and store
 * hooks pass the shared options object to the page's bindings. The builders name each control and
 * append it to the parent's column, so the order of the calls in a page's constructor is the order
 * on screen.
 */
#include "app/options/Reredure.Frame.Options.Base.h"

#include "app/options/Reredure.Form.Options.h"
#include "common/Reredure.Utils.h"

#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/SpinEdit.h"
#include "platform/TrackEdit.h"

#include <QCheckBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TMyOptionsBaseFrame::TMyOptionsBaseFrame(QWidget* AOwner) : QFrame(nullptr), FOwnerForm(AOwner)
{
  // Hidden explicitly, because Qt shows a child along with its parent unless it was hidden by a
  // call; a page waits for ShowFrame.
  setVisible(false);
}

// Kept apart from the constructor because the hooks are virtual: during the base constructor the
// derived overrides are not yet in effect and the page's controls do not exist.
void TMyOptionsBaseFrame::Created()
{
  auto* host = FOwnerForm ? FOwnerForm->findChild<TMyScrollBox*>() : nullptr;
  if (host)
    host->AddPage(*this);
  else
    setParent(FOwnerForm);
  FHosted = host != nullptr;
  // The order matters: lists need their entries before a value can be selected, and the enabled
  // states depend on the loaded values.
  InitControlsHook();
  LoadOptionsHook();
  UpdateControlsHook();
  SetGroupBoxCaptionStyle(*this);
}

void TMyOptionsBaseFrame::LoadOptionsHook()
{
  FBindings.Load(*OptionsContainer());
}

void TMyOptionsBaseFrame::StoreOptionsHook()
{
  FBindings.Store(*OptionsContainer());
}

void TMyOptionsBaseFrame::ShowFrame()
{
  if (FHosted)
    setVisible(true);
  // Later shows skip the load, so what the user changed on the page survives a switch to another
  // page and back.
  if (FInitialized)
    return;
  LoadOptionsHook();
  UpdateControlsHook();
  FInitialized = true;
}

void TMyOptionsBaseFrame::HideFrame()
{
  // The hook runs while the page has not yet been hidden by this call.
  HideFrameHook();
  setVisible(false);
}

void TMyOptionsBaseFrame::PostData()
{
  FPosting = true;
  // The guard clears the flag on leaving the scope, even if a store hook throws, so a later
  // CloseFrame is not taken for a post.
  const auto posted = qScopeGuard([this] { FPosting = false; });
  StoreOptionsHook();
}

void TMyOptionsBaseFrame::SetControlFocus(const QString& AName)
{
  // findChildren takes a null name as a match for every child, hence the second comparison of the
  // name. Disabled controls and those that refuse focus are passed over.
  for (QWidget* child : findChildren<QWidget*>(AName, Qt::FindDirectChildrenOnly))
    if (child->objectName() == AName && child->isEnabled() && child->focusPolicy() != Qt::NoFocus)
      child->setFocus(Qt::OtherFocusReason);
}

void TMyOptionsBaseFrame::CloseFrame(bool AConfirmed)
{
  // FPosting is false here, so a hook that asks Posting can tell this final store from the one
  // made by PostData.
  if (AConfirmed)
    StoreOptionsHook();
  else
    CancelOptionsHook();
}

QVBoxLayout* CreatePageLayout(QWidget& APage)
{
  auto* layout = new QVBoxLayout(&APage);
  // The margins are left, top, right and bottom: 5 pixels at the left and at the bottom.
  layout->setContentsMargins(5, 0, 0, 5);
  layout->setSpacing(4);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return layout;
}

namespace {

// Makes the page layout on the first control added. The parent must have a box layout or none at
// all, since a widget can hold a single layout.
QBoxLayout& ColumnOf(QWidget& AParent)
{
  if (auto* layout = qobject_cast<QBoxLayout*>(AParent.layout()))
    return *layout;
  return *CreatePageLayout(AParent);
}

template <typename T>
T* Named(T* AControl, const char* AName)
{
  // SetControlFocus finds controls by this object name, so renaming one also affects callers that
  // pass its name.
  AControl->setObjectName(QLatin1String(AName));
  return AControl;
}

} // namespace

void AddLabeled(QWidget& AParent, const QString& ALabel, QWidget* AControl)
{
  QBoxLayout& column = ColumnOf(AParent);
  if (!ALabel.isEmpty())
  {
    auto* label = new QLabel(ALabel, &AParent);
    // The buddy lets a shortcut letter in the label move the focus to the control.
    label->setBuddy(AControl);
    column.addWidget(label);
  }
  column.addWidget(AControl, 0, Qt::AlignLeft);
}

QCheckBox* AddCheckBox(QWidget& AParent, const char* AName, const QString& ACaption)
{
  auto* box = Named(new QCheckBox(ACaption, &AParent), AName);
  ColumnOf(AParent).addWidget(box);
  return box;
}

QCheckBox* AddIndentedCheckBox(QWidget& AParent, const char* AName, const QString& ACaption)
{
  auto* box = Named(new QCheckBox(ACaption, &AParent), AName);
  // The box remains a child of AParent; the row places it 16 pixels in and is itself owned by the
  // column once added.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addSpacing(16);
  row->addWidget(box);
  ColumnOf(AParent).addLayout(row);
  return box;
}

QRadioButton* AddRadioButton(QWidget& AParent, const char* AName, const QString& ACaption)
{
  auto* button = Named(new QRadioButton(ACaption, &AParent), AName);
  ColumnOf(AParent).addWidget(button);
  return button;
}

QGroupBox* AddGroupBox(QWidget& AParent, const char* AName, const QString& ACaption)
{
  auto* box = Named(new QGroupBox(ACaption, &AParent), AName);
  // Giving the group its own layout makes ColumnOf use it for the controls inside, without the
  // page's padding. The Maximum policy below stops the group from growing taller than its contents
  // need.
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(4);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ColumnOf(AParent).addWidget(box);
  return box;
}

TMyComboBox* AddComboBox(QWidget& AParent, const char* AName, const QString& ALabel, const QStringList& AItems,
                         bool AEditable, int AWidth)
{
  auto* box = Named(new TMyComboBox(&AParent), AName);
  box->setEditable(AEditable);
  // A typed text is the value as typed: it does not join the list, and Enter does not
  // swap it for an entry that differs only in case (format letters differ by case).
  box->setInsertPolicy(QComboBox::NoInsert);
  // A box that is not editable has no completer, so this has to follow setEditable.
  if (box->completer())
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
  box->addItems(AItems);
  box->setFixedWidth(AWidth);
  AddLabeled(AParent, ALabel, box);
  return box;
}

TSpinEdit* AddSpinEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AMinimum, int AMaximum)
{
  auto* edit = Named(new TSpinEdit(&AParent), AName);
  // A spin box clamps values to its range as they are set, so the range must be in place before
  // the page loads.
  edit->setRange(AMinimum, AMaximum);
  edit->setFixedWidth(100);
  AddLabeled(AParent, ALabel, edit);
  return edit;
}

TTrackEdit* AddTrackEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AMinimum, int AMaximum)
{
  auto* edit = Named(new TTrackEdit(&AParent), AName);
  edit->SetRange(AMinimum, AMaximum);
  edit->setFixedWidth(200);
  AddLabeled(AParent, ALabel, edit);
  return edit;
}

TSpinEdit* AddSpinEdit(QWidget& AParent, const char* AName, const QString& ALabel, const char* AKey)
{
  const TOptionRange range = OptionRanges().value(QLatin1String(AKey));
  return AddSpinEdit(AParent, AName, ALabel, range.Minimum, range.Maximum);
}

TTrackEdit* AddTrackEdit(QWidget& AParent, const char* AName, const QString& ALabel, const char* AKey)
{
  const TOptionRange range = OptionRanges().value(QLatin1String(AKey));
  return AddTrackEdit(AParent, AName, ALabel, range.Minimum, range.Maximum);
}

TMyEdit* AddEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AWidth)
{
  auto* edit = Named(new TMyEdit(&AParent), AName);
  edit->setFixedWidth(AWidth);
  AddLabeled(AParent, ALabel, edit);
  return edit;
}

TMyColorComboBox* AddColorComboBox(QWidget& AParent, const char* AName, const QString& ALabel, bool AIncludeNone)
{
  auto* box = Named(new TMyColorComboBox(&AParent), AName);
  TColorBoxStyles style{cbStandardColors, cbExtendedColors, cbSystemColors, cbCustomColor};
  if (AIncludeNone)
    style.Include(cbIncludeNone);
  box->SetStyle(style);
  box->setFixedWidth(200);
  AddLabeled(AParent, ALabel, box);
  return box;
}

TMyFontComboBox* AddFontComboBox(QWidget& AParent, const char* AName, const QString& ALabel)
{
  auto* box = Named(new TMyFontComboBox(&AParent), AName);
  box->setFixedWidth(200);
  AddLabeled(AParent, ALabel, box);
  return box;
}
