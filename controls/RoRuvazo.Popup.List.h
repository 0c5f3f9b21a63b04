#pragma once

#include "common/RoRuvazo.Types.h"

#include <QStyledItemDelegate>

class QAction;
class QVBoxLayout;

// A row of a pop-up list in the skinned cell colours: the name on one line, centred in
// height. An empty name leaves the row blank.
class TPopupListDelegate : public QStyledItemDelegate
{
public:
  TPopupListDelegate(QWidget& AForm, int ATextMargin, QObject* AParent);

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

  // The text height of "Tg" and 4 pixels.
  static int RowHeight(const QFontMetrics& AMetrics) { return AMetrics.height() + 4; }

private:
  QWidget& FForm;
  int FTextMargin;
};

// A skinned pop-up window with a line around its content, which goes into ListLayout.
// ActionClose (Escape while shown) closes it as cancelled; OnPopupClose hears on every
// close whether that was the way.
class TPopupListForm : public TMyForm
{
public:
  // The list was closed with Escape.
  bool EscClose() const noexcept { return FEscClose; }

  TPopupCloseEvent OnPopupClose;
  QAction* ActionClose = nullptr;

protected:
  explicit TPopupListForm(QWidget* AOwner);

  QVBoxLayout* ListLayout() const noexcept { return FListLayout; }

  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

private:
  QVBoxLayout* FListLayout = nullptr;
  bool FEscClose = false;
};
