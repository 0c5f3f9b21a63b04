// The SQL history: its file, recording, and the history grid's commands.
#include "app/sqleditor/Reredure.Frame.SQLEditor.History.h"

#include "app/core/Reredure.Connections.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.LineFile.h"
#include "common/Reredure.Options.Container.h"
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
#include <QStringEncoder>
#include <QTableView>
#include <QTimeZone>

#include <algorithm>
#include <cctype>

namespace {

// A date or time format of numbers, month names, AM/PM and literal characters, compiled
// once: it reads and writes a time stamp in one pass, where QLocale builds its parser for
// every call. Formats with day names or time zones are not compiled; QLocale handles those.
class TStampFormat
{
public:
  // Month names and AM/PM texts are taken from the locale here, so AppendTo and Parse need no
  // locale and work from the token list that Compile builds.
  TStampFormat(const QString& AFormat, const QLocale& ALocale)
    : FAm(ALocale.amText())
    , FPm(ALocale.pmText())
  {
    for (int month = 1; month <= 12; ++month)
    {
      FMonthNames[0][month - 1] = ALocale.monthName(month, QLocale::ShortFormat);
      FMonthNames[1][month - 1] = ALocale.monthName(month, QLocale::LongFormat);
    }
    // Number writes and Parse reads only the digits 0 to 9, so a locale with another zero digit is
    // left to QLocale.
    FCompiled = ALocale.zeroDigit() == QLatin1String("0") && Compile(AFormat);
  }

  // Ask this before AppendTo or Parse: when Compile gives up halfway, the tokens it had already
  // added stay in FTokens.
  bool Compiled() const noexcept { return FCompiled; }

  // Needs a valid date, since the month number indexes the name table; AppendTimestampText returns
  // early for an invalid one.
  void AppendTo(QString& AText, const QDateTime& AValue) const
  {
    const QDate date = AValue.date();
    const QTime time = AValue.time();
    for (const TToken& token : FTokens)
      switch (token.Kind)
      {
        case tkLiteral: AText += token.Literal; break;
        case tkDay: Number(AText, date.day(), token.Width); break;
        case tkMonth: Number(AText, date.month(), token.Width); break;
        // Three letters pick the short names in row 0, four the long names in row 1.
        case tkMonthName: AText += FMonthNames[token.Width == 4][date.month() - 1]; break;
        case tkYear: Number(AText, date.year(), 4); break;
        case tkHour24: Number(AText, time.hour(), token.Width); break;
        // On the 12-hour clock hours 0 and 12 are both written as 12, and 13 as 1.
        case tkHour12: Number(AText, time.hour() % 12 == 0 ? 12 : time.hour() % 12, token.Width); break;
        case tkMinute: Number(AText, time.minute(), token.Width); break;
        case tkSecond: Number(AText, time.second(), token.Width); break;
        case tkAmPm: AText += Cased(time.hour() < 12 ? FAm : FPm, token.Upper); break;
      }
  }

  // Invalid for a text not of the format's form. The local time is built in AZone, the
  // system's time zone read once: as a plain local time every value would make the C
  // library look up the time-zone file again.
  QDateTime Parse(QStringView AText, const QTimeZone& AZone) const
  {
    // Fields the format lacks keep these values, so a date-only format gives midnight. Year 0 is
    // not valid for QDate, so a format without a year gives no time stamp.
    int day = 1, month = 1, year = 0, hour = 0, minute = 0, second = 0;
    int pm = -1;
    bool hour12 = false;
    qsizetype at = 0;
    for (const TToken& token : FTokens)
    {
      int* target = nullptr;
      switch (token.Kind)
      {
        case tkLiteral:
          if (at >= AText.size() || AText[at] != token.Literal)
            return QDateTime();
          ++at;
          continue;
        case tkMonthName:
          // The slice is made before the call, which then moves the position past the matched name
          // through its last argument.
          month = MatchMonthName(AText.sliced(at), token.Width == 4, at);
          if (month == 0)
            return QDateTime();
          continue;
        case tkAmPm:
          // Every text starts with an empty string, so a locale without an AM or PM text must not
          // match here.
          if (AText.sliced(at).startsWith(FAm, Qt::CaseInsensitive) && !FAm.isEmpty())
            pm = 0, at += FAm.size();
          else if (AText.sliced(at).startsWith(FPm, Qt::CaseInsensitive) && !FPm.isEmpty())
            pm = 1, at += FPm.size();
          else
            return QDateTime();
          continue;
        case tkDay: target = &day; break;
        case tkMonth: target = &month; break;
        case tkYear: target = &year; break;
        case tkHour24: target = &hour; break;
        case tkHour12: target = &hour; hour12 = true; break;
        case tkMinute: target = &minute; break;
        case tkSecond: target = &second; break;
      }
      // Width 1 takes one or two digits; the others exactly their width.
      const qsizetype most = token.Width == 1 ? 2 : token.Width;
      int value = 0;
      qsizetype digits = 0;
      while (digits < most && at < AText.size() && AText[at] >= u'0' && AText[at] <= u'9')
        value = value * 10 + (AText[at++].unicode() - u'0'), ++digits;
      // A width of 2 refuses "7" and accepts "07"; a width of 1 accepts both. Four digits at most
      // are read, so the value cannot overflow.
      if (digits == 0 || (token.Width > 1 && digits != token.Width))
        return QDateTime();
      *target = value;
    }
    // The whole text must be used up. That is why a text with date and time is not taken for a
    // bare date when Timestamp tries the date format.
    if (at != AText.size())
      return QDateTime();
    if (hour12)
    {
      if (hour < 1 || hour > 12)
        return QDateTime();
      // 12 AM becomes 12 % 12 + 0 = 0, 12 PM becomes 0 + 12 = 12 and 1 PM becomes 13. Compile
      // keeps tkHour12 only in formats with an AM/PM token, so the marker has been read by now.
      hour = hour % 12 + (pm == 1 ? 12 : 0);
    }
    // The digits were checked for form only; QDate and QTime refuse values such as 31 February or
    // hour 24.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
      return QDateTime();
    return AZone.isValid() ? QDateTime(date, time, AZone) : QDateTime(date, time);
  }

private:
  enum TTokenKind { tkLiteral, tkDay, tkMonth, tkMonthName, tkYear, tkHour24, tkHour12, tkMinute, tkSecond, tkAmPm };
  // One step of the format. Width is the number of pattern letters, Literal counts only for
  // tkLiteral and Upper only for tkAmPm.
  struct TToken
  {
    TTokenKind Kind;
    int Width = 1;
    QChar Literal;
    bool Upper = true;
  };

  // Appends a number that is not negative, with zeros in front up to the width; a longer number is
  // not cut. The digits come out lowest first, so they are collected and then added in reverse: 7
  // with width 2 gives "07". The loop runs at least once, so 0 gives "0".
  static void Number(QString& AText, int AValue, int AWidth)
  {
    char digits[12];
    int count = 0;
    do
      digits[count++] = char('0' + AValue % 10);
    while ((AValue /= 10) > 0);
    for (int i = count; i < AWidth; ++i)
      AText += QLatin1Char('0');
    while (count > 0)
      AText += QLatin1Char(digits[--count]);
  }

  // The month (1 to 12) whose name the text starts with, the longest name winning; 0 for none.
  int MatchMonthName(QStringView AText, bool ALong, qsizetype& AAt) const
  {
    int month = 0;
    qsizetype length = 0;
    for (int i = 0; i < 12; ++i)
    {
      const QString& name = FMonthNames[ALong][i];
      // Asking for a longer name than the best so far lets a name win over another that is its
      // beginning, and keeps an empty name from ever matching.
      if (name.size() > length && AText.startsWith(name, Qt::CaseInsensitive))
        month = i + 1, length = name.size();
    }
    AAt += length;
    return month;
  }
  static QString Cased(const QString& AText, bool AUpper) { return AUpper ? AText.toUpper() : AText.toLower(); }

  // Splits the format into tokens by runs of the same letter and returns false for anything it
  // cannot handle exactly. For example, "d/M/yyyy h:mm AP" gives day, "/", month, "/", a year of
  // width 4, a blank, a 12-hour hour, ":", minutes of width 2, a blank and the AM/PM token.
  bool Compile(const QString& AFormat)
  {
    bool hasAmPm = false;
    for (qsizetype i = 0; i < AFormat.size();)
    {
      const QChar c = AFormat.at(i);
      qsizetype run = 1;
      while (i + run < AFormat.size() && AFormat.at(i + run) == c)
        ++run;
      if (c == u'\'')
      {
        const qsizetype end = AFormat.indexOf(u'\'', i + 1);
        // An open quote, or two quotes in a row, which stand for a quote character, leave the
        // format to QLocale.
        if (end < 0 || end == i + 1)
          return false;
        // One token for each character, because Parse compares a literal token with a single
        // character.
        for (qsizetype j = i + 1; j < end; ++j)
          FTokens.push_back({tkLiteral, 1, AFormat.at(j)});
        i = end + 1;
        continue;
      }
      if (c == u'A' || c == u'a')
      {
        // "A" or "AP" (and lower case): AM/PM text.
        const bool withP = i + 1 < AFormat.size() && AFormat.at(i + 1) == (c == u'A' ? u'P' : u'p');
        FTokens.push_back({tkAmPm, 1, QChar(), c == u'A'});
        hasAmPm = true;
        i += withP ? 2 : 1;
        continue;
      }
      TTokenKind kind = tkLiteral;
      switch (c.unicode())
      {
        case u'd': kind = tkDay; break;
        case u'M': kind = tkMonth; break;
        case u'y': kind = tkYear; break;
        case u'H': kind = tkHour24; break;
        case u'h': kind = tkHour12; break;
        case u'm': kind = tkMinute; break;
        case u's': kind = tkSecond; break;
        default:
          if (c.isLetter())
            return false;
      }
      if (kind == tkLiteral)
      {
        // Other characters are taken one at a time, so a repeated one gives several tokens.
        FTokens.push_back({tkLiteral, 1, c});
        ++i;
        continue;
      }
      // MMM and MMMM are names. Day names (ddd, dddd), years not of four letters and longer runs
      // of other fields make the format uncompiled.
      if (kind == tkMonth && (run == 3 || run == 4))
        kind = tkMonthName;
      else if (kind == tkYear ? run != 4 : run > 2)
        return false;
      FTokens.push_back({kind, int(run), QChar()});
      i += run;
    }
    // Without AM/PM "h" is the hour of the day, as QLocale reads it.
    if (!hasAmPm)
      for (TToken& token : FTokens)
        if (token.Kind == tkHour12)
          token.Kind = tkHour24;
    return true;
  }

  QString FAm;
  QString FPm;
  // Row 0 has the short names, row 1 the long ones, with January at index 0.
  QString FMonthNames[2][12];
  std::vector<TToken> FTokens;
  bool FCompiled = false;
};

// The two formats, each as QLocale's pattern and compiled; the pattern is used where the compiled
// form is not available or does not match. Building this costs month names, two compilations and a
// time-zone lookup, so reading or writing a history does it once for all its lines.
struct TTimestampFormats
{
  QString Date;
  QString DateTime;
  TStampFormat CompiledDate;
  TStampFormat CompiledDateTime;
  QTimeZone Zone = QTimeZone::systemTimeZone();
};

// The short date with a four-digit year: a two-digit one would come back a century
// off. The long time without its time zone, which does not read back.
TTimestampFormats TimestampFormats(const QLocale& ALocale)
{
  // The look-arounds keep "yyyy" as it is: "dd.MM.yy" becomes "dd.MM.yyyy", and "dd.MM.yyyy" does
  // not change.
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  // Takes a zone field with the blanks around it, so "HH:mm:ss t" ends as "HH:mm:ss". The single
  // blank put in its place keeps neighbouring parts apart and is trimmed at the ends.
  static const QRegularExpression timeZone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])\\s*"));
  const QString date = ALocale.dateFormat(QLocale::ShortFormat).replace(twoDigitYear, QStringLiteral("yyyy"));
  const QString time = ALocale.timeFormat(QLocale::LongFormat).replace(timeZone, QStringLiteral(" ")).trimmed();
  const QString dateTime = date + QLatin1Char(' ') + time;
  return {date, dateTime, TStampFormat(date, ALocale), TStampFormat(dateTime, ALocale)};
}

// Appends nothing for an invalid time stamp. Midnight is written as the date alone, which
// Timestamp reads back as midnight; any other time is written with date and time.
void AppendTimestampText(QString& AText, const QDateTime& ATimestamp, const QLocale& ALocale,
                         const TTimestampFormats& AFormats)
{
  if (!ATimestamp.isValid())
    return;
  const bool midnight = ATimestamp.time() == QTime(0, 0);
  const TStampFormat& compiled = midnight ? AFormats.CompiledDate : AFormats.CompiledDateTime;
  if (compiled.Compiled())
    compiled.AppendTo(AText, ATimestamp);
  else
    AText += midnight ? ALocale.toString(ATimestamp.date(), AFormats.Date) : ALocale.toString(ATimestamp, AFormats.DateTime);
}

// Tries date with time before the date alone, first compiled and then through QLocale, which also
// gets the texts the compiled formats refused. The result is invalid when none fits.
QDateTime Timestamp(const QString& AText, const QLocale& ALocale, const TTimestampFormats& AFormats)
{
  for (const TStampFormat* compiled : {&AFormats.CompiledDateTime, &AFormats.CompiledDate})
    if (compiled->Compiled())
      if (const QDateTime timestamp = compiled->Parse(AText, AFormats.Zone); timestamp.isValid())
        return timestamp;
  QDateTime timestamp = ALocale.toDateTime(AText, AFormats.DateTime);
  if (timestamp.isValid())
    return timestamp;
  const QDate date = ALocale.toDate(AText, AFormats.Date);
  return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

bool IsHexDigits(QStringView AText)
{
  // std::isxdigit is defined only for values of an unsigned char, so characters beyond ASCII are
  // passed as 0, which is no hex digit. An empty text passes.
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
  // Three times the width of an "X" is left over as a margin.
  column.SetWidth(width + 3 * metrics.horizontalAdvance(QLatin1Char('X')));
}

// A click on a grid's title sorts the table by that column; the file keeps the newest
// entries first whatever the grid shows, as the count limit drops the oldest.
class TNewestFirst
{
public:
  // Remembers the present order before setting its own; the destructor puts it back, also when an
  // exception leaves the scope. The data set must outlive this object.
  explicit TNewestFirst(TDataSet& ADataSet) : FDataSet(ADataSet), FOrder(ADataSet.IndexFieldNames())
  {
    FDataSet.SetIndexFieldNames(QStringLiteral("TIMESTAMP DESC"));
  }
  ~TNewestFirst() { FDataSet.SetIndexFieldNames(FOrder); }
  TNewestFirst(const TNewestFirst&) = delete;
  TNewestFirst& operator=(const TNewestFirst&) = delete;

private:
  TDataSet& FDataSet;
  QString FOrder;
};

} // namespace

// Accepts only the form with braces: 2 braces, 32 hex digits and 4 hyphens make 38 characters.
// Loading and saving do nothing for a connection whose GUID fails here.
bool IsSQLHistoryGUID(const QString& AGUID)
{
  static constexpr int Groups[] = {8, 4, 4, 4, 12};
  if (AGUID.size() != 38 || AGUID.front() != u'{' || AGUID.back() != u'}')
    return false;
  qsizetype at = 1;
  for (const int length : Groups)
  {
    // Each group but the first has a hyphen before it. The groups start at 1, 10, 15, 20 and 25,
    // and the last ends at 37, the closing brace.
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
  QString text;
  AppendTimestampText(text, ATimestamp, ALocale, TimestampFormats(ALocale));
  return text;
}

QDateTime SQLHistoryTimestamp(const QString& AText, const QLocale& ALocale)
{
  return Timestamp(AText, ALocale, TimestampFormats(ALocale));
}

std::vector<TSQLHistoryEntry> ReadSQLHistory(const QByteArray& AData, const QLocale& ALocale)
{
  const TTimestampFormats formats = TimestampFormats(ALocale);
  std::vector<TSQLHistoryEntry> entries;
  QString stamp;
  QString sql;
  ForEachBase64Line(AData, [&](QByteArrayView ABytes) {
    // ";" is one byte of UTF-8 and part of no other character: the bytes on either side
    // of it are UTF-8 exactly when all of them are.
    const qsizetype separator = ABytes.indexOf(';');
    // Only the first ";" separates, so the SQL may have its own. Without one the index is -1 and
    // the whole line is SQL. A line with bytes that are not UTF-8 is skipped, and the others are
    // still read.
    if (!DecodeUTF8(ABytes.sliced(separator + 1), sql) || (separator > 0 && !DecodeUTF8(ABytes.first(separator), stamp)))
      return;
    TSQLHistoryEntry& entry = entries.emplace_back();
    entry.SQL = std::move(sql);
    // stamp may still have the text of an earlier line, so it is used only where this line has
    // one. A time stamp that cannot be read leaves the entry in place with an invalid one.
    if (separator > 0)
      entry.Timestamp = Timestamp(stamp, ALocale, formats);
  });
  return entries;
}

QByteArray WriteSQLHistory(const std::vector<TSQLHistoryEntry>& AEntries, int AItemsCount, const QLocale& ALocale)
{
  const TTimestampFormats formats = TimestampFormats(ALocale);
  // The entries must come newest first, as those past the limit are dropped. The limit is raised
  // to 1 before the cast, where a negative number would turn into a huge one.
  const size_t count = std::min(AEntries.size(), size_t(std::max(AItemsCount, 1)));
  // Each line is made in the file's bytes at once: its UTF-8 in one buffer used again
  // and again, then its Base64 digits as UTF-16. The file's size is that of ASCII lines
  // with time stamps of some 30 characters; other lines make it grow.
  qsizetype estimate = 2;
  // Three bytes make four Base64 digits of two bytes each, plus 4 for the line break. An SQL of 20
  // characters counts as (32 + 20 + 2) / 3 * 8 + 4 = 148 bytes.
  for (size_t i = 0; i < count; ++i)
    estimate += (32 + AEntries[i].SQL.size() + 2) / 3 * 8 + 4;
  QByteArray file = UTF16FileStart();
  file.reserve(estimate);
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString stamp;
  QByteArray text;
  for (size_t i = 0; i < count; ++i)
  {
    const TSQLHistoryEntry& entry = AEntries[i];
    stamp.resize(0);
    AppendTimestampText(stamp, entry.Timestamp, ALocale, formats);
    // Written even after an empty time stamp: without it, the first ";" inside the SQL would be
    // taken for the separator.
    stamp += QLatin1Char(';');
    // requiredSpace is an upper bound; the buffer is cut back to the bytes really written.
    text.resize(encoder.requiredSpace(stamp.size()));
    text.truncate(encoder.appendToBuffer(text.data(), stamp) - text.constData());
    // The SQL as toUtf8 has it, which writes a lone surrogate as "?" where the encoder
    // would write U+FFFD.
    text += entry.SQL.toUtf8();
    if (i > 0)
      AppendUTF16LineBreak(file);
    AppendBase64UTF16(file, text);
  }
  return file;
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
    // If reading throws, entries stays empty and the table is left as it was after the message.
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
    // An entry without a valid time stamp keeps the field null, which SaveSQLHistory turns back
    // into an invalid one.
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
  // Entries hidden by a filter must reach the file too. Both guards stay in force until the
  // function ends, and the order is restored before the filter.
  TFilterSuspended unfiltered(MemTableSQLHistory);
  const TNewestFirst newestFirst(MemTableSQLHistory);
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
  // Insert puts the record before the current one, so moving to the first record makes the new
  // entry the top one.
  MemTableSQLHistory.First();
  MemTableSQLHistory.Insert();
  FFieldSQLHistoryTIMESTAMP->SetAsDateTime(QDateTime::currentDateTime());
  FFieldSQLHistorySQL->SetAsString(sql);
  MemTableSQLHistory.Post();
  FitFirstColumn(*tab->FSQLHistoryGrid);
}

void TSQLEditorFrame::InsertSQLIntoRodizizi(const QString& ASQL, bool AClearEditor)
{
  SQLEditor::TsTabSheet* tab = GetEditingTab();
  if (!tab)
    return;
  // Holding Ctrl counts as AClearEditor, so a double click in the grid with Ctrl held asks for
  // clearing as well.
  InsertAsOneStep(*tab->FEditor, ASQL,
                  AClearEditor || QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
  tab->FEditor->setFocus();
}

void TSQLEditorFrame::ActionSQLHistoryExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  TMyDBGrid& grid = *tab->FSQLHistoryGrid;
  // Asks about the grid relative to its tab, so the answer does not depend on whether the tab
  // itself is on screen.
  const bool show = !grid.isVisibleTo(tab);
  if (show)
  {
    const int total = tab->FSQLHistoryGridSplitter->height();
    const int height = SQLHistoryGridHeight(FSQLHistoryHeight, tab->FPanelEditor->height());
    grid.show();
    // With a total of 600, a grid height of 150 and a handle of 5, the second pane gets 445; it
    // never goes below 0.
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
  ApplyEditorTopMargin(*tab);
  SetViewButtonSkin(show, tab->FSpeedButtonSQLHistory);
}

void TSQLEditorFrame::DBGridSQLHistoryDblClick()
{
  // An empty table has no current record to take the SQL from.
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
  // Empties the table; the file is written by SaveSQLHistory.
  if (AskYesOrNo(QStringLiteral("Clear SQL history?")))
    MemTableSQLHistory.EmptyTable();
}
