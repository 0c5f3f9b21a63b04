/*
 * Builds the forms' combo boxes: a text box with wheel, key and paste hooks, a variant tied to a
 * data field, a font list and a colour list. Input to the text box comes through Qt's event
 * handlers, and through an event filter on its edit part for the context menu. The colour list is
 * filled from static tables, and its items carry their colour as item data, so the selection is
 * read back from the item and not from its name. FLastIndex keeps the last settled choice, to
 * which a cancelled colour dialog returns.
 */
#include "controls/MyControl.ComboBox.h"

#include "platform/Convert.h"
#include "platform/ShortCutQt.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <memory>


namespace {

constexpr int MaxDropDownItems = 16;
constexpr int SwatchWidth = 14;
const char CustomColorName[] = "Custom...";

// A list of at most MaxDropDownItems rows below the box; some styles would otherwise
// open every item around the selected one (see ListBelowBox).
void SetDropDownCount(QComboBox& ABox)
{
  ABox.setMaxVisibleItems(MaxDropDownItems);
}

// Given as the list opens, not when the box is made: a style sheet gives the box a style
// of its own, which costs its making, every move to another parent and every repaint.
void ListBelowBox(QComboBox& ABox)
{
  if (ABox.styleSheet().isEmpty())
    ABox.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

struct TColorName
{
  TColor Color;
  const char* Name;
};

constexpr TColorName StandardColors[] = {
  {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"},   {clOlive, "Olive"},     {clNavy, "Navy"},
  {clPurple, "Purple"}, {clTeal, "Teal"}, {clGray, "Gray"},       {clSilver, "Silver"},   {clRed, "Red"},
  {clLime, "Lime"},   {clYellow, "Yellow"}, {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},
  {clWhite, "White"}};

constexpr TColorName ExtendedColors[] = {
  {clMoneyGreen, "Money Green"}, {clSkyBlue, "Sky Blue"}, {clCream, "Cream"}, {clMedGray, "Medium Gray"}};

constexpr TColorName SpecialColors[] = {{clNone, "None"}, {clDefault, "Default"}};

constexpr TColorName SystemColors[] = {
  {clScrollBar, "Scroll Bar"},
  {clBackground, "Background"},
  {clActiveCaption, "Active Caption"},
  {clInactiveCaption, "Inactive Caption"},
  {clMenu, "Menu Background"},
  {clWindow, "Window Background"},
  {clWindowFrame, "Window Frame"},
  {clMenuText, "Menu Text"},
  {clWindowText, "Window Text"},
  {clCaptionText, "Caption Text"},
  {clActiveBorder, "Active Border"},
  {clInactiveBorder, "Inactive Border"},
  {clAppWorkSpace, "Application Workspace"},
  {clHighlight, "Highlight Background"},
  {clHighlightText, "Highlight Text"},
  {clBtnFace, "Button Face"},
  {clBtnShadow, "Button Shadow"},
  {clGrayText, "Gray Text"},
  {clBtnText, "Button Text"},
  {clInactiveCaptionText, "Inactive Caption Text"},
  {clBtnHighlight, "Button Highlight"},
  {cl3DDkShadow, "3D Dark Shadow"},
  {cl3DLight, "3D Light"},
  {clInfoText, "Info Text"},
  {clInfoBk, "Info Background"},
  {clHotLight, "Hot Light"},
  {clGradientActiveCaption, "Gradient Active Caption"},
  {clGradientInactiveCaption, "Gradient Inactive Caption"},
  {clMenuHighlight, "Menu Highlight"},
  {clMenuBar, "Menu Bar"}};

// Searches the tables in a fixed order and gives the first match, or nullptr for a colour without
// a name. The pointer leads into a static table, so it stays valid as long as the program runs.
const TColorName* FindName(TColor AColor)
{
  // A generic lambda, because the tables differ in length and each is therefore an array type of
  // its own.
  const auto find = [AColor](const auto& ATable) -> const TColorName* {
    for (const TColorName& entry : ATable)
      if (entry.Color == AColor)
        return &entry;
    return nullptr;
  };
  for (const TColorName* found : {find(StandardColors), find(ExtendedColors), find(SpecialColors), find(SystemColors)})
    if (found)
      return found;
  return nullptr;
}

QIcon Swatch(TColor AColor, int AHeight)
{
  QPixmap pixmap(SwatchWidth, AHeight);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // One pixel less each way, since drawRect with a one-pixel pen paints one column and one row
  // beyond the size: a box 13 wide has its borders in columns 0 and 13 of the 14.
  const QRect box(0, 0, SwatchWidth - 1, AHeight - 1);
  // "None" has no colour to fill with and gets a red diagonal on white; "Default" is drawn in the
  // window colour.
  if (AColor == clNone)
  {
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::red);
    painter.drawLine(box.bottomLeft(), box.topRight());
  }
  else
    painter.fillRect(box, ColorToQColor(AColor == clDefault ? clWindow : AColor));
  painter.setPen(Qt::black);
  painter.drawRect(box);
  return QIcon(pixmap);
}

} // namespace

// --- TMyComboBox ----------------------------------------------------------------

TMyComboBox::TMyComboBox(QWidget* AParent, bool AEditable) : QComboBox(AParent), FBoundLabel(new TBoundLabel(*this))
{
  FBoundLabel->SetIndent(4);
  FBoundLabel->SetOffset(2);
  FBoundLabel->SetLayout(sclTopLeft);
  // Return in the edit part must not add the typed text to the list.
  setInsertPolicy(QComboBox::NoInsert);
  SetDropDownCount(*this);
  if (AEditable)
  {
    setEditable(true);
    // The context menu event goes to the edit part and not to the box, so it has to be caught
    // there. The edit part exists only after setEditable(true).
    lineEdit()->installEventFilter(this);
  }
}

bool TMyComboBox::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (FStripQuotesInPaste && AWatched == lineEdit() && AEvent->type() == QEvent::ContextMenu)
  {
    ShowEditMenu(static_cast<QContextMenuEvent*>(AEvent)->globalPos());
    // The event ends here; passed on, it would open the edit's standard menu as well.
    return true;
  }
  return QComboBox::eventFilter(AWatched, AEvent);
}

void TMyComboBox::ShowEditMenu(const QPoint& AGlobalPos)
{
  // The caller owns the menu that Qt makes here. As exec returns only when the menu has closed, it
  // can be deleted at the end of this method.
  const std::unique_ptr<QMenu> menu(lineEdit()->createStandardContextMenu());
  // The entry is known by what it is connected to (its text may be translated), in
  // whichever form the edit connected it.
  for (QAction* action : menu->actions())
    if (QObject::disconnect(action, &QAction::triggered, lineEdit(), &QLineEdit::paste) ||
        QObject::disconnect(action, SIGNAL(triggered()), lineEdit(), SLOT(paste())))
      connect(action, &QAction::triggered, this, [this] { Paste(); });
  menu->exec(AGlobalPos);
}

void TMyComboBox::showPopup()
{
  ListBelowBox(*this);
  QComboBox::showPopup();
}

void TMyComboBox::SelectAll()
{
  if (QLineEdit* edit = lineEdit())
    edit->selectAll();
}

void TMyComboBox::wheelEvent(QWheelEvent* AEvent)
{
  // The handler hears of the wheel whether or not the selection may follow it.
  if (OnMouseWheel)
    OnMouseWheel(*this, QtModifiersToShiftState(AEvent->modifiers()), AEvent->angleDelta().y(),
                 AEvent->globalPosition().toPoint());
  if (FUseMouseWheel)
    QComboBox::wheelEvent(AEvent);
  else
    AEvent->accept();
}

void TMyComboBox::keyPressEvent(QKeyEvent* AEvent)
{
  if (OnBeforeKeyDown)
  {
    quint16 key = QtKeyToVirtualKey(AEvent->key(), AEvent->modifiers());
    // A key without a virtual-key code skips the handler, since 0 after the call means that the
    // handler took the key.
    if (key != 0)
    {
      OnBeforeKeyDown(*this, key, TShiftState());
      if (key == 0)
      {
        AEvent->accept();
        return;
      }
    }
  }
  // The test for an edit part matters, as Paste uses it unchecked.
  if (FStripQuotesInPaste && lineEdit() && AEvent->matches(QKeySequence::Paste))
  {
    Paste();
    AEvent->accept();
    return;
  }
  QComboBox::keyPressEvent(AEvent);
}

void TMyComboBox::Paste()
{
  QString text = QGuiApplication::clipboard()->text();
  // The quoted text "abc" has 5 characters, and mid(1, 3) leaves abc. A lone quote is shorter than
  // 2 and stays as it is; two quotes alone give an empty text.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
    text = text.mid(1, text.size() - 2);
  lineEdit()->insert(text);
}

// --- TMyDBComboBox --------------------------------------------------------------

TMyDBComboBox::TMyDBComboBox(QWidget* AParent, bool AEditable) : TMyDataControl(AParent, AEditable)
{
  // currentTextChanged also comes when the program sets the text, while activated and textEdited
  // come from the user alone; the link is told of the two separately.
  connect(this, &QComboBox::currentTextChanged, this, [this] { FLink.TextChanged(); });
  connect(this, &QComboBox::activated, this, [this] { FLink.UserChanged(); });
  if (lineEdit())
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { FLink.UserChanged(); });
}

// --- TMyFontComboBox ------------------------------------------------------------

TMyFontComboBox::TMyFontComboBox(QWidget* AParent) : QFontComboBox(AParent), FBoundLabel(new TBoundLabel(*this))
{
  FBoundLabel->SetIndent(4);
  FBoundLabel->SetOffset(1);
  FBoundLabel->SetLayout(sclTopLeft);
}

// --- TMyColorComboBox -----------------------------------------------------------

QString ColorBoxName(TColor AColor)
{
  const TColorName* found = FindName(AColor);
  return QLatin1String(found ? found->Name : CustomColorName);
}

TMyColorComboBox::TMyColorComboBox(QWidget* AParent, const TColorBoxStyles& AStyle)
  : QComboBox(AParent), FStyle(AStyle), FBoundLabel(new TBoundLabel(*this))
{
  FBoundLabel->SetOffset(1);
  FBoundLabel->SetLayout(sclTopLeft);
  SetDropDownCount(*this);
  // Set before Populate, because AddColor draws each swatch at the icon height.
  setIconSize(QSize(SwatchWidth, fontMetrics().height() - 2));
  connect(this, &QComboBox::activated, this, &TMyColorComboBox::Activated);
  Populate();
}

void TMyColorComboBox::showPopup()
{
  ListBelowBox(*this);
  QComboBox::showPopup();
}

void TMyColorComboBox::SetStyle(const TColorBoxStyles& AValue)
{
  if (FStyle == AValue)
    return;
  // Read before Populate clears the items that hold it. If the new style lacks this colour,
  // SetSelected shows it as the custom item.
  const TColor selected = Selected();
  FStyle = AValue;
  Populate();
  SetSelected(selected);
}

void TMyColorComboBox::Populate()
{
  // The custom entry goes in first, because CustomIndex and Activated look for it at index 0.
  clear();
  if (FStyle.Contains(cbCustomColor))
    AddColor(clBlack, QLatin1String(CustomColorName));
  const auto addAll = [this](const auto& ATable) {
    for (const TColorName& entry : ATable)
      AddColor(entry.Color, QLatin1String(entry.Name));
  };
  if (FStyle.Contains(cbIncludeNone))
    AddColor(clNone, QStringLiteral("None"));
  if (FStyle.Contains(cbIncludeDefault))
    AddColor(clDefault, QStringLiteral("Default"));
  if (FStyle.Contains(cbStandardColors))
    addAll(StandardColors);
  if (FStyle.Contains(cbExtendedColors))
    addAll(ExtendedColors);
  if (FStyle.Contains(cbSystemColors))
    addAll(SystemColors);
  // Qt selects the first item put into an empty list, so this is normally 0, or -1 when the style
  // offers nothing.
  FLastIndex = currentIndex();
}

void TMyColorComboBox::AddColor(TColor AColor, const QString& AName)
{
  addItem(Swatch(AColor, iconSize().height()), AName, QVariant::fromValue(AColor));
}

TColor TMyColorComboBox::Selected() const
{
  const QVariant data = currentData();
  // Without a current item there is no data, and black stands in.
  return data.isValid() ? data.value<TColor>() : clBlack;
}

int TMyColorComboBox::CustomIndex()
{
  if (count() == 0 || itemText(0) != QLatin1String(CustomColorName))
    insertItem(0, QString::fromLatin1(CustomColorName), QVariant::fromValue(clBlack));
  return 0;
}

void TMyColorComboBox::SetSelected(TColor AValue)
{
  int index = -1;
  // The custom item is passed over, since it may hold any colour: it starts out with black and
  // would otherwise be taken for "Black".
  for (int i = 0; i < count() && index < 0; ++i)
    if (itemText(i) != QLatin1String(CustomColorName) && itemData(i).value<TColor>() == AValue)
      index = i;
  if (index < 0)
  {
    // One custom item serves every unlisted colour; the next such colour overwrites its data and
    // swatch.
    index = CustomIndex();
    setItemData(index, QVariant::fromValue(AValue));
    setItemIcon(index, Swatch(AValue, iconSize().height()));
  }
  setCurrentIndex(index);
  FLastIndex = index;
}

QString TMyColorComboBox::ColorText() const
{
  return ColorToString(Selected());
}

void TMyColorComboBox::SetColorText(const QString& AValue)
{
  if (AValue.isEmpty())
  {
    if (FStyle.Contains(cbIncludeNone))
      SetSelected(clNone);
    // Without a "None" entry an empty text leaves the selection as it was.
    return;
  }
  TColor color = clBlack;
  try
  {
    color = StringToColor(AValue);
  }
  catch (const EConvertError&)
  {
    color = clBlack;
  }
  SetSelected(color);
}

void TMyColorComboBox::Activated(int AIndex)
{
  // Only the user's choice of the custom entry asks for a colour. A custom item that CustomIndex
  // added to a box without cbCustomColor is chosen like any other.
  if (!FStyle.Contains(cbCustomColor) || AIndex != 0 || itemText(0) != QLatin1String(CustomColorName))
  {
    FLastIndex = AIndex;
    return;
  }
  // The custom item is already current here, so the dialog opens with the colour it holds.
  const QColor chosen = QColorDialog::getColor(ColorToQColor(Selected()), this);
  // Cancelling gives an invalid colour. FLastIndex still names the earlier choice then, and
  // setCurrentIndex does not emit activated, so this method is not entered again.
  if (chosen.isValid())
    SetSelected(QColorToColor(chosen));
  else
    setCurrentIndex(FLastIndex);
}
