/*
 * Lets the user choose, preview, edit and save colour themes for the editor. The theme list sets
 * the name in the options container, LoadTheme applies it to the preview editor, and the inspector
 * edits the preview's properties. FLoadedTheme names the theme that the preview shows, and
 * FChangedThemes keeps the full text of edited themes until they are written. KeepChanges
 * therefore has to run before FLoadedTheme moves on, which is what ApplyTheme ensures. Files are
 * written when options are stored and by the New, Save as and Reset buttons.
 */
#include "app/options/Reredure.Frame.Options.Editor.Theme.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.ThemeInspector.h"
#include "controls/Rodizizi.PublishedProperties.h"
#include "platform/Exception.h"
#include "platform/FileDialogs.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Export.JSON.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// The destructor writes under this section and key and InitControlsHook reads them back, so both
// must use the same names.
const char ThemeFrameSection[] = "OptionsEditorThemeFrame";
const char ThemeInspectorWidthKey[] = "ThemeInspectorWidth";

bool IsBuiltInTheme(const QString& AName)
{
  // Without a data module no theme counts as built in.
  return MainDataModule() && MainDataModule()->MultiStringHolderHighlighterColorTheme.GetItemByName(AName);
}

// The built-in theme names in their stored order, then the names of the theme files of
// the user's folder that are not built in, by name.
QStringList ThemeNames()
{
  QStringList names = MainDataModule() ? MainDataModule()->GetHighlighterColors() : QStringList();
  QStringList files;
  try
  {
    // A file with the name of a built-in theme is skipped, as that name is already in the list.
    // completeBaseName cuts only the last suffix, so "My.Dark.json" gives "My.Dark".
    for (const QFileInfo& file : QDir(GetThemesPath()).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
      if (IsPlainThemeName(file.completeBaseName()) && !IsBuiltInTheme(file.completeBaseName()))
        files.append(file.completeBaseName());
  }
  catch (const Exception&)
  {
    // No settings folder: the built-in themes alone.
  }
  return names + files;
}

} // namespace

TOptionsEditorThemeFrame::TOptionsEditorThemeFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorThemeFrame"));
  auto* panelTop = new QWidget(this);
  panelTop->setObjectName(QStringLiteral("PanelTop"));
  auto* top = new QHBoxLayout(panelTop);
  top->setContentsMargins(0, 0, 0, 4);
  auto* themeColumn = new QWidget(panelTop);
  CreatePageLayout(*themeColumn)->setContentsMargins(0, 0, 0, 0);
  ComboBoxTheme = AddComboBox(*themeColumn, "ComboBoxTheme", QStringLiteral("Theme"), {}, false, 245);
  ComboBoxTheme->setMaxVisibleItems(30);
  top->addWidget(themeColumn, 0, Qt::AlignBottom);
  const auto button = [this, top](const char* AName, const char* ACaption, void (TOptionsEditorThemeFrame::*AExecute)()) {
    auto* b = new QPushButton(QLatin1String(ACaption), this);
    b->setObjectName(QLatin1String(AName));
    b->setFixedSize(75, 25);
    // The member pointer is captured by value because the connection outlives this helper and its
    // arguments.
    connect(b, &QPushButton::clicked, this, [this, AExecute] { (this->*AExecute)(); });
    top->addWidget(b, 0, Qt::AlignBottom);
    return b;
  };
  ButtonNew = button("ButtonNew", "New", &TOptionsEditorThemeFrame::ActionNewExecute);
  ButtonSaveAs = button("ButtonSaveAs", "Save as", &TOptionsEditorThemeFrame::ActionSaveAsExecute);
  ButtonReset = button("ButtonReset", "Reset", &TOptionsEditorThemeFrame::ActionResetExecute);
  top->addStretch();

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setObjectName(QStringLiteral("Splitter"));
  ThemeInspector = new TThemeInspector(Splitter);
  ThemeInspector->setObjectName(QStringLiteral("ThemeInspector"));
  ThemeInspector->header()->resizeSection(0, 186);
  ThemeInspector->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The member has the same name as the namespace. This compiles because a name before :: is
  // looked up only among namespaces and types.
  Rodizizi = new Rodizizi::TRodizizi(Splitter);
  Rodizizi->setObjectName(QStringLiteral("Rodizizi"));
  Rodizizi->setFocusPolicy(Qt::ClickFocus);
  Splitter->addWidget(ThemeInspector);
  Splitter->addWidget(Rodizizi);
  // Index 1 is the preview, so it takes the extra width when the page grows.
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({360, 400});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panelTop);
  layout->addWidget(Splitter, 1);
  setMinimumHeight(420);
  // Qt emits activated only when the user picks an entry. The code can thus move the list with
  // setCurrentIndex without loading a theme.
  connect(ComboBoxTheme, &QComboBox::activated, this, [this] { ComboBoxThemeChange(); });
}

TOptionsEditorThemeFrame::~TOptionsEditorThemeFrame()
{
  // The child widgets are deleted later, by the base class destructor, so the inspector can still
  // be asked for its width here.
  if (StartupSettings().UseIniFile)
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.WriteInteger(QLatin1String(ThemeFrameSection), QLatin1String(ThemeInspectorWidthKey), ThemeInspector->width());
    ini.UpdateFile();
  }
}

void TOptionsEditorThemeFrame::InitControlsHook()
{
  if (StartupSettings().UseIniFile)
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    const int width = ini.ReadInteger(QLatin1String(ThemeFrameSection), QLatin1String(ThemeInspectorWidthKey), 360);
    // The preview gets what is left, but at least 400: a splitter of 1000 and a width of 360 give
    // 640, while a splitter of 600 would leave 240 and gets 400. QSplitter treats the sizes as
    // proportions if they do not fit.
    Splitter->setSizes({width, std::max(Splitter->width() - width, 400)});
  }
  ComboBoxTheme->addItems(ThemeNames());
  // Filling an empty combo box selects its first entry. Without this reset, LoadTheme would take
  // that entry for a choice and overwrite the theme named in the options.
  ComboBoxTheme->setCurrentIndex(-1);
  if (MainDataModule())
  {
    try
    {
      MainDataModule()->SetEditorHighlighter(Rodizizi, QStringLiteral("SQL"));
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
    // The sample text comes from the highlighter, so the highlighter has to be set first.
    Rodizizi->SetText(Rodizizi->Highlighter()->Sample());
  }
  ApplyTheme();
}

void TOptionsEditorThemeFrame::LoadOptionsHook()
{
  // A name that is not in the list gives -1, and then neither LoadTheme nor StoreOptionsHook
  // replaces the name in the options.
  ComboBoxTheme->setCurrentIndex(
    ComboBoxTheme->findText(OptionsContainer()->DefaultColorTheme(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  // Settings read anew (opened from another file) may name another theme than the preview
  // shows: changes made next would otherwise go to a theme the list no longer names.
  if (!FLoadedTheme.isEmpty() && FLoadedTheme != OptionsContainer()->DefaultColorTheme())
    ApplyTheme();
}

void TOptionsEditorThemeFrame::StoreOptionsHook()
{
  // While Posting() is true only the theme name is passed on, and no theme file is written.
  if (!Posting())
    SaveTheme();
  if (ComboBoxTheme->currentIndex() >= 0)
    OptionsContainer()->SetDefaultColorTheme(ComboBoxTheme->currentText());
}

bool TOptionsEditorThemeFrame::CheckThemeDirectory()
{
  try
  {
    std::error_code error;
    const QString folder = GetThemesPath();
    // An existing folder is no error for create_directories, and with the error code given, file
    // system failures are reported there instead of being thrown. The isDir test then covers a
    // path that exists but is not a folder.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (!error && QFileInfo(folder).isDir())
      return true;
    ShowErrorMessage(QString::fromStdString(error ? error.message() : std::make_error_code(std::errc::not_a_directory).message()));
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  return false;
}

// Stops at the first step that fails, be it the folder, the name or the writing, and shows a
// message for it.
void TOptionsEditorThemeFrame::WriteTheme(const QString& AName, const QString& AThemeText)
{
  if (!CheckThemeDirectory())
    return;
  const QString fileName = ThemeFileName(GetThemesPath(), AName);
  if (fileName.isEmpty())
  {
    ShowErrorMessage(QStringLiteral("\"%1\" is no valid theme name.").arg(AName));
    return;
  }
  try
  {
    TRodiziziHighlighterExportJSON::SaveThemeTextToFile(AThemeText, fileName);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TOptionsEditorThemeFrame::SaveThemeAs(const QString& AName)
{
  // The file takes the newest values: changes kept for that name before are spent.
  FChangedThemes.erase(AName);
  // The text is exported from the preview, so whatever colours it shows now go into the file, no
  // matter which theme they came from.
  WriteTheme(AName, TRodiziziHighlighterExportJSON(Rodizizi).ThemeText());
}

void TOptionsEditorThemeFrame::KeepChanges()
{
  // Files the changes under FLoadedTheme and not under the list's current text, because the list
  // already shows the next theme when the user switches. The whole theme text is kept, so a later
  // edit simply replaces the earlier one.
  if (ThemeInspector->Modified())
    FChangedThemes[FLoadedTheme] = TRodiziziHighlighterExportJSON(Rodizizi).ThemeText();
}

void TOptionsEditorThemeFrame::SaveTheme()
{
  // Collects the edits on the theme now shown. After editing A, switching to B and editing that
  // too, the loop writes both.
  KeepChanges();
  for (const auto& [name, text] : FChangedThemes)
    WriteTheme(name, text);
  FChangedThemes.clear();
}

void TOptionsEditorThemeFrame::LoadTheme()
{
  // The call that colours the preview gets no theme name, so the choice is put into the options
  // container beforehand.
  if (ComboBoxTheme->currentIndex() >= 0)
    OptionsContainer()->SetDefaultColorTheme(ComboBoxTheme->currentText());
  // The inspector lets go of the preview while its colours are replaced. It is attached again at
  // the end, also after an Exception, which is caught above that line.
  ThemeInspector->SetInspectedObject(TObjectRef());
  FLoadedTheme = OptionsContainer()->DefaultColorTheme();
  try
  {
    if (MainDataModule())
      MainDataModule()->SetEditorHighlighterColorTheme(Rodizizi);
    // Edits not yet written win over the stored theme, so going back to an edited theme shows it
    // as it was left.
    if (const auto changed = FChangedThemes.find(FLoadedTheme); changed != FChangedThemes.end())
    {
      Rodizizi->BeginUpdate();
      // The guard calls EndUpdate even if loading throws, so BeginUpdate is always matched.
      const auto update = qScopeGuard([this] { Rodizizi->EndUpdate(); });
      QBuffer text;
      // QBuffer ignores setData while it is open, so the data must be set before open.
      text.setData(changed->second.toUtf8());
      text.open(QIODevice::ReadOnly);
      Rodizizi->Highlighter()->Colors()->LoadFromStream(&text);
    }
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  ThemeInspector->SetInspectedObject(PublishedObject(*Rodizizi));
}

void TOptionsEditorThemeFrame::ApplyTheme()
{
  // Changes not saved yet belong to the theme they were made on, never to the next one.
  KeepChanges();
  LoadTheme();
}

void TOptionsEditorThemeFrame::ComboBoxThemeChange()
{
  ApplyTheme();
}

// Only moves the list and loads nothing, so the caller decides when the preview follows. With AAdd
// the new entry is the last one: added to a list of 4, it gets index 4.
void TOptionsEditorThemeFrame::SelectTheme(const QString& AName, bool AAdd)
{
  if (AAdd)
    ComboBoxTheme->addItem(AName);
  ComboBoxTheme->setCurrentIndex(AAdd ? ComboBoxTheme->count() - 1
                                      : ComboBoxTheme->findText(AName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString TOptionsEditorThemeFrame::AskThemeName(const QString& AFileName)
{
  if (!CheckThemeDirectory())
    return QString();
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.Title = QStringLiteral("Save as");
  request.InitialDir = GetThemesPath();
  request.FileName = AFileName;
  request.Filter = QStringLiteral("JSON files (*.json)|*.json");
  request.DefaultExt = QStringLiteral("json");
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return QString();
  // Only the base name of the answer is used. Whichever folder the user picked, the theme goes
  // into the themes folder.
  const QString name = QFileInfo(answer.FileName).completeBaseName();
  if (ThemeFileName(GetThemesPath(), name).isEmpty())
  {
    ShowErrorMessage(QStringLiteral("\"%1\" is no valid theme name.").arg(name));
    return QString();
  }
  return name;
}

// The new theme starts as a copy of the one named in the options, including edits not yet saved.
// ApplyTheme files those edits under the old name before the list moves on, and the file is
// written before LoadTheme makes the new theme current.
void TOptionsEditorThemeFrame::ActionNewExecute()
{
  const QString name = AskThemeName(QString());
  if (name.isEmpty())
    return;
  SelectTheme(OptionsContainer()->DefaultColorTheme(), false);
  ApplyTheme();
  SelectTheme(name, true);
  SaveThemeAs(name);
  LoadTheme();
}

void TOptionsEditorThemeFrame::ActionSaveAsExecute()
{
  const QString name = AskThemeName(ComboBoxTheme->currentText());
  if (name.isEmpty())
    return;
  SelectTheme(name, true);
  SaveThemeAs(name);
  // The preview already shows the right colours, so nothing is reloaded. From here on edits count
  // for the new name, including those the inspector still reports as modified.
  FLoadedTheme = name;
}

void TOptionsEditorThemeFrame::ActionResetExecute()
{
  const QString name = ComboBoxTheme->currentText();
  // Dropped first, as LoadTheme would otherwise put the kept changes back over the reset theme.
  FChangedThemes.erase(name);
  try
  {
    const QString fileName = ThemeFileName(GetThemesPath(), name);
    // A theme without a file is no error; only a file that exists and cannot be removed gives a
    // message.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile() && !QFile::remove(fileName))
      ShowErrorMessage(QStringLiteral("Can't delete %1").arg(QDir::toNativeSeparators(fileName)));
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  if (IsBuiltInTheme(name))
  {
    LoadTheme();
    return;
  }
  SelectTheme(OptionsContainer()->DefaultColorTheme(), false);
  LoadTheme();
  SelectTheme(name, false);
  // A theme that is not built in is listed only through its file, so the file is written again
  // after the removal above.
  SaveThemeAs(name);
}

TOptionsEditorThemeFrame* OptionsEditorThemeFrame(QWidget* AOwner)
{
  // Cleared by Qt when the page is deleted, so the pointer is either null or a live page.
  static QPointer<TOptionsEditorThemeFrame> page;
  return OptionsPage(page, AOwner);
}
