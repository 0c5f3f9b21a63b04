#pragma once

#include "app/blob/Reredure.FieldEditState.h"
#include "common/RoRuvazo.Types.h"

#include <QIcon>
#include <QStyle>
#include <memory>
#include <optional>

class QBoxLayout;
class QPushButton;
class TDataSource;
class TDBHexEditor;

// The modal editor of a fixed-length binary field of the current record.
class THexEditorForm : public TMyForm
{
public:
  explicit THexEditorForm(QWidget* AOwner = nullptr);
  ~THexEditorForm() override;

  // Edits the field AFieldName of the data source's current record; read-only when
  // AReadOnly or when the data set cannot be changed.
  static void ClassShowModal(TDataSource* ADataSource, const QString& AFieldName, bool AReadOnly);

  // Binds the editor to the field; ClassShowModal's first step, apart for tests.
  void Open(TDataSource* ADataSource, const QString& AFieldName, bool AReadOnly);
  void ActionOKExecute();
  void ActionCancelExecute();

  TDBHexEditor* DBHexEditor = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  std::optional<TFieldEditState> FFieldState;
  bool FShown = false;
};

// The look of the dialogs' hex editors: one byte a column, 16 a row.
void SetDialogHexEditorLook(TDBHexEditor& AEditor);
// The colours of the current editor theme, as an editor with the SQL definition has them.
// (The BLOB editor takes them from its own text view instead.)
void SetDialogHexEditorThemeColors(TDBHexEditor& AEditor);

// The style's standard icon, decoded once: the style reads its image files for every call.
QIcon DialogStandardIcon(QStyle::StandardPixmap AIcon);

// The dialogs' "OK" (the default button) and "Cancel", added to the end of AButtons.
void AddDialogButtons(QBoxLayout& AButtons, QPushButton*& AOK, QPushButton*& ACancel);
