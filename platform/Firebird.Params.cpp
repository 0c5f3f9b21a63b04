#include "platform/Firebird.Params.h"

#include "platform/Firebird.Error.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace {

class TParameterScanner
{
public:
  explicit TParameterScanner(const QString& ASQL) : FText(ASQL) {}

  TParsedSQL Scan()
  {
    TParsedSQL result;
    result.Text = FText;
    while (FPos < FText.size())
    {
      const QChar c = FText[FPos];
      if (const qsizetype skipped = SkipSQLLiteral(FText, FPos); skipped != FPos)
        FPos = skipped;
      else if (IsIdentifierChar(c))
        ScanWord();
      else if (c == QLatin1Char(':'))
        ScanColon(result);
      else
      {
        result.Positional = result.Positional || c == QLatin1Char('?');
        if (c == QLatin1Char('('))
          ++FParentheses;
        else if (c == QLatin1Char(')'))
          --FParentheses;
        else if (c == QLatin1Char('['))
          ++FBrackets;
        else if (c == QLatin1Char(']'))
          --FBrackets;
        ++FPos;
      }
    }
    return result;
  }

private:
  void ScanWord()
  {
    const qsizetype start = FPos;
    while (FPos < FText.size() && IsIdentifierChar(FText[FPos]))
      ++FPos;
    const QStringView word = QStringView(FText).mid(start, FPos - start);
    // After the END that closed a PSQL body, only a sub-routine's own body ends: the
    // routine goes on with DECLARE or BEGIN, anything else starts the next statement.
    if (std::exchange(FClosed, false) && word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) != 0 &&
        word.compare(QLatin1String("DECLARE"), Qt::CaseInsensitive) != 0)
    {
      FPSQLBody = false;
      FFirstWord = 0;
    }
    // The first word decides whether the statement holds PSQL, whose header ends at AS.
    if (!FFirstWord)
      FFirstWord = BeginsPSQL(QStringView(FText).mid(start, 256)) ? 1 : 2;
    else if (FFirstWord == 1 && FParentheses == 0 && word.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
      FPSQLBody = true;
    if (word.size() < 3 || word.size() > 5)
      return;
    // CASE expressions end with END too, so they are counted to keep BEGIN ... END
    // pairs matched.
    if (word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
      FBlocks.push_back(true);
    else if (word.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0)
      FBlocks.push_back(false);
    else if (word.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 && !FBlocks.empty())
    {
      FBlocks.pop_back();
      FClosed = FPSQLBody && FBlocks.empty();
    }
  }

  bool InsideBlock() const
  {
    for (bool block : FBlocks)
      if (block)
        return true;
    return false;
  }

  void ScanColon(TParsedSQL& AResult)
  {
    const qsizetype start = FPos++;
    if (FPos < FText.size() && FText[FPos] == QLatin1Char(':'))
    {
      ++FPos;
      return;
    }
    QString name;
    if (FPos < FText.size() && IsNameQuote(FText[FPos]))
    {
      if (!ReadQuotedName(name))
        return;
    }
    // Inside brackets a colon before a digit separates the bounds of an array
    // dimension ("[1:3]").
    else if (FBrackets > 0 && FPos < FText.size() && FText[FPos].isDigit())
      return;
    else
    {
      while (FPos < FText.size() && IsIdentifierChar(FText[FPos]))
        ++FPos;
      name = FText.mid(start + 1, FPos - start - 1);
    }
    if (name.isEmpty() || FPSQLBody || InsideBlock())
      return;
    AResult.Names << name;
    AResult.Text.replace(start, FPos - start, QLatin1Char('?') + QString(FPos - start - 1, QLatin1Char(' ')));
  }

  static bool IsNameQuote(QChar AChar)
  {
    return AChar == QLatin1Char('"') || AChar == QLatin1Char('\'') || AChar == QLatin1Char('`');
  }

  // The name between the quote at the position and its closing one, a doubled quote
  // standing for one; false, with the position kept, when the closing quote is missing.
  bool ReadQuotedName(QString& AName)
  {
    const QChar quote = FText[FPos];
    for (qsizetype at = FPos + 1; at < FText.size(); ++at)
    {
      if (FText[at] != quote)
        AName += FText[at];
      else if (at + 1 < FText.size() && FText[at + 1] == quote)
        AName += FText[at++];
      else
      {
        FPos = at + 1;
        return true;
      }
    }
    return false;
  }

  const QString& FText;
  qsizetype FPos = 0;
  // One entry per open BEGIN (true) or CASE (false).
  std::vector<bool> FBlocks;
  // 0 before the first word, 1 when it begins PSQL, 2 when not.
  int FFirstWord = 0;
  int FParentheses = 0;
  int FBrackets = 0;
  bool FPSQLBody = false;
  // The last word was the END that closed the outermost block of a PSQL body.
  bool FClosed = false;
};

QChar QStringClosing(QChar AOpening)
{
  switch (AOpening.unicode())
  {
  case '(': return QLatin1Char(')');
  case '{': return QLatin1Char('}');
  case '[': return QLatin1Char(']');
  case '<': return QLatin1Char('>');
  default: return AOpening;
  }
}

} // namespace

qsizetype SkipSQLLiteral(QStringView ASQL, qsizetype APos)
{
  const qsizetype size = ASQL.size();
  const QChar c = ASQL[APos];
  const QChar next = APos + 1 < size ? ASQL[APos + 1] : QChar();
  const auto after = [&](QStringView AEnd, qsizetype AFrom) {
    const qsizetype end = ASQL.indexOf(AEnd, AFrom);
    return end < 0 ? size : end + AEnd.size();
  };
  // The server knows no back quotes; what they enclose is no more a place than what
  // single or double quotes do. A doubled quote ends one text and starts the next.
  if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
    return after(QStringView(&c, 1), APos + 1);
  // q'<c>...<d>' where <d> closes the pair that <c> opens or is <c> itself; it ends at
  // the first <d> followed by a quote.
  if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && APos + 3 < size &&
      (APos == 0 || !IsIdentifierChar(ASQL[APos - 1])))
  {
    const QChar end[] = {QStringClosing(ASQL[APos + 2]), QLatin1Char('\'')};
    return after(QStringView(end, 2), APos + 3);
  }
  // The server ends a line comment at a carriage return as at a line feed.
  if (c == QLatin1Char('-') && next == QLatin1Char('-'))
  {
    qsizetype end = APos + 2;
    while (end < size && ASQL[end] != QLatin1Char('\n') && ASQL[end] != QLatin1Char('\r'))
      ++end;
    return end;
  }
  if (c == QLatin1Char('/') && next == QLatin1Char('*'))
    return after(u"*/", APos + 2);
  return APos;
}

bool BeginsPSQL(QStringView AText)
{
  static const QRegularExpression pattern(
    QStringLiteral("^(?:(?:CREATE(?:\\s+OR\\s+ALTER)?|ALTER|RECREATE)\\s+(?:PROCEDURE|FUNCTION|TRIGGER|PACKAGE)|"
                   "EXECUTE\\s+BLOCK)(?![\\w$])"),
    QRegularExpression::CaseInsensitiveOption);
  if (AText.isEmpty())
    return false;
  const QChar first = AText.front().toUpper();
  if (first != QLatin1Char('C') && first != QLatin1Char('A') && first != QLatin1Char('R') && first != QLatin1Char('E'))
    return false;
  return pattern.match(AText).hasMatch();
}

void TIBCParam::AssignValue(const TIBCParam& ASource)
{
  FValue = ASource.FValue;
  FBound = ASource.FBound;
}

void TIBCParams::AssignValues(const TIBCParams& ASource)
{
  for (TIBCParam& item : FItems)
  {
    const TIBCParam* source = ASource.FindParam(item.Name());
    item.AssignValue(source ? *source : TIBCParam(item.Name()));
  }
}

TIBCParam* TIBCParams::FindParam(const QString& AName)
{
  for (TIBCParam& item : FItems)
    if (item.Name().compare(AName, Qt::CaseInsensitive) == 0)
      return &item;
  return nullptr;
}

const TIBCParam* TIBCParams::FindParam(const QString& AName) const
{
  return const_cast<TIBCParams*>(this)->FindParam(AName);
}

TIBCParam& TIBCParams::ParamByName(const QString& AName)
{
  if (TIBCParam* param = FindParam(AName))
    return *param;
  throw EDAError(QStringLiteral("Parameter '%1' not found").arg(AName));
}

TIBCParam& TIBCParams::Add(const QString& AName)
{
  return FItems.emplace_back(AName);
}

TParsedSQL ParseSQLParameters(const QString& ASQL)
{
  // A query parses its text when it is set and its statement again when prepared, and
  // the frames set the same catalogue texts over and over: short texts keep their result,
  // all forgotten at once when a few hundred are kept.
  constexpr qsizetype MaxKeptTexts = 256;
  constexpr qsizetype MaxKeptLength = 16384;
  if (ASQL.size() > MaxKeptLength)
    return TParameterScanner(ASQL).Scan();
  thread_local QHash<QString, TParsedSQL> parsed;
  if (const auto found = parsed.constFind(ASQL); found != parsed.constEnd())
    return *found;
  if (parsed.size() >= MaxKeptTexts)
    parsed.clear();
  return *parsed.insert(ASQL, TParameterScanner(ASQL).Scan());
}
