#pragma once

#include "tests/support/FirebirdTestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>

// A Firebird server of the test's own, on a free port of 127.0.0.1, that the test may
// stop and start again under open connections; the shared server of the run is never
// touched. It runs the server package's program with a root folder of its own (its
// configuration, lock files and databases) and a copy of the package's security
// database, whose SYSDBA password test.sh set. Without the program, a readable security
// database or that password it stays unavailable, and the test skips.
class TPrivateServer
{
public:
  TPrivateServer()
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    if (FPassword.isEmpty() || !QFile::exists(Program) || !FRoot.isValid() ||
        !QFile::copy(SecurityDatabase, FRoot.filePath(QStringLiteral("security3.fdb"))) ||
        !QDir(FRoot.path()).mkpath(QStringLiteral("lock")))
      return;
    // The engine finds its character sets under the root folder, where the tests' own
    // engine root links them.
    const QString intl = QDir(TFirebirdTestEnvironment::SeparateSecurityRoot()).filePath(QStringLiteral("intl"));
    QFile::link(QFileInfo(intl).symLinkTarget(), FRoot.filePath(QStringLiteral("intl")));
    FPort = FreePort();
    QFile config(FRoot.filePath(QStringLiteral("firebird.conf")));
    if (FPort == 0 || !config.open(QIODevice::WriteOnly))
      return;
    config.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                   .arg(FPort)
                   .arg(FRoot.filePath(QStringLiteral("security3.fdb")))
                   .toUtf8());
    config.close();
    FAvailable = Start();
  }
  ~TPrivateServer() { Stop(); }
  TPrivateServer(const TPrivateServer&) = delete;
  TPrivateServer& operator=(const TPrivateServer&) = delete;

  bool Available() const { return FAvailable; }
  int Port() const { return FPort; }
  const QString& Password() const { return FPassword; }
  // A path for a database of the server, in its own folder.
  QString DatabasePath(const QString& AName) const { return FRoot.filePath(AName); }

  // Starts the server and waits until it listens; false when it does not.
  bool Start()
  {
    if (FProcess.state() != QProcess::NotRunning)
      return true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), FRoot.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), FRoot.filePath(QStringLiteral("lock")));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), FRoot.path());
    FProcess.setProcessEnvironment(environment);
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test process that dies takes its server with it.
    FProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    FProcess.start(Program, {});
    if (!FProcess.waitForStarted(5000))
      return false;
    for (int i = 0; i < 100; ++i)
    {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, quint16(FPort));
      if (socket.waitForConnected(100))
        return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Ends the server at once, as a crash or a killed process would.
  void Stop()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }

private:
  static inline const QString Program = QStringLiteral("/usr/sbin/firebird");
  static inline const QString SecurityDatabase = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

  static int FreePort()
  {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
      return 0;
    return probe.serverPort();
  }

  QTemporaryDir FRoot;
  QProcess FProcess;
  QString FPassword;
  int FPort = 0;
  bool FAvailable = false;
};

#define SKIP_WITHOUT_PRIVATE_SERVER(AServer)                                                                          \
  if (!(AServer).Available())                                                                                         \
  GTEST_SKIP() << "no Firebird server of the test's own: it needs /usr/sbin/firebird, a readable security database " \
                  "and REREDURE_FB_SERVER_PASSWORD (test.sh sets it)"
