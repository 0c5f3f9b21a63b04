#pragma once

#include "platform/Color.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Firebird.Transaction.h"

#include <QString>
#include <exception>
#include <memory>

class TDataSet;
class TEncoding;

// The user cancelled the login form: the connection stays closed, and nothing failed.
class ELoginCancelled : public EDAError
{
public:
  ELoginCancelled();
};

// The connection of one connection tab: a Firebird connection built from a profile of
// the connection store, with the profile's identity and display settings and the text
// encoding of the database's character set.
class TConnection : public TIBCConnection
{
public:
  // The profile's tab colour; clNone when it has none.
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue) { FColor = AValue; }
  // Never null once CreateConnection has made the connection.
  TEncoding* Encoding() const noexcept { return FEncoding; }
  void SetEncoding(TEncoding* AValue) { FEncoding = AValue; }
  // The profile's GUID in braces.
  const QString& GUID() const noexcept { return FGUID; }
  void SetGUID(const QString& AValue) { FGUID = AValue; }
  const QString& Group() const noexcept { return FGroup; }
  void SetGroup(const QString& AValue) { FGroup = AValue; }
  // The number of this tab among the open tabs of the same profile, from 1.
  int Index() const noexcept { return FIndex; }
  void SetIndex(int AValue) { FIndex = AValue; }
  const QString& Profile() const noexcept { return FProfile; }
  void SetProfile(const QString& AValue) { FProfile = AValue; }
  bool ProfileShowInTitle() const noexcept { return FProfileShowInTitle; }
  void SetProfileShowInTitle(bool AValue) { FProfileShowInTitle = AValue; }
  bool SavePassword() const noexcept { return FSavePassword; }
  void SetSavePassword(bool AValue) { FSavePassword = AValue; }
  bool ServerShowInTitle() const noexcept { return FServerShowInTitle; }
  void SetServerShowInTitle(bool AValue) { FServerShowInTitle = AValue; }

  // The database's on-disk structure is that of Firebird 3 or later (major version
  // above 11). Raises EDAError when the connection is not connected.
  bool IsClientFB3OrGreater();

private:
  TColor FColor = clNone;
  TEncoding* FEncoding = nullptr;
  QString FGUID;
  QString FGroup;
  int FIndex = 1;
  QString FProfile;
  bool FProfileShowInTitle = false;
  bool FSavePassword = false;
  bool FServerShowInTitle = false;
};

// A new, closed connection from the current row of a table with the connection
// store's fields. A "COLOR" text that names no colour raises EConvertError.
std::unique_ptr<TConnection> CreateConnection(TDataSet& AConnections);

// A new read-committed transaction, read-only when asked, that the connection owns and
// that works on it by default.
TIBCTransaction* CreateTransaction(TIBCConnection& AConnection, bool AReadOnly);

// The major version of the server the connection talks to, read from its version text.
int ServerMajorVersion(TIBCConnection& AConnection);

namespace Connections {

// The login prompt that every connection shares. For a connection whose connect
// prompt is set it shows the login form, which makes the connection attempts itself.
class TConnectDialog
{
public:
  TConnectDialog() = default;
  TConnectDialog(const TConnectDialog&) = delete;
  TConnectDialog& operator=(const TConnectDialog&) = delete;

  // The attempts the user has before the login form gives up.
  int Retries() const noexcept { return FRetries; }
  void SetRetries(int AValue) { FRetries = AValue; }
  // The connection the login form is shown for; null while it is not shown.
  TIBCConnection* Connection() const noexcept { return FConnection; }

  // Makes this dialog the connection's login prompt.
  void Attach(TIBCConnection& AConnection);
  // Shows the login form modally until the connection is connected. Raises the
  // error of the last attempt when the form gave up after its last retry, and
  // ELoginCancelled when the user cancelled it.
  void Execute(TIBCConnection& AConnection);
  // Called by the login form for a failed attempt.
  void SetLastError(std::exception_ptr AError) { FLastError = std::move(AError); }

private:
  int FRetries = 3;
  TIBCConnection* FConnection = nullptr;
  std::exception_ptr FLastError;
};

// The shared instance.
TConnectDialog& ConnectDialog();

} // namespace Connections
