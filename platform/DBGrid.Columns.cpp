/*
 * Supplies the text, alignment and titles of grid columns, from the column's own field or from a
 * lookup into another data set. For a lookup, LookupKeys collects the key values of a row and
 * TDBGridLookup::Result finds them in a cache, which is built on first use and dropped when the
 * lookup data set changes. The setters store their value and end in TDBGridColumn::Changed, which
 * notifies through OnChange.
 */
#include "platform/DBGrid.Columns.h"

#include "platform/DataSet.h"
#include "platform/DataSource.h"

// A type that is not listed counts as not numeric, so a new numeric type has to be added here.
bool IsNumericFieldType(TFieldType AType) noexcept
{
  switch (AType)
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  case ftFloat:
  case ftBCD:
  case ftFMTBcd: return true;
  default: return false;
  }
}

// --- TDBGridLookup ------------------------------------------------------------------

// Drops the cached results whenever the lookup data set opens, closes or changes.
class TDBGridLookup::TLink : public TDataLink
{
public:
  explicit TLink(const TDBGridLookup& ALookup) : FLookup(ALookup) {}

protected:
  void ActiveChanged() override { FLookup.FCacheValid = false; }
  void DataSetChanged() override { FLookup.FCacheValid = false; }
  // Scrolling only moves the current record, and the cache covers all rows, so it stays valid.
  void DataSetScrolled() override {}
  void RecordChanged(TField*) override { FLookup.FCacheValid = false; }

private:
  const TDBGridLookup& FLookup;
};

TDBGridLookup::TDBGridLookup(TDataSet& ALookupDataSet, const QString& AKeyFields, const QString& ALookupKeyFields,
                             const QString& AResultField)
  : FSource(std::make_unique<TDataSource>(&ALookupDataSet)), FLink(std::make_unique<TLink>(*this)),
    FKeyFields(AKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)),
    FLookupKeyFields(ALookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)), FResultField(AResultField)
{
  // Splitting leaves the spaces in: "ID; CODE" gives "ID" and " CODE", which would not match a
  // field name.
  for (QString& name : FKeyFields)
    name = name.trimmed();
  for (QString& name : FLookupKeyFields)
    name = name.trimmed();
  // Attached last, when all members exist, because the link's callbacks write to FCacheValid.
  FLink->SetDataSource(FSource.get());
}

TDBGridLookup::~TDBGridLookup()
{
  // Detached while FCacheValid still exists, so no callback reaches a member already destroyed.
  FLink->SetDataSource(nullptr);
}

TDataSet* TDBGridLookup::LookupDataSet() const noexcept
{
  return FSource->DataSet();
}

bool TDBGridLookup::Active() const noexcept
{
  return LookupDataSet() && LookupDataSet()->Active();
}

QString TDBGridLookup::KeyText(const QVariantList& AValues, bool& ANull)
{
  ANull = false;
  QString key;
  for (const QVariant& value : AValues)
  {
    ANull = ANull || value.isNull();
    // The separator after each value keeps different keys apart: "a", "bc" and "ab", "c" would
    // otherwise both read "abc". Values are compared as text, so the number 5 matches the string
    // "5".
    key += value.toString() + QChar(0x1F);
  }
  return key;
}

// Needs an open lookup data set, which Result checks first. Field names are resolved to indexes
// once, before the loop over the rows.
void TDBGridLookup::BuildCache() const
{
  FCache.clear();
  const TDataSet& dataSet = *LookupDataSet();
  std::vector<int> keys;
  for (const QString& name : FLookupKeyFields)
    keys.push_back(dataSet.FieldByName(name).Index());
  const int result = dataSet.FieldByName(FResultField).Index();
  for (int row = 0; row < dataSet.DisplayRowCount(); ++row)
  {
    QVariantList values;
    for (int key : keys)
      values.append(dataSet.RecordValue(row, key));
    bool null = false;
    const QString key = KeyText(values, null);
    // The first row with a key wins, and rows with a NULL key are left out since Result never asks
    // for them.
    if (!null && !FCache.contains(key))
      FCache.insert(key, dataSet.RecordText(row, result));
  }
  // Set last, so an exception while reading leaves the cache marked as not built.
  FCacheValid = true;
}

QString TDBGridLookup::Result(const QVariantList& AKeyValues) const
{
  if (!Active() || AKeyValues.size() != FLookupKeyFields.size())
    return QString();
  bool null = false;
  const QString key = KeyText(AKeyValues, null);
  if (null)
    return QString();
  if (!FCacheValid)
    BuildCache();
  return FCache.value(key);
}

// --- TDBGridColumnTitle ---------------------------------------------------------------

QString TDBGridColumnTitle::Caption() const
{
  // Setting an empty caption brings the field's name back.
  if (!FCaption.isEmpty() || !FColumn.Field())
    return FCaption;
  return FColumn.Field()->DisplayName();
}

void TDBGridColumnTitle::SetCaption(const QString& AValue)
{
  FCaption = AValue;
  FColumn.Changed();
}

void TDBGridColumnTitle::SetTitleButton(bool AValue)
{
  FTitleButton = AValue;
  FColumn.Changed();
}

void TDBGridColumnTitle::SetChecked(bool AValue)
{
  FChecked = AValue;
  FColumn.Changed();
}

void TDBGridColumnTitle::SetSortMarker(TSortMarker AValue, int ASortIndex)
{
  FSortMarker = AValue;
  // Keeps the index at 0 without a marker, whatever the caller passes.
  FSortIndex = AValue == smNone ? 0 : ASortIndex;
  FColumn.Changed();
}

// --- TDBGridColumn ----------------------------------------------------------------------

TDBGridColumn::TDBGridColumn(TField& AField, int AIndex)
  : FField(&AField), FFieldName(AField.FieldName()), FIndex(AIndex), FTitle(*this)
{
}

TDBGridColumn::~TDBGridColumn() = default;

void TDBGridColumn::Changed()
{
  // Calling an empty std::function throws, and a column may have no listener.
  if (OnChange)
    OnChange(*this);
}

void TDBGridColumn::SetVisible(bool AValue)
{
  FVisible = AValue;
  Changed();
}

void TDBGridColumn::SetWidth(int AValue)
{
  // A negative width is stored as 0.
  FWidth = qMax(0, AValue);
  Changed();
}

void TDBGridColumn::SetColor(TColor AValue)
{
  FColor = AValue;
  Changed();
}

void TDBGridColumn::SetFooterValue(const QString& AValue)
{
  FFooterValue = AValue;
  Changed();
}

// Takes ownership and destroys the previous lookup; null makes the column show its own field
// again.
void TDBGridColumn::SetLookup(std::unique_ptr<TDBGridLookup> AValue)
{
  FLookup = std::move(AValue);
  Changed();
}

Qt::Alignment TDBGridColumn::Alignment() const
{
  // A lookup column shows text from another data set, so the type of its own field says nothing
  // about the alignment.
  if (!FLookup && FField && IsNumericFieldType(FField->DataType()))
    return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// A negative ARow means the current record, read through the field itself. Both FLookup and FField
// must be set.
QVariantList TDBGridColumn::LookupKeys(int ARow) const
{
  QVariantList values;
  const TDataSet& dataSet = FField->DataSet();
  for (const QString& name : FLookup->KeyFields())
  {
    const TField& key = dataSet.FieldByName(name);
    values.append(ARow < 0 ? key.Value() : dataSet.RecordValue(ARow, key.Index()));
  }
  return values;
}

QString TDBGridColumn::DisplayText(int ARow, qsizetype AMaxLength) const
{
  // AMaxLength does not apply to a lookup, whose result comes whole from the cache.
  if (FLookup)
    return FLookup->Result(LookupKeys(ARow));
  return FField->DataSet().RecordText(ARow, FField->Index(), true, AMaxLength);
}

QString TDBGridColumn::EditText(int ARow) const
{
  if (FLookup)
    return FLookup->Result(LookupKeys(ARow));
  return FField->DataSet().RecordText(ARow, FField->Index(), false);
}

QString TDBGridColumn::CurrentDisplayText() const
{
  if (FLookup)
    return FLookup->Result(LookupKeys(-1));
  return FField->DisplayText();
}

// --- TDBGridColumns -----------------------------------------------------------------------

TDBGridColumn* TDBGridColumns::FindColumn(const QString& AFieldName) const
{
  for (const auto& column : FItems)
    if (column->FieldName().compare(AFieldName, Qt::CaseInsensitive) == 0)
      return column.get();
  return nullptr;
}

TDBGridColumn& TDBGridColumns::Add(TField& AField)
{
  // Count() is taken before the column is added, so indexes start at 0. Columns are held by
  // pointer, so references to them outlast the growth of the vector, until Clear.
  FItems.push_back(std::make_unique<TDBGridColumn>(AField, Count()));
  return *FItems.back();
}
