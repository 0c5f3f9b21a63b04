/*
 * Classifies the text of an SQL statement, lists its parameters, places server errors in it and
 * words its log lines. The classifying functions tokenize an upper-cased copy and step from word
 * token to word token, while ScriptLogLine cuts leading comments and searches the plain string
 * with FindWord. Parameter names come from ParseSQLParameters, which a script calls once for each
 * of its SQL statements. Nothing is kept between calls, so the functions need no order; apart from
 * their arguments they depend on the default locale and, for the log prefix, on the clock.
 */
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"

#include "platform/DateTimeFormat.h"
#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.ScriptSplitter.h"
#include "rodizizi/model/Rodizizi.Utils.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QDateTime>
#include <QLocale>

#include <limits>

namespace SQLEditor {

namespace {

// Upper-cased as the user's locale does it, the letters a Turkish locale makes of
// i, s and c folded back, so that keywords compare as ASCII.
QString DetectionCopy(const QString& AText)
{
  // Upper-casing can change the length (ß becomes SS), so a position in this copy need not fit the
  // caller's text. The callers take words from it, not positions.
  QString result = QLocale().toUpper(AText);
  result.replace(QChar(0x015E), QLatin1Char('S'));
  result.replace(QChar(0x00C7), QLatin1Char('C'));
  result.replace(QChar(0x0130), QLatin1Char('I'));
  return result;
}

// Moves the tokenizer to the next word token from where it stands; false at the end.
bool SeekWord(TSQLTokenizer& ATokenizer)
{
  // Stays where it is when already on a word. A caller that wants the following word has to call
  // Next first, or it gets the same word again.
  while (!ATokenizer.Eof() && ATokenizer.TokenType() != ttOtherNode)
    ATokenizer.Next();
  return !ATokenizer.Eof();
}

bool IsScanBoundary(QChar AChar)
{
  const char16_t c = AChar.unicode();
  // Brackets, commas and operators are no bounds: FindWord does not take the GRANT of "GRANT(" for
  // a word.
  return c == 0 || c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u';';
}

bool IsLetterAt(const QString& AText, qsizetype APos)
{
  return APos < AText.size() && AText[APos].isLetter();
}

// The run of letters at APos after blanks and line breaks; APos moves past it.
QString NextLetters(const QString& AText, qsizetype& APos)
{
  while (APos < AText.size() && AText[APos].isSpace())
    ++APos;
  const qsizetype start = APos;
  // Digits, underscores and punctuation end the run. When the first character after the blanks is
  // no letter, the word is empty.
  while (IsLetterAt(AText, APos))
    ++APos;
  return AText.mid(start, APos - start);
}

// The object type word after the first word of a CREATE, DROP or ALTER.
QString ObjectTypeWord(const QString& AText, qsizetype AFrom, bool ACreate)
{
  // AText has to be upper-cased already, as the words are compared exactly. AFrom is the index
  // just after the first word.
  qsizetype pos = AFrom;
  QString word = NextLetters(AText, pos);
  // Only CREATE may have words before the type. "CREATE OR ALTER VIEW" is read as OR, ALTER, VIEW
  // and "CREATE UNIQUE DESCENDING INDEX" as UNIQUE, DESCENDING, INDEX; both stop at the last word.
  if (ACreate)
  {
    if (word == QLatin1String("UNIQUE"))
      word = NextLetters(AText, pos);
    static const QStringList skipped = {QStringLiteral("OR"), QStringLiteral("DESC"), QStringLiteral("DESCENDING"),
                                        QStringLiteral("ASC"), QStringLiteral("ASCENDING")};
    if (skipped.contains(word))
    {
      word = NextLetters(AText, pos);
      if (word == QLatin1String("ALTER"))
        word = NextLetters(AText, pos);
    }
  }
  return TitleCase(word);
}

// Leading "--" and "/*" comments removed, blanks trimmed.
QString WithoutLeadingComments(QString AText)
{
  // Several comments may follow each other, so this goes on until the text begins with something
  // else. The marks are looked for at index 0 only, which is why the callers trim first and each
  // cut trims again. A comment without an end leaves an empty text.
  for (;;)
  {
    if (AText.startsWith(QLatin1String("--")))
    {
      // The later of the two breaks takes a CR LF pair whole: in "--a\r\nDROP" the line feed at 4
      // wins over the carriage return at 3. With one kind of break in the text, the other search
      // gives -1 and loses.
      const qsizetype end = std::max(AText.indexOf(QLatin1Char('\n')), AText.indexOf(QLatin1Char('\r')));
      AText = end < 0 ? QString() : AText.mid(end + 1).trimmed();
    }
    else if (AText.startsWith(QLatin1String("/*")))
    {
      const qsizetype end = AText.indexOf(QLatin1String("*/"), 1);
      AText = end < 0 ? QString() : AText.mid(end + 2).trimmed();
    }
    else
      return AText;
  }
}

} // namespace

TRunKind RunKind(const QString& AText)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(DetectionCopy(AText));
  if (!SeekWord(tokenizer))
    return rkNothing;
  if (tokenizer.TokenIs(QStringLiteral("SELECT"), false) || tokenizer.TokenIs(QStringLiteral("WITH"), false))
    return rkQuery;
  if (!tokenizer.TokenIs(QStringLiteral("EXECUTE"), false))
    return rkScript;
  // Without this step SeekWord would stop on EXECUTE again.
  tokenizer.Next();
  if (!SeekWord(tokenizer) || !tokenizer.TokenIs(QStringLiteral("BLOCK"), false))
    return rkScript;
  // The search ends at the first AS because the block's body follows it, where a RETURNS says
  // nothing about the block's own result.
  for (tokenizer.Next(); SeekWord(tokenizer); tokenizer.Next())
  {
    if (tokenizer.TokenIs(QStringLiteral("RETURNS"), false))
      return rkExecuteBlockQuery;
    if (tokenizer.TokenIs(QStringLiteral("AS"), false))
      return rkScript;
  }
  return rkScript;
}

TPlanKind PlanKind(const QString& AText)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(DetectionCopy(AText));
  // Has to come before SeekWord, which also ends at Eof: afterwards an empty text and one of
  // comments alone could not be told apart.
  if (tokenizer.Eof())
    return pkNoQuery;
  if (!SeekWord(tokenizer))
    return pkNothing;
  for (const char* word : {"SELECT", "DELETE", "WITH"})
    if (tokenizer.TokenIs(QLatin1String(word), false))
      return pkPlan;
  return pkNoPlan;
}

QStringList ScanParameterNames(const QString& ASQL)
{
  return ParseSQLParameters(ASQL).Names;
}

void ScanParameters(TIBCParams& AParams, const QString& ASQL)
{
  AParams.Clear();
  for (const QString& name : ParseSQLParameters(ASQL).Names)
    AParams.Add(name);
}

void ScanScriptParameters(TIBCParams& AParams, const QString& AScript)
{
  AParams.Clear();
  // Statements of the other kinds are skipped, so a colon in a SET command asks the user for no
  // value.
  for (const TIBCScriptStatement& statement : TIBCScriptSplitter::Split(AScript))
    if (statement.Kind == TIBCScriptStatementKind::SQL)
      for (const QString& name : ParseSQLParameters(statement.SQL).Names)
        AParams.Add(name);
}

QString ElapsedTimeText(qint64 AMilliseconds)
{
  // A negative difference reads "0.000 s".
  const qint64 milliseconds = std::max<qint64>(0, AMilliseconds);
  // Whole hours stay in the minutes: 61 minutes read "61 min".
  const qint64 minutes = milliseconds / 60000;
  // 125004 ms gives 2 minutes, 125 % 60 = 5 seconds and a rest of 4, padded to three digits: "2
  // min 5.004 s".
  const QString seconds = QStringLiteral("%1.%2 s")
                            .arg(milliseconds / 1000 % 60)
                            .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
  return minutes > 0 ? QStringLiteral("%1 min %2").arg(minutes).arg(seconds) : seconds;
}

std::optional<TRodiziziTextPosition> StatementErrorPosition(const QString& AMessage, int ALineOffset)
{
  const QLatin1String lineMark(" line ");
  const qsizetype lineAt = AMessage.indexOf(lineMark);
  if (lineAt < 0)
    return TRodiziziTextPosition{1, ALineOffset};
  const QString rest = AMessage.mid(lineAt + lineMark.size());
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  bool ok = false;
  // Read as 64 bits, so that a number too large for an int still parses and reaches the range
  // check below. Without a comma, left() takes the whole rest, and the check on comma refuses it.
  const qint64 line = rest.left(comma).trimmed().toLongLong(&ok);
  const QLatin1String columnMark(", column ");
  const qsizetype columnAt = rest.indexOf(columnMark);
  if (!ok || comma < 0 || columnAt < 0)
    return std::nullopt;
  // After an unterminated string the server names a line of its own making.
  if (line < 1 || line - 1 > std::numeric_limits<int>::max() - qint64(ALineOffset))
    return TRodiziziTextPosition{1, ALineOffset};
  // The data layer joins the lines of a status with line feeds, the server's own
  // texts may use carriage returns.
  QString column = rest.mid(columnAt + columnMark.size());
  // Text on the lines after the column would make toInt fail. Cut at whichever break comes first,
  // only the number's own line is left.
  for (const QChar lineBreak : {QLatin1Char('\r'), QLatin1Char('\n')})
    if (const qsizetype end = column.indexOf(lineBreak); end >= 0)
      column.truncate(end);
  const int character = column.trimmed().toInt(&ok);
  if (!ok)
    return std::nullopt;
  return TRodiziziTextPosition{character, ALineOffset + int(line) - 1};
}

int ServerColumnCharacter(const QString& ALine, int AColumn, const TFirebirdTextCodec& ACodec)
{
  int column = 1;
  qsizetype at = 0;
  // Walks the line character by character, adding up encoded bytes, until the server's column is
  // reached or the line ends.
  while (at < ALine.size() && column < AColumn)
  {
    // A surrogate pair is encoded in one piece, as half of it is no character and has no byte
    // count of its own.
    const qsizetype units = ALine[at].isHighSurrogate() && at + 1 < ALine.size() && ALine[at + 1].isLowSurrogate() ? 2 : 1;
    column += int(ACodec.Encode(ALine.mid(at, units)).size());
    at += units;
  }
  // In UTF8, column 3 of "дx" gives character 2: д takes columns 1 and 2, and the loop stops at
  // index 1. Columns beyond the line's end count one character each, so column 5 of "ab" gives 5.
  return int(at) + 1 + std::max(0, AColumn - column);
}

int FindWord(const QString& AWord, const QString& AText, int AStart)
{
  // An empty word would match at every place without moving the search on, and the loop might not
  // end.
  if (AWord.isEmpty())
    return -1;
  // AStart counts from 1 and the string from 0; a start of 0 or less means the beginning.
  qsizetype from = std::max(0, AStart - 1);
  for (;;)
  {
    const qsizetype at = AText.indexOf(AWord, from);
    if (at < 0)
      return -1;
    const qsizetype after = at + AWord.size();
    if ((at == 0 || IsScanBoundary(AText[at - 1])) && (after == AText.size() || IsScanBoundary(AText[after])))
      return int(at + 1);
    // A hit inside a longer word is passed over whole. In "RECREATE CREATE" the hit at index 2
    // fails, the search goes on at 8 and the answer is position 10.
    from = after;
  }
}

QString ScriptLogLine(const QString& ASQL, const QString& AElapsedText, qint64 ARowsAffected)
{
  // Every type word is folded, not only CREATE's: a Turkish locale makes TRİGGER of
  // a DROP as much as of a CREATE.
  const QString text = WithoutLeadingComments(QLocale().toUpper(ASQL).replace(QChar(0x0130), QLatin1Char('I')).trimmed());
  // Position 1 means that the statement begins with the word, since comments and blanks before it
  // are already cut off.
  const auto at = [&text](const char* AWord) { return FindWord(QLatin1String(AWord), text, 1); };
  if (at("CREATE") == 1)
    return ObjectTypeWord(text, 6, true) + QStringLiteral(" created") + AElapsedText;
  if (at("DROP") == 1)
    return ObjectTypeWord(text, 4, false) + QStringLiteral(" dropped") + AElapsedText;
  if (at("COMMENT ON") > 0)
    return QStringLiteral("Comment added") + AElapsedText;
  if (at("SET STATISTICS") > 0)
    return QStringLiteral("Statistics set") + AElapsedText;
  if (at("GRANT") > 0)
    return QStringLiteral("Grant executed") + AElapsedText;
  if (at("ALTER") == 1)
    return ObjectTypeWord(text, 5, false) + QStringLiteral(" altered") + AElapsedText;
  if (at("EXECUTE") == 1)
    return QStringLiteral("Block executed") + AElapsedText;
  QString line;
  qint64 rows = ARowsAffected;
  if (at("INSERT") == 1)
  {
    line = QStringLiteral("Insert executed") + AElapsedText;
    // An insert's line goes without a count; -1 is the mark for none.
    rows = -1;
  }
  else if (at("UPDATE") == 1)
    line = QStringLiteral("Update executed") + AElapsedText;
  else if (at("DELETE") == 1)
    line = QStringLiteral("Delete executed") + AElapsedText;
  else if (at("MERGE") == 1)
    line = QStringLiteral("Merge executed") + AElapsedText;
  // 1 reads "1 row affected", 0 and 3 read "rows affected", and -1 adds nothing.
  if (rows != -1)
    line += QStringLiteral(" - %1 %2").arg(rows).arg(rows == 1 ? QStringLiteral("row affected")
                                                                : QStringLiteral("rows affected"));
  return line;
}

QString ScriptCommandLogLine(const TIBCScriptStatement& AStatement)
{
  // simplified() turns line breaks into single blanks, so a command written over several lines
  // still makes one log line.
  const QString command = WithoutLeadingComments(AStatement.SQL.trimmed()).simplified();
  switch (AStatement.Kind)
  {
  case TIBCScriptStatementKind::SetTerm:
    return QStringLiteral("Terminator set to ") + AStatement.Argument;
  case TIBCScriptStatementKind::SetAutoDDL:
    return QStringLiteral("Autoddl set to ") + AStatement.Argument;
  case TIBCScriptStatementKind::SetSQLDialect:
    return QStringLiteral("SQL dialect ") + AStatement.Argument + QStringLiteral(" kept");
  case TIBCScriptStatementKind::SetNames:
    return command + QStringLiteral(" passed over: the open connection keeps its character set");
  case TIBCScriptStatementKind::SetDisplay:
    return command + QStringLiteral(" passed over: it only changes what isql shows");
  case TIBCScriptStatementKind::End:
    return QStringLiteral("Script ended by %1; the transaction is neither committed nor rolled back")
      .arg(AStatement.Argument);
  default:
    // The others are refused before they run.
    return command;
  }
}

bool LocksRows(const QString& ASQL)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(DetectionCopy(ASQL));
  bool afterWith = false;
  for (; SeekWord(tokenizer); tokenizer.Next())
  {
    // The flag speaks of the word before this one, so it is tested before it is set anew. In "WITH
    // A AS" it falls again at A.
    if (afterWith && tokenizer.TokenIs(QStringLiteral("LOCK"), false))
      return true;
    afterWith = tokenizer.TokenIs(QStringLiteral("WITH"), false);
  }
  return false;
}

QString TransactionWord(const QString& ASQL)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(DetectionCopy(ASQL).trimmed());
  // Only the first word is read, so COMMIT WORK and COMMIT RETAIN answer "Commit" as well.
  if (!SeekWord(tokenizer))
    return QString();
  if (tokenizer.TokenIs(QStringLiteral("COMMIT"), false))
    return QStringLiteral("Commit");
  if (tokenizer.TokenIs(QStringLiteral("ROLLBACK"), false))
    return QStringLiteral("Rollback");
  return QString();
}

QString LogLinePrefix(bool ADate, bool ATime)
{
  if (!ADate && !ATime)
    return QString();
  const TFormatSettings settings = TFormatSettings::FromLocale(QLocale());
  // One reading of the clock serves both parts; two readings could fall on either side of
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  QString prefix;
  if (ADate)
    prefix = FormatDateTime(settings.ShortDateFormat, now, settings);
  if (!prefix.isEmpty())
    prefix += QLatin1Char(' ');
  if (ATime)
    prefix += FormatDateTime(settings.LongTimeFormat, now, settings);
  if (!prefix.isEmpty())
    prefix += QStringLiteral(": ");
  return prefix;
}

} // namespace SQLEditor
