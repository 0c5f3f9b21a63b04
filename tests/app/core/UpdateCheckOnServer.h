#pragma once

#include "app/core/Reredure.Dialog.DownloadURL.h"
#include "common/RoRuvazo.FileUtils.h"
#include "tests/app/core/HttpsTestServer.h"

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
  TUpdateCheckOnServer& operator=(const TUpdateCheckOnServer&) = delete;

private:
  THTTPSettings FSavedHTTP;
  TUpdateCheckSettings FSavedUpdate;
};
