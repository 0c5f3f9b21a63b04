#pragma once

#include "platform/DataSource.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

// The focus goes from one control to another: not the window losing it, nor a pop-up
// opening over it.
bool MovesFocus(const QFocusEvent& AEvent);

// What a data-aware edit or combo box does with its field: it shows the field's edit
// text, puts the record into edit state when the user changes the text and keeps what
// the user typed then, writes its text into the field when the focus leaves it, and
// reloads the text whenever the focus comes or goes (BLOB fields excepted).
class TMyControlDataLink
{
public:
  // AGetText and ASetText read and set the control's text; ASetText is called only
  // to load the field's text.
  TMyControlDataLink(std::function<QString()> AGetText, std::function<void(const QString&)> ASetText);
  TMyControlDataLink(const TMyControlDataLink&) = delete;
  TMyControlDataLink& operator=(const TMyControlDataLink&) = delete;

  const QString& DataField() const noexcept { return FDataLink.FieldName(); }
  void SetDataField(const QString& AValue) { FDataLink.SetFieldName(AValue); }
  TDataSource* DataSource() const noexcept { return FDataLink.DataSource(); }
  void SetDataSource(TDataSource* AValue) { FDataLink.SetDataSource(AValue); }
  TField* Field() const noexcept { return FDataLink.Field(); }
  TFieldDataLink& DataLink() noexcept { return FDataLink; }
  // The focus is in the control.
  bool Editing() const noexcept { return FEditing; }

  // The field's text was loaded into the control.
  std::function<void()> OnLoadData;

  // The control's text changed.
  void TextChanged();
  // The user changed the control's text (typed, deleted, pasted, chose an item): the
  // record goes into edit state at once, so that it can be posted or cancelled while
  // the focus is still in the control, and the text stays as the user left it.
  void UserChanged();
  // The focus came into the control.
  void Enter();
  // The focus leaves the control: the record takes its text. Raises the data set's
  // error, and then the control stays in editing.
  void Exit();
  // Exit for the control's focus-out event: on an error the control takes the focus
  // back and the error box shows the message.
  void ExitControl(QWidget& AControl);
  // Something is dropped on the control.
  void BeforeDrop();

private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void SetEditing(bool AValue);

  // Keeps a text that stays through a data change marked as changed, so that it is
  // still written.
  class TLink : public TFieldDataLink
  {
  public:
    bool KeepModified = false;

  protected:
    void RecordChanged(TField* AField) override;
  };

  std::function<QString()> FGetText;
  std::function<void(const QString&)> FSetText;
  TLink FDataLink;
  bool FBeginEdit = false;
  bool FEditing = false;
  bool FLoading = false;
};

// A control bound to a field of a data source: TControl is the control class itself,
// which reads and sets its text through DataText and SetDataText and reports every
// change of its text to FLink.TextChanged.
template <typename TControl, typename TBase>
class TMyDataControl : public TBase
{
public:
  template <typename... TArgs>
  explicit TMyDataControl(QWidget* AParent, TArgs&&... AArgs)
    : TBase(AParent, std::forward<TArgs>(AArgs)...),
      FLink([this] { return static_cast<TControl*>(this)->DataText(); },
            [this](const QString& AText) { static_cast<TControl*>(this)->SetDataText(AText); })
  {
    FLink.OnLoadData = [this] {
      if (OnLoadData)
        OnLoadData(static_cast<TControl&>(*this));
    };
  }

  const QString& DataField() const noexcept { return FLink.DataField(); }
  void SetDataField(const QString& AValue) { FLink.SetDataField(AValue); }
  TDataSource* DataSource() const noexcept { return FLink.DataSource(); }
  void SetDataSource(TDataSource* AValue) { FLink.SetDataSource(AValue); }
  TField* Field() const noexcept { return FLink.Field(); }
  TFieldDataLink& DataLink() noexcept { return FLink.DataLink(); }
  bool Editing() const noexcept { return FLink.Editing(); }

  std::function<void(TControl& ASender)> OnLoadData;

protected:
  void focusInEvent(QFocusEvent* AEvent) override
  {
    TBase::focusInEvent(AEvent);
    // Coming back from another window or a pop-up enters again, which changes nothing.
    FLink.Enter();
  }

  void focusOutEvent(QFocusEvent* AEvent) override
  {
    TBase::focusOutEvent(AEvent);
    if (MovesFocus(*AEvent))
      FLink.ExitControl(*this);
  }

  void dropEvent(QDropEvent* AEvent) override
  {
    FLink.BeforeDrop();
    TBase::dropEvent(AEvent);
  }

  TMyControlDataLink FLink;
};
