/*
 * Places forms on the monitors, supplies skin and tree cell colours, compares version numbers,
 * fills combo boxes and maps option values to index numbers and back. Placement comes in two
 * layers: FormPosition and FitRectToWorkArea are plain arithmetic on rectangles, while
 * SetFormPosition and FitFormToWorkArea collect the bounds of screens and form, call them and move
 * the form. SetFormPosition goes on to FitFormToWorkArea when it did not use the given position.
 * The colour routines read the skin manager at each call, so they have to run again after the skin
 * changes.
 */
#include "common/RoRuvazo.Utils.h"

#include "platform/Convert.h"
#include "platform/Forms.h"
#include "platform/PageControl.h"
#include "platform/SkinSections.h"
#include "platform/StringList.h"
#include "platform/TabCloseButtons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Below this many pixels of overlap both ways a stored position counts as lost.
constexpr qint64 MinMonitorOverlap = 100;
// The gap kept between a form and the edges of the work area.
constexpr int WorkAreaMargin = 3;

// A version part as a number; -1 for an empty part or one that is no integer, also
// one with blanks or a line break around it.
int VersionPart(const QString& APart)
{
  int value = -1;
  if (APart.isEmpty() || APart.trimmed().size() != APart.size() || !TryStrToInt(APart, value))
    return -1;
  return value;
}

// Takes the text before the first "." out of AVersion, with the ".".
QString TakeVersionPart(QString& AVersion)
{
  // "1.2.3" gives "1" and leaves "2.3". Without a dot the whole text is the part and AVersion
  // becomes empty, which is what ends the loop in CompareVersions.
  const qsizetype dot = AVersion.indexOf(QLatin1Char('.'));
  const QString part = dot < 0 ? AVersion : AVersion.left(dot);
  AVersion = dot < 0 ? QString() : AVersion.mid(dot + 1);
  return part;
}

// The overlap of two spans, in 64 bits so that positions from a settings file cannot
// overflow.
qint64 Overlap(qint64 AStart, qint64 ALength, qint64 BStart, qint64 BLength)
{
  // Negative when there is a gap: 0 to 100 and 150 to 200 give min(100, 200) - max(0, 150) = -50.
  return std::min(AStart + ALength, BStart + BLength) - std::max(AStart, BStart);
}

QUrl TargetUrl(const QString& AFileName)
{
  // An existing file wins over reading the name as an address. A name that is neither still
  // becomes a local file address, made absolute from the current directory.
  const QFileInfo file(AFileName);
  if (!file.exists())
  {
    const QUrl url(AFileName, QUrl::StrictMode);
    // A scheme of one letter is a drive, not an address.
    if (url.isValid() && url.scheme().size() > 1)
      return url;
  }
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

// One axis of FitRectToWorkArea.
void FitSpan(int& APosition, int& ASize, int AAreaStart, int AAreaEnd, bool ASizeable)
{
  // The start is corrected first, then the end. In an area from 0 to 1000, a span of 300 at 900
  // ends at 1200 and moves to 1000 - 300 - 3 = 697. A span of 1200 would land at -203, so it
  // starts at 3 and, if sizeable, shrinks to 1000 - 3 - 3 = 994. One of fixed size keeps its
  // length and runs over the far edge, with its start in view.
  if (APosition < AAreaStart)
    APosition = AAreaStart + WorkAreaMargin;
  if (APosition + ASize <= AAreaEnd)
    return;
  APosition = std::max(AAreaEnd - ASize - WorkAreaMargin, AAreaStart + WorkAreaMargin);
  if (ASizeable && APosition + ASize > AAreaEnd)
    ASize = AAreaEnd - APosition - WorkAreaMargin;
}

} // namespace

bool IsLightSkin(const TSkinManager& ASkinManager)
{
  return !IsDarkSkinName(ASkinManager.SkinName());
}

bool ShellOpen(const QString& AFileName, const QString& AProgram)
{
  // With a program the name is passed on even when it is empty; the test for an empty name guards
  // only the default handler.
  if (!AProgram.isEmpty())
    return QProcess::startDetached(AProgram, {AFileName});
  if (AFileName.isEmpty())
    return false;
  return QDesktopServices::openUrl(TargetUrl(AFileName));
}

bool IsColorDark(TColor AColor)
{
  // Red is in the lowest byte. The weights of the squares add up to 1, so a grey of level v has
  // brightness v and is dark below 130. Pure red gives about 125 and is dark, pure green about 212
  // and is light.
  const double r = AColor & 0xFF;
  const double g = (AColor >> 8) & 0xFF;
  const double b = (AColor >> 16) & 0xFF;
  return std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b) < 130;
}

int CompareVersions(const QString& AVersionA, const QString& AVersionB)
{
  QString a = AVersionA;
  QString b = AVersionB;
  // Runs until both texts are used up; the shorter one then yields empty parts, which count as -1.
  // "1.2" against "1.2.0" differs in the third part, -1 to 0, and answers 1. Numbers decide, not
  // characters: "1.10" against "1.9" compares 10 with 9 and answers -1.
  while (!a.isEmpty() || !b.isEmpty())
  {
    const int partA = VersionPart(TakeVersionPart(a));
    const int partB = VersionPart(TakeVersionPart(b));
    if (partA != partB)
      return partA < partB ? 1 : -1;
  }
  return 0;
}

QString GetSkinPatchSections(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& ABackgroundColor,
                             const QString& AFontColor)
{
  // The colour texts are converted only without AUseSkinColors, so an unusable text does no harm
  // while the skin's colours are in use.
  const QString light = QString::number(AUseSkinColors ? ASkinManager.GetHighLightColor() : StringToColor(ABackgroundColor));
  const QString font = QString::number(AUseSkinColors ? ASkinManager.GetHighLightFontColor() : StringToColor(AFontColor));
  const QString color = QStringLiteral("COLOR=") + light;
  const QString hotColor = QStringLiteral("HOTCOLOR=") + light;
  const QString color2 = QStringLiteral("COLOR2=") + light;
  const QString fontColor = QStringLiteral("FONTCOLOR=") + font;
  const QString hotFontColor = QStringLiteral("HOTFONTCOLOR=") + font;
  QString text = FormatSkinSections({
    {QStringLiteral("EDIT_NOBORDER"), {QStringLiteral("PARENTCLASS=EDIT"), QStringLiteral("BORDERSMASK=NA"), QStringLiteral("BORDERWIDTH=0")}},
    {QStringLiteral("HLTAB"),
     {QStringLiteral("PARENTCLASS=TABTOP"), color, hotColor, fontColor, hotFontColor, QStringLiteral("HOTTRANSPARENCY=0"),
      QStringLiteral("TRANSPARENCY=0"), QStringLiteral("GRADIENTPERCENT=0"), QStringLiteral("IMAGEPERCENT=0"),
      QStringLiteral("BORDERSMASK=NA"), QStringLiteral("BORDERWIDTH=0"), QStringLiteral("HOTGRADIENTPERCENT=0"),
      QStringLiteral("USESTATE2=0")}},
    {QStringLiteral("HLPANEL"),
     {QStringLiteral("PARENTCLASS=PANEL"), color, QStringLiteral("BORDERSMASK=NA"), QStringLiteral("BORDERWIDTH=0"),
      QStringLiteral("GRADIENTPERCENT=0"), QStringLiteral("IMAGEPERCENT=0"), QStringLiteral("BORDERRADIUS=0"),
      QStringLiteral("TRANSPARENCY=0"), QStringLiteral("OUTERMASK=NA"), QStringLiteral("OUTOPACITY=0")}},
    {QStringLiteral("HLTRANSPARENT"),
     {QStringLiteral("PARENTCLASS=PANEL"), QStringLiteral("TRANSPARENCY=0"), QStringLiteral("BORDERWIDTH=0"),
      QStringLiteral("BORDERCOLOR0=0"), QStringLiteral("BORDERSMASK=NA")}},
    {QStringLiteral("HLSPLITTER"),
     {QStringLiteral("PARENTCLASS=SPLITTER"), QStringLiteral("TRANSPARENCY=100"), QStringLiteral("GRADIENTPERCENT=0"),
      QStringLiteral("HOTGRADIENTPERCENT=0"), QStringLiteral("BORDERWIDTH=0"), hotColor, color2,
      QStringLiteral("OUTERMASK=NA"), QStringLiteral("OUTOPACITY=40"), QStringLiteral("HOTTRANSPARENCY=0")}},
    {QStringLiteral("ACCESS_BUTTON"), {QStringLiteral("PARENTCLASS=TOOLBUTTON"), color2, fontColor, hotFontColor}},
    {QStringLiteral("ROLLOUT_TITLE_HL"), {QStringLiteral("PARENTCLASS=PANEL_LOW"), color, fontColor}},
  });
  // Takes the last two characters off what FormatSkinSections returns; a change to how that text
  // ends must be matched here.
  text.chop(2);
  return text;
}

bool MatchInteger(int AValue, std::initializer_list<int> AValues)
{
  return std::find(AValues.begin(), AValues.end(), AValue) != AValues.end();
}

void FillComboFromValueList(const TStrings& AValueList, QComboBox& AComboBox)
{
  // Read before clear(), which would lose the text of a box that is not editable.
  const QString text = AComboBox.currentText();
  AComboBox.clear();
  for (int i = 0; i < AValueList.Count(); ++i)
  {
    // Looked up by key, so the items come in the order of the numbers whatever the order of the
    // lines. A missing number gives an empty value and is passed over. findText compares whole
    // texts with regard to case, so "a" and "A" both stay.
    const QString value = AValueList.Values(QString::number(i));
    if (!value.isEmpty() && AComboBox.findText(value) < 0)
      AComboBox.addItem(value);
  }
  if (AComboBox.isEditable())
    AComboBox.setEditText(text);
  else
    AComboBox.setCurrentIndex(AComboBox.findText(text));
}

int MoveComboTextToTop(QComboBox& AComboBox)
{
  // Taken before the old entry is removed, because removing the current item changes the current
  // text.
  const QString text = AComboBox.currentText();
  if (text.isEmpty())
    return -1;
  if (const int index = AComboBox.findText(text); index >= 0)
    AComboBox.removeItem(index);
  AComboBox.insertItem(0, text);
  AComboBox.setCurrentIndex(0);
  return 0;
}

void SetFormCaption(QWidget& AForm, const QString& ACaption)
{
  // The platform's own title bar shows the caption; there is no skinned one to fill.
  AForm.setWindowTitle(ACaption);
}

QPoint FormPosition(int ALeft, int ATop, const QSize& ASize, const QList<QRect>& AMonitors, const QRect& ACentreOn)
{
  // Both axes must pass on the same monitor. The overlap needed is 101 pixels or the form's whole
  // length if that is less: a form 800 wide at x = 1900 on a monitor 1920 wide shows 20 pixels and
  // fails, while one 60 wide needs just its 60.
  const bool onMonitor = std::any_of(AMonitors.begin(), AMonitors.end(), [&](const QRect& AMonitor) {
    // A form less than 101 pixels across could never pass the test otherwise.
    const auto enough = [](qint64 AOverlap, int ALength) {
      return AOverlap >= std::min<qint64>(MinMonitorOverlap + 1, std::max(ALength, 1));
    };
    return enough(Overlap(ALeft, ASize.width(), AMonitor.x(), AMonitor.width()), ASize.width()) &&
           enough(Overlap(ATop, ASize.height(), AMonitor.y(), AMonitor.height()), ASize.height());
  });
  if (onMonitor && (ALeft != 0 || ATop != 0))
    return QPoint(ALeft, ATop);
  // Half of the space left over goes before the form: 800 wide on 1920 starts at 560. For a form
  // larger than the rectangle the start lies before its edge.
  return QPoint(ACentreOn.x() + (ACentreOn.width() - ASize.width()) / 2,
                ACentreOn.y() + (ACentreOn.height() - ASize.height()) / 2);
}

void SetFormPosition(QWidget& AForm, int ALeft, int ATop, bool ACentreOnMainForm)
{
  QList<QRect> monitors;
  for (const QScreen* screen : QGuiApplication::screens())
    monitors.append(screen->geometry());
  QRect centreOn;
  // The main form cannot be centred on itself, so it goes to the primary screen like a form
  // without a main form.
  if (const QWidget* mainForm = ACentreOnMainForm ? ApplicationMainForm() : nullptr; mainForm && mainForm != &AForm)
    centreOn = mainForm->frameGeometry();
  else if (const QScreen* primary = QGuiApplication::primaryScreen())
    centreOn = primary->geometry();
  // Measured with the frame, since move() also places the frame's corner and not the client
  // area's.
  const QPoint position = FormPosition(ALeft, ATop, AForm.frameGeometry().size(), monitors, centreOn);
  AForm.move(position);
  // Centred, a form taller or wider than the screen would have its caption or its
  // buttons beyond the screen's edge, out of the user's reach, as on a small screen or at
  // 200 %: like the platform's own centring, keep it on the screen it is centred on.
  if (position != QPoint(ALeft, ATop))
    if (const QScreen* screen = QGuiApplication::screenAt(centreOn.center()))
      FitFormToWorkArea(AForm, screen);
}

void SetVirtualTreeCellColors(const QString& ASkinSection, QStyleOptionViewItem& AOption)
{
  const TSkinManager* skin = TSkinManager::Default();
  // The skin manager may be absent or inactive; the platform's system colours serve in both cases.
  const bool skinned = skin && skin->Active();
  const bool selected = AOption.state.testFlag(QStyle::State_Selected);
  QColor brush;
  QColor font;
  if (skinned && selected)
  {
    brush = ColorToQColor(skin->GetHighLightColor());
    font = ColorToQColor(skin->GetHighLightFontColor());
  }
  else if (skinned)
  {
    brush = skin->SectionColors(ASkinSection).Color;
    font = ColorToQColor(skin->GetActiveEditFontColor());
  }
  else if (selected)
  {
    brush = ColorToQColor(clHighlight);
    font = ColorToQColor(clHighlightText);
  }
  else
  {
    brush = ColorToQColor(clWindow);
    font = ColorToQColor(AOption.state.testFlag(QStyle::State_MouseOver) ? clHighlightText : clWindowText);
  }
  // Brush and text go into the normal and the highlighted roles alike, so the cell gets the same
  // colours whether or not the style paints it as selected.
  AOption.backgroundBrush = brush;
  AOption.palette.setColor(QPalette::Highlight, brush);
  AOption.palette.setColor(QPalette::Text, font);
  AOption.palette.setColor(QPalette::HighlightedText, font);
}

void SetDarkModeTheme(QAbstractItemView& ATree)
{
  const TSkinManager* skin = TSkinManager::Default();
  // Without an active skin the view keeps the palette it has; one set earlier is not taken back
  // here.
  if (skin && skin->Active())
    ATree.setPalette(skin->SchemePalette(IsColorDark(skin->GetActiveEditColor())));
}

void SetPageControlCloseButtons(QTabWidget& APageControl, int AValue)
{
  // The option counts from 1 and the enumeration from 0, so 2 becomes 1. For 0 the -1 is clamped
  // to 0 and goes along with the buttons switched off; a value beyond the last kind ends as
  // cbvHotTab.
  SetTabCloseButtons(*APageControl.tabBar(), AValue > 0, TCloseButtonVisibility(std::clamp(AValue - 1, 0, int(cbvHotTab))));
  if (APageControl.count() != 1)
    return;
  if (auto* pages = qobject_cast<TPageControl*>(&APageControl))
    pages->SetActivePage(nullptr);
  else
    // Qt keeps a current tab while there is any; hiding the lone page leaves none shown.
    APageControl.widget(0)->hide();
}

void SetPageControlTabLayout(TPageControl& APageControl, int AHeight, int AMargin, int ASpacing, bool ABoldActiveTab,
                             bool AEnlargeActiveTab, bool AMultiLine)
{
  TTabLayout layout;
  layout.Height = TSkinManager::ScaleByDefault(AHeight);
  layout.Margin = TSkinManager::ScaleByDefault(AMargin);
  layout.Spacing = TSkinManager::ScaleByDefault(ASpacing);
  layout.BoldActiveTab = ABoldActiveTab;
  // The 2 pixels are scaled like the other lengths, so the active tab stands out equally at any
  // density.
  layout.Enlarge = AEnlargeActiveTab ? TSkinManager::ScaleByDefault(2) : 0;
  layout.MultiLine = AMultiLine;
  APageControl.SetTabLayout(layout);
}

int ArrowStyleToIndex(TArrowStyle AValue)
{
  // The indexes put both line styles before the solid ones. IndexToArrowStyle is the inverse
  // (arsSolid1 to 3 and back), so the two tables must change together.
  switch (AValue)
  {
  case arsSolid1: return 3;
  case arsLines1: return 1;
  case arsSolid2: return 4;
  case arsLines2: return 2;
  case arsDefault: break;
  }
  return 0;
}

TArrowStyle IndexToArrowStyle(int AValue)
{
  // A number outside 1 to 4 gives arsDefault, so a stored index that makes no sense still yields a
  // usable style.
  switch (AValue)
  {
  case 1: return arsLines1;
  case 2: return arsLines2;
  case 3: return arsSolid1;
  case 4: return arsSolid2;
  default: return arsDefault;
  }
}

int OptimizingPriorityToIndex(TOptimizingPriority AValue)
{
  return AValue == opMemory ? 1 : 0;
}

TOptimizingPriority IndexToOptimizingPriority(int AValue)
{
  // Any index but 0 means memory; a 5 would come back from OptimizingPriorityToIndex as 1.
  return AValue != 0 ? opMemory : opSpeed;
}

void SetAnimationEffects(TSkinManager& ASkinManager, bool AOn)
{
  // With AOn false these initial values are passed on as they are, so what "off" means is settled
  // by the defaults of TSkinAnimationTimes.
  TSkinAnimationTimes times;
  if (AOn)
  {
    times.BlendOnMoving = 200;
    times.DialogHide = 80;
    times.DialogShow = 80;
    times.FormHide = 80;
    times.FormShow = 80;
    times.Minimizing = 80;
    times.SkinChanging = 100;
  }
  ASkinManager.SetAnimationTimes(times);
}

QRect FitRectToWorkArea(const QRect& ABounds, const QRect& AWorkArea, bool ASizeable)
{
  int left = ABounds.x();
  int top = ABounds.y();
  int width = ABounds.width();
  int height = ABounds.height();
  // The ends are start plus size, because QRect's bottom() and right() name the last pixel inside
  // and would be one too small. The axes do not affect each other.
  FitSpan(top, height, AWorkArea.y(), AWorkArea.y() + AWorkArea.height(), ASizeable);
  FitSpan(left, width, AWorkArea.x(), AWorkArea.x() + AWorkArea.width(), ASizeable);
  return QRect(left, top, width, height);
}

void FitFormToWorkArea(QWidget& AForm, const QScreen* AMonitor)
{
  const QScreen* monitor = AMonitor ? AMonitor : AForm.screen();
  if (!monitor)
    return;
  // setGeometry() takes the client area, so each edge of the fitted frame is moved by its distance
  // to the client's edge. With the frame's left at 100 and the client's at 108, the fitted left
  // goes 8 pixels inwards.
  const QRect frame = AForm.frameGeometry();
  const QRect client = AForm.geometry();
  // A form whose minimum and maximum size are equal is fixed and may be moved but not shrunk.
  const QRect fitted = FitRectToWorkArea(frame, monitor->availableGeometry(), AForm.minimumSize() != AForm.maximumSize());
  // The frame's bounds, set through the client area they hold.
  AForm.setGeometry(fitted.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                    client.right() - frame.right(), client.bottom() - frame.bottom()));
}
