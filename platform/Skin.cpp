/*
 * Turns a skin name and its hue, saturation and brightness settings into a palette and a set of
 * named text sections, and colours widgets from them. A setter that alters the look ends in
 * Changed, which rebuilds both and, for the default manager in a running QApplication, sets the
 * application palette and walks the widget trees. A widget's section name is held in a dynamic
 * property of the widget itself, so the walk finds skinned widgets by that property and the
 * manager keeps no list of them. Ordinary widgets receive a palette, tool buttons share one style
 * that looks up their section while painting, and group box captions receive a style sheet.
 * Parents must be coloured before children, because a translucent or transparent child reads its
 * ancestor's palette.
 */
#include "platform/Skin.h"

#include "platform/Persistent.h"
#include "platform/Scale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Not an owning pointer: the first manager puts itself here and its destructor clears it, after
// which the next manager created becomes the default.
TSkinManager* DefaultManagerInstance = nullptr;

// Dynamic property names on the widgets. A property that was never set reads as an invalid
// QVariant, which is different from one set to an empty string; ApplySectionColors depends on that
// difference.
const char SkinSectionProperty[] = "SkinSection";
const char CaptionSectionProperty[] = "CaptionSkinSection";
const char CaptionMarginsProperty[] = "CaptionMargins";

// Entries must be in upper case, since IsDarkSkinName converts its argument to upper case and then
// compares exactly. A name that is absent here is light, so a new dark skin has to be added to
// this table as well as to SkinDisplayNames.
const char* const DarkSkinNames[] = {
  "AFTERBURNER", "ALUMINIUM", "AUTUMNSKY", "BLACK BOX", "CALCIUM", "CLEAN CARD", "COLD", "DEEP",
  "FLAT BOX", "FLUENT NIGHT", "KARAKUM", "MOONLIGHT", "NAUTILUS", "OFFICE2013 BLUE", "OFFICE2013 GREEN",
  "OFFICE2013 RED", "PULSAR", "SAPPHIRE", "SHINE", "SMOKY", "STEAM2", "TERMINAL4BIT", "UNDERWATER",
  "WINDOWS 10 DARK", "WINDOWS 11 DARK", "WLM", "WMP 2008", "WMP 11", "WOT"};

// Every skin a user can choose, dark and light, as its name is written.
const char* const SkinDisplayNames[] = {
  "Afterburner", "Aluminium", "AutumnSky", "Black Box", "Calcium", "Clean Card", "Cold", "Deep", "Flat Box",
  "Fluent Night", "Karakum", "Light", "Moonlight", "Nautilus", "Office2013 Blue", "Office2013 Green",
  "Office2013 Red", "Office2013 White", "Pulsar", "Sapphire", "Shine", "Smoky", "Steam2", "Terminal4Bit",
  "Underwater", "Windows 10", "Windows 10 Dark", "Windows 11", "Windows 11 Dark", "Windows 11 Light", "WLM",
  "WMP 2008", "WMP 11", "WOT"};

struct TSchemeColors
{
  QPalette::ColorRole Role;
  // Plain 0xRRGGBB without an alpha byte; the QColor constructor that takes a QRgb ignores alpha
  // and makes the colour opaque.
  QRgb Dark;
  QRgb Light;
};

// The two schemes every skin is drawn in.
constexpr TSchemeColors SchemeColors[] = {
  {QPalette::Window, 0x2B2B2E, 0xF0F0F0},        {QPalette::WindowText, 0xE4E4E4, 0x1B1B1B},
  {QPalette::Base, 0x1F1F21, 0xFFFFFF},          {QPalette::AlternateBase, 0x262629, 0xF5F5F5},
  {QPalette::Text, 0xE4E4E4, 0x1B1B1B},          {QPalette::PlaceholderText, 0x8A8A8A, 0x8A8A8A},
  {QPalette::Button, 0x3A3A3E, 0xE3E3E3},        {QPalette::ButtonText, 0xE4E4E4, 0x1B1B1B},
  {QPalette::BrightText, 0xFFFFFF, 0xFFFFFF},    {QPalette::Light, 0x545458, 0xFFFFFF},
  {QPalette::Midlight, 0x47474B, 0xEAEAEA},      {QPalette::Mid, 0x303033, 0xB8B8B8},
  {QPalette::Dark, 0x1A1A1C, 0x9F9F9F},          {QPalette::Shadow, 0x000000, 0x767676},
  {QPalette::Highlight, 0x2F7FD0, 0x2F7FD0},     {QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF},
  {QPalette::ToolTipBase, 0x3A3A3E, 0xFFFFDC},   {QPalette::ToolTipText, 0xE4E4E4, 0x1B1B1B},
  {QPalette::Link, 0x6CB4F5, 0x1565C0},          {QPalette::LinkVisited, 0xB58CE6, 0x6A3FA0},
};

// Roles whose disabled form is greyed.
constexpr QPalette::ColorRole GreyedRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

QColor AdjustColor(const QColor& AColor, int AHueOffset, int ASaturation, int ABrightness)
{
  // With nothing to shift, the colour is returned exactly as given, with no rounding from a trip
  // through HSL.
  if (AHueOffset == 0 && ASaturation == 0 && ABrightness == 0)
    return AColor;
  float hue = 0;
  float saturation = 0;
  float lightness = 0;
  float alpha = 0;
  AColor.getHslF(&hue, &saturation, &lightness, &alpha);
  // Greys have no hue and report -1. Their saturation is 0 and stays 0 when multiplied, so the hue
  // offset cannot tint them and 0 serves as their hue.
  if (hue >= 0)
  {
    hue = std::fmod(hue + float(AHueOffset) / 360.0f, 1.0f);
    // fmod keeps the sign of its argument, so a negative offset can leave the hue below zero: 0.05
    // turned by -30 degrees gives about -0.033, which wraps to about 0.967.
    if (hue < 0)
      hue += 1.0f;
  }
  else
    hue = 0;
  saturation = std::clamp(saturation * float(100 + std::clamp(ASaturation, -100, 100)) / 100.0f, 0.0f, 1.0f);
  const float brightness = float(std::clamp(ABrightness, -100, 100)) / 100.0f;
  lightness = brightness >= 0 ? lightness + (1.0f - lightness) * brightness : lightness * (1.0f + brightness);
  // Eight bits a channel, as the colours written into sections have.
  return QColor(QColor::fromHslF(hue, saturation, std::clamp(lightness, 0.0f, 1.0f), alpha).rgba());
}

// Written as a decimal number, which SectionColor later reads back through IntegerValue.
QString ColorValue(const QPalette& APalette, QPalette::ColorRole ARole)
{
  return QString::number(QColorToColor(APalette.color(ARole)));
}

// The skin's own sections, in the skin's colours; the program's sections name them as
// their parent classes.
QString BaseSectionsText(const QPalette& APalette)
{
  // A lowered panel is a tenth of the way from the window colour to the dark one.
  const QColor window = APalette.color(QPalette::Window);
  const QColor dark = APalette.color(QPalette::Dark);
  // Integer arithmetic per channel: in the unshifted dark scheme red is (43 * 9 + 26) / 10 = 41,
  // and in the light one (240 * 9 + 159) / 10 = 231.
  const QColor low((window.red() * 9 + dark.red()) / 10, (window.green() * 9 + dark.green()) / 10,
                   (window.blue() * 9 + dark.blue()) / 10);
  // The numbered places are filled by a single arg call with nine strings, and some are used
  // several times, so their order must match the argument list below. SectionColors falls back to
  // PANEL for unknown names, so that section has to stay defined here.
  return QStringLiteral(
           "[FORM]\nCOLOR=%1\nFONTCOLOR=%2\n"
           "[PANEL]\nPARENTCLASS=FORM\n"
           "[PANEL_LOW]\nPARENTCLASS=PANEL\nCOLOR=%3\n"
           "[TRANSPARENT]\nPARENTCLASS=PANEL\nTRANSPARENCY=100\nBORDERWIDTH=0\n"
           "[TABTOP]\nCOLOR=%4\nHOTCOLOR=%5\nFONTCOLOR=%6\n"
           "[TOOLBUTTON]\nCOLOR=%4\nTRANSPARENCY=100\nHOTCOLOR=%5\nHOTTRANSPARENCY=0\nCOLOR2=%7\nFONTCOLOR=%6\n"
           "[EDIT]\nCOLOR=%8\nFONTCOLOR=%9\n"
           "[SPLITTER]\nCOLOR=%1\nHOTCOLOR=%7\n")
    .arg(ColorValue(APalette, QPalette::Window), ColorValue(APalette, QPalette::WindowText), QString::number(QColorToColor(low)),
         ColorValue(APalette, QPalette::Button), ColorValue(APalette, QPalette::Midlight),
         ColorValue(APalette, QPalette::ButtonText), ColorValue(APalette, QPalette::Highlight),
         ColorValue(APalette, QPalette::Base), ColorValue(APalette, QPalette::Text));
}

// Replaces whatever alpha the colour had: transparency 0 gives 255, 60 gives 102 and 100 gives 0.
// Values outside 0 to 100 are clamped first.
QColor WithTransparency(QColor AColor, int ATransparency)
{
  AColor.setAlpha(255 * (100 - std::clamp(ATransparency, 0, 100)) / 100);
  return AColor;
}

// Widgets that paint their content on the Base and Text palette roles, so ApplySectionColors must
// set those roles besides Window and WindowText.
bool DrawsText(const QWidget& AWidget)
{
  return qobject_cast<const QLineEdit*>(&AWidget) || qobject_cast<const QAbstractScrollArea*>(&AWidget) ||
         qobject_cast<const QAbstractSpinBox*>(&AWidget) || qobject_cast<const QComboBox*>(&AWidget);
}

// The same for widgets painted with the Button and ButtonText roles. Tool buttons are
// QAbstractButtons too, but ApplySectionColors returns before it asks about them.
bool DrawsButtons(const QWidget& AWidget)
{
  return qobject_cast<const QAbstractButton*>(&AWidget) || qobject_cast<const QTabBar*>(&AWidget);
}

// AColor laid over AUnder, as an opaque colour.
QColor Blend(const QColor& AColor, const QColor& AUnder)
{
  const int alpha = AColor.alpha();
  // For example, 200 at alpha 102 over 100 gives (200 * 102 + 100 * 153) / 255 = 140.
  const auto mix = [&](int AOver, int ABelow) { return (AOver * alpha + ABelow * (255 - alpha)) / 255; };
  return QColor(mix(AColor.red(), AUnder.red()), mix(AColor.green(), AUnder.green()), mix(AColor.blue(), AUnder.blue()));
}

// Paints tool buttons in the colours their section gives each state; a state whose
// colour is transparent writes in the text colour of what shows through.
class TSkinButtonStyle : public QProxyStyle
{
public:
  explicit TSkinButtonStyle(const TSkinManager& ASkin) : FSkin(ASkin) {}

  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex* AOption, QPainter* APainter,
                          const QWidget* AWidget) const override
  {
    const auto* option = qstyleoption_cast<const QStyleOptionToolButton*>(AOption);
    if (AControl != CC_ToolButton || !option || !AWidget)
    {
      QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
      return;
    }
    // Looked up at every paint, so after a skin change a button needs only a repaint to show its
    // new colours.
    const TSkinSectionColors colors = FSkin.SectionColors(SkinSection(*AWidget));
    const bool enabled = option->state.testFlag(State_Enabled);
    QColor back = colors.Color;
    QColor text = colors.FontColor;
    // Pressed or checked wins over hovered, and applies to a disabled button as well, while the
    // hot colours need an enabled one. With STATES at 1 the normal colours are used throughout.
    if (colors.States > 1 && (option->state & (State_Sunken | State_On)))
      back = colors.Color2;
    else if (colors.States > 1 && enabled && option->state.testFlag(State_MouseOver))
    {
      back = colors.HotColor;
      text = colors.HotFontColor;
    }
    if (back.alpha() == 0)
      text = FSkin.BackdropColor(*AWidget, QPalette::WindowText);
    APainter->fillRect(option->rect, back);
    // The base style draws the caption and arrows only, on the colours above.
    QStyleOptionToolButton plain = *option;
    // Without these flags and with State_AutoRaise set, the base style sees a flat button at rest
    // and adds no bevel or highlight of its own over the fill.
    plain.state &= ~(State_Sunken | State_On | State_MouseOver | State_Raised);
    plain.state |= State_AutoRaise;
    // setColor without a group writes all colour groups, so on a disabled button it would
    // overwrite the greyed text colour.
    if (enabled)
      plain.palette.setColor(QPalette::ButtonText, text);
    QProxyStyle::drawComplexControl(AControl, &plain, APainter, AWidget);
  }

private:
  // The manager owns this style through FButtonStyle, so the reference stays valid for as long as
  // the style exists.
  const TSkinManager& FSkin;
};

// Fusion outlines check boxes and radio buttons in a shade of the window colour, which on
// a dark window is as dark as the box itself: an unchecked option could not be seen. On a
// dark window the outline is drawn again in the greyed text colour.
class TSkinIndicatorStyle : public QProxyStyle
{
public:
  void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override
  {
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
    // Only indicators on a window of lightness below 128 go further; all other elements keep what
    // the base style has just drawn.
    if ((AElement != PE_IndicatorCheckBox && AElement != PE_IndicatorRadioButton) ||
        AOption->palette.window().color().lightness() >= 128)
      return;
    // The focus outline of a keyboard-focused box is already plain to see.
    if (AOption->state.testFlag(State_HasFocus) && AOption->state.testFlag(State_KeyboardFocusChange))
      return;
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing, true);
    APainter->setBrush(Qt::NoBrush);
    const bool enabled = AOption->state.testFlag(State_Enabled);
    // The scheme's Light role is darker than its PlaceholderText in the dark palette (0x545458
    // against 0x8A8A8A), so a disabled box looks fainter than an enabled one.
    APainter->setPen(AOption->palette.color(enabled ? QPalette::PlaceholderText : QPalette::Light));
    if (AElement == PE_IndicatorCheckBox)
    {
      // The half-pixel shift puts the one-pixel pen on pixel centres, which keeps the lines sharp
      // under antialiasing. A box 14 wide is outlined from 0.5 to 13.5 and so stays inside its
      // rectangle.
      APainter->translate(0.5, 0.5);
      APainter->drawRect(QRectF(AOption->rect).adjusted(0, 0, -1, -1));
    }
    else
      APainter->drawEllipse(QRectF(AOption->rect).adjusted(1.5, 1.5, -1.5, -1.5));
    APainter->restore();
  }
};

// Margins count by themselves because a group box can have a caption look without a section. A
// widget whose section was set back to empty is no longer skinned, so its colours are reset by the
// direct call in SetSkinSection and not by the tree walk.
bool IsSkinned(const QWidget& AWidget)
{
  return !SkinSection(AWidget).isEmpty() || AWidget.property(CaptionMarginsProperty).isValid();
}

QString CssColor(const QColor& AColor)
{
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(AColor.red()).arg(AColor.green()).arg(AColor.blue()).arg(AColor.alpha());
}

void DropBorder(QWidget& AWidget)
{
  // QLineEdit is not a QFrame and has a frame switch of its own, hence the separate case.
  if (auto* edit = qobject_cast<QLineEdit*>(&AWidget))
    edit->setFrame(false);
  else if (auto* frame = qobject_cast<QFrame*>(&AWidget))
    frame->setFrameShape(QFrame::NoFrame);
}

} // namespace

bool IsDarkSkinName(const QString& ASkinName)
{
  const QString name = ASkinName.toUpper();
  return std::any_of(std::begin(DarkSkinNames), std::end(DarkSkinNames),
                     [&](const char* ADark) { return name == QLatin1String(ADark); });
}

// The list is built once, on the first call, and the reference stays valid until the program ends.
const QStringList& SkinNames()
{
  static const QStringList names = [] {
    QStringList list;
    for (const char* name : SkinDisplayNames)
      list << QString::fromLatin1(name);
    return list;
  }();
  return names;
}

bool IsSkinName(const QString& AName)
{
  return SkinNames().contains(AName, Qt::CaseInsensitive);
}

// The platform font is recorded before SetMainFont can change the application's font. Changed then
// fills the palette and sections, so the colour getters work before a skin is named or activated.
TSkinManager::TSkinManager()
{
  if (!DefaultManagerInstance)
    DefaultManagerInstance = this;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    FPlatformFont = QApplication::font();
  FMainFontName = FPlatformFont.family();
  Changed();
}

TSkinManager::~TSkinManager()
{
  if (DefaultManagerInstance != this)
    return;
  // Must run while this is still the default manager, because SetActive restores the application
  // palette only for that one. Outside an update block it also takes the shared button style off
  // the tool buttons while FButtonStyle still exists; widgets do not own a style given with
  // setStyle.
  SetActive(false);
  DefaultManagerInstance = nullptr;
}

TSkinManager* TSkinManager::Default() noexcept
{
  return DefaultManagerInstance;
}

// The name is not checked against SkinNames; an unknown or empty one is kept and gives the light
// scheme.
void TSkinManager::SetSkinName(const QString& AValue)
{
  if (StoreChanged(FSkinName, AValue))
    Changed();
}

void TSkinManager::SetActive(bool AValue)
{
  if (FActive == AValue)
    return;
  // A manager that is not the default, or one without a QApplication, only records the flag and
  // leaves the application alone.
  const bool applies = this == Default() && qobject_cast<QApplication*>(QCoreApplication::instance());
  // Saved before the skin's palette replaces it; PlatformPalette and the later switch-off both
  // rely on this copy.
  if (AValue && applies)
    FPlatformPalette = QApplication::palette();
  FActive = AValue;
  if (!applies)
    return;
  // Changed sets a palette only while the skin is active, so the platform's has to be put back
  // here. The walk in Changed then clears the widgets' own colours.
  if (!AValue)
    QApplication::setPalette(FPlatformPalette);
  Changed();
}

QPalette TSkinManager::PlatformPalette() const
{
  // While the skin is off, or for a manager that is not the default, the application's current
  // palette is the answer, since this manager has not replaced it.
  return FActive && this == Default() ? FPlatformPalette : QApplication::palette();
}

void TSkinManager::SetHueOffset(int AValue)
{
  if (StoreChanged(FHueOffset, AValue))
    Changed();
}

void TSkinManager::SetSaturation(int AValue)
{
  if (StoreChanged(FSaturation, AValue))
    Changed();
}

void TSkinManager::SetBrightness(int AValue)
{
  if (StoreChanged(FBrightness, AValue))
    Changed();
}

void TSkinManager::SetArrowStyle(TArrowStyle AValue)
{
  if (StoreChanged(FArrowStyle, AValue))
    Changed();
}

void TSkinManager::SetMainFont(TMainFontMode AMode, const QString& ACustomName)
{
  FMainFontMode = AMode;
  // Each mode starts from the platform font and changes only the family, so size and weight are
  // kept and modes do not build on one another. fmCustom with an empty name gives the platform
  // family.
  QFont font = FPlatformFont;
  if (AMode == fmFromSkin)
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
  else if (AMode == fmCustom && !ACustomName.isEmpty())
    font.setFamily(ACustomName);
  FMainFontName = font.family();
  // The comparison avoids resetting an equal font, which would send font changes through the whole
  // application.
  if (this == Default() && qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::font() != font)
    QApplication::setFont(font);
}

void TSkinManager::EndUpdate(bool ARepaint, bool AAnimated)
{
  Q_UNUSED(AAnimated);
  // Calls nest: after two BeginUpdate calls the first EndUpdate takes the count from 2 to 1 and
  // returns, and only the second goes on. An inner call's ARepaint is therefore not acted on, and
  // a call without a matching BeginUpdate does nothing.
  if (FUpdateCount == 0 || --FUpdateCount > 0)
    return;
  const bool changed = FChangedWhileUpdating;
  // By now the count is 0, so Changed does the work instead of setting this flag again.
  FChangedWhileUpdating = false;
  if (changed || ARepaint)
    Changed();
}

TColor TSkinManager::GlobalColor() const
{
  return QColorToColor(FPalette.color(QPalette::Highlight));
}

void TSkinManager::SetScaleMode(TSkinScaleMode AValue)
{
  if (StoreChanged(FScaleMode, AValue))
    Changed();
}

void TSkinManager::SetPixelsPerInch(int AValue)
{
  // Zero and negative values are ignored and the current value stays.
  if (AValue > 0 && StoreChanged(FPixelsPerInch, AValue))
    Changed();
}

int TSkinManager::ScaleByDefault(int AValue) noexcept
{
  const TSkinManager* skin = Default();
  return skin ? skin->ScaleInt(AValue) : AValue;
}

int TSkinManager::ScaleInt(int AValue) const noexcept
{
  // At 144 dots per inch a size of 10 becomes 10 * 144 / 96 = 15. In smVCL mode FPixelsPerInch is
  // kept but has no effect.
  return FScaleMode == smCustomPPI ? MulDiv(AValue, FPixelsPerInch, 96) : AValue;
}

void TSkinManager::SetExtraSections(const QString& AValue)
{
  if (StoreChanged(FExtraSections, AValue))
    Changed();
}

QPalette TSkinManager::SchemePalette(bool ADark) const
{
  QPalette palette;
  for (const TSchemeColors& c : SchemeColors)
  {
    const QColor color = AdjustColor(QColor(ADark ? c.Dark : c.Light), FHueOffset, FSaturation, FBrightness);
    palette.setColor(QPalette::All, c.Role, color);
  }
  const QColor greyed = palette.color(QPalette::PlaceholderText);
  // Must come after the loop above, which writes every colour group, Disabled included, and would
  // overwrite the greyed colours.
  for (QPalette::ColorRole role : GreyedRoles)
    palette.setColor(QPalette::Disabled, role, greyed);
  return palette;
}

TColor TSkinManager::GetHighLightColor() const
{
  return QColorToColor(FPalette.color(QPalette::Highlight));
}

TColor TSkinManager::GetHighLightFontColor() const
{
  return QColorToColor(FPalette.color(QPalette::HighlightedText));
}

TColor TSkinManager::GetActiveEditColor() const
{
  return QColorToColor(FPalette.color(QPalette::Base));
}

TColor TSkinManager::GetActiveEditFontColor() const
{
  return QColorToColor(FPalette.color(QPalette::Text));
}

// An invalid QColor means that the section gives no value for the key; SectionColors then uses its
// default.
QColor TSkinManager::SectionColor(const QString& ASection, const QString& AKey, int ATransparency) const
{
  int value = 0;
  if (!FSections.IntegerValue(ASection, AKey, value))
    return QColor();
  const TColor rgb = ColorToRGB(value, &FPalette);
  // A TColor holds red in its lowest byte, the reverse of QRgb: 0x2E2B2B is red 0x2B, green 0x2B,
  // blue 0x2E.
  return WithTransparency(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), ATransparency);
}

// Missing keys fall back along a chain, COLOR2 to HOTCOLOR to COLOR and HOTFONTCOLOR to FONTCOLOR,
// so the fields must be filled in this order. A colour taken as a default gets the transparency of
// the key it stands in for, not the one it had.
TSkinSectionColors TSkinManager::SectionColors(const QString& ASection) const
{
  const QString section = FSections.HasSection(ASection) ? ASection : QStringLiteral("PANEL");
  const auto integer = [&](const char* AKey, int ADefault) {
    int value = ADefault;
    return FSections.IntegerValue(section, QLatin1String(AKey), value) ? value : ADefault;
  };
  const auto color = [&](const char* AKey, int ATransparency, const QColor& ADefault) {
    const QColor c = SectionColor(section, QLatin1String(AKey), ATransparency);
    return c.isValid() ? c : WithTransparency(ADefault, ATransparency);
  };
  TSkinSectionColors colors;
  colors.Transparency = std::clamp(integer("TRANSPARENCY", 0), 0, 100);
  colors.BorderWidth = integer("BORDERWIDTH", 1);
  colors.Color = color("COLOR", colors.Transparency, FPalette.color(QPalette::Window));
  // The base TOOLBUTTON section shows why each state has its own transparency: TRANSPARENCY=100
  // makes the resting button invisible, HOTTRANSPARENCY=0 makes the hovered one opaque, and the
  // missing TRANSPARENCY2 counts as 0, so the pressed one is opaque too.
  colors.HotColor = color("HOTCOLOR", integer("HOTTRANSPARENCY", colors.Transparency), colors.Color);
  colors.Color2 = color("COLOR2", integer("TRANSPARENCY2", 0), colors.HotColor);
  colors.FontColor = color("FONTCOLOR", 0, FPalette.color(QPalette::WindowText));
  colors.HotFontColor = color("HOTFONTCOLOR", 0, colors.FontColor);
  colors.States = integer("STATES", colors.States);
  return colors;
}

// Each half checks its own property, so a group box with only a caption look keeps its palette
// untouched.
void TSkinManager::ApplySkinSection(QWidget& AWidget)
{
  ApplySectionColors(AWidget);
  if (auto* box = qobject_cast<QGroupBox*>(&AWidget))
    ApplyCaptionSkin(*box);
}

// Ancestors that do not fill their background are passed over: for a widget on a TRANSPARENT panel
// inside a PANEL_LOW one, the colour comes from the PANEL_LOW panel. The colour is read from the
// ancestor's palette, so the ancestor must have been skinned first.
QColor TSkinManager::BackdropColor(const QWidget& AWidget, QPalette::ColorRole ARole) const
{
  for (const QWidget* parent = AWidget.parentWidget(); parent; parent = parent->parentWidget())
    if (!SkinSection(*parent).isEmpty() && parent->autoFillBackground())
      return parent->palette().color(ARole);
  return FPalette.color(ARole);
}

void TSkinManager::ApplySectionColors(QWidget& AWidget)
{
  // A widget that never had a section is left alone, which preserves a palette set elsewhere. One
  // whose section is now empty goes on to the reset below.
  if (!AWidget.property(SkinSectionProperty).isValid())
    return;
  auto* toolButton = qobject_cast<QToolButton*>(&AWidget);
  const QString section = SkinSection(AWidget);
  if (!FActive || section.isEmpty())
  {
    // An empty palette sets no roles of its own, so the widget inherits from its parent and the
    // application again.
    AWidget.setPalette(QPalette());
    AWidget.setAutoFillBackground(false);
    // Only the skin's own style is removed; a style that other code gave the button stays.
    if (toolButton && FButtonStyle && toolButton->style() == FButtonStyle.get())
      toolButton->setStyle(nullptr);
    return;
  }
  const TSkinSectionColors colors = SectionColors(section);
  if (colors.BorderWidth == 0)
    DropBorder(AWidget);
  if (toolButton)
  {
    // One instance serves all tool buttons of this manager. setStyle does not take ownership, so
    // the manager must keep it alive while buttons use it.
    if (!FButtonStyle)
      FButtonStyle = std::make_unique<TSkinButtonStyle>(*this);
    toolButton->setStyle(FButtonStyle.get());
    // Makes Qt repaint the button when the pointer enters or leaves; the hot colours appear only
    // through such a repaint.
    toolButton->setAttribute(Qt::WA_Hover);
    toolButton->update();
    return;
  }
  // A transparent section shows its parent, text and all.
  QPalette palette;
  if (colors.Transparency < 100)
  {
    // The translucent colour is mixed with the backdrop in advance, so the widget can fill its
    // background with an opaque colour.
    const QColor color = Blend(colors.Color, BackdropColor(AWidget, QPalette::Window));
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, colors.FontColor);
    if (DrawsButtons(AWidget))
    {
      palette.setColor(QPalette::Button, color);
      palette.setColor(QPalette::ButtonText, colors.FontColor);
    }
    if (DrawsText(AWidget))
    {
      palette.setColor(QPalette::Base, color);
      palette.setColor(QPalette::Text, colors.FontColor);
    }
  }
  AWidget.setPalette(palette);
  // At transparency 100 the palette is still empty and nothing is filled, so the parent's colours
  // are inherited and its background shows.
  AWidget.setAutoFillBackground(colors.Transparency < 100);
}

void TSkinManager::ApplyCaptionSkin(QGroupBox& ABox) const
{
  const QVariant margins = ABox.property(CaptionMarginsProperty);
  if (!margins.isValid())
    return;
  const QMargins m = margins.value<QMargins>();
  // The padding is applied with the skin off as well. It is scaled from the stored 96 dpi margins
  // each time, so repeated scale changes do not add up: a margin of 8 at 144 dots per inch gives
  // 12px. The order is that of a style sheet: top, right, bottom, left.
  QString rule = QStringLiteral("padding: %1px %2px %3px %4px;")
                   .arg(ScaleInt(m.top()))
                   .arg(ScaleInt(m.right()))
                   .arg(ScaleInt(m.bottom()))
                   .arg(ScaleInt(m.left()));
  const QString section = ABox.property(CaptionSectionProperty).toString();
  if (FActive && !section.isEmpty())
  {
    const TSkinSectionColors colors = SectionColors(section);
    rule += QStringLiteral(" background-color: %1; color: %2;").arg(CssColor(colors.Color), CssColor(colors.FontColor));
  }
  // This replaces the box's whole style sheet, so caption colours from an earlier skin disappear
  // once the skin is off or the section is empty.
  ABox.setStyleSheet(QStringLiteral("QGroupBox::title { %1 }").arg(rule));
}

void TSkinManager::Changed()
{
  // Inside an update block only the flag is set; palette and sections keep their old values until
  // the last EndUpdate.
  if (FUpdateCount > 0)
  {
    FChangedWhileUpdating = true;
    return;
  }
  FPalette = SchemePalette(IsDarkSkinName(FSkinName));
  FSections.Clear();
  // The base sections go in first and the program's text after them, so that the program's
  // sections are added over the skin's and can name them as parents.
  FSections.AddText(BaseSectionsText(FPalette));
  FSections.AddText(FExtraSections);
  if (this != Default() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  // Comes before the walk so that widgets which inherit colours already see the new application
  // palette. An equal palette is not set again, as that would notify every widget for nothing.
  if (FActive && QApplication::palette() != FPalette)
    QApplication::setPalette(FPalette);
  // The cast prevents a second installation on each change. QApplication takes ownership of the
  // new style.
  if (FActive && !dynamic_cast<const TSkinIndicatorStyle*>(QApplication::style()))
    QApplication::setStyle(new TSkinIndicatorStyle);
  // The walk also runs while the skin is off, since that is what resets section colours and
  // rescales caption padding. A dialog with a parent is reached both as a window and as a child,
  // which only repeats the same work.
  for (QWidget* window : QApplication::topLevelWidgets())
  {
    ApplyToTree(*window);
    window->update();
  }
}

void TSkinManager::ApplyToTree(QWidget& AWidget)
{
  if (IsSkinned(AWidget))
    ApplySkinSection(AWidget);
  // Children are visited even when the widget itself has no section, so skinned widgets are found
  // at any depth.
  for (QObject* child : AWidget.children())
    if (auto* widget = qobject_cast<QWidget*>(child))
      ApplyToTree(*widget);
}

void SetSkinSection(QWidget& AWidget, const QString& ASection)
{
  // Stored before the manager is asked, because the manager reads the name back from the property.
  // Without a manager the name just waits there, and one created later in a running QApplication
  // applies it from its constructor.
  AWidget.setProperty(SkinSectionProperty, ASection);
  if (TSkinManager* manager = TSkinManager::Default())
    manager->ApplySkinSection(AWidget);
}

// Gives an empty string both for an empty section and for a widget that never had one.
QString SkinSection(const QWidget& AWidget)
{
  return AWidget.property(SkinSectionProperty).toString();
}

void SetGroupBoxCaptionSkin(QGroupBox& ABox, const QString& ASection, const QMargins& AMargins)
{
  // Both properties must be in place before the call below, which reads them together. The margins
  // are stored unscaled, and even zero margins mark the box as skinned.
  ABox.setProperty(CaptionSectionProperty, ASection);
  ABox.setProperty(CaptionMarginsProperty, QVariant::fromValue(AMargins));
  if (TSkinManager* manager = TSkinManager::Default())
    manager->ApplySkinSection(ABox);
}
