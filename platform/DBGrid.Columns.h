#pragma once

#include "platform/Color.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DataSet.Types.h"

class TDataSet;
class TDataSource;
class TDBGridColumn;
class TField;

// Integers, floats and decimals: the types a grid aligns right and a filter compares
// as numbers.
bool IsNumericFieldType(TFieldType AType) noexcept;

// A column that shows, for the key fields of each record, the result field of the row
// of another data set whose key fields hold the same values.
class TDBGridLookup
{
public:
  // Key field names are separated by ";", in the same order on both sides.
  TDBGridLookup(TDataSet& ALookupDataSet, const QString& AKeyFields, const QString& ALookupKeyFields,
                const QString& AResultField);
  ~TDBGridLookup();
  TDBGridLookup(const TDBGridLookup&) = delete;
  TDBGridLookup& operator=(const TDBGridLookup&) = delete;

  // Null once the lookup data set is gone.
  TDataSet* LookupDataSet() const noexcept;
  // The lookup data set is there and open.
  bool Active() const noexcept;
  const QStringList& KeyFields() const noexcept { return FKeyFields; }
  // The display text of the result field of the first row whose keys hold the values;
  // empty when none does, when a value is NULL or while the lookup data set is closed.
  QString Result(const QVariantList& AKeyValues) const;

private:
  class TLink;
  static QString KeyText(const QVariantList& AValues, bool& ANull);
  void BuildCache() const;

  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TLink> FLink;
  QStringList FKeyFields;
  QStringList FLookupKeyFields;
  QString FResultField;
  // Results by key, read once and dropped whenever the lookup data set changes.
  mutable QHash<QString, QString> FCache;
  mutable bool FCacheValid = false;
};

enum TSortMarker { smNone, smAscending, smDescending };

class TDBGridColumnTitle
{
public:
  explicit TDBGridColumnTitle(TDBGridColumn& AColumn) : FColumn(AColumn) {}

  // The caption, or the field's display name while none is set.
  QString Caption() const;
  void SetCaption(const QString& AValue);
  // A click on the title sorts by the column.
  bool TitleButton() const noexcept { return FTitleButton; }
  void SetTitleButton(bool AValue);
  // The title's check box: an unchecked column is left out of exports.
  bool Checked() const noexcept { return FChecked; }
  void SetChecked(bool AValue);
  TSortMarker SortMarker() const noexcept { return FSortMarker; }
  // The column's place among the sort columns, from 1; 0 without a sort marker.
  int SortIndex() const noexcept { return FSortIndex; }
  void SetSortMarker(TSortMarker AValue, int ASortIndex);

private:
  TDBGridColumn& FColumn;
  QString FCaption;
  bool FTitleButton = false;
  bool FChecked = true;
  TSortMarker FSortMarker = smNone;
  int FSortIndex = 0;
};

// One column of a data grid, bound to a field of the grid's data set by its name.
class TDBGridColumn
{
public:
  TDBGridColumn(TField& AField, int AIndex);
  ~TDBGridColumn();
  TDBGridColumn(const TDBGridColumn&) = delete;
  TDBGridColumn& operator=(const TDBGridColumn&) = delete;

  int Index() const noexcept { return FIndex; }
  const QString& FieldName() const noexcept { return FFieldName; }
  TField* Field() const noexcept { return FField; }
  // The data set reopened with a field of the same name.
  void Rebind(TField& AField) { FField = &AField; }

  TDBGridColumnTitle& Title() noexcept { return FTitle; }
  const TDBGridColumnTitle& Title() const noexcept { return FTitle; }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  // The cells' background; clNone for the grid's.
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  const QString& FooterValue() const noexcept { return FFooterValue; }
  void SetFooterValue(const QString& AValue);
  // The search panel looks at the column.
  bool Searchable() const noexcept { return FSearchable; }
  void SetSearchable(bool AValue) { FSearchable = AValue; }
  Qt::Alignment Alignment() const;

  TDBGridLookup* Lookup() const noexcept { return FLookup.get(); }
  void SetLookup(std::unique_ptr<TDBGridLookup> AValue);

  // The text of the column in a row (from 0) of the data set, as a cell shows it; of a
  // BLOB at most AMaxLength characters when that is not negative.
  QString DisplayText(int ARow, qsizetype AMaxLength = -1) const;
  // The same as an editor starts with.
  QString EditText(int ARow) const;
  // The text of the data set's current record, as a cell shows it.
  QString CurrentDisplayText() const;

  // Called whenever something the grid draws changes.
  std::function<void(TDBGridColumn& AColumn)> OnChange;
  void Changed();

private:
  QVariantList LookupKeys(int ARow) const;

  TField* FField;
  QString FFieldName;
  int FIndex;
  TDBGridColumnTitle FTitle;
  bool FVisible = true;
  int FWidth = 64;
  TColor FColor = clNone;
  QString FFooterValue;
  bool FSearchable = true;
  std::unique_ptr<TDBGridLookup> FLookup;
};

class TDBGridColumns
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  TDBGridColumn& Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  // The column of a field name (compared without case); null when there is none.
  TDBGridColumn* FindColumn(const QString& AFieldName) const;
  TDBGridColumn& Add(TField& AField);
  void Clear() { FItems.clear(); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TDBGridColumn>> FItems;
};
