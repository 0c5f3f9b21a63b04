#include "platform/Firebird.ScriptSplitter.h"

#include "platform/Firebird.Params.h"

#include <QRegularExpression>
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

class TScanner
{
public:
  explicit TScanner(const QString& AText) : FText(AText) {}

  std::vector<TIBCScriptStatement> Run()
  {
    std::vector<TIBCScriptStatement> statements;
    for (;;)
    {
      while (FPos < FText.size() && FText.at(FPos).isSpace())
        ++FPos;
      if (FPos >= FText.size())
        break;
      TIBCScriptStatement statement;
      if (ReadStatement(statement))
        statements.push_back(std::move(statement));
    }
    return statements;
  }

private:
  bool At(const char* AWhat) const { return QStringView(FText).mid(FPos).startsWith(QLatin1String(AWhat)); }

  // Moves past a comment, string, quoted name or Q-string at the position; false when
  // none starts there.
  bool SkipQuoted()
  {
    if (At("--"))
      SkipTo(QStringLiteral("\n"), false);
    else if (At("/*"))
      SkipTo(QStringLiteral("*/"), true);
    else if (At("'"))
      SkipString(QLatin1Char('\''));
    else if (At("\""))
      SkipString(QLatin1Char('"'));
    else if (IsQString())
    {
      const QChar closing = ClosingDelimiter(FText.at(FPos + 2));
      FPos += 3;
      SkipTo(QString(closing) + QLatin1Char('\''), true);
    }
    else
      return false;
    return true;
  }

  bool IsQString() const
  {
    return FPos + 2 < FText.size() && (FText.at(FPos) == QLatin1Char('q') || FText.at(FPos) == QLatin1Char('Q'))
           && FText.at(FPos + 1) == QLatin1Char('\'') && (FPos == 0 || !IsIdentifierChar(FText.at(FPos - 1)));
  }

  // To the end of the text when the closing text is missing.
  void SkipTo(const QString& AClosing, bool AInclusive)
  {
    const qsizetype found = FText.indexOf(AClosing, FPos + (AInclusive ? 2 : 0));
    FPos = found < 0 ? FText.size() : found + (AInclusive ? AClosing.size() : 0);
  }

  // A doubled quote stands for itself.
  void SkipString(QChar AQuote)
  {
    ++FPos;
    while (FPos < FText.size())
    {
      if (FText.at(FPos) == AQuote)
      {
        if (FPos + 1 < FText.size() && FText.at(FPos + 1) == AQuote)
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
    while (FPos < FText.size())
    {
      const bool comment = At("--") || At("/*");
      if (SkipQuoted())
      {
        significant = significant || !comment;
        continue;
      }
      if (QStringView(FText).mid(FPos).startsWith(FTerminator))
      {
        end = FPos;
        FPos += FTerminator.size();
        break;
      }
      if (!significant && !FText.at(FPos).isSpace())
      {
        significant = true;
        if (ReadSetTerm(start, AStatement))
          return true;
      }
      ++FPos;
    }
    if (!significant)
      return false;
    AStatement.SQL = FText.mid(start, (end < 0 ? FText.size() : end) - start).trimmed();
    Locate(start, AStatement);
    TIBCScriptSplitter::Classify(AStatement);
    return true;
  }

  // SET TERM ends with the terminator in force before it, which may stick to the new
  // one ("SET TERM ^;").
  bool ReadSetTerm(qsizetype AStart, TIBCScriptStatement& AStatement)
  {
    static const QRegularExpression pattern(QStringLiteral("^SET\\s+TERM\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
    if (FText.at(FPos) != QLatin1Char('S') && FText.at(FPos) != QLatin1Char('s'))
      return false;
    // The engine checks the whole subject on every match: a short window keeps a long
    // script from being read once per statement.
    const QRegularExpressionMatch match = pattern.match(QStringView(FText).mid(FPos, SetTermWindow));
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
      while (next < FText.size() && FText.at(next).isSpace() && FText.at(next) != QLatin1Char('\n'))
        ++next;
      if (QStringView(FText).mid(next).startsWith(FTerminator))
        FPos = next + FTerminator.size();
    }
    AStatement.SQL = FText.mid(AStart, terminatorStart + terminator.size() - AStart).trimmed();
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
      if (FText.at(FCounted) == QLatin1Char('\n'))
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

  const QString& FText;
  QString FTerminator = QStringLiteral(";");
  qsizetype FPos = 0;
  qsizetype FCounted = 0;
  int FLine = 0;
  int FColumn = 0;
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
  {TIBCScriptStatementKind::CreateDatabase, "^CREATE\\s+(?:DATABASE|SCHEMA)\\b()"},
  {TIBCScriptStatementKind::Connect, "^CONNECT\\b()"},
};

} // namespace

std::vector<TIBCScriptStatement> TIBCScriptSplitter::Split(const QString& AScript)
{
  return TScanner(AScript).Run();
}

void TIBCScriptSplitter::Classify(TIBCScriptStatement& AStatement)
{
  const QString text = WithoutLeadingComments(AStatement.SQL);
  // Every command begins with C or S; most statements are spared the patterns.
  if (text.isEmpty() || !QStringLiteral("CcSs").contains(text.at(0)))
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
