#pragma once

// The round trip of the SQL generator: the text it writes for a database, run into a
// fresh database, must give the same metadata. What it does not write yet comes from
// isql's extract of the database; each family of object kinds takes the place of the
// extract's statements for its kinds and names the system-table rows it must reproduce.

#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "platform/Firebird.Statement.h"
#include "platform/StringList.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/support/FirebirdTestDatabase.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <vector>

struct TRoundTripFamily
{
  QString Name;
  // A statement of the extract, its blanks simplified, that the family's text replaces.
  std::function<bool(const QString& AStatement)> Replaces;
  // Appends the family's text for every object of the database.
  std::function<void(TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings)> Generate;
  // Queries of rows the copy must share with the original; the first column names the
  // object a row belongs to.
  QStringList Snapshot;
  // The family's text runs before the extract (objects the extract's tables use), not
  // after it.
  bool Before = false;
};

// The first column of every row of a query, its trailing blanks dropped.
inline QStringList RoundTripNames(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  QStringList names;
  while (statement.Fetch())
  {
    QString name = statement.Fields(0).AsString();
    while (name.endsWith(u' '))
      name.chop(1);
    names << name;
  }
  return names;
}

// isql's DDL extract of a database no connection of this process is attached to.
inline QString ExtractDDL(const QString& APath, const QString& AUser)
{
  QProcess isql;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FIREBIRD"), TFirebirdTestEnvironment::SeparateSecurityRoot());
  isql.setProcessEnvironment(environment);
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                         QStringLiteral("-user"), AUser, APath});
  EXPECT_TRUE(isql.waitForFinished(120000));
  EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
  return QString::fromUtf8(isql.readAllStandardOutput());
}

inline QString ExtractDDL(const TFirebirdTestDatabase& ADatabase)
{
  return ExtractDDL(ADatabase.Path(), ADatabase.User());
}

// The snapshot rows, each as the object's name and its other columns joined by "|",
// by the name they belong to.
inline std::multimap<QString, QString> RoundTripSnapshot(const TFirebirdTestDatabase& ADatabase,
                                                         const std::vector<TRoundTripFamily>& AFamilies)
{
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  std::multimap<QString, QString> rows;
  for (const TRoundTripFamily& family : AFamilies)
    for (const QString& sql : family.Snapshot)
    {
      TIBCSQL statement(connection.get());
      statement.SetSQL(sql);
      statement.Execute();
      while (statement.Fetch())
      {
        QStringList columns;
        for (int i = 1; i < statement.FieldCount(); ++i)
          columns << (statement.Fields(i).IsNull() ? QStringLiteral("<null>") : statement.Fields(i).AsString().trimmed());
        rows.emplace(family.Name + u' ' + statement.Fields(0).AsString().trimmed(), columns.join(u'|'));
      }
    }
  return rows;
}

// The rows of one snapshot that the other lacks, as "family name: row".
inline QStringList RoundTripMissing(const std::multimap<QString, QString>& AFrom,
                                    const std::multimap<QString, QString>& AIn, const QString& AWhere)
{
  QStringList missing;
  for (auto it = AFrom.begin(); it != AFrom.end(); it = AFrom.upper_bound(it->first))
  {
    QStringList from, in;
    for (auto [f, end] = AFrom.equal_range(it->first); f != end; ++f)
      from << f->second;
    for (auto [i, end] = AIn.equal_range(it->first); i != end; ++i)
      in << i->second;
    for (const QString& row : from)
      if (!in.removeOne(row))
        missing << it->first + QStringLiteral(": ") + row + QStringLiteral(" (only in the ") + AWhere + u')';
  }
  return missing;
}

struct TRoundTripResult
{
  // The generated text.
  QStringList Text;
  // The rows that differ, by object name; empty when the copy matches.
  QStringList Differences;
};

// Generates the families' text for the database, runs into a fresh database the text of
// the families that come before the extract, then the extract with each other family's
// text in place of the first statement it replaces, then what has not run yet, and
// compares the snapshots. The database must have no connection of this process.
inline TRoundTripResult RunRoundTrip(TSQLGeneratorDataModule& AGenerator, const TFirebirdTestDatabase& ASource,
                                     const std::vector<TRoundTripFamily>& AFamilies)
{
  const QString extract = ExtractDDL(ASource);
  TRoundTripResult result;
  std::vector<QStringList> texts;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ASource);
    for (const TRoundTripFamily& family : AFamilies)
    {
      TStringList text;
      family.Generate(AGenerator, *connection, text);
      texts.push_back(text.ToStringList());
      result.Text += texts.back();
    }
  }
  const TFirebirdTestDatabase copy;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
    // A family's text runs in place of the first statement of the extract it replaces,
    // so that what it needs is made before it and what needs it after it.
    std::vector<bool> ran(AFamilies.size(), false);
    const auto run = [&](size_t AFamily) {
      if (ran[AFamily])
        return;
      ran[AFamily] = true;
      try
      {
        RunFirebirdTestScript(*connection, texts[AFamily].join(QStringLiteral("\r\n")));
      }
      catch (const Exception& e)
      {
        ADD_FAILURE() << AFamilies[AFamily].Name.toStdString() << ": " << e.Message().toStdString() << "\n"
                      << texts[AFamily].join(u'\n').toStdString();
        throw;
      }
    };
    // Families that others stand on run ahead of the whole extract.
    for (size_t i = 0; i < AFamilies.size(); ++i)
      if (AFamilies[i].Before)
        run(i);
    RunFirebirdTestScript(*connection, extract, [&](const QString& AStatement) {
      // The extract heads some statements with a comment that names their section.
      static const QRegularExpression heading(QStringLiteral("^(/\\*.*?\\*/\\s*)+"));
      const QString statement = QString(AStatement).remove(heading);
      for (size_t i = 0; i < AFamilies.size(); ++i)
        if (AFamilies[i].Replaces(statement))
        {
          run(i);
          return true;
        }
      return false;
    });
    for (size_t i = 0; i < AFamilies.size(); ++i)
      run(i);
  }
  const std::multimap<QString, QString> original = RoundTripSnapshot(ASource, AFamilies);
  const std::multimap<QString, QString> copied = RoundTripSnapshot(copy, AFamilies);
  result.Differences = RoundTripMissing(original, copied, QStringLiteral("original")) +
                       RoundTripMissing(copied, original, QStringLiteral("copy"));
  return result;
}
