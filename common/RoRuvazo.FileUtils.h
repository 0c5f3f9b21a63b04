#pragma once

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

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
// A command-line argument that names an existing file relative to the current folder,
// as its absolute path; any other argument as it stands. The name then means the same
// file to the running instance and in a stored profile, whatever their current folder.
QString CommandLineFileName(const QString& AArgument);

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
// Opens the file manager (xdg-open) on the folder that holds the file; a failure to
// start it is shown.
void ShowInExplorer(const QString& AFileName);

// Starts the user's terminal ($TERMINAL, else x-terminal-emulator) in the folder. No
// shell reads the folder's name; false when the terminal could not start.
bool OpenTerminal(const QString& AFolder);

// What the program's web requests keep to: HTTPS only with TLS 1.2 or later, redirects
// only to the same host and port, never the cache, and a time-out.
struct THTTPSettings
{
  int TimeoutMs = 60000;
  // Trusted besides the system's authorities (a test server's own certificate).
  QList<QSslCertificate> ExtraCACertificates;
};
THTTPSettings& HTTPSettings();
// The handler of the data as it arrives: the total length (-1 when unknown), the count
// received so far, and a flag that stops the transfer.
using THTTPReceiveDataEvent = std::function<void(qint64 ATotal, qint64 ARead, bool& AAbort)>;
// The body of a GET that was answered with status 200, at most AMaxBytes of it (the
// rest is not read); an empty array for anything else. Never raises.
QByteArray HTTPGet(const QUrl& AURL, qint64 AMaxBytes);
// Downloads the URL into the file (its folder made when missing), keeping the window
// responsive meanwhile. A failure is shown in the error box and not passed on; the
// file, once created, stays. True when the whole body arrived with status 200.
bool DownloadFile(const QUrl& AURL, const QString& AFileName, const THTTPReceiveDataEvent& AOnReceiveData = {});

// The platform's file-name helpers.
QString ChangeFileExt(const QString& AFileName, const QString& AExtension);
QString IncludeTrailingPathDelimiter(const QString& APath);
