#pragma once

#include "app/options/Reredure.Frame.Options.Bindings.h"

#include <QFrame>
#include <QPointer>

// The base of every page of the options window. A page is made by its accessor with
// the options window as owner and lives in the window's page host; it loads its
// controls from the options object when it is made and again on its first show, and
// when the window closes it stores them (the window was confirmed) or runs its cancel
// hook. A page fills FBindings with the rows of its table; the base hooks load and
// store them, and a page that does more overrides a hook and calls the base.
class TMyOptionsBaseFrame : public QFrame
{
public:
  explicit TMyOptionsBaseFrame(QWidget* AOwner);

  virtual void CancelOptionsHook() {}
  virtual void HideFrameHook() {}
  virtual void LoadOptionsHook();
  virtual void InitControlsHook() {}
  virtual void StoreOptionsHook();
  virtual void UpdateControlsHook() {}
  // False keeps the window open; the page reports why itself.
  virtual bool ValidateInput() { return true; }
  virtual void RefreshData() { LoadOptionsHook(); }
  virtual void ShowFrame();

  void HideFrame();
  // Writes the controls into the options object now, for a settings file written at once;
  // the window may still be cancelled afterwards.
  void PostData();
  // True while PostData stores: what is kept outside the settings file (theme files,
  // snippets) waits for the window to be confirmed.
  bool Posting() const noexcept { return FPosting; }
  // Focuses the direct child control of that name, when it can take the focus.
  void SetControlFocus(const QString& AName);
  // The window closes: store with AConfirmed, else cancel.
  void CloseFrame(bool AConfirmed);

  QWidget* OwnerForm() const noexcept { return FOwnerForm; }
  bool Initialized() const noexcept { return FInitialized; }

  // Makes the page: places it in the owner's page host, then fills, loads and
  // updates its controls.
  template <typename T>
  static T* Create(QWidget* AOwner)
  {
    auto* page = new T(AOwner);
    page->Created();
    return page;
  }

protected:
  TOptionsBindings FBindings;

private:
  void Created();

  bool FInitialized = false;
  bool FPosting = false;
  // Placed in a page host; a page without one is never shown.
  bool FHosted = false;
  QWidget* FOwnerForm;
};

// The accessor pattern of the pages: the page held in AGlobal, made with AOwner when
// there is none. The global empties itself when the page is freed with its window.
template <typename T>
T* OptionsPage(QPointer<T>& AGlobal, QWidget* AOwner)
{
  if (!AGlobal)
    AGlobal = TMyOptionsBaseFrame::Create<T>(AOwner);
  return AGlobal;
}

// Every page's layout: a column of rows from the top, with the base frame's padding.
class QVBoxLayout;
QVBoxLayout* CreatePageLayout(QWidget& APage);

// Builders of the pages' controls: each adds its control, named and captioned, to the
// column layout of AParent (a page or a group box), a label above it where it has one.
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyColorComboBox;
class TMyComboBox;
class TMyEdit;
class TMyFontComboBox;
class TSpinEdit;
class TTrackEdit;
QCheckBox* AddCheckBox(QWidget& AParent, const char* AName, const QString& ACaption);
// A check box that belongs to the one above it, set in under it.
QCheckBox* AddIndentedCheckBox(QWidget& AParent, const char* AName, const QString& ACaption);
QRadioButton* AddRadioButton(QWidget& AParent, const char* AName, const QString& ACaption);
QGroupBox* AddGroupBox(QWidget& AParent, const char* AName, const QString& ACaption);
// A drop-down list of fixed items, or with AEditable a box that also takes typed text.
TMyComboBox* AddComboBox(QWidget& AParent, const char* AName, const QString& ALabel, const QStringList& AItems,
                         bool AEditable, int AWidth = 200);
TSpinEdit* AddSpinEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AMinimum, int AMaximum);
TTrackEdit* AddTrackEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AMinimum, int AMaximum);
// The same, with the range of the option of key AKey (OptionRanges).
TSpinEdit* AddSpinEdit(QWidget& AParent, const char* AName, const QString& ALabel, const char* AKey);
TTrackEdit* AddTrackEdit(QWidget& AParent, const char* AName, const QString& ALabel, const char* AKey);
// The standard, extended and system colours, with "None" when AIncludeNone.
TMyColorComboBox* AddColorComboBox(QWidget& AParent, const char* AName, const QString& ALabel, bool AIncludeNone);
TMyFontComboBox* AddFontComboBox(QWidget& AParent, const char* AName, const QString& ALabel);
TMyEdit* AddEdit(QWidget& AParent, const char* AName, const QString& ALabel, int AWidth = 200);
// Adds the control with a label above it; no label for an empty text.
void AddLabeled(QWidget& AParent, const QString& ALabel, QWidget* AControl);
