#include "app/core/Reredure.SingleInstance.h"

#include "common/RoRuvazo.FileUtils.h"
#include "platform/Exception.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SingleInstance {

namespace {

constexpr int LengthSize = 4;
// While the first instance starts, its socket may not be listening yet.
constexpr int ConnectRetryMs = 100;
// How often a further instance looks whether the running one still keeps the
// connection while it waits for the acknowledgements.
constexpr int AcknowledgementWaitMs = 1000;

QString UserName()
{
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
    return QString::fromLocal8Bit(entry->pw_name);
  return QString::number(getuid());
}

QString RuntimeFolder()
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    throw Exception(QStringLiteral("The user's runtime folder is missing."));
  return folder;
}

// A Unix socket's path holds at most this many bytes before its terminating zero.
constexpr qsizetype MaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 1;

// "<GUID>-<user>" in the user's runtime folder.
QString InstanceName()
{
  return QDir(RuntimeFolder()).filePath(QLatin1String(InstanceGUID) + QLatin1Char('-') + UserName());
}

bool FitsSocketPath(const QString& APath)
{
  return QFile::encodeName(APath).size() <= MaxSocketPathBytes;
}

// The folder, made when missing, is a real folder of this user that nobody else may
// enter: no one else can then put a socket of theirs where the name leads.
bool IsPrivateFolder(const QString& AFolder)
{
  const QByteArray path = QFile::encodeName(AFolder);
  if (mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
    return false;
  struct stat status{};
  return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid()
    && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A runtime folder with a long path leaves no room for the socket's name there: the
// socket then goes, under a name hashed from that one, into a folder of the user's own
// in the temporary folder, where every instance of the same runtime folder finds it.
QString ShortServerName(const QString& AInstanceName)
{
  const QString name = QString::fromLatin1(
    QCryptographicHash::hash(AInstanceName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
  const QString folderName = QStringLiteral("reredure-") + QString::number(getuid());
  for (const QString& temp : {QDir::tempPath(), QStringLiteral("/tmp")})
  {
    const QString folder = QDir(temp).filePath(folderName);
    const QString path = QDir(folder).filePath(name);
    if (FitsSocketPath(path))
    {
      if (!IsPrivateFolder(folder))
        throw Exception(QStringLiteral("The folder %1 for the instance socket is not the user's own.").arg(folder));
      return path;
    }
  }
  throw Exception(QStringLiteral("No folder with a path short enough for the instance socket was found."));
}

// Only processes of the user who runs this one may hand texts over.
bool PeerIsThisUser(const QLocalSocket& ASocket)
{
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  return getsockopt(int(ASocket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
    && credentials.uid == getuid();
}

} // namespace

QByteArray EncodeMessage(const QString& AText)
{
  const QByteArray text = AText.toUtf8();
  QByteArray message(LengthSize, '\0');
  qToBigEndian(quint32(text.size()), message.data());
  return message + text;
}

QString ServerName()
{
  const QString name = InstanceName();
  return FitsSocketPath(name) ? name : ShortServerName(name);
}

QString LockFileName()
{
  return InstanceName() + QStringLiteral(".lock");
}

} // namespace SingleInstance

using namespace SingleInstance;

void TInstanceMessageReader::Append(QByteArrayView AData)
{
  if (!FFailed)
    FBuffer.append(AData);
}

TInstanceMessageReader::TResult TInstanceMessageReader::Fail()
{
  FFailed = true;
  FBuffer.clear();
  return mrMalformed;
}

TInstanceMessageReader::TResult TInstanceMessageReader::Next(bool& ARestore, QString& AText)
{
  if (FFailed)
    return mrMalformed;
  if (FBuffer.size() < LengthSize)
    return mrNeedMore;
  const quint32 size = qFromBigEndian<quint32>(FBuffer.constData());
  if (size == 0 || size > quint32(MaxMessageSize) || FCount >= MaxMessages)
    return Fail();
  if (FBuffer.size() < LengthSize + qsizetype(size))
    return mrNeedMore;

  const QByteArrayView bytes(FBuffer.constData() + LengthSize, qsizetype(size));
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError() || text.contains(QChar(u'\0')))
    return Fail();
  FBuffer.remove(0, LengthSize + qsizetype(size));

  // Only the first message is the restore request; a later "restore" is a text.
  ARestore = FCount == 0;
  if (ARestore && text != QLatin1String(RestoreMessage))
    return Fail();
  ++FCount;
  AText = ARestore ? QString() : std::move(text);
  return mrMessage;
}

TInstanceServer::TInstanceServer(QObject* AParent)
  : QObject(AParent)
{
}

TInstanceServer::~TInstanceServer()
{
  if (FServer)
    FServer->close();
}

bool TInstanceServer::TryLock(int ATimeoutMs)
{
  FLock = std::make_unique<QLockFile>(LockFileName());
  // Only a lock whose process has ended is stale, however old it is.
  FLock->setStaleLockTime(0);
  if (FLock->tryLock(ATimeoutMs))
    return true;
  if (FLock->error() != QLockFile::LockFailedError)
    throw Exception(QStringLiteral("Can't create the instance lock ") + LockFileName());
  return false;
}

void TInstanceServer::Listen()
{
  const QString name = ServerName();
  // The lock is held, so a socket file there is one that a crashed instance left.
  QLocalServer::removeServer(name);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, [this] { NewConnection(); });
  if (!FServer->listen(name))
    throw Exception(QStringLiteral("Can't listen on ") + name + QStringLiteral(": ") + FServer->errorString());
}

void TInstanceServer::Close()
{
  FOnMessage = nullptr;
  if (!FServer)
    return;
  FServer->close();
  std::vector<QLocalSocket*> clients;
  for (const auto& reader : FReaders)
    clients.push_back(reader.first);
  for (QLocalSocket* client : clients)
    client->abort();
  FReaders.clear();
}

void TInstanceServer::SetOnMessage(TMessageEvent AValue)
{
  FOnMessage = std::move(AValue);
  Deliver();
}

void TInstanceServer::NewConnection()
{
  while (QLocalSocket* client = FServer->nextPendingConnection())
  {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QObject::destroyed, this, [this, client] { FReaders.erase(client); });
    if (!PeerIsThisUser(*client))
    {
      client->abort();
      continue;
    }
    FReaders.emplace(client, TInstanceMessageReader());
    connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadClient(client); });
    ReadClient(client);
  }
}

void TInstanceServer::ReadClient(QLocalSocket* AClient)
{
  const auto found = FReaders.find(AClient);
  if (found == FReaders.end())
    return;
  TInstanceMessageReader& reader = found->second;
  reader.Append(AClient->readAll());
  // Every whole message is taken and acknowledged before any is acted on, so that the
  // sender is not kept waiting while the first of them is handled.
  bool restore = false;
  QString text;
  TInstanceMessageReader::TResult result;
  while ((result = reader.Next(restore, text)) == TInstanceMessageReader::mrMessage)
  {
    AClient->write(&Acknowledgement, 1);
    FPending.emplace_back(restore, std::move(text));
  }
  if (result == TInstanceMessageReader::mrMalformed)
    AClient->abort();
  Deliver();
}

void TInstanceServer::Deliver()
{
  // A handler may run an event loop in which more messages arrive: they wait their
  // turn behind the one being handled.
  if (FDelivering)
    return;
  FDelivering = true;
  const auto done = qScopeGuard([this] { FDelivering = false; });
  while (FOnMessage && !FPending.empty())
  {
    auto [restore, text] = std::move(FPending.front());
    FPending.pop_front();
    // The handler may set another one while it runs.
    const TMessageEvent handler = FOnMessage;
    handler(restore, text);
  }
}

QStringList HandOverArguments(const QStringList& AArguments)
{
  QStringList texts;
  for (qsizetype i = 1; i < AArguments.size(); ++i)
    if (!AArguments.at(i).isEmpty() && !AArguments.at(i).startsWith(QLatin1Char('-')))
      texts.append(CommandLineFileName(AArguments.at(i)));
  return texts;
}

namespace {

bool ConnectWithRetries(QLocalSocket& ASocket, int ATimeoutMs)
{
  const QString name = ServerName();
  const QDeadlineTimer deadline(ATimeoutMs);
  for (;;)
  {
    ASocket.connectToServer(name);
    if (ASocket.waitForConnected(ConnectRetryMs))
      return true;
    ASocket.abort();
    if (deadline.hasExpired())
      return false;
    QThread::msleep(ConnectRetryMs);
  }
}

// The running instance reads and acknowledges when its event loop runs, which may be
// long after a query or a dialog; it closes the connection when it ends.
bool WaitForAcknowledgements(QLocalSocket& ASocket, qsizetype ACount)
{
  while (ACount > 0)
  {
    if (ASocket.bytesAvailable() == 0 && !ASocket.waitForReadyRead(AcknowledgementWaitMs))
    {
      if (ASocket.state() != QLocalSocket::ConnectedState)
        return false;
      continue;
    }
    const QByteArray answers = ASocket.read(ACount);
    if (answers.count(Acknowledgement) != answers.size())
      return false;
    ACount -= answers.size();
  }
  return true;
}

} // namespace

bool SendCommandLineToFirstInstance(const QStringList& AArguments, int AConnectTimeoutMs)
{
  QLocalSocket socket;
  if (!ConnectWithRetries(socket, AConnectTimeoutMs))
    return false;
  QStringList messages = HandOverArguments(AArguments);
  // The first instance takes no more from one start.
  if (messages.size() >= MaxMessages)
    messages.resize(MaxMessages - 1);
  messages.prepend(QLatin1String(RestoreMessage));
  QByteArray bytes;
  for (const QString& text : messages)
    bytes += EncodeMessage(text);
  socket.write(bytes);
  if (!WaitForAcknowledgements(socket, messages.size()))
    return false;
  socket.disconnectFromServer();
  return true;
}
