#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

// The SQL history file of a connection: one line per entry, newest first, each the
// Base64 of the UTF-8 text "time stamp;SQL". The time stamp is the locale's short date,
// a blank and its long time, the time left out at midnight exactly.

struct TSQLHistoryEntry
{
  // Invalid: no time stamp.
  QDateTime Timestamp;
  QString SQL;
};

// The history file may only be named by a GUID: "{" 8-4-4-4-12 hex digits "}".
bool IsSQLHistoryGUID(const QString& AGUID);

QString SQLHistoryTimestampText(const QDateTime& ATimestamp, const QLocale& ALocale = QLocale());
// The time stamp of a text SQLHistoryTimestampText wrote under the same regional
// settings; invalid for any other text.
QDateTime SQLHistoryTimestamp(const QString& AText, const QLocale& ALocale = QLocale());

// The entries of the file's bytes in file order. Lines that are no Base64 of UTF-8
// text are skipped; a text without ";" is all SQL; a time stamp that does not convert
// is left empty and its SQL kept.
std::vector<TSQLHistoryEntry> ReadSQLHistory(const QByteArray& AData, const QLocale& ALocale = QLocale());
// The file's bytes for the entries, at most AItemsCount of them and always the first
// one (the newest): FF FE, lines joined by CR LF, none after the last.
QByteArray WriteSQLHistory(const std::vector<TSQLHistoryEntry>& AEntries, int AItemsCount,
                           const QLocale& ALocale = QLocale());
