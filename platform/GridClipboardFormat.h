#pragma once

#include "platform/Set.h"

// The formats a data grid puts on the clipboard when it copies cells or rows.
enum TGridClipboardFormat { gcfText, gcfUnicodeText, gcfCSV, gcfRTF, gcfGridData, gcfXML };
using TGridClipboardFormats = TSet<TGridClipboardFormat>;
