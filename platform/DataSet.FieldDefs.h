#pragma once

#include "platform/DataSet.Types.h"

#include <QString>
#include <vector>

// The precision of a single-precision float, which shows as the shortest text that
// reads back as the same single, not as the double that holds it.
constexpr int SinglePrecision = 7;

// The description of one field: what a query's statement reports, or what the program
// declares for a memory table.
struct TFieldDef
{
  QString Name;
  TFieldType DataType = ftUnknown;
  // Characters of a text, bytes of a binary value.
  int Size = 0;
  // Digits after the decimal point of ftBCD and ftFMTBcd.
  int Scale = 0;
  // Significant digits of ftFloat: SinglePrecision for a single-precision value (FLOAT),
  // 0 for a double.
  int Precision = 0;
  bool Required = false;
  // A value the data set shows but cannot write back: its fields start read-only.
  bool ReadOnly = false;
  // The column's table, where a query knows it.
  QString Origin;
};

class TFieldDefs
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  const TFieldDef& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }
  TFieldDef& Add(const QString& AName, TFieldType ADataType, int ASize = 0, bool ARequired = false);
  // Names are compared without regard to case; -1 when there is none.
  int IndexOf(const QString& AName) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<TFieldDef> FItems;
};
