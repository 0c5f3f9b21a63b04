#pragma once

#include <QString>

class TDataSet;
class TDBGrid;
class TField;

// Routines of the application's views over data sets.

// Replaces the data set's fields by persistent ones, one for each field definition as
// the data set reads them now, so that the fields can be found and set up by name
// before the data set opens. The data set must be closed.
void CreateMissingFields(TDataSet& ADataSet);

// The Firebird type of a field, as "VARCHAR(20)" or "INTEGER"; empty for a type it
// has no name for.
QString GetFieldTypeName(const TField& AField);

// Makes every column's title a title button and, while the option DBGridsAutosize is
// on, gives each visible column the width of the widest of its title and its texts in
// the first DBGridsAutosizeMaxRows rows, plus three times the width of "X" (and the
// filter row's glyph), at most half the grid's width. BLOB values are measured only
// with AMeasureAllFields. The data set's current record and its controls stay as they
// were: the rows are read where they stand.
void AutoSizeDBGridColumns(TDBGrid& AGrid, bool AMeasureAllFields);
