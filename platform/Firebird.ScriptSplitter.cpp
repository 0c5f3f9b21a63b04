#include "platform/Firebird.ScriptSplitter.h"

#include "platform/Firebird.Params.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Enough for "SET TERM" with any blanks and the longest terminator anyone writes.
constexpr qsizetype SetTermWindow = 256;

QChar ClosingDelimiter(QChar AOpening)
{
  switch (AOpening.unicode())
  {
  case '(': return QLatin1Char(')');
  case '[': return QLatin1Char(']');
  case '{': return QLatin1Char('}');
  case '<': return QLatin1Char('>');
  default: return AOpening;
  }
}

// The lines of a script as one text, with a line feed after every line but the last,
// read in place. Positions count in that text; the scanner moves forward through it,
// so the line of the last position is kept and looked up again only when left.
class TLines
{
public:
  explicit TLines(const QStringList& ALines) : FLines(ALines)
  {
    FStarts.reserve(size_t(ALines.size()));
    qsizetype start = 0;
    for (const QString& line : ALines)
    {
      FStarts.push_back(start);
      start += line.size() + 1;
    }
    FSize = ALines.isEmpty() ? 0 : start - 1;
  }

  qsizetype Size() const noexcept { return FSize; }

  QChar At(qsizetype APos)
  {
    const QString& line = Seek(APos);
    const qsizetype offset = APos - FStarts[FLine];
    return offset < line.size() ? line.at(offset) : QChar(QLatin1Char('\n'));
  }

  bool StartsWith(qsizetype APos, QStringView AText)
  {
    const QString& line = Seek(APos);
    const QStringView rest = QStringView(line).mid(APos - FStarts[FLine]);
    if (rest.size() >= AText.size())
      return rest.startsWith(AText);
    if (APos + AText.size() > FSize)
      return false;
    for (qsizetype i = 0; i < AText.size(); ++i)
      if (At(APos + i) != AText.at(i))
        return false;
    return true;
  }

  // The first place of a text at or after a position, -1 when there is none. The text
  // holds no line feed, or is one, which every line's end is.
  qsizetype IndexOf(QStringView AText, qsizetype AFrom)
  {
    const bool lineFeed = AText == u"\n";
    for (qsizetype position = AFrom; position < FSize;)
    {
      const QString& line = Seek(position);
      const qsizetype found = line.indexOf(AText, position - FStarts[FLine]);
      if (found >= 0)
        return FStarts[FLine] + found;
      const qsizetype end = FStarts[FLine] + line.size();
      if (lineFeed && end < FSize)
        return end;
      position = end + 1;
    }
    return -1;
  }

  // A copy of a piece of the text.
  QString Mid(qsizetype APos, qsizetype ALength)
  {
    const qsizetype end = std::min(APos + ALength, FSize);
    QString piece;
    while (APos < end)
    {
      const QString& line = Seek(APos);
      const qsizetype offset = APos - FStarts[FLine];
      const qsizetype take = std::min(line.size() - offset, end - APos);
      piece += QStringView(line).mid(offset, take);
      APos += take;
      if (APos < end)
      {
        piece += QLatin1Char('\n');
        ++APos;
      }
    }
    return piece;
  }

private:
  // The line that holds a position (its line feed included).
  const QString& Seek(qsizetype APos)
  {
    const auto lineEnd = [this](size_t ALine) { return ALine + 1 < FStarts.size() ? FStarts[ALine + 1] : FSize + 1; };
    if (APos < FStarts[FLine] || APos >= lineEnd(FLine))
    {
      if (FLine + 1 < FStarts.size() && APos >= FStarts[FLine + 1] && APos < lineEnd(FLine + 1))
        ++FLine;
      else
        FLine = size_t(std::upper_bound(FStarts.begin(), FStarts.end(), APos) - FStarts.begin()) - 1;
    }
    return FLines.at(qsizetype(FLine));
  }

  const QStringList& FLines;
  std::vector<qsizetype> FStarts;
  qsizetype FSize = 0;
  size_t FLine = 0;
};

} // namespace

class TIBCScriptScanner
{
public:
  explicit TIBCScriptScanner(const QStringList& ALines) : FText(ALines) {}

  bool Next(TIBCScriptStatement& AStatement)
  {
    for (;;)
    {
      while (FPos < FText.Size() && FText.At(FPos).isSpace())
        ++FPos;
      if (FPos >= FText.Size())
        return false;
      AStatement = TIBCScriptStatement();
      if (ReadStatement(AStatement))
        return true;
    }
  }

private:
  // Moves past a comment, string, quoted name or Q-string that starts at the position
  // with the character there; false when none starts there. ASignificant tells whether
  // it was more than a comment.
  bool SkipQuoted(QChar ACurrent, bool& ASignificant)
  {
    const QChar next = FPos + 1 < FText.Size() ? FText.At(FPos + 1) : QChar();
    switch (ACurrent.unicode())
    {
    case '-':
      if (next != QLatin1Char('-'))
        return false;
      SkipTo(u"\n", false);
      return true;
    case '/':
      if (next != QLatin1Char('*'))
        return false;
      SkipTo(u"*/", true);
      return true;
    case '\'':
    case '"':
      SkipString(ACurrent);
      break;
    case 'q':
    case 'Q':
    {
      if (next != QLatin1Char('\'') || FPos + 2 >= FText.Size() || (FPos > 0 && IsIdentifierChar(FText.At(FPos - 1))))
        return false;
      // The closing pair may follow the opening character at once: q'{}'.
      const QChar end[] = {ClosingDelimiter(FText.At(FPos + 2)), QLatin1Char('\'')};
      ++FPos;
      SkipTo(QStringView(end, 2), true);
      break;
    }
    default:
      return false;
    }
    ASignificant = true;
    return true;
  }

  // To the end of the text when the closing text is missing.
  void SkipTo(QStringView AClosing, bool AInclusive)
  {
    const qsizetype found = FText.IndexOf(AClosing, FPos + (AInclusive ? 2 : 0));
    FPos = found < 0 ? FText.Size() : found + (AInclusive ? AClosing.size() : 0);
  }

  // A doubled quote stands for itself.
  void SkipString(QChar AQuote)
  {
    ++FPos;
    while (FPos < FText.Size())
    {
      if (FText.At(FPos) == AQuote)
      {
        if (FPos + 1 < FText.Size() && FText.At(FPos + 1) == AQuote)
          FPos += 2;
        else
        {
          ++FPos;
          return;
        }
      }
      else
        ++FPos;
    }
  }

  bool ReadStatement(TIBCScriptStatement& AStatement)
  {
    const qsizetype start = FPos;
    qsizetype end = -1;
    bool significant = false;
    std::optional<TPSQLBlock> block;
    const QChar terminatorStart = FTerminator.at(0);
    while (FPos < FText.Size())
    {
      const QChar current = FText.At(FPos);
      if (SkipQuoted(current, significant))
        continue;
      if (current == terminatorStart && (FTerminator.size() == 1 || FText.StartsWith(FPos, FTerminator)) &&
          (!block || block->Ends()))
      {
        end = FPos;
        FPos += FTerminator.size();
        break;
      }
      if (!significant && !current.isSpace())
      {
        significant = true;
        if (ReadSetTerm(start, AStatement))
          return true;
        if (FTerminator == QLatin1String(";") && StartsPSQL())
          block.emplace();
      }
      if (block && ReadBlockWord(*block, current))
        continue;
      ++FPos;
    }
    if (!significant)
      return false;
    AStatement.SQL = FText.Mid(start, (end < 0 ? FText.Size() : end) - start).trimmed();
    Locate(start, AStatement);
    TIBCScriptSplitter::Classify(AStatement);
    return true;
  }

  // Where a routine, trigger, package or EXECUTE BLOCK stands: the semicolons of its
  // declarations and of its body end nothing while ";" is the terminator, as its text
  // is written without a SET TERM; the one after the END that closes its body does.
  struct TPSQLBlock
  {
    // From the AS of the header on (a routine declared EXTERNAL has none).
    bool Body = false;
    int Parentheses = 0;
    int Depth = 0;
    // The last word or sign was the END that closed the outermost BEGIN or CASE.
    bool Closed = false;

    bool Ends() const noexcept { return !Body || Closed; }
  };

  bool StartsPSQL() { return BeginsPSQL(FText.Mid(FPos, SetTermWindow)); }

  // Follows the block's words and parentheses; true when a word was read, the position
  // then after it.
  bool ReadBlockWord(TPSQLBlock& ABlock, QChar ACurrent)
  {
    if (ACurrent.isSpace())
      return false;
    if (!IsIdentifierChar(ACurrent) || (FPos > 0 && IsIdentifierChar(FText.At(FPos - 1))))
    {
      ABlock.Closed = false;
      if (ACurrent == QLatin1Char('('))
        ++ABlock.Parentheses;
      else if (ACurrent == QLatin1Char(')'))
        --ABlock.Parentheses;
      return false;
    }
    const qsizetype start = FPos;
    while (FPos < FText.Size() && IsIdentifierChar(FText.At(FPos)))
      ++FPos;
    const QString word = FText.Mid(start, std::min<qsizetype>(FPos - start, 6)).toUpper();
    const qsizetype length = FPos - start;
    ABlock.Closed = false;
    if (length == 2 && word == QLatin1String("AS") && ABlock.Parentheses == 0)
      ABlock.Body = true;
    else if ((length == 5 && word == QLatin1String("BEGIN")) || (length == 4 && word == QLatin1String("CASE")))
      ++ABlock.Depth;
    else if (length == 3 && word == QLatin1String("END") && ABlock.Depth > 0)
      ABlock.Closed = --ABlock.Depth == 0;
    return true;
  }

  // SET TERM ends with the terminator in force before it, which may stick to the new
  // one ("SET TERM ^;").
  bool ReadSetTerm(qsizetype AStart, TIBCScriptStatement& AStatement)
  {
    static const QRegularExpression pattern(QStringLiteral("^SET\\s+TERM\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
    if (FText.At(FPos) != QLatin1Char('S') && FText.At(FPos) != QLatin1Char('s'))
      return false;
    // A short window: the statement may be long, and its words are at its start.
    const QRegularExpressionMatch match = pattern.match(FText.Mid(FPos, SetTermWindow));
    if (!match.hasMatch())
      return false;
    QString terminator = match.captured(1);
    const qsizetype terminatorStart = FPos + match.capturedStart(1);
    FPos += match.capturedEnd(1);
    if (terminator.size() > FTerminator.size() && terminator.endsWith(FTerminator))
      terminator.chop(FTerminator.size());
    else
    {
      qsizetype next = FPos;
      while (next < FText.Size() && FText.At(next).isSpace() && FText.At(next) != QLatin1Char('\n'))
        ++next;
      if (FText.StartsWith(next, FTerminator))
        FPos = next + FTerminator.size();
    }
    AStatement.SQL = FText.Mid(AStart, terminatorStart + terminator.size() - AStart).trimmed();
    AStatement.Kind = TIBCScriptStatementKind::SetTerm;
    AStatement.Argument = terminator;
    Locate(AStart, AStatement);
    FTerminator = terminator;
    return true;
  }

  // Positions only grow, so counting goes on from the last one.
  void Locate(qsizetype APosition, TIBCScriptStatement& AStatement)
  {
    for (; FCounted < APosition; ++FCounted)
    {
      if (FText.At(FCounted) == QLatin1Char('\n'))
      {
        ++FLine;
        FColumn = 0;
      }
      else
        ++FColumn;
    }
    AStatement.StartLine = FLine;
    AStatement.StartColumn = FColumn;
  }

  TLines FText;
  QString FTerminator = QStringLiteral(";");
  qsizetype FPos = 0;
  qsizetype FCounted = 0;
  int FLine = 0;
  int FColumn = 0;
};

namespace {

// Where a character of a text stands: in code, a comment or a string, a quoted name or a
// Q-string, which the characters before it decide.
class TTextPlace
{
public:
  bool InString() const { return FPlace == TPlace::String || FPlace == TPlace::AlternativeString; }
  void EndLine()
  {
    if (FPlace == TPlace::LineComment)
      FPlace = TPlace::Code;
  }

  // Moves past the character at APos, or past the two or three that open or close a
  // comment or string there; gives how many.
  qsizetype Step(const QString& AText, qsizetype APos)
  {
    const QChar current = AText[APos];
    const QChar next = APos + 1 < AText.size() ? AText[APos + 1] : QChar();
    switch (FPlace)
    {
    case TPlace::Code: return StepInCode(AText, APos, current, next);
    case TPlace::LineComment: return 1;
    case TPlace::BlockComment: return Leave(current == u'*' && next == u'/', 2);
    // A doubled quote stands for itself.
    case TPlace::String: return current == FClosing && next == FClosing ? 2 : Leave(current == FClosing, 1);
    case TPlace::AlternativeString: return Leave(current == FClosing && next == u'\'', 2);
    }
    return 1;
  }

private:
  enum class TPlace
  {
    Code,
    LineComment,
    BlockComment,
    String,
    AlternativeString,
  };

  qsizetype StepInCode(const QString& AText, qsizetype APos, QChar ACurrent, QChar ANext)
  {
    if ((ACurrent == u'-' && ANext == u'-') || (ACurrent == u'/' && ANext == u'*'))
      return Enter(ACurrent == u'-' ? TPlace::LineComment : TPlace::BlockComment, QChar(), 2);
    if (ACurrent == u'\'' || ACurrent == u'"')
      return Enter(TPlace::String, ACurrent, 1);
    if ((ACurrent == u'q' || ACurrent == u'Q') && ANext == u'\'' && APos + 2 < AText.size() &&
        (APos == 0 || !IsIdentifierChar(AText[APos - 1])))
      return Enter(TPlace::AlternativeString, ClosingDelimiter(AText[APos + 2]), 3);
    return 1;
  }

  qsizetype Enter(TPlace APlace, QChar AClosing, qsizetype ALength)
  {
    FPlace = APlace;
    FClosing = AClosing;
    return ALength;
  }

  // ALength characters close what they stand in when AClosed, else one is passed.
  qsizetype Leave(bool AClosed, qsizetype ALength)
  {
    if (!AClosed)
      return 1;
    FPlace = TPlace::Code;
    return ALength;
  }

  TPlace FPlace = TPlace::Code;
  // The quote, or the closing delimiter of a Q-string, that ends the string.
  QChar FClosing;
};

// The text without the comments in front of it.
QString WithoutLeadingComments(const QString& ASQL)
{
  static const QRegularExpression comments(QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
                                           QRegularExpression::DotMatchesEverythingOption);
  return ASQL.mid(comments.match(ASQL).capturedLength());
}

struct TCommandPattern
{
  TIBCScriptStatementKind Kind;
  const char* Pattern;
};

const TCommandPattern CommandPatterns[] = {
  {TIBCScriptStatementKind::SetAutoDDL, "^SET\\s+AUTO(?:DDL)?(?:\\s+(ON|OFF))?\\s*$"},
  {TIBCScriptStatementKind::SetNames, "^SET\\s+NAMES(?:\\s+(\\S+))?\\s*$"},
  {TIBCScriptStatementKind::SetSQLDialect, "^SET\\s+SQL\\s+DIALECT\\s+(\\S+)\\s*$"},
  // Not SET PLANONLY, under which isql runs nothing; SET STATISTICS and SET TIME ZONE
  // are the server's.
  {TIBCScriptStatementKind::SetDisplay,
   "^SET\\s+(?:(?:BAIL|COUNT|ECHO|EXPLAIN|HEADING|LIST|PLAN|STATS?|TIME|WARNINGS|WNG|SQLDA_DISPLAY)(?:\\s+(?:ON|OFF))?"
   "|BLOB(?:DISPLAY)?(?:\\s+(?:ALL|OFF|-?\\d+))?|(?:MAXROWS|ROWCOUNT)(?:\\s+\\d+)?|WIDTH\\s+\\S+(?:\\s+\\d+)?)\\s*$()"},
  {TIBCScriptStatementKind::CreateDatabase, "^CREATE\\s+(?:DATABASE|SCHEMA)\\b()"},
  {TIBCScriptStatementKind::Connect, "^CONNECT\\b()"},
  {TIBCScriptStatementKind::Input, "^INPUT\\s()"},
  {TIBCScriptStatementKind::Show, "^SHOW\\b()"},
  {TIBCScriptStatementKind::Output, "^OUTPUT\\b()"},
  {TIBCScriptStatementKind::End, "^(EXIT|QUIT)\\s*$"},
};

} // namespace

TIBCScriptSplitter::TIBCScriptSplitter(const QStringList& ALines) : FScanner(std::make_unique<TIBCScriptScanner>(ALines))
{
}

TIBCScriptSplitter::~TIBCScriptSplitter() = default;

bool TIBCScriptSplitter::Next(TIBCScriptStatement& AStatement)
{
  return FScanner->Next(AStatement);
}

std::vector<TIBCScriptStatement> TIBCScriptSplitter::Split(const QString& AScript)
{
  const QStringList lines{AScript};
  TIBCScriptSplitter splitter(lines);
  std::vector<TIBCScriptStatement> statements;
  for (TIBCScriptStatement statement; splitter.Next(statement);)
    statements.push_back(std::move(statement));
  return statements;
}

QStringList TIBCScriptSplitter::Lines(const QString& AText)
{
  TTextPlace place;
  QStringList lines;
  const qsizetype size = AText.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size;)
  {
    const QChar current = AText[i];
    if ((current == u'\r' || current == u'\n') && !place.InString())
    {
      lines << AText.mid(start, i - start);
      i += current == u'\r' && i + 1 < size && AText[i + 1] == u'\n' ? 2 : 1;
      start = i;
      place.EndLine();
    }
    else
      i += place.Step(AText, i);
  }
  if (start < size)
    lines << AText.mid(start);
  return lines;
}

void TIBCScriptSplitter::Classify(TIBCScriptStatement& AStatement)
{
  const bool comment = AStatement.SQL.startsWith(QLatin1String("--")) || AStatement.SQL.startsWith(QLatin1String("/*"));
  const QString text = comment ? WithoutLeadingComments(AStatement.SQL) : AStatement.SQL;
  // Every command begins with C, E, I, O, Q or S; most statements are spared the patterns.
  if (text.isEmpty() || !QStringLiteral("CcEeIiOoQqSs").contains(text.at(0)))
    return;
  static const std::vector<std::pair<TIBCScriptStatementKind, QRegularExpression>> patterns = [] {
    std::vector<std::pair<TIBCScriptStatementKind, QRegularExpression>> compiled;
    for (const TCommandPattern& command : CommandPatterns)
      compiled.emplace_back(command.Kind, QRegularExpression(QLatin1String(command.Pattern), QRegularExpression::CaseInsensitiveOption));
    return compiled;
  }();
  for (const auto& [kind, pattern] : patterns)
  {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
      continue;
    AStatement.Kind = kind;
    AStatement.Argument = match.captured(1).toUpper();
    // A bare SET AUTODDL switches it on, as in isql.
    if (kind == TIBCScriptStatementKind::SetAutoDDL && AStatement.Argument.isEmpty())
      AStatement.Argument = QStringLiteral("ON");
    return;
  }
}
