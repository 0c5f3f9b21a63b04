/*
 * Tests how command-line switches become startup settings and how these decide the paths of
 * settings, history and theme files. The fixture points XDG_DATA_HOME at a temporary folder, so
 * default paths land there and not in the user's data. Tests call Parse first and then ask for
 * paths, because the path functions read the global StartupSettings. The destructor restores both
 * pieces of global state for the tests that follow.
 */
#include "common/RoRuvazo.FileUtils.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Command-line state and the XDG data folder of one test, restored afterwards.
class FileUtilsTest : public ::testing::Test
{
protected:
  // Members are initialized in declaration order, so the folder exists and the old values are
  // saved before the body replaces the variable.
  FileUtilsTest()
    : FSaved(StartupSettings()), FSavedData(qgetenv("XDG_DATA_HOME"))
  {
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
  }
  ~FileUtilsTest() override
  {
    StartupSettings() = FSaved;
    qputenv("XDG_DATA_HOME", FSavedData);
  }

  // Puts the program's path in front, as in a real argument list. The list is taken by value, so
  // the caller's copy stays as it was.
  static void Parse(QStringList AArguments)
  {
    AArguments.prepend(QCoreApplication::applicationFilePath());
    ParseCommandLine(AArguments);
  }

  QTemporaryDir FData;
  TStartupSettings FSaved;
  QByteArray FSavedData;
};

// Folder and base name expected when no switch gives another; it has to match the name of the test
// executable.
const QString ExeBase = QStringLiteral("common_tests");

} // namespace

TEST_F(FileUtilsTest, SwitchesSetTheStartupSettings)
{
  struct TCase
  {
    QStringList Arguments;
    bool UseIniFile, AllowMultipleInstances, AppIniPath;
    const char* IniPath;
    const char* IniFileName;
  };
  // Switches have short and long forms and ignore case. A repeated one takes its last value, so
  // -ip=/x gives way to the later path. The value starts after the first equals sign, which keeps
  // "/a=b" whole. Unknown switches and plain arguments such as db.fdb change nothing.
  const TCase cases[] = {
    {{}, true, false, false, "", ""},
    {{"-MI", "-ni"}, false, true, false, "", ""},
    {{"-m", "-NoIni", "-A"}, false, true, true, "", ""},
    {{"-AppIniPath", "-ip=/x", "-INIPATH=/a=b"}, true, false, true, "/a=b", ""},
    {{"-if=work.cfg", "-inifilename=other", "db.fdb", "-unknown"}, true, false, false, "", "other"},
    {{"-ip="}, true, false, false, "", ""},
  };
  for (const TCase& c : cases)
  {
    // Back to the defaults, so no case sees the switches of the one before.
    StartupSettings() = TStartupSettings();
    Parse(c.Arguments);
    const TStartupSettings& s = StartupSettings();
    const std::string what = c.Arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(s.UseIniFile, c.UseIniFile) << what;
    EXPECT_EQ(s.AllowMultipleInstances, c.AllowMultipleInstances) << what;
    EXPECT_EQ(s.AppIniPath, c.AppIniPath) << what;
    EXPECT_EQ(s.IniPath, QLatin1String(c.IniPath)) << what;
    EXPECT_EQ(s.IniFileName, QLatin1String(c.IniFileName)) << what;
  }
}

TEST_F(FileUtilsTest, DefaultSettingsFolderIsCreatedUnderTheDataFolder)
{
  Parse({});
  const QString folder = FData.path() + QLatin1Char('/') + ExeBase + QLatin1Char('/');
  // Parsing alone creates nothing; the folder appears with the first request for a file name
  // below.
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_EQ(GetSettingsFileName(sfkIni), folder + ExeBase + QStringLiteral(".ini"));
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(GetSettingsFileName(sfkSnippets), folder + ExeBase + QStringLiteral(".snippets"));
  EXPECT_EQ(GetSettingsFileName(sfkStatements), folder + ExeBase + QStringLiteral(".statements"));
  EXPECT_EQ(GetSettingsFileName(sfkHistory), folder + ExeBase + QStringLiteral(".history"));
  EXPECT_EQ(GetSettingsFileName(sfkHistory, QStringLiteral("{12345678-ABCD}")),
            folder + QStringLiteral("History/12345678-ABCD.history"));
  // Unlike the settings folder, the History folder is only named here, not created.
  EXPECT_FALSE(QDir(folder + QStringLiteral("History")).exists());
  // Braces, dots and slashes are dropped from the identifier, so "{../../evil}" becomes "evil" and
  // the file stays in History.
  EXPECT_EQ(GetSettingsFileName(sfkHistory, QStringLiteral("{../../evil}")),
            folder + QStringLiteral("History/evil.history"));
}

TEST_F(FileUtilsTest, GivenFolderAndBaseName)
{
  const QString given = FData.path() + QStringLiteral("/cfg");
  // The given folder wins over -a, and the extension of work.cfg is replaced by that of the file
  // kind.
  Parse({QStringLiteral("-IP=") + given, QStringLiteral("-if=work.cfg"), QStringLiteral("-a")});
  EXPECT_EQ(GetSettingsFileName(sfkIni), given + QStringLiteral("/work.ini"));
  EXPECT_EQ(GetSettingsFileName(sfkSnippets), given + QStringLiteral("/work.snippets"));
  EXPECT_FALSE(QDir(given).exists()) << "a given folder is never created";

  StartupSettings() = TStartupSettings();
  Parse({QStringLiteral("-a"), QStringLiteral("-if=sub/name")});
  // With -a alone the files sit beside the program, and only the last part of "sub/name" is used.
  EXPECT_EQ(GetSettingsFileName(sfkIni), GetExePath() + QStringLiteral("name.ini"));
}

TEST_F(FileUtilsTest, FolderThatCannotBeCreated)
{
  // A plain file takes the name of the settings folder, so creating the folder must fail.
  QFile blocker(FData.path() + QLatin1Char('/') + ExeBase);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Parse({});
  try
  {
    GetSettingsFileName(sfkIni);
    FAIL() << "no error";
  }
  catch (const Exception& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Can't create path ") + FData.path() + QLatin1Char('/') + ExeBase + QLatin1Char('/'));
  }
}

TEST_F(FileUtilsTest, SmallFileRoutines)
{
  EXPECT_TRUE(GetExePath().endsWith(QLatin1Char('/')));
  EXPECT_EQ(GetProgramThemesPath(), GetExePath() + QStringLiteral("Themes/"));
  // The data folder comes back without a closing slash, unlike the program folder above.
  EXPECT_EQ(GetAppDataPath(), FData.path());
  // A dot in a folder name doesn't start an extension, so ".ini" is appended here rather than
  // replacing ".b/c".
  EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/c"), QStringLiteral(".ini")), QStringLiteral("/a.b/c.ini"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("/a/c.cfg"), QStringLiteral(".ini")), QStringLiteral("/a/c.ini"));
  EXPECT_FALSE(GetFileTimeStamp(FData.path() + QStringLiteral("/none")).isValid());
  EXPECT_TRUE(GetFileTimeStamp(FData.path()).isValid());
  EXPECT_EQ(GetFileVersion(QStringLiteral("/bin/sh")), QStringLiteral("Version info not found."));
  // The application version is global to the process, so it is put back at the end.
  const QString saved = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4"));
  EXPECT_EQ(GetFileVersion(QStringLiteral(" \t")), QStringLiteral("1.2.3"));
  QCoreApplication::setApplicationVersion(saved);
}

// Themes are written in the settings folder and read there first, then beside the
// program; a theme name reaches no file outside a themes folder.
TEST_F(FileUtilsTest, ThemeFilesStayInsideTheThemesFolders)
{
  Parse({QStringLiteral("-inipath=") + FData.path()});
  EXPECT_EQ(GetThemesPath(), FData.path() + QStringLiteral("/Themes/"));
  const QString folder = GetThemesPath();
  EXPECT_EQ(ThemeFileName(folder, QStringLiteral("My Theme")), folder + QStringLiteral("My Theme.json"));
  // Empty or blank names, separators of both kinds, a leading dot and control characters are
  // refused, and the file name then comes back empty.
  for (const QString& name : {QString(), QStringLiteral(" "), QStringLiteral("../x"), QStringLiteral("a/b"),
                              QStringLiteral("a\\b"), QStringLiteral(".hidden"), QStringLiteral(".."),
                              QStringLiteral("a\tb"), QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("x\n")})
  {
    EXPECT_FALSE(IsPlainThemeName(name)) << name.toStdString();
    EXPECT_TRUE(ThemeFileName(folder, name).isEmpty()) << name.toStdString();
  }

  // Nothing has been written yet, so the search returns an empty string rather than a path to a
  // missing file.
  EXPECT_TRUE(FindThemeFile(QStringLiteral("Mine")).isEmpty());
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile file(folder + QStringLiteral("Mine.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // An empty file is enough, as the search doesn't depend on its content.
  file.close();
  EXPECT_EQ(FindThemeFile(QStringLiteral("Mine")), folder + QStringLiteral("Mine.json"));
}
