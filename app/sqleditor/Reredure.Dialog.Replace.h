#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QToolButton;
class TAction;
class TCustomRodizizi;
class TMyComboBox;
class TMyPopupSearchEngineDialog;

// One editor's own search settings, as the replace dialog found them.
struct TOriginalSearchOptions
{
  TRodiziziSearchEngine Engine = seNormal;
  bool BeepIfStringNotFound = false;
  bool MatchCase = false;
  bool InSelectionActive = false;
  QString SearchText;
  bool ShowSearchMatchNotFound = false;
  bool ShowStringNotFound = false;
  bool WholeWordsOnly = false;
  bool WrapAround = false;
};

// The SQL editor's search and replace window: not modal, on top of the other windows.
// It searches nothing itself: it holds the texts and options and asks its owner, through
// four events, to find, replace, replace all or search again. The first time it pushes
// its settings into an editor it keeps that editor's own, and gives them back when it
// closes. It frees itself when closed.
class TReplaceDialog : public TBaseDialog
{
public:
  TReplaceDialog();
  ~TReplaceDialog() override;

  // The live dialog, or null.
  static TReplaceDialog* Instance();
  // The live dialog, made when there is none.
  static TReplaceDialog* Create();

  QString SearchFor() const;
  void SetSearchFor(const QString& AValue);
  QString ReplaceWith() const;
  void SetReplaceWith(const QString& AValue);
  bool ReplaceInActiveFile() const;
  TRodiziziSearchEngine SearchEngine() const noexcept { return FSearchEngine; }
  void SetSearchEngine(TRodiziziSearchEngine AValue);

  void GetSearchOptions(TCustomRodizizi* AEditor);
  void GetReplaceOptions(TCustomRodizizi* AEditor);
  // Forgets the editor's saved settings without giving them back.
  void RemoveEditorFromDictionary(TCustomRodizizi* AEditor);
  // The editors whose settings the dialog keeps, in the order it first touched them.
  int EditorCount() const noexcept { return int(FEditorDictionary.size()); }

  std::function<void()> FindNextEvent;
  std::function<void()> ReplaceEvent;
  std::function<void()> ReplaceAllEvent;
  std::function<void()> ReplaceSearchEvent;

  TMyComboBox* ComboBoxSearchFor = nullptr;
  TMyComboBox* ComboBoxReplaceWith = nullptr;
  QRadioButton* RadioButtonReplaceWith = nullptr;
  QRadioButton* RadioButtonAddLineBreak = nullptr;
  QRadioButton* RadioButtonDeleteLine = nullptr;
  QGroupBox* GroupBoxOptions = nullptr;
  QCheckBox* CheckBoxMatchCase = nullptr;
  QCheckBox* CheckBoxPromptOnReplace = nullptr;
  QCheckBox* CheckBoxSelectedOnly = nullptr;
  QCheckBox* CheckBoxWholeWords = nullptr;
  QRadioButton* RadioButtonEntireScope = nullptr;
  QRadioButton* RadioButtonOriginFromCursor = nullptr;
  QRadioButton* RadioButtonActiveFile = nullptr;
  QRadioButton* RadioButtonAllOpenFiles = nullptr;
  QRadioButton* RadioButtonDirectionForward = nullptr;
  QRadioButton* RadioButtonDirectionBackward = nullptr;
  QToolButton* ButtonSearchEngine = nullptr;
  TAction* ActionFindNext = nullptr;
  TAction* ActionReplaceNext = nullptr;
  TAction* ActionReplaceAll = nullptr;
  TAction* ActionClose = nullptr;
  TAction* ActionSearchEngine = nullptr;
  TMyPopupSearchEngineDialog* PopupSearchEngineDialog() const noexcept { return FPopupSearchEngineDialog; }

  // The last button pressed was "Replace all".
  bool ReplaceAllPressed() const noexcept { return FReplaceAllPressed; }

protected:
  void FormShow() override;
  void reject() override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void CreateControls();
  void CreateActions();
  void UpdateActions();
  void ReplaceChoiceChanged();
  void ShowSearchEngine();
  void ReadIniFile();
  void WriteIniFile();
  void RestoreEditors();
  void FireReplaceSearchEvent();

  // The key is the editor's identity alone; only the guarded pointer is ever followed.
  struct TEntry
  {
    const TCustomRodizizi* Key = nullptr;
    QPointer<TCustomRodizizi> Editor;
    std::unique_ptr<TOriginalSearchOptions> Saved;
    // Tells the dialog when the editor goes.
    QMetaObject::Connection Destroyed;
  };
  std::vector<TEntry> FEditorDictionary;
  TRodiziziSearchEngine FSearchEngine = seNormal;
  TMyPopupSearchEngineDialog* FPopupSearchEngineDialog = nullptr;
  bool FReplaceAllPressed = false;
  bool FClosed = false;
};
