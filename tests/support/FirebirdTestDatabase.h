#pragma once

#include <QString>
#include <cstdint>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The folder the embedded engine keeps its lock and temporary files in, and where the
// test databases are created. One per test process, made before the first engine call.
class TFirebirdTestEnvironment
{
public:
  TFirebirdTestEnvironment();
  ~TFirebirdTestEnvironment();
  TFirebirdTestEnvironment(const TFirebirdTestEnvironment&) = delete;
  TFirebirdTestEnvironment& operator=(const TFirebirdTestEnvironment&) = delete;

  static QString Folder();
  // A root folder for engines the tests start (set as FIREBIRD) whose configuration
  // names a security database of its own that is never made. isql-fb -x reads the
  // global mappings from the security database; opened by an engine of another lock
  // folder, the machine's own locks the server out of it, and logins to the server fail.
  static QString SeparateSecurityRoot();

private:
  QTemporaryDir FFolder;
};

// A fresh database file (dialect 3, UTF8) created through the embedded engine, and
// dropped again when the object goes.
class TFirebirdTestDatabase
{
public:
  explicit TFirebirdTestDatabase(const QString& ACharset = QStringLiteral("UTF8"));
  ~TFirebirdTestDatabase();
  TFirebirdTestDatabase(const TFirebirdTestDatabase&) = delete;
  TFirebirdTestDatabase& operator=(const TFirebirdTestDatabase&) = delete;

  const QString& Path() const { return FPath; }
  QString User() const { return QStringLiteral("SYSDBA"); }
  // The embedded engine checks no password.
  QString Password() const { return QString(); }

private:
  QString FPath;
};

// Fixture: every test gets its own database.
class TFirebirdDatabaseTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  const TFirebirdTestDatabase& Database() const { return *FDatabase; }

private:
  std::unique_ptr<TFirebirdTestDatabase> FDatabase;
};

// The client library's error text for a status vector.
QString FirebirdStatusText(const intptr_t* AStatus);
