#pragma once

#include "platform/Color.h"
#include "platform/SkinSections.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <memory>

class QGroupBox;
class QMargins;
class QStyle;
class QWidget;

// The look of the whole program: a skin chosen by name, dark or light, shifted in hue,
// saturation and brightness, and the named sections ("PANEL", "HLTAB", "LBTN" ...)
// that panels, tabs and buttons are drawn with. No skin files are read: the name
// chooses the palette, and the program adds sections of its own as text.

enum TSkinScaleMode { smVCL, smCustomPPI };
enum TGroupBoxStyle { gsStandard, gsCard };
enum TArrowStyle { arsDefault, arsLines1, arsLines2, arsSolid1, arsSolid2 };
enum TOptimizingPriority { opSpeed, opMemory };
enum TExtBordersMode { ebmFull, ebmShadow };
enum TMainFontMode { fmDefault, fmFromSkin, fmCustom };

// Milliseconds of each animated change; 0 switches that animation off.
struct TSkinAnimationTimes
{
  int BlendOnMoving = 0;
  int DialogHide = 0;
  int DialogShow = 0;
  int FormHide = 0;
  int FormShow = 0;
  int Minimizing = 0;
  int SkinChanging = 0;

  bool operator==(const TSkinAnimationTimes&) const = default;
};

// What a section says about drawing a control. Colours carry the section's
// transparency as their alpha.
struct TSkinSectionColors
{
  QColor Color;
  QColor HotColor;
  QColor Color2;
  QColor FontColor;
  QColor HotFontColor;
  // From 0 (opaque) to 100 (the parent shows through).
  int Transparency = 0;
  int BorderWidth = 1;
  // 1: drawn the same in every state; more: hot and pressed states of their own.
  int States = 3;
};

// The skins whose names (compared without case) make the program dark.
bool IsDarkSkinName(const QString& ASkinName);
// The built-in skins a user can choose, in alphabetical order.
const QStringList& SkinNames();
// One of SkinNames, compared without case.
bool IsSkinName(const QString& AName);

class TSkinManager
{
public:
  // The first manager created becomes the default one, which skinned widgets follow.
  TSkinManager();
  ~TSkinManager();
  TSkinManager(const TSkinManager&) = delete;
  TSkinManager& operator=(const TSkinManager&) = delete;

  // The manager the program's widgets follow; null when there is none.
  static TSkinManager* Default() noexcept;
  // AValue scaled as the default manager scales; unchanged when there is none.
  static int ScaleByDefault(int AValue) noexcept;

  const QString& SkinName() const noexcept { return FSkinName; }
  void SetSkinName(const QString& AValue);
  // While active the application takes the skin's palette and every widget with a
  // section its colours; inactive, the platform's own look returns.
  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue);
  // Degrees added to every hue of the skin.
  int HueOffset() const noexcept { return FHueOffset; }
  void SetHueOffset(int AValue);
  // From -100 (grey) through 0 (as designed) to 100 (twice as saturated).
  int Saturation() const noexcept { return FSaturation; }
  void SetSaturation(int AValue);
  // From -100 (black) through 0 to 100 (white).
  int Brightness() const noexcept { return FBrightness; }
  void SetBrightness(int AValue);

  // smVCL leaves scaling to the platform; smCustomPPI scales sizes given at 96 dots
  // per inch to PixelsPerInch on top of it.
  TSkinScaleMode ScaleMode() const noexcept { return FScaleMode; }
  void SetScaleMode(TSkinScaleMode AValue);
  int PixelsPerInch() const noexcept { return FPixelsPerInch; }
  void SetPixelsPerInch(int AValue);
  // A size given at 96 dots per inch, at the current scale.
  int ScaleInt(int AValue) const noexcept;

  TGroupBoxStyle GroupBoxStyle() const noexcept { return FGroupBoxStyle; }
  void SetGroupBoxStyle(TGroupBoxStyle AValue) { FGroupBoxStyle = AValue; }
  const TSkinAnimationTimes& AnimationTimes() const noexcept { return FAnimationTimes; }
  void SetAnimationTimes(const TSkinAnimationTimes& AValue) { FAnimationTimes = AValue; }

  // Settings the program keeps with the skin. Extended borders, the optimizing
  // priority, the effects and blend on moving change nothing in this look; the arrow
  // style is kept for the scroll bars that draw their own.
  bool ExtendedBorders() const noexcept { return FExtendedBorders; }
  void SetExtendedBorders(bool AValue) { FExtendedBorders = AValue; }
  TExtBordersMode ExtBordersMode() const noexcept { return FExtBordersMode; }
  void SetExtBordersMode(TExtBordersMode AValue) { FExtBordersMode = AValue; }
  TOptimizingPriority OptimizingPriority() const noexcept { return FOptimizingPriority; }
  void SetOptimizingPriority(TOptimizingPriority AValue) { FOptimizingPriority = AValue; }
  TArrowStyle ArrowStyle() const noexcept { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle AValue);
  bool AllowAeroBluring() const noexcept { return FAllowAeroBluring; }
  void SetAllowAeroBluring(bool AValue) { FAllowAeroBluring = AValue; }
  bool AllowGlowing() const noexcept { return FAllowGlowing; }
  void SetAllowGlowing(bool AValue) { FAllowGlowing = AValue; }
  bool AllowOuterEffects() const noexcept { return FAllowOuterEffects; }
  void SetAllowOuterEffects(bool AValue) { FAllowOuterEffects = AValue; }
  bool BlendOnMoving() const noexcept { return FBlendOnMoving; }
  void SetBlendOnMoving(bool AValue) { FBlendOnMoving = AValue; }

  // The application's font: the platform's (fmDefault), the system's window-caption
  // font (fmFromSkin) or the named one (fmCustom), applied at once by the default
  // manager. The name is the family the mode gave.
  TMainFontMode MainFontMode() const noexcept { return FMainFontMode; }
  const QString& MainFontName() const noexcept { return FMainFontName; }
  void SetMainFont(TMainFontMode AMode, const QString& ACustomName = QString());

  // Changes between BeginUpdate and EndUpdate are shown once, at the end; ARepaint
  // shows the skin again even when nothing changed. There is no animation to run.
  void BeginUpdate() noexcept { ++FUpdateCount; }
  void EndUpdate(bool ARepaint, bool AAnimated);

  // The skin's main colour after its hue, saturation and brightness.
  TColor GlobalColor() const;

  // The program's own sections, as skin text, added over the skin's sections.
  const QString& ExtraSections() const noexcept { return FExtraSections; }
  void SetExtraSections(const QString& AValue);

  // The skin's palette, dark for the dark skins and light for the others.
  const QPalette& Palette() const noexcept { return FPalette; }
  // The application's palette as the platform gave it, before this skin coloured it.
  QPalette PlatformPalette() const;
  // The dark or the light palette with this skin's hue, saturation and brightness.
  QPalette SchemePalette(bool ADark) const;
  TColor GetHighLightColor() const;
  TColor GetHighLightFontColor() const;
  TColor GetActiveEditColor() const;
  TColor GetActiveEditFontColor() const;

  // The section's colours, read from its keys and its parent classes; system colours
  // in them resolve to the skin's palette. A section the skin does not know draws
  // like a panel.
  TSkinSectionColors SectionColors(const QString& ASection) const;
  bool HasSection(const QString& ASection) const { return FSections.HasSection(ASection); }
  // Gives the widget the colours of its section (see SetSkinSection) and, for a group
  // box, its caption's look (see SetGroupBoxCaptionSkin). A tool button is drawn in
  // the colours of its state: normal, hot, or pressed and checked.
  void ApplySkinSection(QWidget& AWidget);
  // The colours that show through a transparent widget: its nearest ancestor with an
  // opaque section, else the skin's window.
  QColor BackdropColor(const QWidget& AWidget, QPalette::ColorRole ARole) const;

private:
  // Rebuilds the sections and, while active, repaints every window.
  void Changed();
  // The widget and its children, parents first, so that each sees its backdrop as it
  // is now.
  void ApplyToTree(QWidget& AWidget);
  QColor SectionColor(const QString& ASection, const QString& AKey, int ATransparency) const;
  void ApplySectionColors(QWidget& AWidget);
  void ApplyCaptionSkin(QGroupBox& ABox) const;

  QString FSkinName;
  bool FActive = false;
  int FHueOffset = 0;
  int FSaturation = 0;
  int FBrightness = 0;
  TSkinScaleMode FScaleMode = smVCL;
  int FPixelsPerInch = 96;
  TGroupBoxStyle FGroupBoxStyle = gsStandard;
  TSkinAnimationTimes FAnimationTimes;
  bool FExtendedBorders = true;
  TExtBordersMode FExtBordersMode = ebmFull;
  TOptimizingPriority FOptimizingPriority = opSpeed;
  TArrowStyle FArrowStyle = arsDefault;
  bool FAllowAeroBluring = true;
  bool FAllowGlowing = true;
  bool FAllowOuterEffects = true;
  bool FBlendOnMoving = false;
  TMainFontMode FMainFontMode = fmDefault;
  QString FMainFontName;
  // The application's font before a mode changed it.
  QFont FPlatformFont;
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
  QString FExtraSections;
  TSkinSections FSections;
  QPalette FPalette;
  // The application's palette before the skin took over.
  QPalette FPlatformPalette;
  // Draws the skinned tool buttons; made on first use.
  std::unique_ptr<QStyle> FButtonStyle;
};

// The section a widget is drawn with; the default manager applies it at once and
// again whenever the skin changes. An empty name takes the widget back to the
// application's colours.
void SetSkinSection(QWidget& AWidget, const QString& ASection);
QString SkinSection(const QWidget& AWidget);

// A group box's caption: the section it is drawn in (empty: the box's own colours)
// and the margins around its text, at 96 dots per inch.
void SetGroupBoxCaptionSkin(QGroupBox& ABox, const QString& ASection, const QMargins& AMargins);
