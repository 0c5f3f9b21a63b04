#pragma once

// Where a control keeps itself within its parent: nowhere in particular, or along one
// of its edges, or filling it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// How a text stands within its width; the values are the stored ones.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
