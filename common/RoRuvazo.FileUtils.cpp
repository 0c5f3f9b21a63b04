/*
 * Works out where settings and theme files live from the start-up switches, and runs the program's
 * HTTPS downloads. ParseCommandLine has to run before the first path is asked for, because
 * GetSettingsFileName reads the shared StartupSettings and GetThemesPath derives its folder from
 * that result in turn. HTTPGet and DownloadFile are receivers around RunGet, which drives one
 * request on a local event loop and hands the body on piece by piece.
 */
#include "common/RoRuvazo.FileUtils.h"

#include "common/RoRuvazo.Messages.h"
#include "platform/Exception.h"
#include "platform/FileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

// Indexed by TSettingsFileKind, so the order must follow that enumeration: sfkHistory is 1 and
// picks ".history".
const char* const SettingsFileEndings[] = {".ini", ".history", ".statements", ".snippets"};

bool IsSwitch(const QString& AArgument, const char* ALong, const char* AShort)
{
  return AArgument.compare(QLatin1String(ALong), Qt::CaseInsensitive) == 0
    || AArgument.compare(QLatin1String(AShort), Qt::CaseInsensitive) == 0;
}

// Both spellings end in "=", so the first "=" is the end of the switch and later ones belong to
// the value: "-ip=/data/a=b" gives "/data/a=b". AValue is left untouched when the argument does
// not match.
bool ValueSwitch(const QString& AArgument, const char* ALong, const char* AShort, QString& AValue)
{
  if (!AArgument.startsWith(QLatin1String(ALong), Qt::CaseInsensitive)
      && !AArgument.startsWith(QLatin1String(AShort), Qt::CaseInsensitive))
    return false;
  AValue = AArgument.mid(AArgument.indexOf(QLatin1Char('=')) + 1);
  return true;
}

QString ExeFileName()
{
  return QCoreApplication::applicationFilePath();
}

// "/opt/tool/tool.bin" gives "tool".
QString BaseNameWithoutExtension(const QString& AFileName)
{
  return ChangeFileExt(QFileInfo(AFileName).fileName(), QString());
}

} // namespace

// Created on the first call and shared by every caller, so a change through the reference is seen
// everywhere.
TStartupSettings& StartupSettings()
{
  static TStartupSettings settings;
  return settings;
}

void ParseCommandLine()
{
  ParseCommandLine(QCoreApplication::arguments());
}

void ParseCommandLine(const QStringList& AArguments)
{
  TStartupSettings& s = StartupSettings();
  s.UseIniFile = true;
  s.AllowMultipleInstances = false;
  // An ini file beside the executable turns portable mode on without a switch; "-appinipath" can
  // add it but no switch takes it away.
  s.AppIniPath = QFileInfo::exists(ChangeFileExt(ExeFileName(), QStringLiteral(".ini")));
  for (int i = 1; i < AArguments.size(); ++i)
  {
    // A repeated value switch overwrites the earlier value, and an argument that matches no switch
    // is passed over.
    const QString& argument = AArguments.at(i);
    if (IsSwitch(argument, "-mi", "-m"))
      s.AllowMultipleInstances = true;
    else if (IsSwitch(argument, "-noini", "-ni"))
      s.UseIniFile = false;
    else if (IsSwitch(argument, "-appinipath", "-a"))
      s.AppIniPath = true;
    else if (ValueSwitch(argument, "-inipath=", "-ip=", s.IniPath))
      continue;
    else
      ValueSwitch(argument, "-inifilename=", "-if=", s.IniFileName);
  }
}

QString CommandLineFileName(const QString& AArgument)
{
  // An absolute path is returned unchanged without checking that the file exists.
  const QFileInfo file(AArgument);
  return file.isRelative() && file.isFile() ? file.absoluteFilePath() : AArgument;
}

// Joins a folder and a file part chosen independently. With "-if=work.ini" and no folder switch
// the result is "work.ini" in a "work" folder of the local data path.
QString GetSettingsFileName(TSettingsFileKind AKind, const QString& AName)
{
  const TStartupSettings& s = StartupSettings();
  const QString base = s.IniFileName.isEmpty() ? ExeFileName() : s.IniFileName;
  const QString ending = QLatin1String(SettingsFileEndings[AKind]);
  QString filePart;
  if (AKind == sfkHistory && !AName.isEmpty())
  {
    // The name comes from the connection store: only its file-name part may name the
    // file, so that a hand-edited GUID cannot lead out of the History folder.
    const QString guid = AName.mid(1, AName.size() - 2);
    // Backslashes become slashes first, because fileName() on this platform cuts at "/" alone.
    // "{AB-12}" loses its braces and gives "History/AB-12.history"; the History folder itself is
    // not created here.
    filePart = QStringLiteral("History/") + QFileInfo(QString(guid).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName() + ending;
  }
  else
    filePart = ChangeFileExt(QFileInfo(base).fileName(), ending);

  // The folder given on the command line wins over portable mode, and portable mode over the
  // user's data folder. Just the last of these is created on demand, so only that case can raise.
  QString folder;
  if (!s.IniPath.isEmpty())
    folder = IncludeTrailingPathDelimiter(s.IniPath);
  else if (s.AppIniPath)
    folder = GetExePath();
  else
    folder = GetLocalAppDataPath(BaseNameWithoutExtension(base), true);
  return folder + filePart;
}

QString GetExePath()
{
  return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
}

// Goes through the ini file's path so that themes follow every folder switch; it can raise for the
// same reason GetSettingsFileName does.
QString GetThemesPath()
{
  return IncludeTrailingPathDelimiter(QFileInfo(GetSettingsFileName(sfkIni)).absolutePath()) + QStringLiteral("Themes/");
}

QString GetProgramThemesPath()
{
  return GetExePath() + QStringLiteral("Themes/");
}

bool IsPlainThemeName(const QString& AName)
{
  if (AName.trimmed().isEmpty() || AName.startsWith(QLatin1Char('.')) || AName.contains(QLatin1String("..")))
    return false;
  // The test below 32 covers NUL and tabs; the category test adds the control characters from 127
  // to 159.
  return std::none_of(AName.cbegin(), AName.cend(), [](QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.category() == QChar::Other_Control;
  });
}

QString ThemeFileName(const QString& AFolder, const QString& AName)
{
  if (!IsPlainThemeName(AName))
    return QString();
  const QString folder = QDir(AFolder).absolutePath();
  const QString path = QDir(folder).absoluteFilePath(AName + QStringLiteral(".json"));
  // A second check on the resolved path, independent of the name test: the file's parent must be
  // exactly the themes folder.
  if (QFileInfo(path).absolutePath() != folder)
    return QString();
  return path;
}

// A user theme hides a program theme of the same name, because the folders are tried in that
// order.
QString FindThemeFile(const QString& AName)
{
  QStringList folders;
  try
  {
    folders.append(GetThemesPath());
  }
  catch (const Exception&)
  {
    // Without a settings folder only the program's themes remain.
  }
  folders.append(GetProgramThemesPath());
  for (const QString& folder : folders)
  {
    const QString path = ThemeFileName(folder, AName);
    if (!path.isEmpty() && QFileInfo(path).isFile())
      return path;
  }
  return QString();
}

// Turns the exception of GetSpecialFolderPath into an empty path, which callers have to test for.
QString GetAppDataPath()
{
  try
  {
    return GetSpecialFolderPath(CSIDL_APPDATA, QString(), false);
  }
  catch (const Exception&)
  {
    return QString();
  }
}

// Folder numbers other than the two known ones leave the folder empty and end in the same
// exception as a missing data location.
QString GetSpecialFolderPath(int ACSIDL, const QString& ASubPath, bool ACreate)
{
  QString folder;
  if (ACSIDL == CSIDL_APPDATA || ACSIDL == CSIDL_LOCAL_APPDATA)
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (folder.isEmpty())
    throw Exception(QStringLiteral("Path is missing."));
  const QString path = ASubPath.isEmpty() ? folder : IncludeTrailingPathDelimiter(folder) + ASubPath;
  // mkpath creates missing parents too and succeeds when the folder is already there.
  if (ACreate && !QDir().mkpath(path))
    throw Exception(QStringLiteral("Can't create path ") + path);
  return path;
}

QString GetLocalAppDataPath(const QString& AName, bool ACreate)
{
  return IncludeTrailingPathDelimiter(
    GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, IncludeTrailingPathDelimiter(AName), ACreate));
}

// The version comes from the running application, not from a file, so any other file name is
// answered with the not-found text.
QString GetFileVersion(const QString& AFileName)
{
  const QString notFound = QStringLiteral("Version info not found.");
  const QString name = AFileName.trimmed();
  if (!name.isEmpty() && QFileInfo(name) != QFileInfo(ExeFileName()))
    return notFound;
  const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
  if (parts.size() < 3)
    return notFound;
  QStringList numbers;
  for (int i = 0; i < 3; ++i)
  {
    bool ok = false;
    numbers.append(QString::number(parts.at(i).toInt(&ok)));
    if (!ok)
      return notFound;
  }
  return numbers.join(QLatin1Char('.'));
}

QDateTime GetFileTimeStamp(const QString& APath)
{
  const QFileInfo info(APath);
  return info.exists() ? info.lastModified().toLocalTime() : QDateTime();
}

void ShowInExplorer(const QString& AFileName)
{
  // Started directly, so that a missing xdg-open is known and told.
  const QString folder = QFileInfo(AFileName).absolutePath();
  if (!QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
    ShowErrorMessage(QStringLiteral("The file manager could not be opened on %1: xdg-open could not be started.")
                       .arg(QDir::toNativeSeparators(folder)));
}

// $TERMINAL may carry arguments: "myterm --login" starts "myterm" with "--login". An unset or
// blank variable splits into nothing and selects the fallback.
bool OpenTerminal(const QString& AFolder)
{
  QStringList command = QProcess::splitCommand(QProcessEnvironment::systemEnvironment().value(QStringLiteral("TERMINAL")));
  if (command.isEmpty())
    command = {QStringLiteral("x-terminal-emulator")};
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command, AFolder);
}

THTTPSettings& HTTPSettings()
{
  static THTTPSettings settings;
  return settings;
}

namespace {

struct THTTPResult
{
  int Status = 0;
  QString StatusText;
  // Empty when the transfer ended normally, whatever its status.
  QString Error;
};

bool IsAllowedURL(const QUrl& AURL)
{
  // QUrl stores the scheme in lower case, so the exact comparison also accepts "HTTPS".
  return AURL.isValid() && AURL.scheme() == QLatin1String("https") && !AURL.host().isEmpty();
}

// Runs a GET to its end on a local event loop, handing every piece of the body to
// AOnData, which answers false to stop.
THTTPResult RunGet(const QUrl& AURL, const std::function<bool(const QByteArray&, qint64 ATotal)>& AOnData)
{
  THTTPResult result;
  if (!IsAllowedURL(AURL))
  {
    result.Error = QStringLiteral("Only HTTPS addresses are allowed: %1").arg(AURL.toDisplayString());
    return result;
  }
  QNetworkAccessManager manager;
  manager.setCache(nullptr);
  QNetworkRequest request(AURL);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // With this policy Qt waits at each redirect until redirectAllowed is emitted, which gives the
  // handler below the decision before the new address is requested.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setTransferTimeout(HTTPSettings().TimeoutMs);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setProtocol(QSsl::TlsV1_2OrLater);
  if (!HTTPSettings().ExtraCACertificates.isEmpty())
    ssl.addCaCertificates(HTTPSettings().ExtraCACertificates);
  request.setSslConfiguration(ssl);

  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  bool stopped = false;
  QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& ATarget) {
    const QUrl target = AURL.resolved(ATarget);
    // A missing port counts as 443, so an address without a port and one that spells out 443 are
    // the same server.
    if (target.scheme() == AURL.scheme() && target.host().compare(AURL.host(), Qt::CaseInsensitive) == 0 &&
        target.port(443) == AURL.port(443))
      emit reply->redirectAllowed();
    else
    {
      // The reason is stored before abort(), which finishes the reply and would otherwise leave
      // just a general cancel error.
      result.Error = QStringLiteral("Redirect to another host refused: %1").arg(target.toDisplayString());
      stopped = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    // Bodies of redirects and error pages are not handed on, so a receiver sees nothing but the
    // content of a 200 answer.
    if (stopped || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
      return;
    if (!AOnData(reply->readAll(), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
    {
      // A stop by the receiver leaves Error empty; the receiver has to remember its own reason.
      stopped = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that is already finished has sent its signal, and the loop would then wait for a quit
  // that does not come.
  if (!reply->isFinished())
    loop.exec();
  result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  // Hands over bytes that were still buffered when the reply finished, unless the receiver had
  // already stopped.
  if (!stopped && result.Status == 200 && reply->bytesAvailable() > 0)
    AOnData(reply->readAll(), reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  if (result.Error.isEmpty() && !stopped && reply->error() != QNetworkReply::NoError && result.Status == 0)
    result.Error = reply->errorString();
  // The handlers hold references to locals of this function, so the reply has to go before they
  // do.
  delete reply;
  return result;
}

} // namespace

QByteArray HTTPGet(const QUrl& AURL, qint64 AMaxBytes)
{
  QByteArray body;
  const THTTPResult result = RunGet(AURL, [&](const QByteArray& AData, qint64) {
    // Cuts the piece to the room left: with a limit of 10 and 8 bytes held, a piece of 5 adds 2
    // and the transfer stops. That stop leaves Error empty, so the shortened body is still
    // returned.
    body += AData.left(AMaxBytes - body.size());
    return body.size() < AMaxBytes;
  });
  return result.Status == 200 && result.Error.isEmpty() ? body : QByteArray();
}

bool DownloadFile(const QUrl& AURL, const QString& AFileName, const THTTPReceiveDataEvent& AOnReceiveData)
{
  try
  {
    const QFileInfo info(AFileName);
    if (!QDir().mkpath(info.absolutePath()))
      throw EFCreateError(info.absolutePath(), QStringLiteral("The folder cannot be created."));
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw EFCreateError(AFileName, file.errorString());
    qint64 read = 0;
    QString writeError;
    const THTTPResult result = RunGet(AURL, [&](const QByteArray& AData, qint64 ATotal) {
      // A write that takes fewer bytes than given stops the transfer; the text is saved at once
      // for the check after the file is closed.
      if (file.write(AData) != AData.size())
      {
        writeError = file.errorString();
        return false;
      }
      read += AData.size();
      bool abort = false;
      if (AOnReceiveData)
        AOnReceiveData(ATotal, read, abort);
      return !abort;
    });
    // The last part waits in the file's buffer: a full disk refuses it only when flushed.
    if (writeError.isEmpty() && !file.flush())
      writeError = file.errorString();
    file.close();
    // Tested before the transfer's result, because a stop caused by a failed write looks like a
    // 200 answer without an error there.
    if (!writeError.isEmpty())
      throw EWriteError(writeError);
    if (!result.Error.isEmpty())
      throw Exception(result.Error);
    if (result.Status != 200)
      throw Exception(QStringLiteral("Unexpected response %1 - %2").arg(result.Status).arg(result.StatusText));
    return true;
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
}

// A dot counts only after the last separator: "/opt/app.v2/run" with ".ini" becomes
// "/opt/app.v2/run.ini", not "/opt/app.ini".
QString ChangeFileExt(const QString& AFileName, const QString& AExtension)
{
  const int slash = std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\')));
  const int dot = AFileName.lastIndexOf(QLatin1Char('.'));
  return (dot > slash ? AFileName.left(dot) : AFileName) + AExtension;
}

QString IncludeTrailingPathDelimiter(const QString& APath)
{
  return APath.endsWith(QLatin1Char('/')) || APath.endsWith(QLatin1Char('\\')) ? APath : APath + QLatin1Char('/');
}
