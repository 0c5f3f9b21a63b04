#pragma once

#include "app/core/Reredure.Dialog.DownloadURL.h"
#include "common/RoRuvazo.FileUtils.h"
#include "tests/app/core/HttpsTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

// While it lives, the update check trusts the test server's certificate and asks it for
// the version page and the downloads; the settings before it come back afterwards.
class TUpdateCheckOnServer
{
public:
  explicit TUpdateCheckOnServer(const THttpsTestServer& AServer)
    : FSavedHTTP(HTTPSettings())
    , FSavedUpdate(UpdateCheckSettings())
  {
    HTTPSettings().ExtraCACertificates = {AServer.Certificate()};
    HTTPSettings().TimeoutMs = 10000;
    UpdateCheckSettings().VersionPage = AServer.Url(QStringLiteral("/newversioncheckqvx.php"));
    UpdateCheckSettings().DownloadLocation = AServer.Url(QStringLiteral("/downloads/"));
  }
  ~TUpdateCheckOnServer()
  {
    HTTPSettings() = FSavedHTTP;
    UpdateCheckSettings() = FSavedUpdate;
  }
  TUpdateCheckOnServer(const TUpdateCheckOnServer&) = delete;
  // Points the check at a local port nobody listens on.
  static void PointAtUnreachablePage()
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    UpdateCheckSettings().VersionPage = QUrl(QStringLiteral("https://127.0.0.1:%1/newversioncheckqvx.php").arg(port));
  }
  TUpdateCheckOnServer& operator=(const TUpdateCheckOnServer&) = delete;

private:
  THTTPSettings FSavedHTTP;
  TUpdateCheckSettings FSavedUpdate;
};
