#include "app/core/Reredure.SingleInstance.h"

#include "app/core/Reredure.Dialog.Connection.h"
#include "controls/MyControl.Edit.h"
#include "platform/Exception.h"
#include "tests/app/core/MainFormFixture.h"
#include "tests/support/CurrentFolderScope.h"
#include "tests/support/QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using SingleInstance::EncodeMessage;
using TMessages = std::vector<std::pair<bool, QString>>;

QByteArray LengthHeader(quint32 ASize)
{
  QByteArray header(4, '\0');
  qToBigEndian(ASize, header.data());
  return header;
}

// What the reader makes of the bytes: the messages, and whether it failed after them.
std::pair<TMessages, bool> ReadMessages(const QByteArray& ABytes, qsizetype APiece)
{
  TInstanceMessageReader reader;
  TMessages messages;
  for (qsizetype at = 0; at < ABytes.size(); at += APiece)
  {
    reader.Append(QByteArrayView(ABytes).sliced(at, std::min(APiece, ABytes.size() - at)));
    bool restore = false;
    QString text;
    for (TInstanceMessageReader::TResult r; (r = reader.Next(restore, text)) == TInstanceMessageReader::mrMessage;)
      messages.emplace_back(restore, text);
  }
  return {messages, reader.Failed()};
}

TEST(InstanceMessageReader, AcceptsWellFormedMessagesInAnyPiecesAndRejectsTheRest)
{
  const QByteArray restore = EncodeMessage(QStringLiteral("restore"));
  const QByteArray sql = EncodeMessage(QStringLiteral("select 'ä' from rdb$database"));
  const TMessages good = {{true, QString()}, {false, QStringLiteral("select 'ä' from rdb$database")}};
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    TMessages Messages;
    bool Failed;
  } cases[] = {
    {"restore and a text", restore + sql, good, false},
    {"restore later is a text", restore + restore, {{true, QString()}, {false, QStringLiteral("restore")}}, false},
    {"cut off", restore + sql.left(sql.size() - 1), {{true, QString()}}, false},
    {"a text before restore", sql + restore, {}, true},
    {"empty message", restore + LengthHeader(0), {{true, QString()}}, true},
    {"1 MB announced", restore + LengthHeader(1 << 20) + QByteArray(1 << 20, 'x'), {{true, QString()}}, true},
    {"largest allowed", restore + EncodeMessage(QString(SingleInstance::MaxMessageSize, u'x')),
     {{true, QString()}, {false, QString(SingleInstance::MaxMessageSize, u'x')}}, false},
    {"not UTF-8", restore + LengthHeader(3) + QByteArray("\xff\xfe\x41", 3), {{true, QString()}}, true},
    {"NUL inside", restore + LengthHeader(3) + QByteArray("a\0b", 3), {{true, QString()}}, true},
  };
  for (const auto& c : cases)
    for (const qsizetype piece : {qsizetype(1), qsizetype(5), qsizetype(1) << 22})
    {
      SCOPED_TRACE(std::string(c.Name) + " in pieces of " + std::to_string(piece));
      const auto [messages, failed] = ReadMessages(c.Bytes, piece);
      EXPECT_EQ(messages, c.Messages);
      EXPECT_EQ(failed, c.Failed);
    }
}

TEST(InstanceMessageReader, TakesNoMoreThanItsCapOfMessages)
{
  QByteArray bytes = EncodeMessage(QStringLiteral("restore"));
  for (int i = 1; i <= SingleInstance::MaxMessages; ++i)
    bytes += EncodeMessage(QStringLiteral("/db/%1.fdb").arg(i));
  const auto [messages, failed] = ReadMessages(bytes, bytes.size());
  EXPECT_EQ(int(messages.size()), SingleInstance::MaxMessages);
  EXPECT_TRUE(failed);
}

TEST(InstanceHandOver, ArgumentsThatAreEmptyOrSwitchesStayBehind)
{
  const QStringList arguments = {QStringLiteral("reredure"), QStringLiteral("-x"), QString(), QStringLiteral("C:\\db\\a.fdb"),
                                 QStringLiteral("-mi"), QStringLiteral("select 1 from rdb$database")};
  EXPECT_EQ(HandOverArguments(arguments), (QStringList{QStringLiteral("C:\\db\\a.fdb"), QStringLiteral("select 1 from rdb$database")}));
}

// The running instance has a current folder of its own: a database named relative to
// the further instance's folder reaches it by its full path. Texts, remote names, names
// of no file and folders go as they are.
TEST(InstanceHandOver, RelativeNamesOfExistingFilesGoAsFullPaths)
{
  QTemporaryDir folder;
  QFile(folder.filePath(QStringLiteral("sales.fdb"))).open(QIODevice::WriteOnly);
  QDir(folder.path()).mkdir(QStringLiteral("sub"));
  const TCurrentFolderScope current(folder.path());
  const QStringList texts = {QStringLiteral("select 1 from rdb$database"), QStringLiteral("localhost:/db/x.fdb"),
                             QStringLiteral("missing.fdb"), QStringLiteral("sub")};
  EXPECT_EQ(HandOverArguments(QStringList{QStringLiteral("reredure"), QStringLiteral("sales.fdb")} + texts),
            QStringList{QDir(folder.path()).absoluteFilePath(QStringLiteral("sales.fdb"))} + texts);
}

// Each test has a runtime folder of its own, so that its lock and socket meet no other.
class SingleInstanceTest : public MainFormFixture
{
protected:
  SingleInstanceTest() : FSavedRuntime(qgetenv("XDG_RUNTIME_DIR"))
  {
    QFile::setPermissions(FRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit());
  }
  ~SingleInstanceTest() override
  {
    for (QProcess* child : FChildren)
      if (child->state() != QProcess::NotRunning)
      {
        child->kill();
        child->waitForFinished();
      }
    qDeleteAll(FChildren);
    // The lock and socket go before their folder.
    FServer.reset();
    qputenv("XDG_RUNTIME_DIR", FSavedRuntime);
  }

  // The first instance: the lock taken and, unless told otherwise, listening, with every
  // message recorded.
  TInstanceServer& StartFirstInstance(bool AListen = true)
  {
    FServer = std::make_unique<TInstanceServer>();
    EXPECT_TRUE(FServer->TryLock());
    if (AListen)
      FServer->Listen();
    FServer->SetOnMessage([this](bool ARestore, const QString& AText) { FReceived.emplace_back(ARestore, AText); });
    return *FServer;
  }

  // The program as a further process, with the settings of the test's folder.
  QProcess& StartProgram(QStringList AArguments)
  {
    auto* child = new QProcess;
    FChildren.push_back(child);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" REREDURE_LSAN_SUPPRESSIONS ":print_suppressions=0"));
    // A child that is stopped must not leave the embedded engine of this process a
    // lock table it shared.
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), FChildFirebird.path());
    environment.insert(QStringLiteral("FIREBIRD_TMP"), FChildFirebird.path());
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    AArguments.prepend(QStringLiteral("-inipath=") + Folder().Path(QString()));
    child->start(QStringLiteral(REREDURE_EXECUTABLE), AArguments);
    EXPECT_TRUE(child->waitForStarted());
    return *child;
  }

  // Runs the event loop, as the first instance does, until the child has ended.
  static void WaitForEnd(QProcess& AChild)
  {
    EXPECT_TRUE(QTest::qWaitFor([&AChild] { return AChild.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(AChild.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(AChild.exitCode(), 0);
  }

  // A started program shows that it runs as an instance of its own by adding the
  // profile of its command line's database file to its settings file.
  bool ProfileWritten(const QString& AProfile)
  {
    return QTest::qWaitFor([&] { return ReadSetting(QStringLiteral("Connections"), QStringLiteral("ALIAS1")) == AProfile; }, 60000);
  }

  QProcess& StartRunningProgram();

  QLocalSocket& Connect()
  {
    auto* socket = new QLocalSocket(FServer.get());
    socket->connectToServer(SingleInstance::ServerName());
    EXPECT_TRUE(socket->waitForConnected(5000));
    return *socket;
  }

  TMessages FReceived;
  std::unique_ptr<TInstanceServer> FServer;

private:
  QTemporaryDir FRuntime;
  QTemporaryDir FChildFirebird;
  QByteArray FSavedRuntime;
  std::vector<QProcess*> FChildren;
};

TEST_F(SingleInstanceTest, FurtherStartHandsOverRestoreAndItsTextsInOrder)
{
  StartFirstInstance();
  QProcess& second = StartProgram({QStringLiteral("-x"), QString(), QStringLiteral("/db/one.fdb"),
                                   QStringLiteral("select 1 from rdb$database"), QStringLiteral("/db/Two.FDB")});
  WaitForEnd(second);
  const TMessages expected = {{true, QString()},
                              {false, QStringLiteral("/db/one.fdb")},
                              {false, QStringLiteral("select 1 from rdb$database")},
                              {false, QStringLiteral("/db/Two.FDB")}};
  EXPECT_EQ(FReceived, expected);
}

// The running instance is busy, with no event loop, for longer than a further start
// ever waited (a long query): every text arrives once it is free.
TEST_F(SingleInstanceTest, TextsHandedOverWhileTheFirstInstanceIsBusyArriveOnceItIsFree)
{
  StartFirstInstance();
  QProcess& second = StartProgram({QStringLiteral("/db/one.fdb"), QStringLiteral("select 1 from rdb$database"),
                                   QStringLiteral("/db/two.fdb")});
  std::this_thread::sleep_for(std::chrono::seconds(35));
  WaitForEnd(second);
  const TMessages expected = {{true, QString()},
                              {false, QStringLiteral("/db/one.fdb")},
                              {false, QStringLiteral("select 1 from rdb$database")},
                              {false, QStringLiteral("/db/two.fdb")}};
  EXPECT_EQ(FReceived, expected);
}

// A handler runs an event loop (a login window) while another start hands over: the
// texts are handled one at a time, in the order they came, and the sender of the
// first ones is not kept waiting.
TEST_F(SingleInstanceTest, MessagesAreHandledOneAtATimeInArrivalOrderWhileAHandlerRunsAnEventLoop)
{
  StartFirstInstance();
  QLocalSocket& first = Connect();
  QLocalSocket& second = Connect();
  int running = 0;
  int overlapped = 0;
  FServer->SetOnMessage([&](bool ARestore, const QString& AText) {
    overlapped += running;
    FReceived.emplace_back(ARestore, AText);
    if (AText != QLatin1String("a1"))
      return;
    ++running;
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.bytesAvailable() >= 3; }, 10000)) << "all acknowledged at once";
    second.write(EncodeMessage(QStringLiteral("restore")) + EncodeMessage(QStringLiteral("b1")));
    EXPECT_TRUE(QTest::qWaitFor([&second] { return second.bytesAvailable() >= 2; }, 10000));
    --running;
  });
  first.write(EncodeMessage(QStringLiteral("restore")) + EncodeMessage(QStringLiteral("a1")) +
              EncodeMessage(QStringLiteral("a2")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return FReceived.size() == 5; }, 10000));
  EXPECT_EQ(overlapped, 0);
  EXPECT_EQ(FReceived, (TMessages{{true, QString()},
                                  {false, QStringLiteral("a1")},
                                  {false, QStringLiteral("a2")},
                                  {true, QString()},
                                  {false, QStringLiteral("b1")}}));
}

// Once the instance takes no more hand-overs, a further start is not told that its
// texts were taken: it finds the connection closed.
TEST_F(SingleInstanceTest, AClosedInstanceAcknowledgesNothingMore)
{
  StartFirstInstance();
  QLocalSocket& waiting = Connect();
  QTest::qWait(100);
  FServer->Close();
  waiting.write(EncodeMessage(QStringLiteral("restore")) + EncodeMessage(QStringLiteral("/db/late.fdb")));
  EXPECT_TRUE(QTest::qWaitFor([&waiting] { return waiting.state() == QLocalSocket::UnconnectedState; }, 5000));
  EXPECT_EQ(waiting.bytesAvailable(), 0);
  EXPECT_FALSE(SendCommandLineToFirstInstance({QStringLiteral("reredure"), QStringLiteral("/db/later.fdb")}, 300));
  QTest::qWait(100);
  EXPECT_TRUE(FReceived.empty());
  TInstanceServer other;
  EXPECT_FALSE(other.TryLock()) << "the lock is kept until the instance ends";
}

TEST_F(SingleInstanceTest, TextsSentWhileTheFirstInstanceStartsAreActedOnAfterItsFirstShow)
{
  // The lock is taken; the socket listens only a moment after the second has started,
  // and the window comes after the second has ended.
  StartFirstInstance(false);
  QProcess& second = StartProgram({QStringLiteral("/db/one.fdb"), QStringLiteral("select 1 from rdb$database"),
                                   QStringLiteral("/db/two.fdb")});
  QTest::qWait(700);
  FServer->Listen();
  FServer->SetOnMessage(nullptr);
  WaitForEnd(second);
  EXPECT_TRUE(FReceived.empty());

  TMainForm& form = CreateForm({QStringLiteral("reredure")}, false);
  FServer->SetOnMessage([&form](bool ARestore, const QString& AText) {
    if (ARestore)
      form.WMWindowStateNormal();
    else
      form.WMCopyData(AText);
  });
  EXPECT_TRUE(Tabs().Opened.empty());
  Show();
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/one.fdb"), QStringLiteral("/db/two.fdb")}));
  EXPECT_EQ(Tabs().Inserted, (std::vector<std::pair<QString, QString>>{{QStringLiteral("one"), QStringLiteral("select 1 from rdb$database")}}));
  EXPECT_TRUE(Tabs().DialogGUIDs.empty());
  FServer->SetOnMessage(nullptr);
}

// The user is typing into a profile of the connection manager when a further start
// hands over a database file: the file opens once the dialog is closed, and what was
// typed is kept.
TEST_F(SingleInstanceTest, TextsHandedOverWhileADialogIsOpenWaitForItAndItsEditsAreKept)
{
  const QString guid = AddProfile(QStringLiteral("/db/kept.fdb"));
  TMainForm& form = CreateForm();
  StartFirstInstance().SetOnMessage([&form](bool ARestore, const QString& AText) {
    if (ARestore)
      form.WMWindowStateNormal();
    else
      form.WMCopyData(AText);
  });
  form.showMinimized();
  TConnectionDialog& dialog = *ConnectionDialog();
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), guid));
  dialog.EditProfile->setFocus();
  dialog.EditProfile->selectAll();
  QTest::keyClicks(dialog.EditProfile, QStringLiteral("Typed"));

  QProcess& second = StartProgram({QStringLiteral("/db/handed.fdb"), QStringLiteral("/db/other.fdb")});
  WaitForEnd(second);
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(Tabs().Opened.empty());
  EXPECT_EQ(dialog.EditProfile->text(), QStringLiteral("Typed"));

  dialog.reject();
  EXPECT_TRUE(QTest::qWaitFor([this] { return Tabs().Opened.size() == 2; }, 5000));
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/handed.fdb"), QStringLiteral("/db/other.fdb")}));
  ASSERT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), guid));
  EXPECT_EQ(Store().FConnectionFieldPROFILE->AsString(), QStringLiteral("Typed"));
  EXPECT_EQ(Store().MemTableConnections.RecordCount(), 3);
  FServer->SetOnMessage(nullptr);
}

TEST_F(SingleInstanceTest, LockAndSocketLeftByACrashedInstanceDoNotBlockTheStart)
{
  // A lock file naming a process that has ended, and a socket file nobody listens on.
  QProcess ended;
  ended.start(QStringLiteral("true"), QStringList());
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 endedId = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  {
    QFile lock(SingleInstance::LockFileName());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(endedId) + "\nreredure\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = SingleInstance::ServerName().toLocal8Bit();
  ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
  ASSERT_TRUE(QFile::exists(SingleInstance::ServerName()));

  StartFirstInstance();
  QProcess& second = StartProgram({QStringLiteral("/db/a.fdb")});
  WaitForEnd(second);
  EXPECT_EQ(FReceived, (TMessages{{true, QString()}, {false, QStringLiteral("/db/a.fdb")}}));
}

// A real first instance, with no connection manager at its start.
QProcess& SingleInstanceTest::StartRunningProgram()
{
  WriteSetting(QStringLiteral("Options"), QStringLiteral("OpenMainFormWhenNoConnections"), QStringLiteral("True"));
  QProcess& first = StartProgram({});
  EXPECT_TRUE(QTest::qWaitFor(
    [] {
      QLocalSocket probe;
      probe.connectToServer(SingleInstance::ServerName());
      return probe.waitForConnected(100);
    },
    60000));
  return first;
}

TEST_F(SingleInstanceTest, RunningProgramOpensAFileWithBlanksAndOtherLettersInItsName)
{
  QProcess& first = StartRunningProgram();
  QTemporaryDir folder;
  const QString name = QStringLiteral("Продажи 2024 販売 \U0001F600.fdb");
  QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
  const TCurrentFolderScope current(folder.path());
  WaitForEnd(StartProgram({name}));
  EXPECT_TRUE(ProfileWritten(QStringLiteral("Продажи 2024 販売 \U0001F600")));
  EXPECT_EQ(ReadSetting(QStringLiteral("Connections"), QStringLiteral("DATABASE1")), folder.filePath(name));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ProgramThatWasKilledDoesNotKeepTheNextStartFromRunning)
{
  QProcess& killed = StartRunningProgram();
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished());
  ASSERT_TRUE(QFile::exists(SingleInstance::LockFileName()));
  ASSERT_TRUE(QFile::exists(SingleInstance::ServerName()));
  QProcess& next = StartProgram({QStringLiteral("/db/next.fdb")});
  EXPECT_TRUE(ProfileWritten(QStringLiteral("next")));
  EXPECT_EQ(next.state(), QProcess::Running);
}

// The running instance is closing: it holds its lock a moment longer but takes no more
// hand-overs. The further start runs once it has ended, instead of doing nothing.
TEST_F(SingleInstanceTest, StartWhileTheRunningInstanceClosesRunsOnceItHasEnded)
{
  StartFirstInstance(false);
  QProcess& next = StartProgram({QStringLiteral("/db/late.fdb")});
  QTest::qWait(1000);
  FServer.reset();
  EXPECT_TRUE(ProfileWritten(QStringLiteral("late")));
  EXPECT_EQ(next.state(), QProcess::Running);
}

// A runtime folder whose path leaves no room for the socket's name there: the program
// starts all the same, and a further start finds it.
TEST_F(SingleInstanceTest, ARuntimeFolderWithALongPathKeepsInstancesFindingEachOther)
{
  QTemporaryDir temp;
  const QByteArray savedTemp = qgetenv("TMPDIR");
  const auto restore = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });
  qputenv("TMPDIR", temp.path().toLocal8Bit());
  const QString runtime = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QString(100, u'r'));
  ASSERT_TRUE(QDir().mkdir(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

  QProcess& first = StartRunningProgram();
  const QString name = SingleInstance::ServerName();
  EXPECT_LE(QFile::encodeName(name).size(), 107);
  const QString folder = QFileInfo(name).path();
  EXPECT_EQ(folder, temp.filePath(QStringLiteral("reredure-%1").arg(getuid())));
  EXPECT_EQ(QFile::permissions(folder) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
    << "only the user may enter the socket's folder";
  EXPECT_TRUE(SingleInstance::LockFileName().startsWith(runtime));
  WaitForEnd(StartProgram({QStringLiteral("/db/handed.fdb")}));
  EXPECT_TRUE(ProfileWritten(QStringLiteral("handed")));
  EXPECT_EQ(first.state(), QProcess::Running);

  // A folder that others may enter is not trusted with the socket.
  QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther);
  EXPECT_THROW(SingleInstance::ServerName(), Exception);
}

TEST_F(SingleInstanceTest, HeldLockIsNotTakenTwice)
{
  StartFirstInstance();
  TInstanceServer other;
  EXPECT_FALSE(other.TryLock());
}

TEST_F(SingleInstanceTest, FurtherInstanceAllowedByTheSwitchStartsOnItsOwn)
{
  StartFirstInstance();
  QProcess& other = StartProgram({QStringLiteral("-mi"), QStringLiteral("/db/mi.fdb")});
  EXPECT_TRUE(ProfileWritten(QStringLiteral("mi")));
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_TRUE(FReceived.empty());
}

TEST_F(SingleInstanceTest, SettingAllowsFurtherInstancesOnlyWithTheSettingsFile)
{
  WriteSetting(QStringLiteral("Options"), QStringLiteral("AllowMultipleInstances"), QStringLiteral("True"));
  StartFirstInstance();
  QProcess& noIni = StartProgram({QStringLiteral("-noini"), QStringLiteral("/db/noini.fdb")});
  WaitForEnd(noIni);
  EXPECT_EQ(FReceived, (TMessages{{true, QString()}, {false, QStringLiteral("/db/noini.fdb")}}));

  QProcess& other = StartProgram({QStringLiteral("/db/allowed.fdb")});
  EXPECT_TRUE(ProfileWritten(QStringLiteral("allowed")));
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_EQ(FReceived.size(), 2u);
}

TEST_F(SingleInstanceTest, MalformedOrUnfinishedMessagesCloseTheirConnectionAndDeliverNothingMore)
{
  StartFirstInstance();
  const struct
  {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
    {"1 MB", LengthHeader(1 << 20) + QByteArray(1 << 20, 'x')},
    {"not UTF-8", LengthHeader(2) + QByteArray("\xc3\x28", 2)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    FReceived.clear();
    QLocalSocket& socket = Connect();
    socket.write(EncodeMessage(QStringLiteral("restore")) + c.Bytes);
    EXPECT_TRUE(QTest::qWaitFor([&socket] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(FReceived, (TMessages{{true, QString()}}));
  }

  // A peer that leaves in the middle of a message.
  FReceived.clear();
  QLocalSocket& leaving = Connect();
  leaving.write(EncodeMessage(QStringLiteral("restore")) + EncodeMessage(QStringLiteral("/db/half.fdb")).left(9));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FReceived.empty(); }, 10000));
  leaving.abort();
  QTest::qWait(100);

  QLocalSocket& good = Connect();
  good.write(EncodeMessage(QStringLiteral("restore")) + EncodeMessage(QStringLiteral("/db/whole.fdb")));
  ASSERT_TRUE(QTest::qWaitFor([&good] { return good.bytesAvailable() >= 2; }, 10000));
  EXPECT_EQ(good.readAll(), QByteArray(2, SingleInstance::Acknowledgement));
  EXPECT_EQ(FReceived, (TMessages{{true, QString()}, {true, QString()}, {false, QStringLiteral("/db/whole.fdb")}}));
}

} // namespace
