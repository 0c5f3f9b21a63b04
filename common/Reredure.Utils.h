#pragma once

#include <QString>

class TDataSet;
class TField;

// Routines of the application's views over data sets.

// Replaces the data set's fields by persistent ones, one for each field definition as
// the data set reads them now, so that the fields can be found and set up by name
// before the data set opens. The data set must be closed.
void CreateMissingFields(TDataSet& ADataSet);

// The Firebird type of a field, as "VARCHAR(20)" or "INTEGER"; empty for a type it
// has no name for.
QString GetFieldTypeName(const TField& AField);
