#pragma once

#include "controls/RoRuvazo.Popup.List.h"

#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;

// The pop-up list of the highlighters the BLOB editor's text view can use, narrowed by
// typing. It knows nothing of highlighters: the owner gives the current name and
// applies the picked one.
class TPopupHighlighterDialog : public TPopupListForm
{
public:
  explicit TPopupHighlighterDialog(QWidget* AOwner = nullptr);

  // Receives the name in use.
  std::function<void(QString& AHighlighterName)> OnGetSelectedHighlighter;
  std::function<void(const QString& AHighlighterName)> OnSelectHighlighter;

  QLineEdit* ButtonedEdit = nullptr;
  QListWidget* VirtualDrawTree = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FillHighlighterList(const QString& ASelected);
  void FilterHighlighterList();
  void ButtonedEditKeyDown(int AKey);
  void Choose();

  const QStringList FHighlighters{QStringLiteral("JSON"), QStringLiteral("SQL"), QStringLiteral("Text"), QStringLiteral("XML")};
};
