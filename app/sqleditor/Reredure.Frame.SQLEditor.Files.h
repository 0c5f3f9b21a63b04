#pragma once

#include <functional>

class QPrintDialog;

// Shows the SQL editor's print dialog and answers its result; tests set a handler that
// answers in its place. Returns the handler it replaces; an empty one shows the dialog.
using TSQLEditorPrintDialogHandler = std::function<int(QPrintDialog& ADialog)>;
TSQLEditorPrintDialogHandler SetSQLEditorPrintDialogHandler(TSQLEditorPrintDialogHandler AHandler);
