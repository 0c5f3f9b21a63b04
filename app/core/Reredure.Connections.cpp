/*
 * Builds closed Firebird connections from rows of the connection store and runs the login prompt
 * they share. CreateConnection copies a profile's fields into a new TConnection and attaches the
 * prompt object; connecting with the prompt set then leads to Execute, which shows the login form.
 * Execute returns when the connection is open and otherwise raises, either the last attempt's
 * error or ELoginCancelled. The prompt object keeps the current connection and the last error for
 * the form while it is shown.
 */
#include "app/core/Reredure.Connections.h"

#include "app/core/Reredure.Dialog.Connect.h"
#include "app/core/Reredure.Encoding.h"
#include "platform/Convert.h"
#include "platform/DataSet.h"
#include "platform/Firebird.Error.h"
#include "platform/Forms.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

QString Text(TDataSet& ARow, const char* AName)
{
  return ARow.FieldByName(QLatin1String(AName)).AsString();
}

bool Flag(TDataSet& ARow, const char* AName)
{
  return ARow.FieldByName(QLatin1String(AName)).AsBoolean();
}

TColor ProfileColor(const QString& AText)
{
  if (AText.isEmpty())
    return clNone;
  try
  {
    return StringToColor(AText.trimmed());
  }
  catch (const EConvertError&)
  {
    // Raised anew so that the message quotes the text as the profile holds it.
    throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(AText));
  }
}

// The server knows the dialects 1, 2 and 3; a profile that holds no dialect, or
// another number, talks dialect 3 as a new profile does.
int ProfileSQLDialect(int AValue)
{
  return AValue >= 1 && AValue <= 3 ? AValue : 3;
}

} // namespace

ELoginCancelled::ELoginCancelled()
  : EDAError(QStringLiteral("The login was cancelled."))
{
}

bool TConnection::IsClientFB3OrGreater()
{
  // On-disk structure 11 belongs to the Firebird 2 series; Firebird 3 starts with 12.
  return ODSMajorVersion() > 11;
}

std::unique_ptr<TConnection> CreateConnection(TDataSet& AConnections)
{
  auto connection = std::make_unique<TConnection>();
  connection->SetAutoCommit(false);
  // The connection owns its default transaction, which is a read-only one; work that changes data
  // needs another.
  connection->SetDefaultTransaction(CreateTransaction(*connection, true));
  Connections::ConnectDialog().Attach(*connection);

  connection->SetGUID(Text(AConnections, "GUID"));
  connection->SetProfile(Text(AConnections, "PROFILE"));
  connection->SetProfileShowInTitle(Flag(AConnections, "PROFILESHOWINTITLE"));
  connection->SetGroup(Text(AConnections, "GROUP"));

  connection->SetServer(Text(AConnections, "SERVER"));
  connection->SetServerShowInTitle(Flag(AConnections, "SERVERSHOWINTITLE"));
  connection->SetDatabase(Text(AConnections, "DATABASE"));
  connection->Options().Protocol = GetProtocolIndex(Text(AConnections, "PROTOCOL"));
  connection->SetPort(Text(AConnections, "PORT"));
  connection->SetUsername(Text(AConnections, "USERNAME"));
  connection->SetPassword(Text(AConnections, "PASSWORD"));
  connection->SetClientLibrary(Text(AConnections, "CLIENTLIBRARY"));

  connection->SetColor(ProfileColor(Text(AConnections, "COLOR")));

  connection->Options().Role = Text(AConnections, "ROLE");
  const QString charset = Text(AConnections, "CHARSET").trimmed();
  connection->Options().Charset = charset;
  TEncoding* encoding = GetCharsetEncoding(charset);
  // A character set without a known encoding falls back to UTF-8, which keeps Encoding from being
  // null.
  connection->SetEncoding(encoding ? encoding : TEncoding::UTF8());

  connection->SetSQLDialect(ProfileSQLDialect(AConnections.FieldByName(QStringLiteral("SQLDIALECT")).AsInteger()));

  // This reads the password back, so it has to come after SetPassword. A blank password turns the
  // prompt on even when the profile does not ask for it.
  connection->SetLoginPrompt(Flag(AConnections, "CONNECTPROMPT") || connection->Password().trimmed().isEmpty());

  connection->Options().TrustedAuthentication = Flag(AConnections, "TRUSTEDAUTHENTICATION");
  connection->Options().NoDBTriggers = Flag(AConnections, "NODBTRIGGERS");

  const QString upperCharset = charset.toUpper();
  // The choice follows from the character set, whatever its case: utf8 and NONE turn Unicode on,
  // WIN1252 does not.
  connection->Options().UseUnicode = upperCharset == QLatin1String("UTF8") || upperCharset == QLatin1String("NONE");

  // The pair is the first alternative, so a Windows line break is matched as one break.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  connection->SetParams(Text(AConnections, "PARAMS").split(lineBreak, Qt::SkipEmptyParts));

  connection->SetSavePassword(Flag(AConnections, "SAVEPASSWORD"));
  return connection;
}

TIBCTransaction* CreateTransaction(TIBCConnection& AConnection, bool AReadOnly)
{
  return AConnection.AddTransaction(std::make_unique<TIBCTransaction>(
    &AConnection, AReadOnly ? TIBCIsolationLevel::ReadOnlyReadCommitted : TIBCIsolationLevel::ReadCommitted));
}

int ServerMajorVersion(TIBCConnection& AConnection)
{
  // "LI-V3.0.11.33703 Firebird 3.0": the letters and the V lead the numbers.
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("V(\\d+)\\.")).match(AConnection.ServerVersionFull());
  // For the version text above this gives 3; a text without such a number gives 0.
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

namespace Connections {

void TConnectDialog::Attach(TIBCConnection& AConnection)
{
  // The handler keeps a pointer to this dialog, so the dialog must outlive the connection. It can
  // answer true without a check, because Execute raises unless the connection is open.
  AConnection.OnConnectPrompt = [this](TIBCConnection& AConnecting) {
    Execute(AConnecting);
    return true;
  };
}

void TConnectDialog::Execute(TIBCConnection& AConnection)
{
  FConnection = &AConnection;
  FLastError = nullptr;
  // The guard clears the state on the raising exits too, so Connection is null again once the form
  // is gone.
  const auto done = qScopeGuard([this] {
    FConnection = nullptr;
    FLastError = nullptr;
  });
  // This is the form from the namespace Connect; the class of the same name here is the prompt
  // object that the form reports to.
  Connect::TConnectDialog form(ApplicationMainForm());
  form.SetConnectDialog(this);
  form.exec();
  if (AConnection.Connected())
    return;
  // Spent retries with a recorded error mean that the form gave up; any other end without a
  // connection counts as a cancellation.
  if (form.Retries() <= 0 && FLastError)
    std::rethrow_exception(FLastError);
  throw ELoginCancelled();
}

TConnectDialog& ConnectDialog()
{
  static TConnectDialog dialog;
  return dialog;
}

} // namespace Connections
