/*
 * Stores window geometry and recent-value lists in the ini file, each call opening the file, doing
 * its work and closing it again through WithSettingsFile. Functions that take a TIniFile work
 * inside an opening the caller already has, so several settings can share one save.
 */
#include "common/RoRuvazo.FormSettings.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"

#include <QComboBox>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString KeyWidth = QStringLiteral("Width");
const QString KeyHeight = QStringLiteral("Height");
const QString KeyLeft = QStringLiteral("Left");
const QString KeyTop = QStringLiteral("Top");

// Runs AWork on the settings file, when the program keeps one (or, with AAlways, in any
// case). A file that cannot be written is reported; nothing else depends on these
// settings.
template <typename TWork>
void WithSettingsFile(TWork AWork, bool AAlways = false)
{
  if (!StartupSettings().UseIniFile && !AAlways)
    return;
  try
  {
    // The object lives just for this block: its destructor writes any changes back. Finding the
    // file name can raise when the folder cannot be created, hence its place inside the try.
    TIniFile ini(GetSettingsFileName(sfkIni));
    AWork(ini);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

} // namespace

// For the name "Find" the sections are "FindSize" and "FindPosition".
void ReadFormSizeAndPosition(QWidget& AForm, const QString& AName, bool AWithoutIniFileToo, bool ACentreOnMainForm,
                             const std::function<void(TIniFile&)>& AAlso)
{
  int left = 0;
  int top = 0;
  WithSettingsFile([&](TIniFile& AIni) {
    const QString size = AName + QStringLiteral("Size");
    // The current size serves as the default, so a missing section or key changes nothing.
    AForm.resize(AIni.ReadInteger(size, KeyWidth, AForm.width()), AIni.ReadInteger(size, KeyHeight, AForm.height()));
    const QString position = AName + QStringLiteral("Position");
    left = AIni.ReadInteger(position, KeyLeft, 0);
    top = AIni.ReadInteger(position, KeyTop, 0);
    if (AAlso)
      AAlso(AIni);
  }, AWithoutIniFileToo);
  // Outside the file work, so the form is placed even when no settings are read, then from 0, 0.
  // It follows the resize because placement depends on the form's size.
  SetFormPosition(AForm, left, top, ACentreOnMainForm);
}

void WriteFormSizeAndPosition(const QWidget& AForm, const QString& AName, bool AWithoutIniFileToo,
                              const std::function<void(TIniFile&)>& AAlso)
{
  WithSettingsFile([&](TIniFile& AIni) {
    const QString size = AName + QStringLiteral("Size");
    AIni.WriteInteger(size, KeyWidth, AForm.width());
    AIni.WriteInteger(size, KeyHeight, AForm.height());
    const QString position = AName + QStringLiteral("Position");
    AIni.WriteInteger(position, KeyLeft, AForm.pos().x());
    AIni.WriteInteger(position, KeyTop, AForm.pos().y());
    if (AAlso)
      AAlso(AIni);
  }, AWithoutIniFileToo);
}

void ReadRecentList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox)
{
  TStringList values;
  AIni.ReadSectionValues(ASection, values);
  FillComboFromValueList(values, AComboBox);
}

void WriteRecentItems(TIniFile& AIni, const QString& ASection, const QComboBox& AComboBox, bool AExistingFilesOnly)
{
  TStringList lines;
  for (int i = 0; i < AComboBox.count(); ++i)
  {
    const QString value = AComboBox.itemText(i);
    // Numbered by the lines already kept, which leaves no gaps: of items a, b, c with b missing on
    // disk, "0=a" and "1=c" are written.
    if (!AExistingFilesOnly || QFileInfo(value).isFile())
      lines.Add(QString::number(lines.Count()) + QLatin1Char('=') + value);
  }
  // The same list leaves the file unchanged; an empty one leaves no section.
  if (lines.Count() == 0)
    AIni.EraseSection(ASection);
  else
    AIni.WriteSectionValues(ASection, lines);
}

void WriteRecentList(TIniFile& AIni, const QString& ASection, QComboBox& AComboBox, bool AExistingFilesOnly)
{
  // The move has to come first, since the items are written in the box's order and the newest
  // belongs under "0".
  MoveComboTextToTop(AComboBox);
  WriteRecentItems(AIni, ASection, AComboBox, AExistingFilesOnly);
}

void ReadComboItems(const QString& ASection, QComboBox& AComboBox)
{
  WithSettingsFile([&](TIniFile& AIni) { ReadRecentList(AIni, ASection, AComboBox); });
}

void WriteComboItems(const QString& ASection, QComboBox& AComboBox, bool AExistingFilesOnly)
{
  WithSettingsFile([&](TIniFile& AIni) {
    // Inside the callback, so the box keeps its order when the program has no settings file.
    MoveComboTextToTop(AComboBox);
    TStringList lines;
    for (int i = 0; i < AComboBox.count(); ++i)
    {
      // Here the number is the item's place in the box: with b missing on disk, a, b, c become
      // "0=a" and "2=c".
      const QString item = AComboBox.itemText(i);
      if (!AExistingFilesOnly || QFileInfo(item).isFile())
        lines.Add(QString::number(i) + QLatin1Char('=') + item);
    }
    // An empty list still leaves the section's header in the file.
    AIni.WriteSectionValues(ASection, lines);
  });
}

void ApplyAlphaBlending(QWidget& AForm)
{
  const int alphaBlend = OptionsContainer()->AlphaBlendValue();
  // 255 means opaque and needs no call. The divisor is a double because whole-number division
  // would turn 128 into 0 instead of about 0.5.
  if (alphaBlend != 255)
    AForm.setWindowOpacity(alphaBlend / 255.0);
}
