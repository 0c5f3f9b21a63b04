#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Orders two field values: NULL before everything, numbers by value, dates and times
// by time, text by its characters (ignoring letter case when asked), bytes by bytes.
int CompareFieldValues(const QVariant& A, const QVariant& B, bool ACaseInsensitive);

// A record filter in the form of an SQL condition over field names:
//   VISIBLE = 1    NAME LIKE 'A%' AND (ID >= 10 OR ID IS NULL)    "Group" <> 'X'
//   NOT DONE = 1   ID IN (1, 2, 3)    CREATED > '2026-01-31'
// Fields are named bare or in double quotes; texts are in single quotes with doubled
// quotes inside; LIKE knows % and _.
class TFilterExpression
{
public:
  class TNode;

  // AFieldIndex gives the index of a field name, -1 when there is none. Raises
  // EDatabaseError for a text that is not such a condition or names no field.
  TFilterExpression(const QString& AText, const std::function<int(const QString&)>& AFieldIndex);
  ~TFilterExpression();

  // AValue gives the value of a field of the record by its index.
  bool Evaluate(const std::function<QVariant(int)>& AValue, bool ACaseInsensitive) const;

private:
  std::unique_ptr<TNode> FRoot;
};
