#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TField;

// Texts of the catalogue read as the bytes the database keeps: read as text, one the
// connection's character set cannot hold fails the whole fetch.

// The text of such bytes, the metadata's UTF-8; none when they are no UTF-8.
std::optional<QString> StoredText(const QByteArray& ABytes);
// The text of a catalogue query's field: a binary one (a source or a description read
// as stored) in its own letters, empty when it is no UTF-8; any other as it reads.
QString CatalogueText(const TField& AField);
