#include "controls/RoRuvazo.Dialog.Popup.SearchEngine.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Utils.h"
#include "controls/RoRuvazo.Popup.h"
#include "platform/Skin.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr TRodiziziSearchEngine SearchEngines[] = {seNormal, seExtended, seRegularExpression, seWildcard};
constexpr int TextMargin = 4;
constexpr int RowCount = 4;
constexpr int BorderWidth = 1;

// Draws a row in the skinned cell colours: the name on one line, centred in height.
class TSearchEngineDelegate : public QStyledItemDelegate
{
public:
  TSearchEngineDelegate(QWidget& AForm, QObject* AParent) : QStyledItemDelegate(AParent), FForm(AForm) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    SetVirtualTreeCellColors(QStringLiteral("EDIT"), option);
    APainter->fillRect(option.rect, option.backgroundBrush);
    SetCanvasFont(*APainter, FForm.font(), TSkinManager::Default());
    APainter->setPen(option.palette.color(QPalette::Text));
    APainter->drawText(option.rect.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       AIndex.data().toString());
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    const QFontMetrics metrics(CanvasFont(FForm.font(), TSkinManager::Default()));
    return QSize(metrics.horizontalAdvance(AIndex.data().toString()) + 2 * TextMargin, RowHeight(metrics));
  }

  // The text height of "Tg" and 4 pixels.
  static int RowHeight(const QFontMetrics& AMetrics) { return AMetrics.height() + 4; }

private:
  QWidget& FForm;
};

} // namespace

QString GetSearchEngineName(TRodiziziSearchEngine AValue)
{
  switch (AValue)
  {
  case seNormal: return QStringLiteral("Normal");
  case seExtended: return QStringLiteral("Extended");
  case seRegularExpression: return QStringLiteral("RegularExpression");
  case seWildcard: return QStringLiteral("Wildcard");
  }
  return QStringLiteral("Unknown search engine");
}

TMyPopupSearchEngineDialog::TMyPopupSearchEngineDialog(QWidget* AOwner) : TMyForm(AOwner, Qt::Popup)
{
  SetSkinSection(*this, QStringLiteral("FORM"));
  resize(186, 135);
  // A line around the list sets it apart from the window below it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
  VirtualDrawTree = new QListWidget;
  VirtualDrawTree->setFrameShape(QFrame::NoFrame);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setItemDelegate(new TSearchEngineDelegate(*this, VirtualDrawTree));
  VirtualDrawTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VirtualDrawTree->installEventFilter(this);
  layout->addWidget(VirtualDrawTree);
  connect(VirtualDrawTree, &QListWidget::itemClicked, this, [this] { Choose(); });

  ActionClose = new QAction(this);
  ActionClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(ActionClose);
  connect(ActionClose, &QAction::triggered, this, [this] {
    FEscClose = true;
    close();
  });
}

void TMyPopupSearchEngineDialog::Execute()
{
  CloseOtherPopups(this);
  move(QCursor::pos());
  show();
}

void TMyPopupSearchEngineDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  FEscClose = false;
  ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
  FillList();
  VirtualDrawTree->setFocus(Qt::PopupFocusReason);
}

void TMyPopupSearchEngineDialog::FillList()
{
  TRodiziziSearchEngine current = seNormal;
  if (OnGetSelectSearchEngine)
    OnGetSelectSearchEngine(current);
  VirtualDrawTree->clear();
  const QFontMetrics metrics(CanvasFont(font(), TSkinManager::Default()));
  int widest = 0;
  for (TRodiziziSearchEngine engine : SearchEngines)
  {
    auto* item = new QListWidgetItem(GetSearchEngineName(engine), VirtualDrawTree);
    item->setData(Qt::UserRole, int(engine));
    if (engine == current)
      VirtualDrawTree->setCurrentItem(item);
    widest = std::max(widest, metrics.horizontalAdvance(item->text()));
  }
  int height = RowCount * TSearchEngineDelegate::RowHeight(metrics) + 2 * VirtualDrawTree->frameWidth() + 2;
  if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr)
    height = std::min(height, parent->height());
  resize(widest + 80, height);
}

void TMyPopupSearchEngineDialog::Choose()
{
  if (const QListWidgetItem* item = VirtualDrawTree->currentItem(); item && OnSelectSearchEngine)
    OnSelectSearchEngine(TRodiziziSearchEngine(item->data(Qt::UserRole).toInt()));
  close();
}

bool TMyPopupSearchEngineDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == VirtualDrawTree && AEvent->type() == QEvent::KeyPress)
  {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
    {
      Choose();
      return true;
    }
    if (key == Qt::Key_Escape)
    {
      ActionClose->trigger();
      return true;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TMyPopupSearchEngineDialog::paintEvent(QPaintEvent* AEvent)
{
  TMyForm::paintEvent(AEvent);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -BorderWidth, -BorderWidth));
}

void TMyPopupSearchEngineDialog::hideEvent(QHideEvent* AEvent)
{
  TMyForm::hideEvent(AEvent);
  ActionClose->setShortcut(QKeySequence());
  if (OnPopupClose)
    OnPopupClose(FEscClose);
}
