#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

#include <QAbstractTableModel>
#include <QString>

#include <utility>
#include <vector>

class QPushButton;
class QTableView;
class TIBCParams;
class TMacros;

// Remembered values: name=value pairs in the order they came, a name found without
// regard to case; pairs are replaced in place and never removed.
class TRememberedValues
{
public:
  QString Value(const QString& AName) const;
  void SetValue(const QString& AName, const QString& AValue);
  void Append(const QString& AName, const QString& AValue) { FPairs.emplace_back(AName, AValue); }
  const std::vector<std::pair<QString, QString>>& Pairs() const noexcept { return FPairs; }

private:
  std::vector<std::pair<QString, QString>> FPairs;
};

// The rows of the dialog: "P" for a parameter, "M" for a macro, the name and the
// value as typed.
class TQueryParamsModel : public QAbstractTableModel
{
public:
  struct TRow
  {
    QChar Type;
    QString Name;
    QString Value;
  };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole) const override;
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // Appends a row unless one of the type has this name, in any case.
  void AddRow(QChar AType, const QString& AName, const QString& AValue);
  const std::vector<TRow>& Rows() const noexcept { return FRows; }

private:
  std::vector<TRow> FRows;
};

// Asks for the values of a statement's parameters and macros; remembers the last value
// of every name in the settings file, also when the program runs without it.
class TQueryParamsDialog : public TBaseDialog
{
public:
  // True when the user gave OK; only then are the lists changed.
  static bool Open(TIBCParams& AParams, TMacros& AMacros);
  // The dialog while Open shows it; null otherwise.
  static TQueryParamsDialog* Instance();
  ~TQueryParamsDialog() override;

  QTableView* DBGrid = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  TQueryParamsModel MemTable;

protected:
  void FormShow() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  explicit TQueryParamsDialog(QWidget* AOwner);

  // The row whose value editor AWidget is; -1 for none.
  int ValueRow(const QObject* AWidget) const;
  void FocusValue(int ARow, Qt::FocusReason AReason);

  void ReadValues();
  void WriteSettings();
  void ApplyValues(TIBCParams& AParams, TMacros& AMacros);

  TRememberedValues FValuesListParams;
  TRememberedValues FValuesListMacros;
};
