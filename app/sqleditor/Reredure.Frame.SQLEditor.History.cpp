// The SQL history: its file, recording, and the history grid's commands.
#include "app/sqleditor/Reredure.Frame.SQLEditor.History.h"

#include "app/core/Reredure.Connections.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Trim.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>

namespace {

struct TTimestampFormats
{
  QString Date;
  QString DateTime;
};

// The short date with a four-digit year: a two-digit one would come back a century
// off. The long time without its time zone, which does not read back.
TTimestampFormats TimestampFormats(const QLocale& ALocale)
{
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  static const QRegularExpression timeZone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])\\s*"));
  TTimestampFormats formats;
  formats.Date = ALocale.dateFormat(QLocale::ShortFormat).replace(twoDigitYear, QStringLiteral("yyyy"));
  const QString time = ALocale.timeFormat(QLocale::LongFormat).replace(timeZone, QStringLiteral(" ")).trimmed();
  formats.DateTime = formats.Date + QLatin1Char(' ') + time;
  return formats;
}

QString TimestampText(const QDateTime& ATimestamp, const QLocale& ALocale, const TTimestampFormats& AFormats)
{
  if (!ATimestamp.isValid())
    return QString();
  if (ATimestamp.time() == QTime(0, 0))
    return ALocale.toString(ATimestamp.date(), AFormats.Date);
  return ALocale.toString(ATimestamp, AFormats.DateTime);
}

QDateTime Timestamp(const QString& AText, const QLocale& ALocale, const TTimestampFormats& AFormats)
{
  QDateTime timestamp = ALocale.toDateTime(AText, AFormats.DateTime);
  if (timestamp.isValid())
    return timestamp;
  const QDate date = ALocale.toDate(AText, AFormats.Date);
  return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

bool IsHexDigits(QStringView AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return std::isxdigit(c.unicode() < 128 ? c.unicode() : 0); });
}

// The time-stamp column stops following the grid's width and takes that of its widest
// text, the title's included.
void FitFirstColumn(TDBGrid& AGrid)
{
  if (AGrid.Columns().Count() == 0)
    return;
  TDBGridColumn& column = AGrid.Columns().Items(0);
  const QFontMetrics metrics(AGrid.font());
  int width = metrics.horizontalAdvance(column.Title().Caption());
  const TDataSet* dataSet = AGrid.DataSet();
  for (int row = 0; dataSet && row < dataSet->DisplayRowCount(); ++row)
    width = std::max(width, metrics.horizontalAdvance(column.DisplayText(row)));
  column.SetWidth(width + 3 * metrics.horizontalAdvance(QLatin1Char('X')));
}

} // namespace

bool IsSQLHistoryGUID(const QString& AGUID)
{
  static constexpr int Groups[] = {8, 4, 4, 4, 12};
  if (AGUID.size() != 38 || AGUID.front() != u'{' || AGUID.back() != u'}')
    return false;
  qsizetype at = 1;
  for (const int length : Groups)
  {
    if (at > 1 && AGUID.at(at++) != u'-')
      return false;
    if (!IsHexDigits(QStringView(AGUID).sliced(at, length)))
      return false;
    at += length;
  }
  return at == 37;
}

QString SQLHistoryTimestampText(const QDateTime& ATimestamp, const QLocale& ALocale)
{
  return TimestampText(ATimestamp, ALocale, TimestampFormats(ALocale));
}

QDateTime SQLHistoryTimestamp(const QString& AText, const QLocale& ALocale)
{
  return Timestamp(AText, ALocale, TimestampFormats(ALocale));
}

std::vector<TSQLHistoryEntry> ReadSQLHistory(const QByteArray& AData, const QLocale& ALocale)
{
  const TTimestampFormats formats = TimestampFormats(ALocale);
  const QStringList lines = ReadUTF16Lines(AData);
  std::vector<TSQLHistoryEntry> entries;
  entries.reserve(size_t(lines.size()));
  QString text;
  for (const QString& line : lines)
  {
    if (!DecodeBase64Line(line, text))
      continue;
    TSQLHistoryEntry& entry = entries.emplace_back();
    const qsizetype separator = text.indexOf(QLatin1Char(';'));
    if (separator < 0)
    {
      entry.SQL = text;
      continue;
    }
    entry.SQL = text.mid(separator + 1);
    if (separator > 0)
      entry.Timestamp = Timestamp(text.first(separator), ALocale, formats);
  }
  return entries;
}

QByteArray WriteSQLHistory(const std::vector<TSQLHistoryEntry>& AEntries, int AItemsCount, const QLocale& ALocale)
{
  const TTimestampFormats formats = TimestampFormats(ALocale);
  const size_t count = std::min(AEntries.size(), size_t(std::max(AItemsCount, 1)));
  QStringList lines;
  lines.reserve(qsizetype(count));
  for (size_t i = 0; i < count; ++i)
  {
    const TSQLHistoryEntry& entry = AEntries[i];
    lines.append(EncodeBase64Text(TimestampText(entry.Timestamp, ALocale, formats) + QLatin1Char(';') + entry.SQL));
  }
  return WriteUTF16Lines(lines, false);
}

void TSQLEditorFrame::LoadSQLHistory()
{
  if (!FConnection || !IsSQLHistoryGUID(FConnection->GUID()))
    return;
  const QString path = GetSettingsFileName(sfkHistory, FConnection->GUID());
  if (!QFileInfo::exists(path))
    return;
  std::vector<TSQLHistoryEntry> entries;
  try
  {
    entries = ReadSQLHistory(ReadLineFile(path));
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  TControlsDisabled disabled(MemTableSQLHistory);
  for (const TSQLHistoryEntry& entry : entries)
  {
    MemTableSQLHistory.Append();
    if (entry.Timestamp.isValid())
      FFieldSQLHistoryTIMESTAMP->SetAsDateTime(entry.Timestamp);
    FFieldSQLHistorySQL->SetAsString(entry.SQL);
    MemTableSQLHistory.Post();
  }
  MemTableSQLHistory.First();
}

void TSQLEditorFrame::SaveSQLHistory()
{
  if (!FConnection || !IsSQLHistoryGUID(FConnection->GUID()))
    return;
  TFilterSuspended unfiltered(MemTableSQLHistory);
  std::vector<TSQLHistoryEntry> entries;
  entries.reserve(size_t(MemTableSQLHistory.RecordCount()));
  for (int row = 0; row < MemTableSQLHistory.RecordCount(); ++row)
  {
    TSQLHistoryEntry& entry = entries.emplace_back();
    if (!MemTableSQLHistory.RecordIsNull(row, FFieldSQLHistoryTIMESTAMP->Index()))
      entry.Timestamp = MemTableSQLHistory.RecordValue(row, FFieldSQLHistoryTIMESTAMP->Index()).toDateTime();
    entry.SQL = MemTableSQLHistory.RecordValue(row, FFieldSQLHistorySQL->Index()).toString();
  }
  WriteLineFile(GetSettingsFileName(sfkHistory, FConnection->GUID()),
                WriteSQLHistory(entries, OptionsContainer()->SQLHistoryItemsCount()), true);
}

void TSQLEditorFrame::AddToSQLHistory()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  const QString sql = Trim(editor.SelectionAvailable() ? editor.SelectedText() : editor.Text());
  MemTableSQLHistory.First();
  MemTableSQLHistory.Insert();
  FFieldSQLHistoryTIMESTAMP->SetAsDateTime(QDateTime::currentDateTime());
  FFieldSQLHistorySQL->SetAsString(sql);
  MemTableSQLHistory.Post();
  FitFirstColumn(*tab->FSQLHistoryGrid);
}

void TSQLEditorFrame::InsertSQLIntoRodizizi(const QString& ASQL, bool AClearEditor)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  if (AClearEditor || QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
    tab->FEditor->Clear();
  tab->FEditor->InsertText(ASQL);
  tab->FEditor->setFocus();
}

void TSQLEditorFrame::ActionSQLHistoryExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  TMyDBGrid& grid = *tab->FSQLHistoryGrid;
  const bool show = !grid.isVisibleTo(tab);
  if (show)
  {
    const int total = tab->FSQLHistoryGridSplitter->height();
    const int height = SQLHistoryGridHeight(FSQLHistoryHeight, tab->FPanelEditor->height());
    grid.show();
    tab->FSQLHistoryGridSplitter->setSizes({height, std::max(0, total - height - tab->FSQLHistoryGridSplitter->handleWidth())});
    FitFirstColumn(grid);
    grid.View().setFocus();
  }
  else
  {
    grid.hide();
    tab->FEditor->update();
    tab->FEditor->setFocus();
  }
  SetViewButtonSkin(show, tab->FSpeedButtonSQLHistory);
}

void TSQLEditorFrame::DBGridSQLHistoryDblClick()
{
  if (MemTableSQLHistory.RecordCount() > 0)
    InsertSQLIntoRodizizi(FFieldSQLHistorySQL->AsString(), false);
}

void TSQLEditorFrame::ActionSQLHistoryAddToSQLEditorExecute(bool AClear)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  // Enter adds the entry only where the grid has the focus; the cleared form asks not.
  if (!tab || (!AClear && !tab->FSQLHistoryGrid->View().hasFocus()) || MemTableSQLHistory.RecordCount() == 0)
    return;
  InsertSQLIntoRodizizi(FFieldSQLHistorySQL->AsString(), AClear);
}

void TSQLEditorFrame::ActionSQLHistoryClearSQLHistoryExecute()
{
  if (AskYesOrNo(QStringLiteral("Clear SQL history?")))
    MemTableSQLHistory.EmptyTable();
}
