#pragma once

#include <QByteArray>
#include <ibase.h>

class TIBCConnection;
class TIBCTransaction;

// The whole content of a BLOB, of any size, read in the given transaction; with
// AMaxSize not negative at most that many bytes of its beginning.
QByteArray ReadFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId,
                            qsizetype AMaxSize = -1);

// The length in bytes of a BLOB as the engine reports it, without reading the content.
qint64 FirebirdBlobLength(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const ISC_QUAD& ABlobId);

// Stores the bytes as a new BLOB in the given transaction and returns its id, which a
// statement then writes into a column.
ISC_QUAD CreateFirebirdBlob(TIBCConnection& AConnection, TIBCTransaction& ATransaction, const QByteArray& ABytes);
