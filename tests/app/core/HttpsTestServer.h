/*
 * Serves canned HTTPS answers to tests from within the test process. The constructor makes a key
 * and certificate with the openssl program, loads them into the server and starts listening; a
 * test then sets answers by path and sends its client to Url(). Each connection gets one answer
 * and is closed, and its path is logged in Requests. Everything runs through Qt signals, so the
 * event loop of the server's thread must turn while a client waits.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// An HTTPS server on 127.0.0.1 with a certificate made for the run, answering each path
// with the status, headers and body set for it (404 for others). The client must trust
// Certificate().
class THttpsTestServer
{
public:
  struct TAnswer
  {
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    // When false, no Content-Length is sent and only the closing of the connection tells the
    // client where the body ends.
    bool SendLength = true;
  };

  THttpsTestServer()
  {
    const QString key = FFolder.filePath(QStringLiteral("key.pem"));
    const QString cert = FFolder.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // The address is also given as an alternative name, because clients check an IP host against
    // that entry.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // The files are read just below, so the program must have ended first. The checks are EXPECT
    // because gtest's fatal ones cannot be used in a constructor; a failure is recorded and
    // construction goes on.
    EXPECT_TRUE(openssl.waitForFinished(60000));
    QFile keyFile(key);
    QFile certFile(cert);
    EXPECT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    FCertificate = QSslCertificate(&certFile, QSsl::Pem);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(FCertificate);
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    // Clients are not asked for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    FServer.setSslConfiguration(config);
    // One signal may find several connections waiting, hence the loop inside.
    QObject::connect(&FServer, &QSslServer::pendingConnectionAvailable, &FServer, [this] {
      while (FServer.hasPendingConnections())
        Serve(static_cast<QSslSocket*>(FServer.nextPendingConnection()));
    });
    // Port 0 lets the system pick a free one, which Url() reads back.
    EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
  }

  const QSslCertificate& Certificate() const { return FCertificate; }
  // APath must start with a slash, as it directly follows the port: port 5000 and "/a" end in
  // ":5000/a".
  QUrl Url(const QString& APath) const
  {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(APath));
  }
  // The key must equal the request's target exactly, including a query; setting a path again
  // replaces its answer.
  void Set(const QByteArray& APath, const TAnswer& AAnswer) { FAnswers[APath] = AAnswer; }
  // The paths asked for, in order.
  QList<QByteArray> Requests;

private:
  void Serve(QSslSocket* ASocket)
  {
    QObject::connect(ASocket, &QSslSocket::disconnected, ASocket, &QObject::deleteLater);
    QObject::connect(ASocket, &QSslSocket::readyRead, ASocket, [this, ASocket] {
      // A request may arrive in pieces, so they are gathered per socket until the blank line that
      // ends the headers.
      FBuffers[ASocket] += ASocket->readAll();
      if (!FBuffers[ASocket].contains("\r\n\r\n"))
        return;
      // "GET /a HTTP/1.1" splits at spaces into "GET", "/a" and so on; value(1) gives an empty
      // path if there is no second part.
      const QByteArray path = FBuffers[ASocket].split(' ').value(1);
      FBuffers.remove(ASocket);
      Requests.append(path);
      const TAnswer answer = FAnswers.value(path, TAnswer{404, "Not Found", "missing", {}, true});
      QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + answer.Reason + "\r\n";
      for (const auto& [name, value] : answer.Headers)
        response += name + ": " + value + "\r\n";
      if (answer.SendLength)
        response += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
      response += "Connection: close\r\n\r\n";
      ASocket->write(response + answer.Body);
      // Closes only after the written data has been sent, so the answer is not cut off.
      ASocket->disconnectFromHost();
    });
  }

  QTemporaryDir FFolder;
  QSslServer FServer;
  QSslCertificate FCertificate;
  QMap<QByteArray, TAnswer> FAnswers;
  QMap<QSslSocket*, QByteArray> FBuffers;
};
