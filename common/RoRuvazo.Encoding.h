#pragma once

// The encoding of a byte stream, as the BLOB text routines read it. The UTF-8 test and
// the BOM-less UTF-8 encoding are the editor's own.
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QIODevice>

// Reads the whole stream from its start and sets it back there.
TEncoding* DetectStreamEncoding(QIODevice& AStream);
