/*
 * Builds the print page as two tabs and moves its settings between controls and the application's
 * options. Plain check boxes and margins go through FBindings, set up in the constructor. The four
 * header and footer items have no binding, because one stored code stands for several controls:
 * PositionCode and SetPositionCode translate it, called from the store and load hooks.
 * AddPositionGroup builds the same set of controls for each item, and UpdateControlsHook enables
 * or disables dependent controls from the check boxes' state.
 */
#include "app/options/Reredure.Frame.Options.Print.h"

#include "controls/MyControl.PageControl.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>


namespace {

// Joins the parts of an object name: "RadioButton", "Filename" and "Left" give
// "RadioButtonFilenameLeft". The result is a temporary, so a caller's constData() pointer is valid
// only until the end of the full expression that makes the call.
QByteArray ControlName(const char* AKind, const char* APrefix, const char* APart)
{
  return QByteArray(AKind) + APrefix + APart;
}

// Checked or not, without the other button of its group following.
void SetRadio(QRadioButton* AButton, bool AChecked)
{
  // While a button is auto-exclusive, Qt ignores setChecked(false) on the checked one of its
  // group, and checking one unchecks its sibling. Switching this off for the call lets a whole
  // group be cleared, as code 4 needs.
  AButton->setAutoExclusive(false);
  AButton->setChecked(AChecked);
  AButton->setAutoExclusive(true);
}

} // namespace

// Only Visible, Footer and Left are read; Header and Right follow from the others being unchecked.
// A visible item with no button checked therefore gives 3, header right.
int PositionCode(const TOptionsPrintFrame::TPositionControls& AControls)
{
  // Tested first, so a hidden item gives 4 whatever its buttons say, and its place is not part of
  // the stored value.
  if (!AControls.Visible->isChecked())
    return 4;
  if (AControls.Footer->isChecked())
    return AControls.Left->isChecked() ? 0 : 1;
  return AControls.Left->isChecked() ? 2 : 3;
}

// The reverse of PositionCode for 0 to 4. For example, 2 checks Visible, Header and Left and
// unchecks Footer and Right. Code 4 leaves all four buttons unchecked. A code outside the range
// would show the item as visible with no button checked, so LoadOptionsHook replaces such codes
// before calling.
void SetPositionCode(const TOptionsPrintFrame::TPositionControls& AControls, int ACode)
{
  AControls.Visible->setChecked(ACode != 4);
  SetRadio(AControls.Header, ACode == 2 || ACode == 3);
  SetRadio(AControls.Footer, ACode == 0 || ACode == 1);
  SetRadio(AControls.Left, ACode == 0 || ACode == 2);
  SetRadio(AControls.Right, ACode == 1 || ACode == 3);
}

TOptionsPrintFrame::TOptionsPrintFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsPrintFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 0, 0, 5);
  PageControl = new TMyPageControl(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(PageControl);

  auto* options = new TTabSheet(PageControl);
  options->setObjectName(QStringLiteral("TabSheetOptions"));
  options->SetCaption(QStringLiteral("Options"));
  CheckBoxWordWrap = AddCheckBox(*options, "CheckBoxWordWrap", QStringLiteral(" Word wrap"));
  CheckBoxColors = AddCheckBox(*options, "CheckBoxColors", QStringLiteral(" Colors"));
  QGroupBox* lineNumbers = AddGroupBox(*options, "GroupBoxLineNumbers", QStringLiteral("Line numbers"));
  CheckBoxLineNumbersVisible = AddCheckBox(*lineNumbers, "CheckBoxLineNumbersVisible", QStringLiteral(" Visible"));
  CheckBoxLineNumbersInMargin = AddCheckBox(*lineNumbers, "CheckBoxLineNumbersInMargin", QStringLiteral(" In margin"));
  QGroupBox* margins = AddGroupBox(*options, "GroupBoxMargins", QStringLiteral("Margins"));
  SpinEditMarginLeft = AddSpinEdit(*margins, "SpinEditMarginLeft", QStringLiteral("Left"), "PrintMarginLeft");
  SpinEditMarginTop = AddSpinEdit(*margins, "SpinEditMarginTop", QStringLiteral("Top"), "PrintMarginTop");
  SpinEditMarginRight = AddSpinEdit(*margins, "SpinEditMarginRight", QStringLiteral("Right"), "PrintMarginRight");
  SpinEditMarginBottom = AddSpinEdit(*margins, "SpinEditMarginBottom", QStringLiteral("Bottom"), "PrintMarginBottom");

  auto* headerFooter = new TTabSheet(PageControl);
  headerFooter->setObjectName(QStringLiteral("TabSheetHeaderAndFooter"));
  headerFooter->SetCaption(QStringLiteral("Header and footer"));
  CheckBoxShowHeaderLine = AddCheckBox(*headerFooter, "CheckBoxShowHeaderLine", QStringLiteral(" Show header line"));
  CheckBoxShowFooterLine = AddCheckBox(*headerFooter, "CheckBoxShowFooterLine", QStringLiteral(" Show footer line"));
  // Receives the outer box of the item just built. Each call below overwrites it, so the additions
  // to the page number box have to come before the DateTime call.
  QGroupBox* group = nullptr;
  Filename = AddPositionGroup(*headerFooter, "Filename", QStringLiteral("Filename"), group);
  PageNumber = AddPositionGroup(*headerFooter, "PageNumber", QStringLiteral("Page number"), group);
  // Between the item's " Visible" and its alignment boxes.
  auto* pageNumberColumn = qobject_cast<QBoxLayout*>(group->layout());
  CheckBoxShowOnlyPageNumber = new QCheckBox(QStringLiteral(" Show only page number"), group);
  CheckBoxShowOnlyPageNumber->setObjectName(QStringLiteral("CheckBoxShowOnlyPageNumber"));
  CheckBoxUseRomanNumerals = new QCheckBox(QStringLiteral(" Use Roman numerals"), group);
  CheckBoxUseRomanNumerals->setObjectName(QStringLiteral("CheckBoxUseRomanNumerals"));
  // Index 0 is the Visible box. Inserting at 1 and then at 2 keeps these two in reading order
  // above the row of alignment boxes.
  pageNumberColumn->insertWidget(1, CheckBoxShowOnlyPageNumber);
  pageNumberColumn->insertWidget(2, CheckBoxUseRomanNumerals);
  DateTime = AddPositionGroup(*headerFooter, "DateTime", QStringLiteral("Date time"), group);
  PrintedBy = AddPositionGroup(*headerFooter, "PrintedBy", QStringLiteral("Printed by"), group);

  // Qt emits clicked for user actions but not for setChecked, so loading the options does not run
  // this handler. Passing the page as context ends the connections when the page is destroyed.
  for (QCheckBox* box : {CheckBoxColors, CheckBoxLineNumbersVisible, Filename.Visible, PageNumber.Visible, DateTime.Visible,
                         PrintedBy.Visible})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  // Only settings that map one control to one option are bound here. The four position items are
  // handled in LoadOptionsHook and StoreOptionsHook instead, so a new item of that kind has to be
  // added to both.
  FBindings.Check(CheckBoxWordWrap, &O::PrintWordWrapLine, &O::SetPrintWordWrapLine);
  FBindings.Check(CheckBoxColors, &O::PrintColors, &O::SetPrintColors);
  FBindings.Check(CheckBoxLineNumbersVisible, &O::PrintShowLineNumbers, &O::SetPrintShowLineNumbers);
  FBindings.Check(CheckBoxLineNumbersInMargin, &O::PrintLineNumbersInMargin, &O::SetPrintLineNumbersInMargin);
  // An emptied box stores 0, a text that is no number the boxes' minimum.
  FBindings.Spin(SpinEditMarginLeft, &O::PrintMarginLeft, &O::SetPrintMarginLeft, 0, 1);
  FBindings.Spin(SpinEditMarginTop, &O::PrintMarginTop, &O::SetPrintMarginTop, 0, 1);
  FBindings.Spin(SpinEditMarginRight, &O::PrintMarginRight, &O::SetPrintMarginRight, 0, 1);
  FBindings.Spin(SpinEditMarginBottom, &O::PrintMarginBottom, &O::SetPrintMarginBottom, 0, 1);
  FBindings.Check(CheckBoxShowHeaderLine, &O::PrintShowHeaderLine, &O::SetPrintShowHeaderLine);
  FBindings.Check(CheckBoxShowFooterLine, &O::PrintShowFooterLine, &O::SetPrintShowFooterLine);
  FBindings.Check(CheckBoxShowOnlyPageNumber, &O::PrintShowOnlyPageNumber, &O::SetPrintShowOnlyPageNumber);
  FBindings.Check(CheckBoxUseRomanNumerals, &O::PrintUseRomanNumbers, &O::SetPrintUseRomanNumbers);
}

// Builds an outer box with the Visible check box above a row of two inner boxes. The object names
// all derive from APrefix, so it should differ for each item. AGroup returns the outer box for
// callers that add more to it; the returned struct holds the controls the other methods work on.
TOptionsPrintFrame::TPositionControls TOptionsPrintFrame::AddPositionGroup(QWidget& AParent, const char* APrefix,
                                                                           const QString& ACaption, QGroupBox*& AGroup)
{
  TPositionControls c;
  AGroup = AddGroupBox(AParent, ControlName("GroupBox", APrefix, "").constData(), ACaption);
  c.Visible = AddCheckBox(*AGroup, ControlName("CheckBox", APrefix, "Visible").constData(), QStringLiteral(" Visible"));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  // QLayout itself has no addLayout, hence the cast; it relies on AddGroupBox giving the box a
  // QBoxLayout.
  static_cast<QBoxLayout*>(AGroup->layout())->addLayout(row);
  // Each pair of radio buttons gets a box of its own because Qt makes buttons exclusive among
  // those with the same parent. In one shared box, choosing Left would uncheck Header.
  const auto inner = [&](const char* APart, const QString& ACaption2) {
    auto* box = new QGroupBox(ACaption2, AGroup);
    box->setObjectName(QString::fromLatin1(ControlName("GroupBox", APrefix, APart)));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(2);
    row->addWidget(box);
    return box;
  };
  c.VerticalAlignment = inner("VerticalAlignment", QStringLiteral("Vertical alignment"));
  c.Header = AddRadioButton(*c.VerticalAlignment, ControlName("RadioButton", APrefix, "Header").constData(), QStringLiteral(" Header"));
  c.Footer = AddRadioButton(*c.VerticalAlignment, ControlName("RadioButton", APrefix, "Footer").constData(), QStringLiteral(" Footer"));
  c.Alignment = inner("Alignment", QStringLiteral("Alignment"));
  c.Left = AddRadioButton(*c.Alignment, ControlName("RadioButton", APrefix, "Left").constData(), QStringLiteral(" Left"));
  c.Right = AddRadioButton(*c.Alignment, ControlName("RadioButton", APrefix, "Right").constData(), QStringLiteral(" Right"));
  // Takes up the spare width, so that the two inner boxes stay together at the left.
  row->addStretch(1);
  return c;
}

// Adds the four position items to what the base class loads.
void TOptionsPrintFrame::LoadOptionsHook()
{
  TMyOptionsBaseFrame::LoadOptionsHook();
  const TOptionsContainer& options = *OptionsContainer();
  // A code no item can have (an edited file) loads as the item's default.
  const auto code = [](int ACode, int ADefault) { return ACode >= 0 && ACode <= 4 ? ACode : ADefault; };
  // The defaults give each item a corner of its own: file name header left, page number header
  // right, date and time footer right, printed by footer left. A stored page number code of 7
  // loads as 3, while 4 is valid and keeps the item hidden.
  SetPositionCode(Filename, code(options.PrintFilename(), 2));
  SetPositionCode(PageNumber, code(options.PrintPageNumber(), 3));
  SetPositionCode(DateTime, code(options.PrintDateTime(), 1));
  SetPositionCode(PrintedBy, code(options.PrintPrintedBy(), 0));
}

// Writes to the options object the counterpart of LoadOptionsHook: each item's controls are
// reduced to one code, again after the base class has handled its part.
void TOptionsPrintFrame::StoreOptionsHook()
{
  TMyOptionsBaseFrame::StoreOptionsHook();
  TOptionsContainer& options = *OptionsContainer();
  options.SetPrintFilename(PositionCode(Filename));
  options.SetPrintPageNumber(PositionCode(PageNumber));
  options.SetPrintDateTime(PositionCode(DateTime));
  options.SetPrintPrintedBy(PositionCode(PrintedBy));
}

// Derives the enabled state afresh from the check boxes on each call, so it can run at any time
// and in any order with clicks. Disabling leaves the radio buttons' checked state alone, so hiding
// an item and showing it again on the open page brings back its place.
void TOptionsPrintFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  for (const TPositionControls* item : {&Filename, &PageNumber, &DateTime, &PrintedBy})
  {
    // The boxes and the buttons in them, so that each button shows its state itself.
    const bool visible = item->Visible->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(item->VerticalAlignment), static_cast<QWidget*>(item->Header),
                             static_cast<QWidget*>(item->Footer), static_cast<QWidget*>(item->Alignment),
                             static_cast<QWidget*>(item->Left), static_cast<QWidget*>(item->Right)})
      control->setEnabled(visible);
  }
  // These two exist only for the page number and are not part of TPositionControls, so the loop
  // above does not reach them.
  CheckBoxShowOnlyPageNumber->setEnabled(PageNumber.Visible->isChecked());
  CheckBoxUseRomanNumerals->setEnabled(PageNumber.Visible->isChecked());
  CheckBoxLineNumbersInMargin->setEnabled(CheckBoxLineNumbersVisible->isChecked());
  // Each tab shows all of its controls; the window's page host scrolls when they do
  // not fit.
  PageControl->setMinimumHeight(PageControl->sizeHint().height());
}

TOptionsPrintFrame* OptionsPrintFrame(QWidget* AOwner)
{
  // QPointer becomes null by itself when the page is destroyed, for instance together with its
  // owner, so no dangling pointer stays behind in the static.
  static QPointer<TOptionsPrintFrame> page;
  return OptionsPage(page, AOwner);
}
