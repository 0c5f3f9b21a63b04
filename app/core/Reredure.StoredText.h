#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TField;
class TIBCConnection;

// Texts of the catalogue read as the bytes the database keeps: read as text, one the
// connection's character set cannot hold fails the whole fetch.

// The first ALength letters of the text AColumn the user wrote (a description), as the
// bytes the database keeps: read as text, one the connection's character set cannot
// hold fails the whole fetch. StoredText reads them.
QString StoredTextSQL(const QString& AColumn, int ALength = 255);
// A name (or a text expression over names, up to 255 letters) as the bytes the catalogue
// keeps, for the same reason. CatalogueText reads them.
QString StoredNameSQL(const QString& AExpression);
// A list of names (up to 8191 letters) as the bytes the catalogue keeps.
QString StoredNamesSQL(const QString& AExpression);

// The text of such bytes, the metadata's UTF-8; none when they are no UTF-8.
std::optional<QString> StoredText(const QByteArray& ABytes);
// The text of a catalogue query's field: a binary one (a source or a description read
// as stored) in its own letters, empty when it is no UTF-8; any other as it reads.
QString CatalogueText(const TField& AField);
// A name read so, without the blanks that pad it.
QString StoredName(const TField& AField);

// Whether the connection can send the name of an object: the catalogue holds every name
// in UTF-8, but the statements that read an object's details send it in the
// connection's character set.
bool NameCanBeSent(const TIBCConnection& AConnection, const QString& AName);
// Why a name NameCanBeSent refuses is not sent: "its name has letters the character set
// WIN1252 of the connection cannot hold".
QString UnsentNameReason(const TIBCConnection& AConnection);
