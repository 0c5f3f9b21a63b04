#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// The page a connection tab shows for a view this build does not have yet: it names
// the view, says that it is not available, and does nothing else. It answers the calls
// every view answers, so that the tab treats it as the view it stands for.
class TViewPlaceholder : public QFrame
{
public:
  TViewPlaceholder(QWidget* AOwner, const QString& AViewName);

  const QString& ViewName() const noexcept { return FViewName; }
  // Shows the page in front of its siblings, or hides it.
  void SetVisible(bool AVisible);
  // A placeholder has no options to apply and no queries to close.
  void SetOptions() {}
  void CloseQueries() {}

  QLabel* LabelText = nullptr;

private:
  QString FViewName;
};
