/*
 * Creates databases from a parameter text and checks the result, or checks that a refused request
 * leaves the disk as it was. NewConnection prepares a connection on a path unique to the test, and
 * CreateDatabase then does the work and leaves it connected on success. TearDown relies on that
 * state to decide between dropping the database and just removing a file.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "platform/Firebird.Error.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

class TCreateDatabaseTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Dropping deletes the database file too. The remove below takes care of a plain file left by
    // a test that never connected; if there is none, it merely returns false.
    if (FConnection && FConnection->Connected())
      FConnection->DropDatabase();
    QFile::remove(FPath);
  }

  TIBCConnection& NewConnection(const QString& AParams, const QString& ACharset = QStringLiteral("UTF8"), int ADialect = 3)
  {
    // Replaces the previous connection, so a reference returned by an earlier call is no longer
    // valid.
    FConnection = std::make_unique<TIBCConnection>();
    FConnection->SetDatabase(FPath);
    FConnection->Options().Charset = ACharset;
    FConnection->SetSQLDialect(ADialect);
    FConnection->SetParams(QStringList{AParams});
    return *FConnection;
  }

  // The random name keeps tests from meeting each other's files.
  const QString FPath = QDir(TFirebirdTestEnvironment::Folder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
  std::unique_ptr<TIBCConnection> FConnection;
};

TEST_F(TCreateDatabaseTest, CreatesWithPageSizeCharsetDialectAndUser)
{
  // Doubled quotes inside a quoted value stand for one: the user becomes o"brien and the password
  // pa"ss word.
  TIBCConnection& connection = NewConnection(QStringLiteral("USER \"o\"\"brien\" PASSWORD \"pa\"\"ss word\" PAGE_SIZE 16384"), QStringLiteral("WIN1252"), 1);
  connection.CreateDatabase();
  ASSERT_TRUE(connection.Connected());
  EXPECT_EQ(16384, connection.DatabaseInfoInteger(isc_info_page_size));
  EXPECT_EQ(1, connection.DatabaseSQLDialect());
  EXPECT_EQ(QStringLiteral("WIN1252"), QueryText(connection, QStringLiteral("select trim(rdb$character_set_name) from rdb$database")));
  // A name with a quote is kept as given, not upper-cased.
  EXPECT_EQ(QStringLiteral("o\"brien"), QueryText(connection, QStringLiteral("select current_user from rdb$database")));
}

TEST_F(TCreateDatabaseTest, SettingsServeWhenTheParametersNameNoUser)
{
  // With no USER in the text, the connection's own user name serves. It is unquoted and so appears
  // as MAKER.
  TIBCConnection& connection = NewConnection(QStringLiteral("PAGE_SIZE 4096"));
  connection.SetUsername(QStringLiteral("maker"));
  connection.CreateDatabase();
  EXPECT_EQ(4096, connection.DatabaseInfoInteger(isc_info_page_size));
  EXPECT_EQ(QStringLiteral("MAKER"), QueryText(connection, QStringLiteral("select current_user from rdb$database")));
  EXPECT_EQ(QStringLiteral("UTF8"), QueryText(connection, QStringLiteral("select trim(rdb$character_set_name) from rdb$database")));
}

TEST_F(TCreateDatabaseTest, PageSizeIsCheckedBeforeAnythingIsSent)
{
  // Too small, not a power of two, followed by a letter, too large and negative. The message must
  // quote the value as typed, and no file may appear.
  for (const char* pageSize : {"1024", "8191", "8192x", "65536", "-8192"})
  {
    SCOPED_TRACE(pageSize);
    TIBCConnection& connection = NewConnection(QStringLiteral("USER \"SYSDBA\" PASSWORD \"x\" PAGE_SIZE %1").arg(QLatin1String(pageSize)));
    const auto error = Raised<EDAError>([&] { connection.CreateDatabase(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->Message().startsWith(QStringLiteral("Page size \"%1\" is not allowed").arg(QLatin1String(pageSize)))) << error->Message().toStdString();
    EXPECT_FALSE(QFile::exists(FPath));
  }
}

TEST_F(TCreateDatabaseTest, AnExistingFileIsNotOverwritten)
{
  {
    // The inner block closes the file, so its content is on disk before the creation is attempted.
    QFile file(FPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
  }
  TIBCConnection& connection = NewConnection(QStringLiteral("USER \"SYSDBA\" PASSWORD \"x\" PAGE_SIZE 8192"));
  const auto error = Raised<EIBCError>([&] { connection.CreateDatabase(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->Message().contains(QLatin1String("exists"))) << error->Message().toStdString();
  EXPECT_FALSE(connection.Connected());
  // The original content must survive the refused creation.
  QFile file(FPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("precious"), file.readAll());
}

TEST_F(TCreateDatabaseTest, MalformedParametersAreRefused)
{
  TIBCConnection& connection = NewConnection(QStringLiteral("USER \"SYSDBA\" PASSWORD \"unclosed"));
  EXPECT_THROW(connection.CreateDatabase(), EDAError);
  EXPECT_FALSE(QFile::exists(FPath));
}

} // namespace
