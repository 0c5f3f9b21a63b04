#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Where the settings files live, decided once at start-up from the command line, and
// the small file routines that several parts of the program share.

// Set by ParseCommandLine, only read afterwards.
struct TStartupSettings
{
  bool UseIniFile = true;              // false after "-noini"/"-ni"
  bool AllowMultipleInstances = false; // true after "-mi"/"-m"
  bool AppIniPath = false;             // settings beside the executable (portable mode)
  QString IniPath;                     // folder given by "-inipath="/"-ip="
  QString IniFileName;                 // base name given by "-inifilename="/"-if="
};

TStartupSettings& StartupSettings();

enum TSettingsFileKind { sfkIni, sfkHistory, sfkStatements, sfkSnippets };

// Special folders GetSpecialFolderPath knows (the local application-data folder and the
// user's roaming one are both the XDG data folder here).
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;

// From the program's own arguments.
void ParseCommandLine();
// AArguments[0] is the executable and is skipped.
void ParseCommandLine(const QStringList& AArguments);

// The full path of a settings file; AName is the connection's GUID in braces and is
// used only for sfkHistory. Raises when the folder is needed and cannot be created.
QString GetSettingsFileName(TSettingsFileKind AKind, const QString& AName = QString());

QString GetExePath();
// The themes folder the program writes: "Themes" in the settings folder, which lies in
// the user's data (a Linux install cannot write beside the program).
QString GetThemesPath();
// The read-only themes folder beside the program, read after the user's.
QString GetProgramThemesPath();
// A theme name that may name a file of a themes folder: a base name without "/", "\",
// "..", a leading ".", NUL or other control characters.
bool IsPlainThemeName(const QString& AName);
// The file "<name>.json" of a themes folder, when the name is plain and the resolved
// path lies inside the folder; empty otherwise.
QString ThemeFileName(const QString& AFolder, const QString& AName);
// The theme's file to read: the user's folder first, the program's second; empty when
// neither holds one.
QString FindThemeFile(const QString& AName);
QString GetAppDataPath();
QString GetSpecialFolderPath(int ACSIDL, const QString& ASubPath, bool ACreate);
QString GetLocalAppDataPath(const QString& AName, bool ACreate);

// "major.minor.release" of the running program (an empty or blank name) from its
// application version; "Version info not found." for anything else.
QString GetFileVersion(const QString& AFileName = QString());
// The file's last-write time in local time; an invalid date and time when there is no
// such file.
QDateTime GetFileTimeStamp(const QString& APath);
// Opens the file manager on the folder that holds the file.
void ShowInExplorer(const QString& AFileName);

// The platform's file-name helpers.
QString ChangeFileExt(const QString& AFileName, const QString& AExtension);
QString IncludeTrailingPathDelimiter(const QString& APath);
