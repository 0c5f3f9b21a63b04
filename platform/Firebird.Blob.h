#pragma once

#include <QByteArray>
#include <ibase.h>

class TIBCConnection;
class TIBCTransaction;

// What a read of a BLOB hands over: a text in the connection's character set, or the
// bytes the database stores. A text BLOB a statement casts to binary is still converted
// unless asked for as stored, and fails on a letter the connection's set lacks.
enum class TBlobBytes
{
  Converted,
  Stored
};

// The whole content of a BLOB, of any size, read in the given transaction; with
// AMaxSize not negative at most that many bytes of its beginning.
QByteArray ReadFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId,
                            qsizetype AMaxSize = -1, TBlobBytes ABytes = TBlobBytes::Converted);

// The length in bytes of a BLOB as the engine reports it, without reading the content.
qint64 FirebirdBlobLength(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId);

// Stores the bytes as a new BLOB in the given transaction and returns its id, which a
// statement then writes into a column.
ISC_QUAD CreateFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const QByteArray& ABytes);
