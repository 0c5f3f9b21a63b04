#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include "platform/Exception.h"

#include <QChar>

namespace {

// The kind of token under construction during one run.
enum TTokenizationType
{
  tzNone, tzWhitespace, tzOtherNode, tzPseudoName, tzSingleLineComment, tzMultiLineComment,
  tzString, tzQuotedString, tzBracketQuotedName, tzNumber, tzDecimalValue, tzFloatValue,
  tzBinaryValue, tzMonetaryValue, tzSingleDollar, tzSingleHyphen, tzSingleSlash, tzSingleLT,
  tzSingleExclamation, tzSinglePeriod, tzSinglePipe, tzSingleZero, tzSingleOtherCompoundableOperator
};

constexpr int EndOfText = -1;

bool IsWhitespace(int c)
{
  if (c <= 0xFF)
    return (c >= 9 && c <= 13) || c == ' ' || c == 0x85 || c == 0xA0;
  const QChar::Category category = QChar::category(char32_t(c));
  return category == QChar::Separator_Space || category == QChar::Separator_Line
    || category == QChar::Separator_Paragraph;
}

bool IsLineBreak(int c) { return c == '\r' || c == '\n'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Operator characters that may take a following "=".
bool IsCompoundableOperatorCharacter(int c)
{
  switch (c)
  {
    case '%': case '&': case '*': case '+': case '-': case '/': case '<': case '>': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool IsOperatorCharacter(int c)
{
  return c == '=' || c == '~' || IsCompoundableOperatorCharacter(c);
}

// The characters that end a word; "$", "#", "@" and "]" do not, so system names stay one word.
bool IsWordTerminator(int c)
{
  switch (c)
  {
    case '!': case '"': case '\'': case '(': case ')': case ',': case '.': case ':': case ';': case '[':
      return true;
    default:
      return IsWhitespace(c) || IsOperatorCharacter(c);
  }
}

// The state of one tokenization run; only the tokens survive it.
class TTokenizerRun
{
public:
  TTokenizerRun(const QString& ASQL, std::deque<TSQLToken>& ATokens, TSQLTokenList& AList)
    : FText(ASQL.constData()), FLength(ASQL.size()), FTokens(ATokens), FList(AList)
  {
  }

  void Tokenize()
  {
    for (int c = Read(); c != EndOfText; c = Read())
    {
      if (IsLineBreak(c))
        FLineBreak = true;
      if (FType == tzNone)
        StartNewToken(c);
      else
        Handle(c);
    }
    if (FType == tzMultiLineComment || FType == tzString || FType == tzQuotedString
        || FType == tzBracketQuotedName)
      FList.SetHasUnfinishedToken(true);
    if (FType != tzNone)
      CompleteToken();
  }

private:
  int Read() { return FPosition < FLength ? FText[FPosition++].unicode() : EndOfText; }
  int Peek() const { return FPosition < FLength ? FText[FPosition].unicode() : EndOfText; }
  void Append(int c) { FBuffer.append(QChar(char16_t(c))); }

  void Emit(TSQLTokenType ATokenType, const QString& AValue)
  {
    FList.Add(&FTokens.emplace_back(ATokenType, AValue));
    FType = tzNone;
  }

  // The buffer's text as a value of its own; the buffer keeps its capacity for the next token.
  QString TakeBuffer() const { return QString(FBuffer.constData(), FBuffer.size()); }

  void Begin(TTokenizationType AType, int c)
  {
    FType = AType;
    Append(c);
  }

  void StartNewToken(int c)
  {
    if (FType != tzNone)
      throw Exception(QStringLiteral("Cannot start a new Token: existing Tokenization Type is not null"));
    FBuffer.resize(0);
    if (IsWhitespace(c))
      return Begin(tzWhitespace, c);
    switch (c)
    {
      case '-': FType = tzSingleHyphen; return;
      case '|': FType = tzSinglePipe; return;
      case '$': FType = tzSingleDollar; return;
      case '/': FType = tzSingleSlash; return;
      case '\'': FType = tzString; return;
      case '"': FType = tzQuotedString; return;
      case '[': FType = tzBracketQuotedName; return;
      case '(': return Emit(ttOpenParens, QStringLiteral("("));
      case ')': return Emit(ttCloseParens, QStringLiteral(")"));
      case ',': return Emit(ttComma, QStringLiteral(","));
      case '.': FType = tzSinglePeriod; return;
      case '0': FType = tzSingleZero; return;
      case '^': return Emit(ttCircumflex, QStringLiteral("^"));
      case ';': return Emit(ttSemicolon, QStringLiteral(";"));
      case ':': return Emit(ttColon, QStringLiteral(":"));
      case '*': return Emit(ttAsterisk, QStringLiteral("*"));
      case '<': FType = tzSingleLT; return;
      case '!': FType = tzSingleExclamation; return;
      default: break;
    }
    if (IsDigit(c))
      Begin(tzNumber, c);
    else if (IsCompoundableOperatorCharacter(c))
      Begin(tzSingleOtherCompoundableOperator, c);
    else if (IsOperatorCharacter(c))
      Emit(ttOtherOperator, QString(QChar(char16_t(c))));
    else
      Begin(tzOtherNode, c);
  }

  void CompleteToken()
  {
    switch (FType)
    {
      case tzNone:
        throw Exception(QStringLiteral("Cannot complete Token, as there is no current Tokenization Type"));
      case tzWhitespace: return Emit(ttWhitespace, TakeBuffer());
      case tzOtherNode: return Emit(ttOtherNode, TakeBuffer());
      case tzPseudoName: return Emit(ttPseudoName, TakeBuffer());
      case tzSingleLineComment: return Emit(ttSingleLineComment, TakeBuffer());
      case tzMultiLineComment: return Emit(ttMultiLineComment, TakeBuffer());
      case tzString: return Emit(ttString, u'\'' + FBuffer + u'\'');
      case tzQuotedString: return Emit(ttQuotedString, u'"' + FBuffer + u'"');
      case tzBracketQuotedName: return Emit(ttBracketQuotedName, TakeBuffer());
      case tzNumber: case tzDecimalValue: case tzFloatValue: return Emit(ttNumber, TakeBuffer());
      case tzBinaryValue: return Emit(ttBinaryValue, TakeBuffer());
      case tzMonetaryValue: return Emit(ttMonetaryValue, TakeBuffer());
      case tzSingleDollar: return Emit(ttMonetaryValue, QStringLiteral("$"));
      case tzSingleHyphen: return Emit(ttOtherOperator, QStringLiteral("-"));
      case tzSingleSlash: return Emit(ttOtherOperator, QStringLiteral("/"));
      case tzSingleLT: return Emit(ttOtherOperator, QStringLiteral("<"));
      case tzSingleExclamation: return Emit(ttOtherNode, QStringLiteral("!"));
      case tzSinglePeriod: return Emit(ttPeriod, QStringLiteral("."));
      case tzSinglePipe: return Emit(ttOtherOperator, QStringLiteral("|"));
      case tzSingleZero: return Emit(ttNumber, QStringLiteral("0"));
      case tzSingleOtherCompoundableOperator: return Emit(ttOtherOperator, TakeBuffer());
    }
    throw Exception(QStringLiteral("In-progress node unrecognized!"));
  }

  // Completes the current token and starts the next one with c.
  void Finish(int c)
  {
    CompleteToken();
    StartNewToken(c);
  }

  // Emits a one-code-unit token that did not compound with c, then starts with c.
  void EmitAndStart(TSQLTokenType ATokenType, const QString& AValue, int c)
  {
    Emit(ATokenType, AValue);
    StartNewToken(c);
  }

  // "--" or "/*" on a new line is marked by an empty line-break token before the comment.
  void MarkCommentOnNewLine()
  {
    if (!FLineBreak)
      return;
    Emit(ttLinebreak, QString());
    FLineBreak = false;
  }

  // Appends a closing delimiter that is doubled inside the text, or completes the token.
  void HandleQuoted(int c, int AClose)
  {
    if (c != AClose)
      return Append(c);
    if (Peek() != AClose)
      return CompleteToken();
    Read();
    Append(c);
    Append(c);
  }

  void HandleWhitespace(int c)
  {
    if (IsWhitespace(c))
      return Append(c);
    // A run that ends while a line break is pending carries no layout of its own.
    if (FLineBreak)
      FType = tzNone;
    else
      CompleteToken();
    StartNewToken(c);
  }

  void HandleWord(int c)
  {
    if (!IsWordTerminator(c))
      return Append(c);
    FLineBreak = false;
    Finish(c);
  }

  void HandleSingleLineComment(int c)
  {
    if (!IsLineBreak(c))
      return Append(c);
    Append(c);
    if (c == '\r' && Peek() == '\n')
      Append(Read());
    const int next = Peek();
    CompleteToken();
    if (IsLineBreak(next))
      Emit(ttLinebreak, QString());
    FLineBreak = false;
  }

  void HandleMultiLineComment(int c)
  {
    if (c == '*')
    {
      if (Peek() != '/')
        return Append(c);
      Read();
      if (--FCommentDepth <= 0)
        return CompleteToken();
      Append('*');
      Append('/');
      return;
    }
    Append(c);
    if (c == '/' && Peek() == '*')
    {
      Append(Read());
      ++FCommentDepth;
    }
  }

  void HandleNumber(int c)
  {
    if (c == 'e' || c == 'E')
      FType = tzFloatValue;
    else if (c == '.')
      FType = tzDecimalValue;
    else if (!IsDigit(c))
      return Finish(c);
    Append(c);
  }

  void HandleDecimalValue(int c)
  {
    if (c == 'e' || c == 'E')
      FType = tzFloatValue;
    else if (!IsDigit(c))
      return Finish(c);
    Append(c);
  }

  void HandleFloatValue(int c)
  {
    const bool afterExponent = FBuffer.endsWith(u'e', Qt::CaseInsensitive);
    if (IsDigit(c) || (c == '-' && afterExponent))
      return Append(c);
    Finish(c);
  }

  void HandleMonetaryValue(int c)
  {
    if (IsDigit(c) || (c == '.' && !FBuffer.contains(u'.')))
      return Append(c);
    Finish(c);
  }

  void HandleSingleDollar(int c)
  {
    Append('$');
    Append(c);
    FType = IsLetter(c) ? tzPseudoName : tzMonetaryValue;
  }

  void HandleSingleHyphen(int c)
  {
    if (c == '-')
    {
      MarkCommentOnNewLine();
      FType = tzSingleLineComment;
    }
    else if (c == '=')
      Emit(ttOtherOperator, QStringLiteral("-="));
    else if (c >= '1' && c <= '9')
    {
      Append('-');
      Begin(tzNumber, c);
    }
    else
      EmitAndStart(ttOtherOperator, QStringLiteral("-"), c);
  }

  void HandleSingleSlash(int c)
  {
    if (c == '*')
    {
      MarkCommentOnNewLine();
      FType = tzMultiLineComment;
      ++FCommentDepth;
    }
    else if (c == '=')
      Emit(ttOtherOperator, QStringLiteral("/="));
    else
      EmitAndStart(ttOtherOperator, QStringLiteral("/"), c);
  }

  void HandleSingleLT(int c)
  {
    if (c == '=')
      Emit(ttOtherOperator, QStringLiteral("<="));
    else if (c == '>')
      Emit(ttOtherOperator, QStringLiteral("<>"));
    else
      EmitAndStart(ttOtherOperator, QStringLiteral("<"), c);
  }

  void HandleSingleExclamation(int c)
  {
    if (c == '<' || c == '=' || c == '>')
      Emit(ttOtherOperator, u'!' + QString(QChar(char16_t(c))));
    else
      EmitAndStart(ttOtherNode, QStringLiteral("!"), c);
  }

  void HandleSinglePeriod(int c)
  {
    if (!IsDigit(c))
      return EmitAndStart(ttPeriod, QStringLiteral("."), c);
    Append('.');
    Begin(tzDecimalValue, c);
  }

  void HandleSinglePipe(int c)
  {
    if (c == '|')
      Emit(ttDoublePipe, QStringLiteral("||"));
    else
      EmitAndStart(ttOtherOperator, QStringLiteral("|"), c);
  }

  void HandleSingleZero(int c)
  {
    if (c == 'x' || c == 'X')
      FType = tzBinaryValue;
    else if (IsDigit(c))
      FType = tzNumber;
    else if (c == '.')
      FType = tzDecimalValue;
    else
      return EmitAndStart(ttNumber, QStringLiteral("0"), c);
    Append('0');
    Append(c);
  }

  void HandleSingleOtherCompoundableOperator(int c)
  {
    if (c == '=')
    {
      Append(c);
      Emit(ttOtherOperator, TakeBuffer());
    }
    else
      EmitAndStart(ttOtherOperator, TakeBuffer(), c);
  }

  void Handle(int c)
  {
    switch (FType)
    {
      case tzWhitespace: return HandleWhitespace(c);
      case tzOtherNode: case tzPseudoName: return HandleWord(c);
      case tzSingleLineComment: return HandleSingleLineComment(c);
      case tzMultiLineComment: return HandleMultiLineComment(c);
      case tzString: return HandleQuoted(c, '\'');
      case tzQuotedString: return HandleQuoted(c, '"');
      case tzBracketQuotedName: return HandleQuoted(c, ']');
      case tzNumber: return HandleNumber(c);
      case tzDecimalValue: return HandleDecimalValue(c);
      case tzFloatValue: return HandleFloatValue(c);
      case tzBinaryValue: return IsHexDigit(c) ? Append(c) : Finish(c);
      case tzMonetaryValue: return HandleMonetaryValue(c);
      case tzSingleDollar: return HandleSingleDollar(c);
      case tzSingleHyphen: return HandleSingleHyphen(c);
      case tzSingleSlash: return HandleSingleSlash(c);
      case tzSingleLT: return HandleSingleLT(c);
      case tzSingleExclamation: return HandleSingleExclamation(c);
      case tzSinglePeriod: return HandleSinglePeriod(c);
      case tzSinglePipe: return HandleSinglePipe(c);
      case tzSingleZero: return HandleSingleZero(c);
      case tzSingleOtherCompoundableOperator: return HandleSingleOtherCompoundableOperator(c);
      case tzNone: break;
    }
    throw Exception(QStringLiteral("In-progress node unrecognized!"));
  }

  const QChar* FText;
  qsizetype FLength;
  qsizetype FPosition = 0;
  std::deque<TSQLToken>& FTokens;
  TSQLTokenList& FList;
  QString FBuffer;
  TTokenizationType FType = tzNone;
  bool FLineBreak = false;
  int FCommentDepth = 0;
};

// The ASCII-only case-insensitive comparison that keyword tests use.
bool SameText(const QString& A, const QString& B)
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i)
  {
    char16_t a = A[i].unicode();
    char16_t b = B[i].unicode();
    if (a >= 'a' && a <= 'z')
      a = char16_t(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
      b = char16_t(b - 'a' + 'A');
    if (a != b)
      return false;
  }
  return true;
}

} // namespace

const TSQLTokenList& TSQLTokenizer::Execute(const QString& ASQL)
{
  FSQLTokenList = TSQLTokenList();
  FTokens.clear();
  FCurrentTokenID = 0;
  Tokenize(ASQL);
  return FSQLTokenList;
}

void TSQLTokenizer::Tokenize(const QString& ASQL)
{
  TTokenizerRun(ASQL, FTokens, FSQLTokenList).Tokenize();
}

const TSQLToken* TSQLTokenizer::CurrentToken() const
{
  return Eof() ? nullptr : FSQLTokenList.Items(FCurrentTokenID);
}

QString TSQLTokenizer::TokenStr() const
{
  const TSQLToken* token = CurrentToken();
  return token ? token->Value() : QString();
}

TSQLTokenType TSQLTokenizer::TokenType() const
{
  const TSQLToken* token = CurrentToken();
  return token ? token->TokenType() : ttNone;
}

bool TSQLTokenizer::TokenIs(const QString& AValue, bool ACaseSensitive) const
{
  const TSQLToken* token = CurrentToken();
  if (!token)
    return false;
  return ACaseSensitive ? token->Value() == AValue : SameText(token->Value(), AValue);
}
