#pragma once

#include "platform/Set.h"

// The formats a data grid puts on the clipboard when it copies cells or rows.
enum TGridClipboardFormat { gcfText, gcfUnicodeText, gcfCSV, gcfRTF, gcfGridData, gcfXML };
using TGridClipboardFormats = TSet<TGridClipboardFormat>;

// The clipboard's type of the grid's own data format, which pastes back exactly.
inline constexpr char GridDataMimeType[] = "application/x-reredure-grid-data";
