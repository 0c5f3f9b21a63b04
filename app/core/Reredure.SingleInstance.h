#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running instance per user. The first instance holds a lock file in the user's
// runtime folder and listens on a local socket beside it; a further instance connects
// there and hands over "restore" and then its command-line texts. Each message is a
// 32-bit big-endian byte count followed by that many bytes of UTF-8; the receiver
// answers every message it accepts with one acknowledgement byte.

namespace SingleInstance {

// The fixed identity of the program's instance lock and socket.
inline constexpr char InstanceGUID[] = "{6E2C3A41-8F1D-4B57-9C0E-2D7A5B9F3E18}";
inline constexpr char RestoreMessage[] = "restore";
inline constexpr char Acknowledgement = '\x06';
// A command-line argument of Linux is at most 128 KiB with its terminating zero.
inline constexpr qint32 MaxMessageSize = 128 * 1024;
// "restore" and the texts of one further instance.
inline constexpr int MaxMessages = 1024;

// The message as it travels: its byte count, then its UTF-8.
QByteArray EncodeMessage(const QString& AText);

// The socket: "<GUID>-<user>" in the user's runtime folder, or, where that path is too
// long for a socket, a name hashed from it in a folder of the user's own in the
// temporary folder. Raises Exception when no such folder can be had.
QString ServerName();
// "<GUID>-<user>.lock" in the user's runtime folder.
QString LockFileName();

} // namespace SingleInstance

// Splits the bytes of one connection into messages. The first message must be
// "restore"; every message holds 1 to MaxMessageSize bytes of valid UTF-8 without a
// NUL character, and a connection carries at most MaxMessages of them. Anything else
// is malformed, and the reader then stays failed.
class TInstanceMessageReader
{
public:
  enum TResult { mrNeedMore, mrMessage, mrMalformed };

  void Append(QByteArrayView AData);
  // The next whole message, in AText; a restore message gives ARestore true and an
  // empty text.
  TResult Next(bool& ARestore, QString& AText);
  int Count() const noexcept { return FCount; }
  bool Failed() const noexcept { return FFailed; }

private:
  TResult Fail();

  QByteArray FBuffer;
  int FCount = 0;
  bool FFailed = false;
};

// The first instance's side: the lock, then the socket. Messages are acknowledged as
// they are accepted and handed to OnMessage one at a time, in arrival order across
// connections, also when OnMessage runs an event loop; those that arrive while no
// OnMessage is set wait until one is.
class TInstanceServer : public QObject
{
public:
  explicit TInstanceServer(QObject* AParent = nullptr);
  ~TInstanceServer() override;

  // False when a running instance holds the lock, after waiting up to ATimeoutMs for it
  // to end. A lock left by a process that no longer runs is cleared and taken. Raises
  // Exception when the lock file cannot be made at all.
  bool TryLock(int ATimeoutMs = 0);
  // Listens for further instances, removing a socket file that a crashed instance
  // left. Raises Exception when the socket cannot be opened.
  void Listen();

  // Takes no more hand-overs, keeping the lock: a further instance whose texts were
  // not acknowledged yet finds the connection closed, and is not told they were taken.
  void Close();

  using TMessageEvent = std::function<void(bool ARestore, const QString& AText)>;
  void SetOnMessage(TMessageEvent AValue);

private:
  void NewConnection();
  void ReadClient(QLocalSocket* AClient);
  void Deliver();

  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr;
  std::map<QLocalSocket*, TInstanceMessageReader> FReaders;
  TMessageEvent FOnMessage;
  std::deque<std::pair<bool, QString>> FPending;
  bool FDelivering = false;
};

// The arguments after the executable that are not empty and do not begin with "-",
// each relative name of an existing file made absolute (CommandLineFileName).
QStringList HandOverArguments(const QStringList& AArguments);

// Hands "restore" and HandOverArguments to the running instance at once and waits until
// each is acknowledged, for as long as that instance keeps the connection: one that is
// busy takes them when it is free. Retries the connection for AConnectTimeoutMs while
// that instance may still be starting. False when it could not be reached or closed
// the connection first.
bool SendCommandLineToFirstInstance(const QStringList& AArguments, int AConnectTimeoutMs = 5000);
