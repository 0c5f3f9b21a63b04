#pragma once

#include <QWidget>
#include <functional>

class QIcon;
class QLineEdit;
class QTimer;
class QToolButton;

// The box above a data grid in which the user types what to look for; the grid filters
// its rows by the text.
class TDBGridSearchPanel : public QWidget
{
public:
  explicit TDBGridSearchPanel(QWidget* AParent);

  QLineEdit& Edit() const noexcept { return *FEdit; }
  QString SearchingText() const;
  // Sets the text without filtering; ApplySearchFilter filters by it.
  void SetSearchingText(const QString& AValue);
  // The rows are filtered as the user types, once typing pauses for TypingPause
  // milliseconds (a filter may pass over millions of rows); otherwise when Enter is
  // pressed, which also filters at once while a pause is awaited.
  bool FilterOnTyping() const noexcept { return FFilterOnTyping; }
  void SetFilterOnTyping(bool AValue) { FFilterOnTyping = AValue; }
  void ApplySearchFilter();
  // Empties the text and shows every row again.
  void CancelSearchFilter();
  void SetFocusToEdit();
  // No text is selected and the caret stands after the text.
  void ClearSelection();
  // The panel's refresh button, after the box; what it refreshes is the owner's business.
  QToolButton* AddRefreshButton(const QIcon& AIcon);

  // Set by the grid: filter by the text now; give the grid the focus back.
  std::function<void()> OnApplyFilter;
  std::function<void()> OnLeave;

  static constexpr int TypingPause = 300;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QLineEdit* FEdit;
  QTimer* FTypingTimer;
  bool FFilterOnTyping = true;
  bool FSettingText = false;
};
