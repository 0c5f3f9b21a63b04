#pragma once

// A copy of a database compared with its original through isql's extracts of both.

#include "tests/app/core/SQLGeneratorRoundTrip.h"
#include "tests/app/workspace/ScriptGolden.h"

#include <QRegularExpression>

// The workspace fixture's object that a script made from it cannot give back: a legacy
// UDF (the generator writes none, and this engine lacks its library).
inline constexpr char WithoutUnreplayable[] = "DROP EXTERNAL FUNCTION U_ABS;\n";

// The extract without the database line and with the numbers of the names the system
// makes up left out.
inline QString NormalisedExtract(const QString& AExtract)
{
  static const QRegularExpression database(QStringLiteral("^(CREATE DATABASE|/\\* CREATE DATABASE) .*$"),
                                           QRegularExpression::MultilineOption);
  static const QRegularExpression systemNames(QStringLiteral("\\b(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$)\\d+\\b"));
  QString text = AExtract;
  text.replace(database, QStringLiteral("<database>"));
  text.replace(systemNames, QStringLiteral("\\1n"));
  return text;
}

// The lines of the copy's extract and of the original's that the other lacks, each
// marked "+" (copy) or "-" (original).
inline QStringList DifferentLines(const QStringList& ACopy, const QStringList& AOriginal)
{
  QStringList copy = ACopy, original = AOriginal, differences;
  for (const QString& line : ACopy)
    if (original.removeOne(line))
      copy.removeOne(line);
  for (const QString& line : copy)
    differences << u'+' + line.trimmed();
  for (const QString& line : original)
    differences << u'-' + line.trimmed();
  return differences;
}

// AKnown are the differences the generator still makes, as DifferentLines gives them.
// Neither database may have a connection of this process.
inline void ExpectSameExtract(const TFirebirdTestDatabase& AOriginal, const TFirebirdTestDatabase& ACopy,
                              const QStringList& AKnown = {})
{
  const QStringList original = Lines(NormalisedExtract(ExtractDDL(AOriginal)));
  const QStringList copied = Lines(NormalisedExtract(ExtractDDL(ACopy)));
  EXPECT_EQ(DifferentLines(copied, original), AKnown) << copied.join(u'\n').toStdString();
}
