#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

class QWidget;
class TIniFile;
class TMainDataModule;

// A profile taken from another tool's connection list: the fields it sets on a new
// profile; a field it leaves unset keeps what the connection default gave.
struct TImportedConnection
{
  std::optional<QString> Profile;
  std::optional<QString> Group;
  std::optional<QString> Server;
  std::optional<QString> Database;
  std::optional<QString> Protocol;
  std::optional<QString> Username;
  std::optional<QString> Role;
  std::optional<QString> Charset;
  std::optional<QString> Params;
  std::optional<int> SQLDialect;
};

// The entries of the section "Connections" of an Interbase Query list, numbered from 1
// up to its "Count", but never beyond the highest number any of its keys carries.
std::vector<TImportedConnection> ReadInterbaseQueryConnections(TIniFile& AIni);
// The connection entries of a DBeaver data-source text, scanned, not parsed: each "name"
// before "connection-types" starts an entry, whose "host", "database" and "encoding"
// are looked for, in this order, before the next "name".
std::vector<TImportedConnection> ScanDBeaverDataSources(QStringView AText);
// The text of a DBeaver data-source file: UTF-8 where its bytes are, Windows-1252
// otherwise. Raises EFOpenError when it cannot be read.
QString LoadDBeaverDataSources(const QString& AFileName);

// Adds each entry as a new profile from the connection defaults (AddNewConnection,
// which may ask which default to take), sets its fields and posts it.
void AddImportedConnections(TMainDataModule& AStore, const std::vector<TImportedConnection>& AConnections);

// Where the two tools keep their lists below the user's data folder; empty when there
// is no such folder.
QString InterbaseQueryFileName();
QString DBeaverFileName();

// The commands of the connection dialog's menu. Each answers whether profiles may have
// been added or changed, so that the dialog refreshes its layout.
// "Export connections": the visible profiles to an exchange file the user names.
void ExportConnections(QWidget* AOwner);
// "Reredure": the profiles of an exchange file, matched by GUID as the user chooses.
bool ImportReredureConnections(QWidget* AOwner);
// "Interbase Query" and "DBeaver": every entry of the tool's list as a new profile.
bool ImportInterbaseQueryConnections();
bool ImportDBeaverConnections();
