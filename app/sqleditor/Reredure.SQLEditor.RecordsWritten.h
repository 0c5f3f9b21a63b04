#pragma once

#include <QtGlobal>

#include <optional>

class TIBCTransaction;

namespace SQLEditor {

// The records the active transaction has inserted, updated, deleted or locked so far,
// wherever it did so: in the statement itself or in the procedures, functions and
// triggers it ran. Undoing them (a rollback to a savepoint or retaining) does not lower
// the count, and taking a sequence's next value adds nothing. None when the server
// cannot tell.
std::optional<qint64> RecordsWritten(TIBCTransaction& ATransaction);

} // namespace SQLEditor
