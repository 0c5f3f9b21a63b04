#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include "platform/Exception.h"

#include <QChar>
#include <QStringView>

#include <array>
#include <climits>
#include <memory>
#include <unordered_map>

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

// Character classes of the code units up to 255, looked up once per code unit.
enum : quint8
{
  ccWhitespace = 1, ccOperator = 2, ccCompoundable = 4, ccWordTerminator = 8, ccDigit = 16, ccHexDigit = 32,
  ccLetter = 64
};

constexpr std::array<quint8, 256> MakeCharacterClasses()
{
  std::array<quint8, 256> classes{};
  for (int c = 9; c <= 13; ++c)
    classes[c] = ccWhitespace;
  classes[' '] = classes[0x85] = classes[0xA0] = ccWhitespace;
  for (char c : {'%', '&', '*', '+', '-', '/', '<', '>', '^', '|'})
    classes[quint8(c)] = ccOperator | ccCompoundable;
  classes['='] = classes['~'] = ccOperator;
  for (int c = 0; c < 256; ++c)
    if (classes[c])
      classes[c] |= ccWordTerminator;
  for (char c : {'!', '"', '\'', '(', ')', ',', '.', ':', ';', '['})
    classes[quint8(c)] = ccWordTerminator;
  for (int c = '0'; c <= '9'; ++c)
    classes[c] = ccDigit | ccHexDigit;
  for (int c = 'A'; c <= 'Z'; ++c)
    classes[c] = classes[c + 'a' - 'A'] = ccLetter | (c <= 'F' ? ccHexDigit : 0);
  return classes;
}

constexpr std::array<quint8, 256> CharacterClasses = MakeCharacterClasses();

// Above 255, white space (and so a word terminator) is every space, line or paragraph separator.
quint8 ClassOf(int c)
{
  if (c <= 0xFF)
    return CharacterClasses[std::size_t(c)];
  const QChar::Category category = QChar::category(char32_t(c));
  const bool separator = category == QChar::Separator_Space || category == QChar::Separator_Line
    || category == QChar::Separator_Paragraph;
  return separator ? ccWhitespace | ccWordTerminator : 0;
}

bool IsWhitespace(int c) { return ClassOf(c) & ccWhitespace; }
bool IsLineBreak(int c) { return c == '\r' || c == '\n'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return c <= 0xFF && (CharacterClasses[std::size_t(c)] & ccLetter); }
bool IsHexDigit(int c) { return c <= 0xFF && (CharacterClasses[std::size_t(c)] & ccHexDigit); }
// Operator characters that may take a following "=".
bool IsCompoundableOperatorCharacter(int c) { return c <= 0xFF && (CharacterClasses[std::size_t(c)] & ccCompoundable); }
bool IsOperatorCharacter(int c) { return c <= 0xFF && (CharacterClasses[std::size_t(c)] & ccOperator); }
bool IsMacroCharacter(int c)
{
  return c != EndOfText && (QChar::isLetterOrNumber(char32_t(c)) || c == '_' || c == '$');
}
// "$", "#", "@", "]" and digits continue a word, so system names stay one word.
bool IsWordTerminator(int c) { return ClassOf(c) & ccWordTerminator; }

} // namespace

// The state of one tokenization run; only the tokens survive it. The run goes on step by
// step, so that a parser can take the tokens as they come instead of keeping a list of all.
class TTokenizerRun
{
public:
  TTokenizerRun(const QString& ASQL, std::vector<TSQLTokenRecord>& AOutput)
    : FText(ASQL.constData()), FLength(ASQL.size()), FOutput(AOutput)
  {
    // Tokens hold their place as 32-bit numbers.
    if (quint64(FLength) > std::numeric_limits<quint32>::max())
      throw Exception(QStringLiteral("The SQL text is too large to be tokenized."));
  }

  // Reads until at least one token more is out, or to the end of the text; false once the
  // text is done.
  bool Step()
  {
    if (FDone)
      return false;
    const std::size_t count = FOutput.size();
    while (FOutput.size() == count)
    {
      const int c = Read();
      if (c == EndOfText)
      {
        if (!CutWordAtTerminator())
          FinishText();
        return true;
      }
      if (StartsLineBreak(FPosition - 1))
        FLineBreak = true;
      if (FType == tzNone)
        StartNewToken(c);
      else
        Handle(c);
    }
    return true;
  }

  bool HasUnfinishedToken() const noexcept { return FUnfinished; }
  // The value of the last token, AToken, when it is no run of the text: an unfinished
  // string or quoted name gets its closing quote added. A null string otherwise.
  QString LastValue(const TSQLTokenRecord& AToken) const
  {
    if (FAddedQuote.isNull())
      return QString();
    return Joined({QStringView(FText + AToken.Start, AToken.Length), QStringView(&FAddedQuote, 1)});
  }

private:
  void FinishText()
  {
    FDone = true;
    FUnfinished = FType == tzMultiLineComment || FType == tzString || FType == tzQuotedString
                  || FType == tzBracketQuotedName;
    if (FType == tzString || FType == tzQuotedString)
      FAddedQuote = FType == tzString ? u'\'' : u'"';
    if (FType != tzNone)
      CompleteToken();
  }

private:
  int Read() { return FPosition < FLength ? FText[FPosition++].unicode() : EndOfText; }
  // CR LF is one line break, as LF alone is: the LF of the pair starts none of its own.
  bool StartsLineBreak(qsizetype AIndex) const
  {
    const char16_t c = FText[AIndex].unicode();
    return c == '\r' || (c == '\n' && (AIndex == 0 || FText[AIndex - 1] != u'\r'));
  }
  int Peek() const { return FPosition < FLength ? FText[FPosition].unicode() : EndOfText; }
  // The buffer is always one run of the text: it grows over what has been read so far,
  // and a new buffer takes the last ABack code units read.
  void Append() { FBufferEnd = FPosition; }
  void StartBuffer(qsizetype ABack)
  {
    FBufferStart = FPosition - ABack;
    FBufferEnd = FPosition;
  }

  // Appends the code unit just read and every following one that AContinues accepts, as
  // reading them one by one would, line-break flag included.
  template <typename TPredicate>
  void AppendWhile(TPredicate AContinues)
  {
    for (; FPosition < FLength; ++FPosition)
    {
      if (!AContinues(FText[FPosition].unicode()))
        break;
      if (StartsLineBreak(FPosition))
        FLineBreak = true;
    }
    Append();
  }

  void Emit(TSQLTokenType ATokenType, qsizetype AStart, qsizetype ALength)
  {
    FType = tzNone;
    Output(ATokenType, AStart, ALength);
  }

  // A script runner ends the statement at the terminator wherever it stands in a word, as
  // in "END$$" or "END#SELECT": the word in the buffer is cut there, the part before and
  // the terminator are out, and what follows the terminator is to be read again as new
  // text. False when the word holds no terminator.
  bool CutWordAtTerminator()
  {
    if ((FType != tzOtherNode && FType != tzPseudoName) || FTerminator.isEmpty())
      return false;
    const QStringView word(FText + FBufferStart, FBufferEnd - FBufferStart);
    const qsizetype at = word.indexOf(FTerminator);
    if (at < 0 || word.size() == FTerminator.size())
      return false;
    if (at > 0)
      Emit(FType == tzPseudoName ? ttPseudoName : ttOtherNode, FBufferStart, at);
    FType = tzNone;
    const qsizetype terminatorStart = FBufferStart + at;
    std::vector<TSQLTokenRecord> pieces;
    TTokenizerRun run(FTerminator, pieces);
    while (run.Step())
    {
    }
    for (const TSQLTokenRecord& piece : pieces)
      Output(piece.TokenType, terminatorStart + piece.Start, piece.Length);
    FPosition = terminatorStart + FTerminator.size();
    return true;
  }

  void Output(TSQLTokenType ATokenType, qsizetype AStart, qsizetype ALength)
  {
    FOutput.push_back({quint32(AStart), quint32(ALength), ATokenType});
    if (ATokenType == ttWhitespace || ATokenType == ttLinebreak || ATokenType == ttSingleLineComment
        || ATokenType == ttMultiLineComment)
      return;
    const QStringView value(FText + AStart, ALength);
    const bool word = ATokenType == ttOtherNode;
    if (word && FAfterSet && ALength == 4 && value.compare(u"TERM", Qt::CaseInsensitive) == 0)
      ReadTerminator(AStart + ALength);
    FAfterSet = word && ALength == 3 && value.compare(u"SET", Qt::CaseInsensitive) == 0;
  }

  // The terminator that SET TERM sets: the text after TERM up to the next white space, as
  // the script runner reads it, without the terminator in force that may end the command.
  void ReadTerminator(qsizetype AFrom)
  {
    qsizetype start = AFrom;
    while (start < FLength && IsWhitespace(FText[start].unicode()))
      ++start;
    qsizetype end = start;
    while (end < FLength && !IsWhitespace(FText[end].unicode()))
      ++end;
    QStringView terminator(FText + start, end - start);
    const QStringView current = FTerminator.isEmpty() ? QStringView(u";") : QStringView(FTerminator);
    if (terminator.size() > current.size() && terminator.endsWith(current))
      terminator.chop(current.size());
    if (terminator.isEmpty())
      return;
    FTerminator = terminator == u";" ? QString() : terminator.toString();
  }

  void EmitBuffer(TSQLTokenType ATokenType) { Emit(ATokenType, FBufferStart, FBufferEnd - FBufferStart); }

  // The buffer with the quotes around it, as the literal is written; at the end of the
  // text the closing one is missing and comes as the added quote.
  void EmitQuoted(TSQLTokenType ATokenType)
  {
    const bool closed = FBufferEnd < FLength;
    Emit(ATokenType, FBufferStart - 1, FBufferEnd - FBufferStart + (closed ? 2 : 1));
  }

  // A token of the pending character that started the buffer, and of AExtra code units
  // after it ("-=", "<>", "||").
  void EmitMark(TSQLTokenType ATokenType, qsizetype AExtra = 0) { Emit(ATokenType, FBufferStart - 1, 1 + AExtra); }

  // A token of the code unit just read and the next one, which the server reads as one
  // operator (":=", "~=", "~<", "~>"): a blank between them would no longer parse.
  void EmitPair(TSQLTokenType ATokenType)
  {
    Read();
    Emit(ATokenType, FPosition - 2, 2);
  }

  // An empty line-break mark.
  void EmitLinebreak() { Emit(ttLinebreak, FPosition, 0); }

  // Starts a token whose buffer holds the code unit just read.
  void Begin(TTokenizationType AType)
  {
    FType = AType;
    StartBuffer(1);
  }

  void StartNewToken(int c)
  {
    if (FType != tzNone)
      throw Exception(QStringLiteral("Cannot start a new Token: existing Tokenization Type is not null"));
    StartBuffer(0);
    if (IsWhitespace(c))
      return Begin(tzWhitespace);
    switch (c)
    {
      case '-': FType = tzSingleHyphen; return;
      case '|': FType = tzSinglePipe; return;
      case '$': FType = tzSingleDollar; return;
      case '/': FType = tzSingleSlash; return;
      case '\'': FType = tzString; return;
      case '"': FType = tzQuotedString; return;
      case '[': FType = tzBracketQuotedName; return;
      case '(': return Emit(ttOpenParens, FPosition - 1, 1);
      case ')': return Emit(ttCloseParens, FPosition - 1, 1);
      case ',': return Emit(ttComma, FPosition - 1, 1);
      case '.': FType = tzSinglePeriod; return;
      case '0': FType = tzSingleZero; return;
      case '^': return Emit(ttCircumflex, FPosition - 1, 1);
      case ';': return Emit(ttSemicolon, FPosition - 1, 1);
      case ':': return Peek() == '=' ? EmitPair(ttOtherOperator) : Emit(ttColon, FPosition - 1, 1);
      case '*': return Emit(ttAsterisk, FPosition - 1, 1);
      case '<': FType = tzSingleLT; return;
      case '!': FType = tzSingleExclamation; return;
      default: break;
    }
    if (IsDigit(c))
      Begin(tzNumber);
    else if (c == '~' && (Peek() == '=' || Peek() == '<' || Peek() == '>'))
      EmitPair(ttOtherOperator);
    // "&name" is a macro of the SQL editor, replaced by its value before the server reads
    // the text: one word, which "& name" would no longer be.
    else if (c == '&' && IsMacroCharacter(Peek()))
      Begin(tzOtherNode);
    else if (IsCompoundableOperatorCharacter(c))
      Begin(tzSingleOtherCompoundableOperator);
    else if (IsOperatorCharacter(c))
      Emit(ttOtherOperator, FPosition - 1, 1);
    else
      Begin(tzOtherNode);
  }

  void CompleteToken()
  {
    switch (FType)
    {
      case tzNone:
        throw Exception(QStringLiteral("Cannot complete Token, as there is no current Tokenization Type"));
      case tzWhitespace: return EmitBuffer(ttWhitespace);
      case tzOtherNode: return EmitBuffer(ttOtherNode);
      case tzPseudoName: return EmitBuffer(ttPseudoName);
      case tzSingleLineComment: return EmitBuffer(ttSingleLineComment);
      case tzMultiLineComment: return EmitBuffer(ttMultiLineComment);
      case tzString: return EmitQuoted(ttString);
      case tzQuotedString: return EmitQuoted(ttQuotedString);
      case tzBracketQuotedName: return EmitBuffer(ttBracketQuotedName);
      case tzNumber: case tzDecimalValue: case tzFloatValue: return EmitBuffer(ttNumber);
      case tzBinaryValue: return EmitBuffer(ttBinaryValue);
      case tzMonetaryValue: return EmitBuffer(ttMonetaryValue);
      case tzSingleDollar: return EmitMark(ttMonetaryValue);
      case tzSingleHyphen: case tzSingleSlash: case tzSingleLT: case tzSinglePipe: return EmitMark(ttOtherOperator);
      case tzSingleExclamation: return EmitMark(ttOtherNode);
      case tzSinglePeriod: return EmitMark(ttPeriod);
      case tzSingleZero: return EmitMark(ttNumber);
      case tzSingleOtherCompoundableOperator: return EmitBuffer(ttOtherOperator);
    }
    throw Exception(QStringLiteral("In-progress node unrecognized!"));
  }

  // Completes the current token and starts the next one with c.
  void Finish(int c)
  {
    CompleteToken();
    StartNewToken(c);
  }

  // Emits the pending one-code-unit token that did not compound with c, then starts with c.
  void EmitMarkAndStart(TSQLTokenType ATokenType, int c)
  {
    EmitMark(ATokenType);
    StartNewToken(c);
  }

  // "--" or "/*" on a new line is marked by an empty line-break token before the comment.
  void MarkCommentOnNewLine()
  {
    if (!FLineBreak)
      return;
    Emit(ttLinebreak, FPosition - 2, 0);
    FLineBreak = false;
  }

  // Appends a closing delimiter that is doubled inside the text, or completes the token.
  void HandleQuoted(int c, int AClose)
  {
    if (c != AClose)
      return AppendWhile([AClose](char16_t next) { return next != AClose; });
    if (Peek() != AClose)
      return CompleteToken();
    Read();
    Append();
  }

  void HandleWhitespace(int c)
  {
    if (IsWhitespace(c))
      return AppendWhile([](char16_t next) { return IsWhitespace(next); });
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
      return AppendWhile([](char16_t next) { return !IsWordTerminator(next); });
    FLineBreak = false;
    if (c == '\'' && FType == tzOtherNode && FBufferEnd - FBufferStart == 1 && TakePrefixedLiteral())
      return;
    if (!CutWordAtTerminator())
      return Finish(c);
    // A terminator that ends the word leaves c to start the next token as it would have.
    if (FPosition == FBufferEnd)
      StartNewToken(Read());
  }

  // X'<hex digits>' and Q'<d>...<d>' are single literals to the server. It takes them only
  // when they are complete (an even count of hex digits; the closing delimiter, which is
  // the opening one or its pair among (), {}, [] and <>, right before a quote); otherwise
  // the letter is a word and the quote starts an ordinary string, as here.
  bool TakePrefixedLiteral()
  {
    const char16_t prefix = FText[FBufferStart].unicode();
    qsizetype end = -1;
    if (prefix == 'x' || prefix == 'X')
      end = HexLiteralEnd();
    else if (prefix == 'q' || prefix == 'Q')
      end = AlternativeQuoteEnd();
    if (end < 0)
      return false;
    for (qsizetype i = FPosition; i < end; ++i)
      if (StartsLineBreak(i))
        FLineBreak = true;
    FPosition = end;
    Append();
    EmitBuffer(ttString);
    return true;
  }

  // The position after the closing quote; -1 when the text after X' is no hex literal.
  qsizetype HexLiteralEnd() const
  {
    qsizetype i = FPosition;
    while (i < FLength && IsHexDigit(FText[i].unicode()))
      ++i;
    if (i == FLength || FText[i] != u'\'' || (i - FPosition) % 2 != 0)
      return -1;
    return i + 1;
  }

  qsizetype AlternativeQuoteEnd()
  {
    if (FPosition >= FLength)
      return -1;
    char16_t close = FText[FPosition].unicode();
    switch (close)
    {
      case '(': close = ')'; break;
      case '{': close = '}'; break;
      case '[': close = ']'; break;
      case '<': close = '>'; break;
      default: break;
    }
    const qsizetype last = LastClosingAt(close);
    for (qsizetype i = FPosition + 1; i <= last; ++i)
      if (FText[i] == close && FText[i + 1] == u'\'')
        return i + 2;
    return -1;
  }

  // Where the closing delimiter AClose stands before a quote for the last time in the text:
  // a literal that finds none fails at once, so that a text full of Q' stays linear.
  qsizetype LastClosingAt(char16_t AClose)
  {
    const auto known = FLastClosing.find(AClose);
    if (known != FLastClosing.end())
      return known->second;
    qsizetype at = FLength - 2;
    while (at >= 0 && !(FText[at] == AClose && FText[at + 1] == u'\''))
      --at;
    FLastClosing.emplace(AClose, at);
    return at;
  }

  void HandleSingleLineComment(int c)
  {
    if (!IsLineBreak(c))
      return AppendWhile([](char16_t next) { return !IsLineBreak(next); });
    if (c == '\r' && Peek() == '\n')
      Read();
    Append();
    const int next = Peek();
    CompleteToken();
    if (IsLineBreak(next))
      EmitLinebreak();
    FLineBreak = false;
  }

  // The first "*/" ends the comment, as the server reads it: a "/*" inside is text.
  void HandleMultiLineComment(int c)
  {
    if (c != '*')
      return AppendWhile([](char16_t next) { return next != '*'; });
    if (Peek() != '/')
      return Append();
    Read();
    CompleteToken();
  }

  void HandleNumber(int c)
  {
    if (c == 'e' || c == 'E')
      FType = tzFloatValue;
    else if (c == '.')
      FType = tzDecimalValue;
    else if (!IsDigit(c))
      return Finish(c);
    Append();
  }

  void HandleDecimalValue(int c)
  {
    if (c == 'e' || c == 'E')
      FType = tzFloatValue;
    else if (!IsDigit(c))
      return Finish(c);
    Append();
  }

  void HandleFloatValue(int c)
  {
    const char16_t last = FText[FBufferEnd - 1].unicode();
    // A signed exponent stays one number: "1e + 5" would no longer parse.
    if (IsDigit(c) || ((c == '-' || c == '+') && (last == 'e' || last == 'E')))
      return Append();
    Finish(c);
  }

  void HandleMonetaryValue(int c)
  {
    if (IsDigit(c))
      return Append();
    if (c == '.' && !FMonetaryPeriod)
    {
      FMonetaryPeriod = true;
      return Append();
    }
    Finish(c);
  }

  // Only a letter (a pseudo name), a digit or a period (an amount) joins the "$". Anything
  // else taken into it could not be told apart after formatting: the layout drops a blank
  // after "$" and then joins the "$" to a comma or parenthesis that followed the blank.
  void HandleSingleDollar(int c)
  {
    if (!IsLetter(c) && !IsDigit(c) && c != '.')
      return Finish(c);
    StartBuffer(2);
    FType = IsLetter(c) ? tzPseudoName : tzMonetaryValue;
    FMonetaryPeriod = c == '.';
  }

  void HandleSingleHyphen(int c)
  {
    if (c == '-')
    {
      MarkCommentOnNewLine();
      FType = tzSingleLineComment;
      StartBuffer(0);
    }
    else if (c == '=')
      EmitMark(ttOtherOperator, 1);
    else if (c >= '1' && c <= '9')
    {
      FType = tzNumber;
      StartBuffer(2);
    }
    else
      EmitMarkAndStart(ttOtherOperator, c);
  }

  void HandleSingleSlash(int c)
  {
    if (c == '*')
    {
      MarkCommentOnNewLine();
      FType = tzMultiLineComment;
      StartBuffer(0);
    }
    else if (c == '=')
      EmitMark(ttOtherOperator, 1);
    else
      EmitMarkAndStart(ttOtherOperator, c);
  }

  void HandleSingleLT(int c)
  {
    if (c == '=' || c == '>')
      EmitMark(ttOtherOperator, 1);
    else
      EmitMarkAndStart(ttOtherOperator, c);
  }

  void HandleSingleExclamation(int c)
  {
    if (c == '<' || c == '=' || c == '>')
      EmitMark(ttOtherOperator, 1);
    else
      EmitMarkAndStart(ttOtherNode, c);
  }

  void HandleSinglePeriod(int c)
  {
    if (!IsDigit(c))
      return EmitMarkAndStart(ttPeriod, c);
    FType = tzDecimalValue;
    StartBuffer(2);
  }

  void HandleSinglePipe(int c)
  {
    if (c == '|')
      EmitMark(ttDoublePipe, 1);
    else
      EmitMarkAndStart(ttOtherOperator, c);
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
      return EmitMarkAndStart(ttNumber, c);
    StartBuffer(2);
  }

  void HandleSingleOtherCompoundableOperator(int c)
  {
    if (c == '=')
    {
      Append();
      EmitBuffer(ttOtherOperator);
    }
    else
    {
      EmitBuffer(ttOtherOperator);
      StartNewToken(c);
    }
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
      case tzBinaryValue: return IsHexDigit(c) ? Append() : Finish(c);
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
  std::vector<TSQLTokenRecord>& FOutput;
  bool FDone = false;
  bool FUnfinished = false;
  QChar FAddedQuote;
  qsizetype FBufferStart = 0;
  qsizetype FBufferEnd = 0;
  // A monetary value takes one decimal point.
  bool FMonetaryPeriod = false;
  TTokenizationType FType = tzNone;
  bool FLineBreak = false;
  std::unordered_map<char16_t, qsizetype> FLastClosing;
  // The statement terminator that the latest SET TERM chose; empty for the semicolon.
  QString FTerminator;
  // The latest token that was no white space or comment was the word SET.
  bool FAfterSet = false;
};

namespace {

// The ASCII-only case-insensitive comparison that keyword tests use.
bool SameText(QStringView A, QStringView B)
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

TSQLTokenStream::TSQLTokenStream(const QString& ASQL) : FText(ASQL), FRun(std::make_unique<TTokenizerRun>(FText, FPending))
{
}

TSQLTokenStream::~TSQLTokenStream() = default;

bool TSQLTokenStream::Next(TSQLTokenRecord& AToken)
{
  while (FNext == FPending.size())
  {
    FPending.clear();
    FNext = 0;
    if (!FRun->Step())
      return false;
  }
  AToken = FPending[FNext++];
  return true;
}

bool TSQLTokenStream::HasUnfinishedToken() const noexcept
{
  return FRun->HasUnfinishedToken();
}

QString TSQLTokenStream::LastValue(const TSQLTokenRecord& AToken) const
{
  return FRun->LastValue(AToken);
}

const TSQLTokenList& TSQLTokenizer::Execute(const QString& ASQL)
{
  FCurrentTokenID = 0;
  std::vector<TSQLTokenRecord> tokens;
  // Scripts average more than two code units per token; room that stays unused is never
  // touched, so a generous estimate spares the copies of a growing list.
  tokens.reserve(std::size_t(qMin<qsizetype>(ASQL.size() / 2 + 16, INT_MAX / 2)));
  TTokenizerRun run(ASQL, tokens);
  while (run.Step())
  {
  }
  const QString lastValue = tokens.empty() ? QString() : run.LastValue(tokens.back());
  FSQLTokenList = TSQLTokenList(ASQL, std::move(tokens));
  FSQLTokenList.SetHasUnfinishedToken(run.HasUnfinishedToken());
  FSQLTokenList.SetLastValue(lastValue);
  return FSQLTokenList;
}

QString TSQLTokenizer::TokenStr() const
{
  return Eof() ? QString() : FSQLTokenList.Value(FCurrentTokenID).toString();
}

TSQLTokenType TSQLTokenizer::TokenType() const
{
  return Eof() ? ttNone : FSQLTokenList.TokenType(FCurrentTokenID);
}

bool TSQLTokenizer::TokenIs(const QString& AValue, bool ACaseSensitive) const
{
  if (Eof())
    return false;
  const QStringView value = FSQLTokenList.Value(FCurrentTokenID);
  return ACaseSensitive ? value == AValue : SameText(value, AValue);
}
