/*
 * Lets the user pick a search engine from a short list at the mouse pointer. Execute shows the
 * window, and showing it asks OnGetSelectSearchEngine for the engine in use and fills the list. A
 * click or Enter goes through Choose, which reports the engine to OnSelectSearchEngine and closes
 * the window. Both callbacks may be left unset.
 */
#include "controls/RoRuvazo.Dialog.Popup.SearchEngine.h"

#include "controls/MyControl.Utils.h"
#include "controls/RoRuvazo.Popup.h"
#include "platform/Skin.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr TRodiziziSearchEngine SearchEngines[] = {seNormal, seExtended, seRegularExpression, seWildcard};
constexpr int TextMargin = 4;
// Must equal the number of entries in SearchEngines: the height is reckoned from it, and with the
// scroll bars off a missing row would be hard to notice.
constexpr int RowCount = 4;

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
  // Reached by a number cast to the type that matches none of the cases.
  return QStringLiteral("Unknown search engine");
}

TMyPopupSearchEngineDialog::TMyPopupSearchEngineDialog(QWidget* AOwner) : TPopupListForm(AOwner)
{
  resize(186, 135);
  VirtualDrawTree = new QListWidget;
  VirtualDrawTree->setFrameShape(QFrame::NoFrame);
  VirtualDrawTree->setMouseTracking(true);
  VirtualDrawTree->setItemDelegate(new TPopupListDelegate(*this, TextMargin, VirtualDrawTree));
  VirtualDrawTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The filter sees Enter and Escape before the list can handle them itself.
  VirtualDrawTree->installEventFilter(this);
  ListLayout()->addWidget(VirtualDrawTree);
  connect(VirtualDrawTree, &QListWidget::itemClicked, this, [this] { Choose(); });
}

void TMyPopupSearchEngineDialog::Execute()
{
  CloseOtherPopups(this);
  move(QCursor::pos());
  show();
}

void TMyPopupSearchEngineDialog::showEvent(QShowEvent* AEvent)
{
  TPopupListForm::showEvent(AEvent);
  // Filled anew at each showing, so the selection follows the engine in use at that moment.
  FillList();
  VirtualDrawTree->setFocus(Qt::PopupFocusReason);
}

void TMyPopupSearchEngineDialog::FillList()
{
  // Stays the selection when no callback is set or the callback leaves its argument alone.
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
  // Rows 20 high give 4 * 20 + 2 * 0 + 2 = 82, as a list without a frame has a frame width of 0. A
  // lower parent window cuts this down to its own height.
  int height = RowCount * TPopupListDelegate::RowHeight(metrics) + 2 * VirtualDrawTree->frameWidth() + 2;
  if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr)
    height = std::min(height, parent->height());
  resize(widest + 80, height);
}

void TMyPopupSearchEngineDialog::Choose()
{
  // A click has made its row current before itemClicked arrives, so mouse and keyboard can both
  // read the current item.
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
      // Escape skips Choose, so no engine is reported.
      ActionClose->trigger();
      return true;
    }
  }
  return TPopupListForm::eventFilter(AWatched, AEvent);
}
