// The skin settings and the options taken into effect on the whole window: the skin
// manager, the grids' process-wide formats, the tabs and every view of every tab.
#include "app/core/Reredure.Form.Main.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/options/Reredure.Form.Options.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.Export.h"
#include "platform/DateTimeFormat.h"
#include "platform/Exception.h"
#include "platform/Skin.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>

namespace {

// Carries settings between the ini file, the skin manager and the window with its tabs.
// ReadSkinSettings(true) loads the ini section into FSkinSettings and the skin manager;
// WriteSkinSettings goes the other way. ApplyOptions brings the options container's values to the
// window and can be repeated, since it sets states and does not toggle them. ActionOptionsExecute
// joins the steps: run the options window, save, refresh the skin's scaling, then apply. Cursor,
// tab update and stay-on-top flag are put back by scope guards, so an early return or an exception
// does not leave them changed.
const QString SkinKeysSection = QStringLiteral("Options");

// The failure of a write is told, and the caller goes on with its next one.
template <typename TWrite>
void WriteTellingFailure(TWrite AWrite)
{
  // Exception and its descendants are caught; anything else still leaves through the caller.
  try
  {
    AWrite();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

// Qt stacks override cursors, so each call needs its own DefaultCursor. ActionOptionsExecute and
// ApplyOptions nest: two cursors are pushed and two are popped.
void WaitCursor()
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void DefaultCursor()
{
  QGuiApplication::restoreOverrideCursor();
}

// The image of the new-connection tab for the option's value; -1 leaves it.
int NewConnectionButtonImageIndex(int AOption)
{
  // 0 and 1 share an image. For a value outside 0 to 3 the caller skips SetImageIndex, so the tab
  // keeps the image it has.
  switch (AOption)
  {
  case 0:
  case 1: return 1;
  case 2: return 35;
  case 3: return 6;
  default: return -1;
  }
}

} // namespace

// The base widths are for 96 pixels per inch. A "Windows 11" skin with extended borders at 144
// gives 14 * 144 / 96 = 21; another skin at 120 gives 6 * 120 / 96 = 7, the fraction being
// dropped.
int TitleBarSpacingWidth(const QString& ASkinName, bool AExtendedBorders, int APixelsPerInch)
{
  const int width = ASkinName.contains(QLatin1String("Windows 11")) ? (AExtendedBorders ? 14 : 8) : 6;
  return width * APixelsPerInch / 96;
}

// Starts from the locale, so an empty date or time format keeps the locale's own. A given format
// replaces it, and the separators are then taken from the formats in effect.
TFormatSettings GridFormatSettings(const QString& ADateFormat, const QString& ATimeFormat, const QLocale& ALocale)
{
  TFormatSettings settings = TFormatSettings::FromLocale(ALocale);
  if (!ADateFormat.isEmpty())
    settings.ShortDateFormat = ADateFormat;
  settings.DateSeparator = FirstNonLetterChar(settings.ShortDateFormat);
  if (!ATimeFormat.isEmpty())
  {
    const QChar separator = TimeFormatSeparator(ATimeFormat);
    settings.TimeSeparator = separator;
    // The short time is what stands before the second separator: in "hh:mm:ss", split at ":", the
    // positions are 2 and 5, which gives "hh:mm". A format with fewer than two separators gives an
    // empty short format, while the long one takes the text whole.
    const qsizetype first = ATimeFormat.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : ATimeFormat.indexOf(separator, first + 1);
    settings.ShortTimeFormat = second < 0 ? QString() : ATimeFormat.left(second);
    settings.LongTimeFormat = ATimeFormat;
  }
  // Done outside the branch so that the locale's long format gets its separator as well when no
  // time format was given.
  settings.TimeSeparator = TimeFormatSeparator(settings.LongTimeFormat);
  return settings;
}

// True loads the stored skin and hands it to the manager. False reads no file: it renews the group
// box style, the scaling and the title bar spacing from the options and repaints, leaving the skin
// chosen in the manager as it is.
void TMainForm::ReadSkinSettings(bool AAtCreation)
{
  TOptionsContainer& options = *OptionsContainer();
  TSkinManager& skin = *FSkinManager;
  if (AAtCreation)
  {
    // Most keys fall back to the value FSkinSettings already holds, so a missing key changes
    // nothing. Reading goes into FSkinSettings first and from there to the manager, so both start
    // out equal.
    TIniFile ini(GetSettingsFileName(sfkIni));
    TSkinSettings& s = FSkinSettings;
    // Only a built-in skin is taken; the name never leads to a file.
    const QString skinName = ini.ReadString(SkinKeysSection, QStringLiteral("SelectedSkin"), s.SelectedSkin);
    if (IsSkinName(skinName))
      s.SelectedSkin = skinName;
    else
      ShowErrorMessage(QStringLiteral("The skin \"%1\" is unknown; the skin \"%2\" is used.").arg(skinName, s.SelectedSkin));
    // The ranges of the skin page's track bars.
    s.HueOffset = qBound(0, ini.ReadInteger(SkinKeysSection, QStringLiteral("SkinHueOffset"), s.HueOffset), 360);
    // A stored value outside the range moves to the nearer end: -250 becomes -100.
    s.Saturation = qBound(-100, ini.ReadInteger(SkinKeysSection, QStringLiteral("SkinSaturation"), s.Saturation), 100);
    s.Brightness = qBound(-100, ini.ReadInteger(SkinKeysSection, QStringLiteral("SkinBrightness"), s.Brightness), 100);
    s.BlendOnMoving = ini.ReadBoolean(SkinKeysSection, QStringLiteral("SkinBlendOnMoving"), s.BlendOnMoving);
    s.ExtendedBorders = ini.ReadBoolean(SkinKeysSection, QStringLiteral("SkinExtendedBorders"), s.ExtendedBorders);
    s.AllowAeroBluring = ini.ReadBoolean(SkinKeysSection, QStringLiteral("SkinAllowAeroBluring"), s.AllowAeroBluring);
    // Glowing would fight the highlighted tab's border.
    s.AllowGlowing = !options.HighlightActiveTabDatabase() && ini.ReadBoolean(SkinKeysSection, QStringLiteral("SkinAllowGlowing"), true);
    s.AllowOuterEffects = ini.ReadBoolean(SkinKeysSection, QStringLiteral("SkinAllowOuterEffects"), s.AllowOuterEffects);
    // The stored number goes to the enum and back, so what is kept is an index the conversion
    // itself produces, even if the file held another number.
    s.ArrowStyle = ArrowStyleToIndex(IndexToArrowStyle(ini.ReadInteger(SkinKeysSection, QStringLiteral("ArrowStyle"), 0)));
    s.OptimizingPriority = OptimizingPriorityToIndex(IndexToOptimizingPriority(ini.ReadInteger(SkinKeysSection, QStringLiteral("OptimizingPriority"), 0)));
    s.FontMode = ini.ReadInteger(SkinKeysSection, QStringLiteral("SkinFontMode"), s.FontMode);
    s.Font = ini.ReadString(SkinKeysSection, QStringLiteral("SkinFont"), s.Font);
    skin.SetSkinName(s.SelectedSkin);
    skin.SetHueOffset(s.HueOffset);
    skin.SetSaturation(s.Saturation);
    skin.SetBrightness(s.Brightness);
    skin.SetBlendOnMoving(s.BlendOnMoving);
    skin.SetExtendedBorders(s.ExtendedBorders);
    skin.SetAllowAeroBluring(s.AllowAeroBluring);
    skin.SetAllowGlowing(s.AllowGlowing);
    skin.SetAllowOuterEffects(s.AllowOuterEffects);
    skin.SetArrowStyle(IndexToArrowStyle(s.ArrowStyle));
    skin.SetOptimizingPriority(IndexToOptimizingPriority(s.OptimizingPriority));
    SetAnimationEffects(skin, options.SkinAllowAnimation());
    // The main font: a custom one by name, else the platform's.
    if (s.FontMode == 2 && !s.Font.isEmpty())
      skin.SetMainFont(fmCustom, s.Font);
    else if (s.FontMode == 1)
      skin.SetMainFont(fmFromSkin);
  }
  skin.SetGroupBoxStyle(options.UseCardGroupBoxStyle() ? gsCard : gsStandard);
  // Scaling 0 leaves the scale to smVCL; any other value uses the options' pixels per inch. This
  // precedes the spacing below, which reads the mode just set and counts with 96 when it is not
  // custom.
  if (options.Scaling() != 0)
  {
    skin.SetScaleMode(smCustomPPI);
    skin.SetPixelsPerInch(options.PixelsPerInch());
  }
  else
    skin.SetScaleMode(smVCL);
  const int ppi = skin.ScaleMode() == smCustomPPI ? skin.PixelsPerInch() : 96;
  TitleBarSpacing->setFixedWidth(TitleBarSpacingWidth(skin.SkinName(), skin.ExtendedBorders(), ppi));
  if (!AAtCreation)
    update();
}

// The manager holds the current values, so they are copied to FSkinSettings before the write. Skin
// name, hue, saturation and brightness go straight from the manager to the file, and their fields
// in FSkinSettings are not updated.
void TMainForm::WriteSkinSettings()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The skin pages of the options window change these on the skin manager.
  TSkinSettings& s = FSkinSettings;
  const TSkinManager& skin = *FSkinManager;
  s.BlendOnMoving = skin.BlendOnMoving();
  s.ExtendedBorders = skin.ExtendedBorders();
  s.AllowAeroBluring = skin.AllowAeroBluring();
  s.AllowGlowing = skin.AllowGlowing();
  s.AllowOuterEffects = skin.AllowOuterEffects();
  s.ArrowStyle = ArrowStyleToIndex(skin.ArrowStyle());
  s.OptimizingPriority = OptimizingPriorityToIndex(skin.OptimizingPriority());
  // The enum's number goes into the file, and ReadSkinSettings tests it as 1 for fmFromSkin and 2
  // for fmCustom, so the enum's order must agree with these.
  s.FontMode = int(skin.MainFontMode());
  // In the other font modes the last custom name is kept and written again, so it is still there
  // when the user returns to a custom font.
  if (skin.MainFontMode() == fmCustom)
    s.Font = skin.MainFontName();
  ini.WriteString(SkinKeysSection, QStringLiteral("SelectedSkin"), FSkinManager->SkinName());
  ini.WriteInteger(SkinKeysSection, QStringLiteral("SkinHueOffset"), FSkinManager->HueOffset());
  ini.WriteInteger(SkinKeysSection, QStringLiteral("SkinSaturation"), FSkinManager->Saturation());
  ini.WriteInteger(SkinKeysSection, QStringLiteral("SkinBrightness"), FSkinManager->Brightness());
  ini.WriteBoolean(SkinKeysSection, QStringLiteral("SkinBlendOnMoving"), s.BlendOnMoving);
  ini.WriteBoolean(SkinKeysSection, QStringLiteral("SkinExtendedBorders"), s.ExtendedBorders);
  ini.WriteBoolean(SkinKeysSection, QStringLiteral("SkinAllowAeroBluring"), s.AllowAeroBluring);
  ini.WriteBoolean(SkinKeysSection, QStringLiteral("SkinAllowGlowing"), s.AllowGlowing);
  ini.WriteBoolean(SkinKeysSection, QStringLiteral("SkinAllowOuterEffects"), s.AllowOuterEffects);
  ini.WriteInteger(SkinKeysSection, QStringLiteral("ArrowStyle"), s.ArrowStyle);
  ini.WriteInteger(SkinKeysSection, QStringLiteral("OptimizingPriority"), s.OptimizingPriority);
  ini.WriteInteger(SkinKeysSection, QStringLiteral("SkinFontMode"), s.FontMode);
  ini.WriteString(SkinKeysSection, QStringLiteral("SkinFont"), s.Font);
}

void TMainForm::SetSkinDirectory()
{
  // Skins are built in: the name chooses the palette, and no skin folder is read.
  FSkinManager->SetActive(true);
}

// Builds the extra skin sections from the highlight options and rebuilds the skin when their text
// has changed. It can therefore run on every ApplyOptions without a rebuild each time.
void TMainForm::ApplySkinPatches()
{
  TOptionsContainer& options = *OptionsContainer();
  const int alpha = options.AlphaBlendValue();
  // 255 is fully opaque; 128 gives 128 / 255, about 0.5.
  setWindowOpacity(alpha != 255 ? alpha / 255.0 : 1.0);
  FSkinManager->SetActive(true);
  const QString previous = FSkinManager->ExtraSections();
  QString sections;
  try
  {
    // Both parts are built before anything is set. If one throws, the error is shown and the
    // sections in use stay.
    sections = GetMainSkinPatchSections(*FSkinManager, options.HighlightActiveTabUseSkinColors(), options.HighlightActiveTabBackgroundColor(),
                                        options.HighlightActiveTabForegroundColor()) +
               GetSkinPatchSections(*FSkinManager, options.HighlightActiveTabUseSkinColors(), options.HighlightActiveTabBackgroundColor(),
                                    options.HighlightActiveTabForegroundColor());
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  if (sections == previous)
    return;
  FSkinManager->SetExtraSections(sections);
  ++FSkinRebuilds;
  // The new sections are set while the skin is active; switching it off and on makes it build
  // again with them.
  FSkinManager->SetActive(false);
  FSkinManager->SetActive(true);
}

// Process-wide CSV and grid formats are set before the tabs, so the views refresh with the new
// values. AReloadObjectLists asks for the object lists to be fetched again, which is left out when
// no option affecting them changed.
void TMainForm::ApplyOptions(bool AReloadObjectLists)
{
  TOptionsContainer& options = *OptionsContainer();
  WaitCursor();
  const auto cursor = qScopeGuard([] { DefaultCursor(); });
  setAcceptDrops(options.AllowDropDatabaseFiles());
  const int alpha = options.AlphaBlendValue();
  setWindowOpacity(alpha != 255 ? alpha / 255.0 : 1.0);
  // Until the program has started, the skin sections are left alone; the opacity has already been
  // set above.
  if (FProgramStarted)
    ApplySkinPatches();
  CSVExportSettings().Separator = QString(options.CSVSeparator());
  // A null quote character becomes an empty string, not a string holding a null character.
  CSVExportSettings().Quote = options.CSVQuote().isNull() ? QString() : QString(options.CSVQuote());
  GridDateTimeSettings().UseCustomFormats = !options.DBGridsUseSystemFormatSettings();
  GridDateTimeSettings().FormatSettings = GridFormatSettings(options.DBGridsDateFormat(), options.DBGridsTimeFormat(), QLocale());
  // Changing a window flag makes Qt hide the window. It is therefore changed just when it differs,
  // and the window is shown again if it was visible; one hidden in the tray stays hidden.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != options.StayOnTop())
  {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, options.StayOnTop());
    if (visible)
      show();
  }

  BeginTabsUpdate();
  // Ends the tab update on every way out. As the later guard it runs before the one for the
  // cursor.
  const auto done = qScopeGuard([this] { EndTabsUpdate(); });
  MainDataModule()->SetOptions();
  SetPageControlTabLayout(*PageControl, options.ConnectionTabHeight(), options.ConnectionTabMargin(), options.ConnectionTabSpacing(),
                          options.ConnectionBoldActiveTab(), options.ConnectionEnlargeActiveTab(), options.ConnectionMultiLine());
  PageControl->SetRightClickSelect(options.ConnectionRightClickSelect());
  PageControl->tabBar()->setExpanding(false);
  SetPageControlCloseButtons(*PageControl, options.ConnectionShowCloseButton());
  // Close buttons have just been set for the page control, so the new-connection tab loses its own
  // afterwards; the other order could bring it back. Both sides are cleared because the style
  // decides where the button sits.
  PageControl->tabBar()->setTabButton(TabSheetAddConnection->PageIndex(), QTabBar::RightSide, nullptr);
  PageControl->tabBar()->setTabButton(TabSheetAddConnection->PageIndex(), QTabBar::LeftSide, nullptr);
  TabSheetAddConnection->SetTabVisible(options.ConnectionShowOpenConnectionButton());
  TabSheetAddConnection->setToolTip(options.ConnectionShowOpenConnectionButtonHint() ? QStringLiteral("New connection") : QString());
  if (const int image = NewConnectionButtonImageIndex(options.ConnectionNewButtonImage()); image >= 0)
    TabSheetAddConnection->SetImageIndex(image);
  for (int i = 0; i < ConnectionTabCount(); ++i)
    if (Main::TsTabSheet* tab = ConnectionTab(i))
    {
      tab->DatabaseFrameSetOptions();
      if (tab->PanelHighlight())
        tab->PanelHighlight()->setVisible(options.HighlightActiveTabDatabase());
      if (AReloadObjectLists)
        tab->DatabaseFrameGetConnectionItems();
      tab->SQLEditorFrameSetOptions();
      tab->FindFrameSetOptions();
      tab->DocumentFrameSetOptions();
      tab->SetImageIndex(options.ConnectionShowImage() ? ConnectionTabImage : -1);
      const TConnection* connection = tab->Connection();
      // Blanks in the path show as underscores: "/data/my db.fdb" gives "/data/my_db.fdb". With
      // the option off or no connection the hint is emptied, which also removes an earlier one.
      tab->setToolTip(options.ConnectionShowHint() && connection ? QString(connection->Database()).replace(QLatin1Char(' '), QLatin1Char('_'))
                                                                 : QString());
      tab->DataPumpFrameSetOptions();
      tab->SourceFrameSetOptions();
      if (connection)
        tab->SetCaption(GetConnectionTabCaption(*connection));
    }
  UpdateTabSkins();
}

void TMainForm::ActionOptionsExecute()
{
  TOptionsContainer& options = *OptionsContainer();
  // Kept from before the options window opens, because afterwards the container holds the new
  // value and a change could not be seen.
  const bool showSystemObjects = options.ShowSystemObjects();
  const bool stayOnTop = options.StayOnTop();
  // A main window kept on top could cover the options window, so the flag is dropped while that is
  // open. The window is shown again because the flag change hides it.
  if (stayOnTop)
  {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
  }
  // Runs on cancel, on success and on an exception. It asks the option afresh, so stay-on-top
  // switched off in the dialog stays off, and it does nothing when ApplyOptions has already set
  // the flag again.
  const auto restore = qScopeGuard([this] {
    if (OptionsContainer()->StayOnTop() && !(windowFlags() & Qt::WindowStaysOnTopHint))
    {
      setWindowFlag(Qt::WindowStaysOnTopHint, true);
      show();
    }
  });
  // A function set in OnExecuteOptionsDialog takes the place of the options form; its result
  // counts as the user's answer.
  const bool confirmed = OnExecuteOptionsDialog ? OnExecuteOptionsDialog() : OptionsForm()->Execute();
  if (!confirmed)
    return;
  WaitCursor();
  const auto cursor = qScopeGuard([] { DefaultCursor(); });
  // Each file on its own: a settings file that cannot be written keeps no snippet from
  // being saved.
  WriteTellingFailure([&options] { options.WriteIniFile(); });
  // Runs even if the options write above failed, since that failure was already reported and
  // caught.
  WriteTellingFailure([&options] { options.WriteSnippets(); });
  ReadSkinSettings(false);
  // The object lists are fetched again just when showing system objects was switched on or off, so
  // other changes do not reload the lists of every tab.
  ApplyOptions(showSystemObjects != options.ShowSystemObjects());
  UpdateActions();
  UpdateViewButtons();
}
