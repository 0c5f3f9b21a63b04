/*
 * Gives the tests a private folder for the embedded Firebird engine and short-lived databases
 * inside it. The environment object has to exist first: its constructor points the engine at the
 * folder through environment variables and stores the path that Folder() hands to the database
 * constructor. A database is created with SQL, attached once more to change a setting, and dropped
 * by its destructor; the fixture does this around each test. Failures throw while a database is
 * made, but are recorded as test failures while it is dropped.
 */
#include "tests/support/FirebirdTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <ibase.h>
#include <stdexcept>

namespace {

// The string is built on first use, so it does not depend on the order in which globals are built.
// Empty means that no environment is alive, and Folder() then throws.
QString& EnvironmentFolder()
{
  static QString folder;
  return folder;
}

void Check(const ISC_STATUS* AStatus, const char* AWhat)
{
  if (AStatus[0] == 1 && AStatus[1] != 0)
    throw std::runtime_error(std::string(AWhat) + ": " + FirebirdStatusText(AStatus).toStdString());
}

QByteArray AttachParameters(const QString& AUser)
{
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  const QByteArray user = AUser.toUtf8();
  dpb.append(char(isc_dpb_user_name));
  dpb.append(char(user.size()));
  dpb.append(user);
  return dpb;
}

} // namespace

TFirebirdTestEnvironment::TFirebirdTestEnvironment()
{
  if (!FFolder.isValid())
    throw std::runtime_error("cannot create the Firebird test folder");
  const QByteArray folder = QDir::toNativeSeparators(FFolder.path()).toLocal8Bit();
  qputenv("FIREBIRD_LOCK", folder);
  qputenv("FIREBIRD_TMP", folder);
  EnvironmentFolder() = FFolder.path();
}

TFirebirdTestEnvironment::~TFirebirdTestEnvironment()
{
  // Stop the engine's threads before the process ends, so that the leak checker
  // can walk a quiet process.
  fb_shutdown(0, fb_shutrsn_app_stopped);
  EnvironmentFolder().clear();
}

QString TFirebirdTestEnvironment::SeparateSecurityRoot()
{
  const QDir root(QDir(Folder()).filePath(QStringLiteral("engine-root")));
  // The first call builds the folder; later ones find it and return at once, without writing the
  // configuration or copying the libraries again.
  if (root.exists())
    return root.path();
  // The path "." creates the root folder itself, along with missing parents.
  if (!root.mkpath(QStringLiteral(".")))
    throw std::runtime_error("cannot create the Firebird root folder of the tests");
  QFile config(root.filePath(QStringLiteral("firebird.conf")));
  if (!config.open(QIODevice::WriteOnly) ||
      config.write("SecurityDatabase = " + root.filePath(QStringLiteral("security3.fdb")).toLocal8Bit() + "\n") < 0)
    throw std::runtime_error("cannot write the Firebird configuration of the tests");
  // The engine finds its character sets under the root folder. Their library must lie
  // there itself: found through a link, it leaves every character set but UTF8, ASCII
  // and NONE unknown.
  const QDir intl(QStringLiteral(FIREBIRD_INTL_DIR));
  if (!root.mkpath(QStringLiteral("intl")))
    throw std::runtime_error("cannot create the character set folder of the tests");
  for (const char* file : {"fbintl.conf", "libfbintl.so"})
    QFile::copy(intl.filePath(QLatin1String(file)), root.filePath(QStringLiteral("intl/") + QLatin1String(file)));
  return root.path();
}

QString TFirebirdTestEnvironment::Folder()
{
  if (EnvironmentFolder().isEmpty())
    throw std::runtime_error("no Firebird test environment: the test main makes one");
  return EnvironmentFolder();
}

// The random file name keeps databases apart, even when one test makes several.
TFirebirdTestDatabase::TFirebirdTestDatabase(const QString& ACharset)
  : FPath(QDir(TFirebirdTestEnvironment::Folder()).filePath(
      QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb")))
{
  const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PAGE_SIZE 8192 DEFAULT CHARACTER SET %3")
                           .arg(FPath, User(), ACharset)
                           .toUtf8();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // CREATE DATABASE needs neither an attachment nor a transaction: both handles go in as zero, and
  // db comes back attached to the new file.
  isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
  Check(status, "create database");
  isc_detach_database(status, &db);
  Check(status, "detach");
  // Forced writes wait on the disk at every commit, which made the tests wait far longer
  // than they compute; a test database need not survive a power cut.
  QByteArray dpb = AttachParameters(User());
  // Tag, length 1, value 0 for off. The setting is kept in the database file, so it holds for
  // later attachments too, and this one can be closed at once.
  dpb.append(char(isc_dpb_force_write));
  dpb.append(char(1));
  dpb.append(char(0));
  const QByteArray path = FPath.toUtf8();
  isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData());
  Check(status, "turn forced writes off");
  isc_detach_database(status, &db);
  Check(status, "detach");
}

TFirebirdTestDatabase::~TFirebirdTestDatabase()
{
  const QByteArray path = FPath.toUtf8();
  const QByteArray dpb = AttachParameters(User());
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData());
  // A database is dropped through an attachment. If attaching failed, db is still zero and the
  // status keeps that error for the report below.
  if (db != 0)
    isc_drop_database(status, &db);
  // An exception must not leave a destructor, so the failure is recorded against the running test
  // instead.
  if (status[0] == 1 && status[1] != 0)
    ADD_FAILURE() << "cannot drop the test database " << path.constData() << ": "
                  << FirebirdStatusText(status).toStdString();
}

void TFirebirdDatabaseTest::SetUp()
{
  FDatabase = std::make_unique<TFirebirdTestDatabase>();
}

void TFirebirdDatabaseTest::TearDown()
{
  // The file is dropped here, so a test's own attachments must be closed by now: a database in use
  // by others cannot be dropped.
  FDatabase.reset();
}

QString FirebirdStatusText(const intptr_t* AStatus)
{
  QString text;
  // fb_interpret moves the pointer on by one message per call and returns 0 at the end, so it
  // works on a copy of the caller's pointer. Two messages come out as two lines, with no line
  // break after the last.
  const ISC_STATUS* p = AStatus;
  char buffer[1024];
  while (fb_interpret(buffer, sizeof buffer, &p) > 0)
  {
    if (!text.isEmpty())
      text += QLatin1Char('\n');
    text += QString::fromUtf8(buffer);
  }
  return text;
}
