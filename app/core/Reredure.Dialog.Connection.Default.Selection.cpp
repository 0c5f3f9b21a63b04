/*
 * Shows the connection defaults in a read-only grid and leaves the picked one as the table's
 * current record, which is how the choice reaches whoever reads the table next. Two free functions
 * set up such a grid and end its search, and the dialog that edits the list of defaults uses them
 * as well. Here the first runs while the dialog is built, and the second opens done, so that a
 * filter typed into the search panel does not outlast the dialog.
 */
#include "app/core/Reredure.Dialog.Connection.Default.Selection.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString SelectionSettingsName = QStringLiteral("ConnectionDefaultSelection");

} // namespace

QMetaObject::Connection SetDefaultsGridLayout(TMyDBGrid& AGrid, TDataSource& ADataSource)
{
  AGrid.SetOptions(TDBGridOptions{dgTitles, dgColumnResize, dgColLines, dgRowLines, dgRowSelect,
                                  dgAlwaysShowSelection, dgMultiSelect});
  AGrid.SetReadOnly(true);
  AGrid.SetTitleButtons(true);
  AGrid.SetSearchPanelVisible(true);
  AGrid.SearchPanel().SetFilterOnTyping(true);
  AGrid.SetTitleHeight(TSkinManager::ScaleByDefault(19));
  AGrid.SetRowHeight(TSkinManager::ScaleByDefault(17));
  // Comes before the calls below, which find the columns by the names of the source's fields.
  AGrid.SetDataSource(&ADataSource);
  const std::pair<const char*, const char*> columns[] = {
    {"GROUP", "Group"},     {"SERVER", "Server"},       {"PROTOCOL", "Protocol"},
    {"PORT", "Port"},       {"USERNAME", "Username"},   {"CLIENTLIBRARY", "Client library"},
    {"ROLE", "Role"},       {"CHARSET", "Charset"},     {"SQLDIALECT", "SQL dialect"},
  };
  for (const auto& [field, caption] : columns)
    AGrid.SetCaptionByFieldName(QLatin1String(field), QLatin1String(caption));
  // Only the columns are hidden; the fields stay in the table for those who read it.
  for (const char* hidden : {"INDEX", "PASSWORD", "SHOWPASSWORD"})
    AGrid.SetVisibleByFieldName(QLatin1String(hidden), false);
  // Fitted last, when the captions are set and the hidden columns are gone.
  AutoSizeDBGridColumns(AGrid, false);
  return BlendSelectionWhenUnfocused(AGrid);
}

void EndDefaultsSearch(TMyDBGrid& AGrid)
{
  TMemTable& defaults = MainDataModule()->MemTableDefaults;
  // Taken before the filter goes, because lifting it may change the current record. It is negative
  // when the search left no row.
  const TBookmark current = defaults.GetBookmark();
  // The grid freed later would leave the table showing only the rows the search found.
  AGrid.SearchPanel().CancelSearchFilter();
  if (current >= 0 && defaults.BookmarkValid(current))
    defaults.GotoBookmark(current);
}

TConnectionDefaultSelectionDialog::TConnectionDefaultSelectionDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Select default"), QSize(640, 300)),
    FDataSource(&MainDataModule()->MemTableDefaults)
{
  ApplyAlphaBlending(*this);
  Grid = new TMyDBGrid;
  FGridFocus = SetDefaultsGridLayout(*Grid, FDataSource);
  ButtonSelect = new QPushButton(QStringLiteral("Select"));
  ButtonSelect->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(Grid, 1);
  layout->addLayout(NewButtonRow({ButtonSelect}));

  connect(ButtonSelect, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(&Grid->View(), &QTableView::doubleClicked, this, [this] { done(mrOk); });
}

// Breaks the focus link before the child grid is deleted.
TConnectionDefaultSelectionDialog::~TConnectionDefaultSelectionDialog()
{
  disconnect(FGridFocus);
}

void TConnectionDefaultSelectionDialog::FormShow()
{
  TBaseDialog::FormShow();
  // Without a choice by the user the first default is therefore the one taken.
  MainDataModule()->MemTableDefaults.First();
  ReadFormSizeAndPosition(*this, SelectionSettingsName);
  // The arrow keys then move through the list at once.
  Grid->View().setFocus();
}

void TConnectionDefaultSelectionDialog::done(int AResult)
{
  // Keeps the picked record current while the filter goes, which matters because that record is
  // the dialog's answer.
  EndDefaultsSearch(*Grid);
  WriteFormSizeAndPosition(*this, SelectionSettingsName);
  TBaseDialog::done(AResult);
  Release();
}

TConnectionDefaultSelectionDialog* ConnectionDefaultSelectionDialog()
{
  static QPointer<TConnectionDefaultSelectionDialog> dialog;
  // A dialog that has been released but not deleted yet is replaced too.
  if (!dialog || dialog->Released())
    dialog = new TConnectionDefaultSelectionDialog(ActiveOwner());
  return dialog;
}
