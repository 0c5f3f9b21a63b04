/*
 * Builds the print preview window: a tool bar whose icons are painted in code, the preview in the
 * middle and a status bar with the page, the scale, the hint and a zoom slider. Tool bar actions,
 * the zoom menu and the slider send commands to FPrintPreview, whose OnPreviewPage and
 * OnScaleChange callbacks bring the result back into the status bar, the slider and the enabled
 * states. The print options live in EditorPrint(): a toggle changes them there and then copies the
 * new state to its check mark. The constructor's order matters, because each step uses objects
 * made before it, and FormShow loads the first state once, at the first show.
 */
#include "controls/RoRuvazo.Form.Print.Preview.h"

#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/ButtonBar.Control.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/ImageList.h"
#include "platform/Printer.h"
#include "rodizizi/model/Rodizizi.Print.Preview.h"
#include "rodizizi/model/Rodizizi.Print.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const char SizeSection[] = "PrintPreviewFormSize";
const char PositionSection[] = "PrintPreviewFormPosition";
// One zoom step and its limits, in percent. The slider takes the same limits, so a scale that a
// step yields can always be shown there: 390 + 25 is held at 400, and 40 - 25 at 25.
constexpr int ZoomStep = 25;
constexpr int ZoomMin = 25;
constexpr int ZoomMax = 400;

// The icons of the tool bar, drawn at 32 x 32.

void DrawArrow(QPainter& APainter, bool ALeft, int AX)
{
  // The triangle is 9 wide and 18 high, centred on y = 16. AX is its left edge whichever way it
  // points, so callers place both directions alike.
  QPainterPath path;
  if (ALeft)
  {
    path.moveTo(AX + 9, 7);
    path.lineTo(AX, 16);
    path.lineTo(AX + 9, 25);
  }
  else
  {
    path.moveTo(AX, 7);
    path.lineTo(AX + 9, 16);
    path.lineTo(AX, 25);
  }
  path.closeSubpath();
  APainter.fillPath(path, QColor(0x2E, 0x7D, 0x32));
}

// With AToEnd a bar stands at the outer side, one pixel from the arrow: left, the bar fills x 7 to
// 10 and the arrow 11 to 20; right, the arrow takes 12 to 21 and the bar 22 to 25. Without it, two
// arrows overlap by two pixels, such as 8 to 17 and 15 to 24.
void DrawPaging(QPainter& APainter, bool ALeft, bool AToEnd)
{
  const QColor bar(0x1B, 0x5E, 0x20);
  if (AToEnd)
  {
    APainter.fillRect(ALeft ? QRect(7, 7, 3, 18) : QRect(22, 7, 3, 18), bar);
    DrawArrow(APainter, ALeft, ALeft ? 11 : 12);
  }
  else
  {
    DrawArrow(APainter, ALeft, ALeft ? 8 : 10);
    DrawArrow(APainter, ALeft, ALeft ? 15 : 17);
  }
}

void DrawMagnifier(QPainter& APainter, QChar ASign)
{
  APainter.setPen(QPen(QColor(0x5D, 0x40, 0x37), 4, Qt::SolidLine, Qt::RoundCap));
  // The handle goes first: its start (19, 19) lies about 8.5 from the lens centre, inside the
  // radius of 9, so the filled lens drawn next covers that end.
  APainter.drawLine(19, 19, 27, 27);
  APainter.setPen(QPen(QColor(0x45, 0x5A, 0x64), 2.5));
  APainter.setBrush(QColor(0xE3, 0xF2, 0xFD));
  APainter.drawEllipse(QPointF(13, 13), 9, 9);
  APainter.setPen(QPen(QColor(0x15, 0x65, 0xC0), 2.5, Qt::SolidLine, Qt::RoundCap));
  // A plus is the minus stroke with a vertical one added, so '+' passes both tests, '-' the first
  // alone and a blank neither.
  if (ASign != QLatin1Char(' '))
    APainter.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
  if (ASign == QLatin1Char('+'))
    APainter.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
}

void DrawLineNumbers(QPainter& APainter)
{
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(8);
  font.setBold(true);
  APainter.setFont(font);
  for (int i = 0; i < 3; ++i)
  {
    // The three rows start at y = 5, 14 and 23, which leaves one pixel between the digit boxes of
    // 8; the middle text line is shorter, 11 instead of 16.
    const int y = 5 + i * 9;
    APainter.setPen(QColor(0x15, 0x65, 0xC0));
    APainter.drawText(QRect(2, y, 8, 8), Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));
    APainter.fillRect(QRect(13, y + 2, i == 1 ? 11 : 16, 4), QColor(0x61, 0x61, 0x61));
  }
}

void DrawWordWrap(QPainter& APainter)
{
  const QColor text(0x61, 0x61, 0x61);
  APainter.fillRect(QRect(4, 6, 24, 4), text);
  APainter.fillRect(QRect(4, 22, 10, 4), text);
  APainter.setPen(QPen(QColor(0x15, 0x65, 0xC0), 2.5));
  APainter.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(4, 16);
  path.lineTo(22, 16);
  // The arc starts at the top of its rectangle, (22, 16), where the line before ended. The
  // negative sweep runs clockwise round the right side to (22, 24), from where the last line goes
  // back to the arrow head.
  path.arcTo(QRectF(17, 16, 10, 8), 90, -180);
  path.lineTo(19, 24);
  APainter.drawPath(path);
  QPainterPath head;
  head.moveTo(16, 24);
  head.lineTo(21, 20);
  head.lineTo(21, 28);
  head.closeSubpath();
  APainter.fillPath(head, QColor(0x15, 0x65, 0xC0));
}

void DrawColorWheel(QPainter& APainter)
{
  const QColor colors[] = {QColor(0xE5, 0x39, 0x35), QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                           QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA), QColor(0xFB, 0x8C, 0x00)};
  APainter.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i)
  {
    APainter.setBrush(colors[i]);
    // drawPie counts in sixteenths of a degree, so each slice spans 60 * 16 = 960 units and the
    // six of them close the circle. The array must hold as many colours as the loop has steps.
    APainter.drawPie(QRect(3, 3, 26, 26), i * 60 * 16, 60 * 16);
  }
  APainter.setBrush(Qt::white);
  APainter.drawEllipse(QPointF(16, 16), 4, 4);
}

void DrawHighlighter(QPainter& APainter)
{
  APainter.fillRect(QRect(3, 22, 26, 6), QColor(0xFF, 0xEB, 0x3B));
  // From here on the coordinates are moved and turned by 45 degrees, and they are not restored.
  // The marked stripe is therefore drawn before, and anything meant to lie straight in the icon
  // has to be as well.
  APainter.translate(16, 14);
  APainter.rotate(45);
  APainter.setPen(QPen(QColor(0x42, 0x42, 0x42), 1.5));
  APainter.setBrush(QColor(0xFF, 0xD6, 0x00));
  APainter.drawRect(QRectF(-4, -12, 8, 17));
  APainter.setBrush(QColor(0x42, 0x42, 0x42));
  APainter.drawRect(QRectF(-2.5, 5, 5, 5));
}

void DrawPrinter(QPainter& APainter)
{
  APainter.setPen(QPen(QColor(0x42, 0x42, 0x42), 1.5));
  APainter.setBrush(Qt::white);
  APainter.drawRect(QRectF(9, 3.5, 14, 10));
  APainter.setBrush(QColor(0x78, 0x90, 0x9C));
  // The painting order gives the depth: the body covers the lower end of the sheet above (which
  // reaches y = 13.5, the body starts at 11.5), while the sheet below is painted over the body.
  APainter.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2, 2);
  APainter.setBrush(Qt::white);
  APainter.drawRect(QRectF(9, 19.5, 14, 9));
  APainter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 1));
  APainter.drawLine(11, 23, 21, 23);
  APainter.drawLine(11, 26, 19, 26);
  APainter.fillRect(QRect(24, 14, 2, 2), QColor(0x76, 0xFF, 0x03));
}

void DrawDoor(QPainter& APainter)
{
  APainter.setPen(QPen(QColor(0x4E, 0x34, 0x2E), 1.5));
  APainter.setBrush(QColor(0xA1, 0x88, 0x7F));
  APainter.drawRect(QRectF(12.5, 3.5, 15, 25));
  APainter.setBrush(QColor(0x8D, 0x6E, 0x63));
  // The open leaf is painted over the frame and shares its left edge. It slants down to y = 31,
  // which with the pen's width still fits in the 32 pixels.
  QPainterPath leaf;
  leaf.moveTo(12.5, 3.5);
  leaf.lineTo(20, 6);
  leaf.lineTo(20, 31);
  leaf.lineTo(12.5, 28.5);
  leaf.closeSubpath();
  APainter.drawPath(leaf);
  APainter.fillRect(QRect(17, 16, 2, 3), QColor(0xFF, 0xD5, 0x4F));
  APainter.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2.5, Qt::SolidLine, Qt::RoundCap));
  APainter.drawLine(2, 16, 10, 16);
  APainter.drawLine(7, 12, 10, 16);
  APainter.drawLine(7, 20, 10, 16);
}

// Chooses the drawing by name. A name that matches none of the branches paints nothing and raises
// no error, so a new icon needs its branch here and exactly the same spelling in CreateActions.
void DrawIcon(QPainter& APainter, const QString& AName)
{
  APainter.setRenderHint(QPainter::Antialiasing);
  if (AName == QLatin1String("resultset_first"))
    DrawPaging(APainter, true, true);
  else if (AName == QLatin1String("resultset_previous"))
    DrawPaging(APainter, true, false);
  else if (AName == QLatin1String("resultset_next"))
    DrawPaging(APainter, false, false);
  else if (AName == QLatin1String("resultset_last"))
    DrawPaging(APainter, false, true);
  else if (AName == QLatin1String("magnifier_zoom_in"))
    DrawMagnifier(APainter, QLatin1Char('+'));
  else if (AName == QLatin1String("magnifier_zoom_out"))
    DrawMagnifier(APainter, QLatin1Char('-'));
  else if (AName == QLatin1String("magnifier"))
    DrawMagnifier(APainter, QLatin1Char(' '));
  else if (AName == QLatin1String("line_numbers"))
    DrawLineNumbers(APainter);
  else if (AName == QLatin1String("word_wrap"))
    DrawWordWrap(APainter);
  else if (AName == QLatin1String("color_wheel"))
    DrawColorWheel(APainter);
  else if (AName == QLatin1String("highlighter_text"))
    DrawHighlighter(APainter);
  else if (AName == QLatin1String("printer"))
    DrawPrinter(APainter);
  else if (AName == QLatin1String("door_in"))
    DrawDoor(APainter);
}

QIcon MakeIcon(const QString& AName)
{
  // The name is captured by value, so the function does not depend on the caller's string if it is
  // run after this returns. The mode is ignored: the drawing itself is the same for an enabled and
  // a disabled icon.
  return PaintedIcon(QSize(32, 32), [AName](QPainter& APainter, QIcon::Mode) { DrawIcon(APainter, AName); });
}

// The pointer becomes null by itself when the form is destroyed. As the form deletes itself on
// closing, this is what tells PrintPreviewForm that a new one is needed.
QPointer<TPrintPreviewForm>& FormReference()
{
  static QPointer<TPrintPreviewForm> form;
  return form;
}

}  // namespace

// The part before the first bar, or the whole hint when it has none: "First|Go to first page"
// gives "First", and "Zoom in" gives "Zoom in".
QString GetShortHint(const QString& AHint)
{
  const qsizetype bar = AHint.indexOf(QLatin1Char('|'));
  return bar < 0 ? AHint : AHint.left(bar);
}

// The part after the first bar, with the same fallback to the whole hint, so "Zoom|Zoom In/Out"
// gives "Zoom In/Out". Further bars would stay in the text.
QString GetLongHint(const QString& AHint)
{
  const qsizetype bar = AHint.indexOf(QLatin1Char('|'));
  return bar < 0 ? AHint : AHint.mid(bar + 1);
}

TZoomTrackBar::TZoomTrackBar(QWidget* AParent) : QSlider(Qt::Horizontal, AParent)
{
  setTickPosition(QSlider::NoTicks);
}

// A left press puts the handle's centre under the mouse, where a plain slider would move by a page
// step.
void TZoomTrackBar::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() == Qt::LeftButton)
  {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's left edge can travel the groove less the handle's own width, and half a handle
    // is taken off to centre it. With a groove of 160 from x = 0, a handle of 10 and the range 25
    // to 400, the span is 150; a press at 35 gives x = 30 and so 25 + 30 * 375 / 150 = 100.
    // Positions outside the span give the minimum or maximum.
    const int span = groove.width() - handle.width();
    const int x = int(AEvent->position().x()) - groove.left() - handle.width() / 2;
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
  }
  // Called after the value was set, so that the base class finds the handle under the mouse and
  // the same press can go on as a drag.
  QSlider::mousePressEvent(AEvent);
}

// Hands out the one preview form and creates it on demand. The form frees itself when closed, so
// callers should ask again here rather than keep the pointer.
TPrintPreviewForm* PrintPreviewForm()
{
  QPointer<TPrintPreviewForm>& form = FormReference();
  if (!form)
    form = new TPrintPreviewForm;
  return form;
}

TPrintPreviewForm::TPrintPreviewForm(QWidget* AOwner) : TMyForm(AOwner)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Print Preview"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(clWindow));
  setPalette(palette);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  resize(869, 520);
  // The image list comes before the actions, since NewAction adds each icon to it. The button bar
  // then needs the list, the actions and the zoom menu, so it is made last of these.
  ImageList32 = new TCustomImageList(this, QSize(32, 32));
  CreateActions();
  CreateZoomMenu();
  CreateButtonBar();
  PanelPrintPreview = new TMyPanel(this);
  auto* panelLayout = new QVBoxLayout(PanelPrintPreview);
  panelLayout->setContentsMargins(0, 0, 0, 2);
  FPrintPreview = new TRodiziziPrintPreview(PanelPrintPreview);
  FPrintPreview->SetBorderStyle(bsNone);
  FPrintPreview->SetColor(clBtnFace);
  // Set before OnScaleChange is assigned: PrintPreviewScaleChange writes to a status panel and the
  // slider, and these do not exist until CreateStatusBar has run.
  FPrintPreview->SetScaleMode(pscPageWidth);
  FPrintPreview->OnMouseDown = [this](TRodiziziPrintPreview*, Qt::MouseButton AButton, Qt::KeyboardModifiers, int, int) {
    PrintPreviewMouseDown(AButton);
  };
  FPrintPreview->OnPreviewPage = [this](TRodiziziPrintPreview*, int APageNumber) { PrintPreviewPreviewPage(APageNumber); };
  FPrintPreview->OnScaleChange = [this](TRodiziziPrintPreview*) { PrintPreviewScaleChange(); };
  panelLayout->addWidget(FPrintPreview);
  CreateStatusBar();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ButtonBar);
  layout->addWidget(PanelPrintPreview, 1);
  layout->addWidget(StatusBar);
  // The dialog works on the shared printer device, so what the user chooses in it (copies, page
  // range) is what ActionPrintExecute reads back from that device.
  PrintDialog = new QPrintDialog(&Printer()->Device(), this);
  PrintDialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection);
  ReadFormSettings();
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

// FormShow and the toggles use the result without testing it for null, so it has to be there
// before the window is first shown.
TRodiziziPrint* TPrintPreviewForm::EditorPrint() const
{
  return FPrintPreview->EditorPrint();
}

TAction* TPrintPreviewForm::NewAction(const QString& ACaption, const QString& AHint, const QString& AIconName,
                                      const QKeySequence& AShortCut)
{
  auto* action = new TAction(this);
  action->setText(ACaption);
  action->SetHint(AHint);
  action->setShortcut(AShortCut);
  action->SetImageIndex(ImageList32->Add(MakeIcon(AIconName)));
  // Adding the action to the form makes its shortcut work in the window itself and not through the
  // tool button.
  addAction(action);
  return action;
}

void TPrintPreviewForm::CreateActions()
{
  ActionFirst = NewAction(QStringLiteral("First"), QStringLiteral("First|Go to first page"),
                          QStringLiteral("resultset_first"), QKeySequence(Qt::ALT | Qt::Key_F));
  ActionPrevious = NewAction(QStringLiteral("Previous"), QStringLiteral("Previous|Go to previous page"),
                             QStringLiteral("resultset_previous"), QKeySequence(Qt::ALT | Qt::Key_P));
  ActionNext = NewAction(QStringLiteral("Next"), QStringLiteral("Next|Go to next page"),
                         QStringLiteral("resultset_next"), QKeySequence(Qt::ALT | Qt::Key_N));
  ActionLast = NewAction(QStringLiteral("Last"), QStringLiteral("Last|Go to last page"),
                         QStringLiteral("resultset_last"), QKeySequence(Qt::ALT | Qt::Key_L));
  ActionZoomIn = NewAction(QStringLiteral("Zoom in"), QStringLiteral("Zoom in"), QStringLiteral("magnifier_zoom_in"));
  ActionZoomOut =
    NewAction(QStringLiteral("Zoom out"), QStringLiteral("Zoom out"), QStringLiteral("magnifier_zoom_out"));
  ActionZoom = NewAction(QStringLiteral("Zoom"), QStringLiteral("Zoom|Zoom In/Out"), QStringLiteral("magnifier"),
                         QKeySequence(Qt::ALT | Qt::Key_Z));
  ActionLineNumbers =
    NewAction(QStringLiteral("Line numbers"), QStringLiteral("Toggle line numbers"), QStringLiteral("line_numbers"));
  ActionWordWrap =
    NewAction(QStringLiteral("Word wrap"), QStringLiteral("Toggle word wrap"), QStringLiteral("word_wrap"));
  ActionColors = NewAction(QStringLiteral("Colors"), QStringLiteral("Toggle colors"), QStringLiteral("color_wheel"));
  ActionHighlight =
    NewAction(QStringLiteral("Highlight"), QStringLiteral("Toggle highlight"), QStringLiteral("highlighter_text"));
  ActionPrint = NewAction(QStringLiteral("Print"), QStringLiteral("Print|Print the file"), QStringLiteral("printer"),
                          QKeySequence(Qt::CTRL | Qt::Key_P));
  ActionExit =
    NewAction(QStringLiteral("Exit"), QStringLiteral("Exit the print preview"), QStringLiteral("door_in"));
  // Each toggle has a group number of its own, 1 to 4, so that checking one does not release
  // another.
  int group = 1;
  for (TAction* toggle : {ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight})
  {
    toggle->setCheckable(true);
    toggle->SetGroupIndex(group++);
  }

  ActionFirst->OnExecute = [this](TAction&) { FPrintPreview->FirstPage(); };
  ActionPrevious->OnExecute = [this](TAction&) { FPrintPreview->PreviousPage(); };
  ActionNext->OnExecute = [this](TAction&) { FPrintPreview->NextPage(); };
  ActionLast->OnExecute = [this](TAction&) { FPrintPreview->LastPage(); };
  // The zoom actions take the path of a mouse click on the preview: the left button zooms in, the
  // right one out.
  ActionZoomIn->OnExecute = [this](TAction&) { PrintPreviewMouseDown(Qt::LeftButton); };
  ActionZoomOut->OnExecute = [this](TAction&) { PrintPreviewMouseDown(Qt::RightButton); };
  ActionZoom->OnExecute = [this](TAction&) { ActionZoomExecute(); };
  ActionLineNumbers->OnExecute = [this](TAction&) { ActionLineNumbersExecute(); };
  ActionWordWrap->OnExecute = [this](TAction&) { ActionWordWrapExecute(); };
  ActionColors->OnExecute = [this](TAction&) { ActionColorsExecute(); };
  ActionHighlight->OnExecute = [this](TAction&) { ActionHighlightExecute(); };
  ActionPrint->OnExecute = [this](TAction&) { ActionPrintExecute(); };
  ActionExit->OnExecute = [this](TAction&) { close(); };
}

void TPrintPreviewForm::CreateZoomMenu()
{
  PopupMenuZoom = new QMenu(this);
  for (int percent : {25, 50, 75, 100, 125, 150, 175, 200, 300, 400})
  {
    QAction* item = PopupMenuZoom->addAction(QStringLiteral("%1%").arg(percent));
    item->setData(percent);
    // The percentage is captured by value, as the loop variable is gone when the item is chosen. A
    // new entry should stay within ZoomMin and ZoomMax, because the slider follows the scale and
    // cannot go beyond them.
    connect(item, &QAction::triggered, this, [this, percent] { FPrintPreview->SetScalePercent(percent); });
  }
}

void TPrintPreviewForm::CreateButtonBar()
{
  ButtonBar = new TButtonBar(this);
  ButtonBar->SetImages(ImageList32);
  ButtonBar->SetOptions({opIgnoreFocus, opShowCaptions, opShowHints});
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(9);
  ButtonBar->setFont(font);
  ButtonBar->setFixedHeight(62);
  TButtonBarCollection& items = ButtonBar->Items();
  items.BeginUpdate();
  const auto addButton = [&](TAction* AAction) {
    TButtonBarCollectionItem& item = items.Add();
    item.SetAction(AAction);
    // A toggle is alone in its group, so the group must be allowed to have no button down;
    // otherwise it could not be switched off by a click.
    if (AAction->isCheckable())
      item.SetAllowAllUp(true);
    return &item;
  };
  const auto addDivider = [&] { items.Add().SetStyle(stDivider); };
  for (TAction* action : {ActionFirst, ActionPrevious, ActionNext, ActionLast})
    addButton(action);
  addDivider();
  addButton(ActionZoomIn);
  addButton(ActionZoomOut);
  addButton(ActionZoom)->SetDropdownMenu(PopupMenuZoom);
  addDivider();
  for (TAction* action : {ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight})
    addButton(action);
  addDivider();
  addButton(ActionPrint);
  addDivider();
  addButton(ActionExit);
  items.EndUpdate();
  // The filter is installed after the update has ended, on the buttons that exist by then; an item
  // without a button is passed over. eventFilter depends on this for the hints.
  for (int i = 0; i < items.Count(); ++i)
    if (TButtonBarControl* button = items.Items(i).Button())
      button->installEventFilter(this);
}

void TPrintPreviewForm::CreateStatusBar()
{
  StatusBar = new QStatusBar(this);
  StatusBar->setFixedHeight(25);
  StatusBar->setSizeGripEnabled(false);
  // The panels show the page, the scale and the long hint, in this order. The first width is just
  // a start: PrintPreviewPreviewPage fits it to its text.
  const int widths[] = {120, 50, 400};
  for (int i = 0; i < 3; ++i)
  {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusBar->addWidget(StatusPanels[i]);
  }
  StatusPanels[1]->setAlignment(Qt::AlignCenter);
  TrackBarZoom = new TZoomTrackBar(StatusBar);
  // The range is set before the value, because a new QSlider ends at 99 and would cut 100 down to
  // that.
  TrackBarZoom->setRange(ZoomMin, ZoomMax);
  TrackBarZoom->setValue(100);
  TrackBarZoom->setFixedWidth(170);
  // Without this a click on the slider would take the keyboard focus away from the preview.
  TrackBarZoom->setFocusPolicy(Qt::NoFocus);
  auto* holder = new QWidget(StatusBar);
  auto* holderLayout = new QHBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 12, 0);
  holderLayout->addWidget(TrackBarZoom);
  StatusBar->addPermanentWidget(holder);
  // Connected after the first setValue, so that setting up the slider does not already change the
  // preview's scale.
  connect(TrackBarZoom, &QSlider::valueChanged, this, [this](int AValue) { FPrintPreview->SetScalePercent(AValue); });
}

// The buttons show the short hint as their tip and the long hint in the status bar.
bool TPrintPreviewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Both stay null when the watched object is none of the bar's buttons. The cast below then gives
  // null too, and the event just goes on to the base class.
  QWidget* button = nullptr;
  const QAction* action = nullptr;
  for (int i = 0; i < ButtonBar->Items().Count(); ++i)
    if (ButtonBar->Items().Items(i).Button() == AWatched)
    {
      button = ButtonBar->Items().Items(i).Button();
      action = ButtonBar->Items().Items(i).Action();
    }
  if (const auto* hinted = dynamic_cast<const TAction*>(action))
    switch (AEvent->type())
    {
      case QEvent::ToolTip:
        QToolTip::showText(static_cast<QHelpEvent*>(AEvent)->globalPos(), GetShortHint(hinted->Hint()), button);
        // The event ends here, so that no second tip is shown by the default handling. Enter and
        // Leave are passed on, as the button may need them for its own look.
        return true;
      case QEvent::Enter: ShowHint(GetLongHint(hinted->Hint())); break;
      case QEvent::Leave: ShowHint(QString()); break;
      default: break;
    }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TPrintPreviewForm::ShowHint(const QString& AHint)
{
  StatusPanels[2]->setText(AHint);
}

void TPrintPreviewForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // Qt sends a show event again whenever a hidden window reappears. Without the flag FormShow
  // would then append the title to the caption a second time and put the scale back to 100
  // percent.
  if (!FShown)
  {
    FShown = true;
    FormShow();
  }
}

void TPrintPreviewForm::FormShow()
{
  FPrintPreview->FirstPage();
  FPrintPreview->UpdatePreview();
  if (Printer()->HasPrinter())
  {
    const QString name = Printer()->PrinterName();
    // Both places are filled by one arg call, in a single pass, so a printer name that itself
    // contains "%1" or "%2" is not replaced again. A printer named Office gives the tip "Print
    // (Office)".
    ActionPrint->SetHint(QStringLiteral("Print (%1)|Print the file on %2").arg(name, name));
  }
  FPrintPreview->SetScalePercent(100);
  TRodiziziPrint* print = EditorPrint();
  // The check marks are taken from the print object, not the other way round. setChecked does not
  // emit triggered, so setting them here is no user command.
  ActionLineNumbers->setChecked(print->LineNumbers());
  ActionWordWrap->setChecked(print->Wrap());
  ActionColors->setChecked(print->Colors());
  ActionHighlight->setChecked(print->Highlight());
  if (!print->Title().isEmpty())
    SetFormCaption(*this, windowTitle() + QStringLiteral(" - ") + print->Title());
  // Comes after the check marks, because UpdateActions reads the one of ActionHighlight.
  UpdateActions();
  if (FPrintPreview->focusPolicy() != Qt::NoFocus)
    FPrintPreview->setFocus();
}

// Called on a page change, at the first show and when the highlight is toggled. On page 1 of 5
// First and Previous are off, on page 5 of 5 Next and Last; with a single page all four are.
// Colors can be chosen only while the highlight is checked.
void TPrintPreviewForm::UpdateActions()
{
  const int page = FPrintPreview->PageNumber();
  const int count = FPrintPreview->PageCount();
  ActionFirst->setEnabled(page > 1);
  ActionPrevious->setEnabled(page > 1);
  ActionNext->setEnabled(page < count);
  ActionLast->setEnabled(page < count);
  ActionColors->setEnabled(ActionHighlight->isChecked());
}

void TPrintPreviewForm::closeEvent(QCloseEvent* AEvent)
{
  WriteFormSettings();
  TMyForm::closeEvent(AEvent);
}

void TPrintPreviewForm::ReadFormSettings()
{
  int left = 0;
  int top = 0;
  if (StartupSettings().UseIniFile)
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    // The present size serves as the default, so an entry that is absent leaves the 869 x 520 of
    // the constructor.
    resize(ini.ReadInteger(QLatin1String(SizeSection), QStringLiteral("Width"), width()),
           ini.ReadInteger(QLatin1String(SizeSection), QStringLiteral("Height"), height()));
    left = ini.ReadInteger(QLatin1String(PositionSection), QStringLiteral("Left"), 0);
    top = ini.ReadInteger(QLatin1String(PositionSection), QStringLiteral("Top"), 0);
  }
  SetFormPosition(*this, left, top, true);
}

void TPrintPreviewForm::WriteFormSettings()
{
  // A maximized, minimized or full screen window is not stored, since its size is not the one to
  // return to; the entries of an earlier session then remain.
  if (windowState() != Qt::WindowNoState || !StartupSettings().UseIniFile)
    return;
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.WriteInteger(QLatin1String(SizeSection), QStringLiteral("Width"), width());
  ini.WriteInteger(QLatin1String(SizeSection), QStringLiteral("Height"), height());
  ini.WriteInteger(QLatin1String(PositionSection), QStringLiteral("Left"), x());
  ini.WriteInteger(QLatin1String(PositionSection), QStringLiteral("Top"), y());
  ini.UpdateFile();
}

void TPrintPreviewForm::PrintPreviewMouseDown(Qt::MouseButton AButton)
{
  FPrintPreview->setFocus();
  int percent;
  // From the whole page view, zooming in goes straight to 100 percent; otherwise it adds a step,
  // such as 110 to 135. Each button other than the left one zooms out, from the whole page view
  // too.
  if (AButton == Qt::LeftButton)
    percent = FPrintPreview->ScaleMode() == pscWholePage ? 100
                                                          : std::min(FPrintPreview->ScalePercent() + ZoomStep, ZoomMax);
  else
    percent = std::max(FPrintPreview->ScalePercent() - ZoomStep, ZoomMin);
  FPrintPreview->SetScalePercent(percent);
  FPrintPreview->setFocus();
}

void TPrintPreviewForm::PrintPreviewPreviewPage(int APageNumber)
{
  const QString text = QStringLiteral("Page: %1 of %2").arg(APageNumber).arg(FPrintPreview->PageCount());
  StatusPanels[0]->setText(text);
  // The panel grows and shrinks with its text plus 16 pixels of room, so that large page numbers
  // are not cut off at the initial 120.
  StatusPanels[0]->setFixedWidth(StatusPanels[0]->fontMetrics().horizontalAdvance(text) + 16);
  UpdateActions();
}

void TPrintPreviewForm::PrintPreviewScaleChange()
{
  StatusPanels[1]->setText(QStringLiteral("%1%").arg(FPrintPreview->ScalePercent()));
  // The slider and the preview set each other: setValue emits valueChanged, which calls
  // SetScalePercent again. This test ends the round once both agree. The slider holds values to 25
  // to 400, so a scale of 450 would move it to 400, and that value would go back to the preview.
  if (TrackBarZoom->value() != FPrintPreview->ScalePercent())
    TrackBarZoom->setValue(FPrintPreview->ScalePercent());
}

void TPrintPreviewForm::ActionZoomExecute()
{
  const TButtonBarCollectionItem* item = nullptr;
  for (int i = 0; i < ButtonBar->Items().Count(); ++i)
    if (ButtonBar->Items().Items(i).Action() == ActionZoom)
      item = &ButtonBar->Items().Items(i);
  // Reached by the shortcut as well as by the button. The menu opens at the lower left corner of
  // the Zoom button, or of the preview when the bar has no such button. popup returns at once, and
  // the chosen item acts through its own connection.
  QWidget* anchor = item && item->Button() ? static_cast<QWidget*>(item->Button()) : FPrintPreview;
  PopupMenuZoom->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// The numbers stand in the left margin, so the layout stays as it is.
void TPrintPreviewForm::ActionLineNumbersExecute()
{
  TRodiziziPrint* print = EditorPrint();
  print->SetLineNumbers(!print->LineNumbers());
  print->SetLineNumbersInMargin(print->LineNumbers());
  ActionLineNumbers->setChecked(print->LineNumbers());
  // A repaint is enough here, without UpdatePreview, because no line moves to another page.
  FPrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionWordWrapExecute()
{
  TRodiziziPrint* print = EditorPrint();
  print->SetWrap(!print->Wrap());
  ActionWordWrap->setChecked(print->Wrap());
  // Wrapping changes how many lines the text takes and so the pages, which have to be worked out
  // anew before the repaint.
  FPrintPreview->UpdatePreview();
  FPrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionColorsExecute()
{
  TRodiziziPrint* print = EditorPrint();
  print->SetColors(!print->Colors());
  ActionColors->setChecked(print->Colors());
  FPrintPreview->viewport()->update();
}

void TPrintPreviewForm::ActionHighlightExecute()
{
  TRodiziziPrint* print = EditorPrint();
  // Colors go with the highlight: when both are on, they are switched off first. The test of
  // Colors matters because ActionColorsExecute toggles and would otherwise turn them on. Switching
  // the highlight on again leaves the colors off.
  if (print->Highlight() && print->Colors())
    ActionColorsExecute();
  print->SetHighlight(!print->Highlight());
  ActionHighlight->setChecked(print->Highlight());
  // After setChecked, since the enabled state of ActionColors follows the check mark and not the
  // print object.
  UpdateActions();
  FPrintPreview->viewport()->update();
}

// The copies are printed here, so the device is not asked to repeat them; the preview
// shows the screen's layout again afterwards, also after a print that failed, and of
// the whole document after a print of the selection.
void TPrintPreviewForm::ActionPrintExecute()
{
  // A print of no selection would print nothing.
  PrintDialog->setOption(QAbstractPrintDialog::PrintSelection, EditorPrint()->SelectionAvailable());
  if (PrintDialog->exec() != QDialog::Accepted)
    return;
  TRodiziziPrint* print = EditorPrint();
  QPrinter& device = Printer()->Device();
  // The dialog's count moves from the device to the print object. With 3 copies chosen, leaving 3
  // on the device as well could give 9. A count below 1 is taken as 1.
  print->SetCopies(std::max(1, device.copyCount()));
  device.setCopyCount(1);
  // Kept for the restore below, since the selection setting also decides what the preview lays
  // out.
  const bool selectedOnly = print->SelectedOnly();
  print->SetSelectedOnly(device.printRange() == QPrinter::Selection);
  try
  {
    // The page numbers from the dialog count only when a page range was chosen. A print of the
    // selection takes the other branch, where SetSelectedOnly does the limiting.
    if (device.printRange() == QPrinter::PageRange)
      print->Print(device.fromPage(), device.toPage());
    else
      print->Print(1, -1);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  // Restored before UpdatePreview, which would otherwise lay out the selection alone. The error
  // was handled above, so a failed print gets here too.
  print->SetSelectedOnly(selectedOnly);
  FPrintPreview->UpdatePreview();
}
