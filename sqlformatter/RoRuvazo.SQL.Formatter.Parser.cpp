/*
 * Turns SQL tokens into a parse tree in one pass, without backtracking. A window hands out tokens
 * by index, from a finished list or from a stream read on demand, and the run sends each to a rule
 * for its type. For a word, an upper-case phrase of the words ahead is built first, and the word
 * rules are tried in a fixed order until one accepts it. The rules steer the tree's cursor, so
 * what a word means depends on the phrase and on the container the cursor is in. A rule may
 * consume several tokens and then leaves the index on the last of them. SQL that does not fit is
 * marked as an error in the tree and the parse goes on.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"

#include "platform/Exception.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The tokens a terminator of SET TERM may be made of here; others ("^", parentheses,
// commas) keep their own rules.
bool IsTerminatorPiece(TSQLTokenType ATokenType)
{
  return ATokenType == ttOtherNode || ATokenType == ttMonetaryValue || ATokenType == ttOtherOperator
         || ATokenType == ttPseudoName || ATokenType == ttAsterisk || ATokenType == ttNumber;
}

bool IsTrivia(TSQLTokenType ATokenType)
{
  // ttLinebreak is not included: it ends a phrase, and LabelRule asks for it separately.
  return ATokenType == ttWhitespace || ATokenType == ttSingleLineComment || ATokenType == ttMultiLineComment;
}

// The word is upper case already, so the lists compare exactly.
bool IsOneOfWords(QStringView AWord, std::initializer_list<QStringView> AWords)
{
  return std::find(AWords.begin(), AWords.end(), AWord) != AWords.end();
}

QStringView TrimRight(QStringView AText)
{
  // Cuts every trailing character up to code 32, so tabs and line breaks go too; the result is a
  // shorter view of the same text, not a copy.
  qsizetype length = AText.size();
  while (length > 0 && AText[length - 1].unicode() <= 32)
    --length;
  return AText.left(length);
}

// The tokens the parse reads, from a list or from a stream that cuts them as they are
// asked for. Of a stream only the tokens from the one before the current one on are kept,
// so that a large script is never held as tokens.
class TTokenWindow
{
public:
  // Exactly one of FList and FStream is set, and the methods branch on FList. The list or stream
  // is only pointed to and must outlive the window.
  explicit TTokenWindow(const TSQLTokenList& AList) : FList(&AList), FText(AList.Text()) {}
  explicit TTokenWindow(TSQLTokenStream& AStream) : FStream(&AStream), FText(AStream.Text()) {}

  const QString& Text() const noexcept { return FText; }

  // Only the upper end is tested, so a caller must not ask for an index below 0 or for a token
  // that Forget has dropped.
  bool Has(int AIndex)
  {
    if (FList)
      return AIndex < FList->Count();
    // One token more than asked for, so that the last token is known as the last when it
    // is read: its value may differ from its run.
    while (AIndex + 1 >= FBase + int(FTokens.size()) && !FEnded)
      Pull();
    return AIndex < FBase + int(FTokens.size());
  }

  // Past the end this gives ttNone, which lets the rules look ahead without asking Has first.
  TSQLTokenType TypeAt(int AIndex) { return Has(AIndex) ? Record(AIndex).TokenType : ttNone; }

  // The token at AIndex must be there (Has).
  QStringView ValueAt(int AIndex)
  {
    if (FList)
      return FList->Value(AIndex);
    const TSQLTokenRecord& token = Record(AIndex);
    // FLastValue stays null until the stream has ended, so a token that is merely the last one
    // read so far still takes its text from its run.
    if (!FLastValue.isNull() && AIndex == FBase + int(FTokens.size()) - 1)
      return FLastValue;
    return QStringView(FText).mid(token.Start, token.Length);
  }

  // The tokens before AIndex are not read again.
  void Forget(int AIndex)
  {
    // Erasing shifts the tokens that remain, so it waits until at least 4096 tokens, and half of
    // the buffer, can go. With 5000 behind and 5001 held, one call drops 5000. Views given out
    // earlier point into the text and not into this buffer.
    const int behind = AIndex - FBase;
    if (FList || behind < 4096 || behind * 2 < int(FTokens.size()))
      return;
    FTokens.erase(FTokens.begin(), FTokens.begin() + behind);
    FBase = AIndex;
  }

  bool HasUnfinishedToken() const { return FList ? FList->HasUnfinishedToken() : FStream->HasUnfinishedToken(); }

private:
  const TSQLTokenRecord& Record(int AIndex) const
  {
    // In stream mode the list index is turned into a buffer index by taking off FBase.
    return FList ? FList->Record(AIndex) : FTokens[std::size_t(AIndex - FBase)];
  }

  void Pull()
  {
    TSQLTokenRecord token;
    if (FStream->Next(token))
    {
      FTokens.push_back(token);
      return;
    }
    // The value of the last token is asked for once, when the stream reports its end; a text
    // without tokens has none.
    FEnded = true;
    if (!FTokens.empty())
      FLastValue = FStream->LastValue(FTokens.back());
  }

  const TSQLTokenList* FList = nullptr;
  TSQLTokenStream* FStream = nullptr;
  QString FText;
  std::vector<TSQLTokenRecord> FTokens;
  // The index of the token at the front of FTokens; Forget moves it on as it drops tokens.
  int FBase = 0;
  bool FEnded = false;
  QString FLastValue;
};


// One run of Execute: the token cursor, the current word's phrase and the header flags.
class TParseRun
{
public:
  // The run keeps references to everything passed in except the text, including the callback, so
  // all of it must live until Run returns.
  TParseRun(TTokenWindow& ATokens, const TKeywordDictionary& AKeywords, const TSQLFormatterOptions& AOptions,
            const std::function<void(TParseTree&)>& AOnStatementStarted = {})
    : FTokens(ATokens), FKeywords(AKeywords), FOptions(AOptions), FOnStatementStarted(AOnStatementStarted),
      FTree(std::make_unique<TParseTree>(ntSQLRoot, ATokens.Text()))
  {
  }

  std::unique_ptr<TParseTree> Run();

private:
  TNode* Current() const { return FTree->CurrentContainer(); }
  // Level 0 is the cursor itself. The three helpers here describe the positions that the rules ask
  // for most.
  bool At(int ALevel, TNodeType ANodeType) const { return FTree->PathNameMatches(ALevel, ANodeType); }
  bool InBodyOf(TNodeType ANodeType) const { return At(0, ntContainerContentBody) && At(1, ANodeType); }
  bool InClauseOfStatement() const { return At(0, ntSQLClause) && At(1, ntSQLStatement); }
  bool HasToken(int AIndex) const { return FTokens.Has(AIndex); }
  TSQLTokenType TypeAt(int AIndex) const { return FTokens.TypeAt(AIndex); }
  QStringView ValueAt(int AIndex) const { return FTokens.ValueAt(AIndex); }
  QStringView Value() const { return FTokens.ValueAt(FIndex); }
  // Two tokens side by side in the text make one node of both.
  TNode* SaveJoined(TNodeType ANodeType, QStringView AFirst, QStringView ASecond);
  void SaveTokens(TNode* ATarget, int AFrom, int ATo);
  // Each word of the phrase is followed by a blank, so a prefix ending in a blank matches whole
  // words: "ON " does not match ONLY. A prefix without it, such as "CREATE PROC", takes PROCEDURE
  // as well.
  bool Starts(QStringView APrefix) const { return StartsWith(FPhrase, APrefix); }
  bool StartsAny(std::initializer_list<QStringView> APrefixes) const;
  std::optional<QRegularExpressionMatch> MatchJoin() const;

  void Keyword() { FTree->SaveNewElement(ntOtherKeyword, Value()); }
  void ErrorKeyword() { FTree->SaveNewElementWithError(ntOtherKeyword, Value()); }
  void Open(TNodeType ANodeType) { FTree->OpenNewContainer(ANodeType); }
  void Container(TNodeType ANodeType, TNodeType ABodyType) { FTree->StartNewContainer(ANodeType, Value(), ABodyType); }
  void NewStatement() { FTree->ConsiderStartingNewStatement(true); }
  void NewClause() { FTree->ConsiderStartingNewClause(); }
  void TakeFollowingWord(TNodeType ANodeType = ntOtherKeyword);
  // Writes the current word into a given node and leaves the cursor where it is.
  void AppendKeywordInto(TNode* ATarget) { FTree->SaveNewElement(ntOtherKeyword, Value(), ATarget); }
  void CloseInto(TNode* ABlock) { AppendKeywordInto(FTree->SaveNewElement(ntContainerClose, QString(), ABlock)); }

  void CollectWordTokenIndexes(int AStart, int AMaxCount, std::vector<int>& AIndexes) const;
  void GetKeywordPhrase(const std::vector<int>& AIndexes, QString& APhrase) const;
  void SaveCompoundKeyword(TNode* ATarget, int AWordCount);
  void SaveCompoundKeywordWithError(TNode* ATarget, int AWordCount);
  bool ContainerStartsWithKeyword(const TNode* ANode, QStringView AText) const;
  bool TokenEndsLine(int AIndex) const;
  bool IsRestOfLineEmpty() const;
  bool IsLatestElementAComma() const;
  bool IsConditionComplete() const;
  void Circumflex();
  void EndTerminatedBody();
  bool TerminatorRule();
  bool Adjacent(int AIndex);
  void ReadTerminator();
  bool IsStatementStarter() const;
  bool IsClauseStarter() const;

  void Dispatch();
  void Trivia();
  void StatementEnd();
  bool SetTermTail();
  bool LineBreakBefore(int AIndex);
  void OpenParens();
  void CloseParens();
  void Comma();
  void Colon();
  void EqualsSign();

  void Word();
  bool StatementAndBlockRule();
  bool TransactionRule();
  bool ClauseRule();
  bool ExpressionRule();
  void PermissionsRule();
  void StartPermissionsPart(TNodeType ANodeType);
  void TriggerConditionRule(const QRegularExpressionMatch& AMatch);
  void ForRule();
  void AsRule();
  void OpenAsBlock();
  void TryCatchBlockRule(TNodeType ABlockType);
  void BeginRule();
  void DoBeginRule();
  void BlockEndRule(TNodeType ABlockType);
  void EndRule();
  void CaseEnd(int ALevelsUp);
  void BatchSeparatorRule();
  void ExecuteAsRule();
  void ExecRule();
  void WhileRule();
  void IfRule();
  void ElseRule();
  void OnRule();
  void WhenRule();
  void ThenRule();
  void OutputRule();
  void AndRule();
  void WithRule();
  bool LabelRule();
  void GenericWordRule();

  TTokenWindow& FTokens;
  const TKeywordDictionary& FKeywords;
  const TSQLFormatterOptions& FOptions;
  const std::function<void(TParseTree&)>& FOnStatementStarted;
  // The root child last reported to the callback; it is only compared and not read through.
  const TNode* FLastStatement = nullptr;
  std::unique_ptr<TParseTree> FTree;
  // The current token. The loop in Run adds one after each pass, so a rule that takes more tokens
  // must stop on the last one taken, not after it.
  int FIndex = 0;
  // The token index of each phrase entry. White space and comments are skipped, so neighbouring
  // entries can be several tokens apart.
  std::vector<int> FWordIndexes;
  QString FPhrase;
  // Set by CREATE or ALTER of a sequence, procedure, function, trigger, exception or domain;
  // cleared by BEGIN, or by a semicolon if no AS came before it.
  bool FHeader = false;
  // Set by an AS within such a header. The next BEGIN is then taken as the body of the header and
  // not as a statement of its own.
  bool FHeaderAs = false;
  // After the new terminator of SET TERM: 1 while the old one may follow on the line, 2
  // once its first word is taken, 0 otherwise.
  int FSetTermTail = 0;
  // The terminator that the latest SET TERM chose, as written; empty for the semicolon
  // and the circumflex.
  QString FTerminator;
  const QRegularExpression FJoinPattern{
    QStringLiteral("^((RIGHT|INNER|LEFT|CROSS|FULL) )?(OUTER )?((HASH|LOOP|MERGE|REMOTE) )?(JOIN|APPLY) ")};
  // The name must consist of letters, digits and the listed signs. A bracketed name keeps its
  // brackets in the phrase and so does not match.
  const QRegularExpression FCursorPattern{
    QStringLiteral("^DECLARE [\\p{L}0-9_\\$\\@\\#]+ ((INSENSITIVE|SCROLL) ){0,2}CURSOR ")};
  // Group 1 is the timing and group 2 the list of events, including the blank before and after it;
  // TriggerConditionRule counts words by these blanks.
  const QRegularExpression FTriggerPattern{QStringLiteral(
    "^(FOR|AFTER|BEFORE|INSTEAD OF)( (INSERT|UPDATE|DELETE) ((,|OR) (INSERT|UPDATE|DELETE) )?((,|OR) "
    "(INSERT|UPDATE|DELETE) )?)")};
};

bool TParseRun::StartsAny(std::initializer_list<QStringView> APrefixes) const
{
  for (const QStringView prefix : APrefixes)
    if (Starts(prefix))
      return true;
  return false;
}

// Every join phrase holds "JOIN " or "APPLY ", which is cheaper to look for than a match.
std::optional<QRegularExpressionMatch> TParseRun::MatchJoin() const
{
  if (!FPhrase.contains(QLatin1String("JOIN ")) && !FPhrase.contains(QLatin1String("APPLY ")))
    return std::nullopt;
  QRegularExpressionMatch match = FJoinPattern.match(FPhrase);
  return match.hasMatch() ? std::optional(std::move(match)) : std::nullopt;
}

std::unique_ptr<TParseTree> TParseRun::Run()
{
  // The rules expect the cursor in a clause of a statement, so the first statement is there before
  // the first token.
  FTree->StartNewStatement();
  for (FIndex = 0; HasToken(FIndex); ++FIndex)
  {
    // One token before the current one is kept, since Adjacent, LineBreakBefore and
    // BatchSeparatorRule look back by one.
    FTokens.Forget(FIndex - 1);
    Dispatch();
    // The check comes after the token's rule has finished, so the callback sees a settled cursor.
    // The first token reports the first statement, as nothing was reported before.
    if (FOnStatementStarted && FTree->Root()->LastChild() != FLastStatement)
    {
      FLastStatement = FTree->Root()->LastChild();
      FOnStatementStarted(*FTree);
    }
  }
  // Marked before the check below, because that check moves the cursor and the mark would land in
  // another container.
  if (FTokens.HasUnfinishedToken())
    FTree->SetError();
  // Fails when the text ends inside something still open, such as a BEGIN without END or an
  // unclosed parenthesis.
  if (!FTree->FindValidBatchEnd())
    FTree->SetError();
  return std::move(FTree);
}

TNode* TParseRun::SaveJoined(TNodeType ANodeType, QStringView AFirst, QStringView ASecond)
{
  // Two values that touch in memory become one longer view of the source; only otherwise is a new
  // string put together.
  if (AFirst.data() + AFirst.size() == ASecond.data())
    return FTree->SaveNewElement(ANodeType, QStringView(AFirst.data(), AFirst.size() + ASecond.size()));
  return FTree->SaveNewElement(ANodeType, Joined({AFirst, ASecond}));
}

// The tokens AFrom to ATo as nodes of ATarget, words as keywords.
void TParseRun::SaveTokens(TNode* ATarget, int AFrom, int ATo)
{
  for (int index = AFrom; index <= ATo; ++index)
  {
    const TSQLTokenType tokenType = TypeAt(index);
    // The range includes the white space and comments between the words, so nothing of the text is
    // lost.
    FTree->SaveNewElement(tokenType == ttOtherNode ? ntOtherKeyword : TokenTypeToNodeType(tokenType), ValueAt(index),
                          ATarget);
  }
}

void TParseRun::Dispatch()
{
  // Both tests come before the switch because a terminator can look like something else: "GO"
  // would be taken as a batch separator, and a word after "SET TERM ;" would begin a statement.
  if ((FSetTermTail != 0 && SetTermTail()) || TerminatorRule())
    return;
  const TSQLTokenType tokenType = TypeAt(FIndex);
  switch (tokenType)
  {
    case ttOtherNode: Word(); break;
    case ttOpenParens: OpenParens(); break;
    case ttCloseParens: CloseParens(); break;
    case ttComma: Comma(); break;
    case ttColon: Colon(); break;
    case ttEqualsSign: EqualsSign(); break;
    case ttWhitespace: case ttSingleLineComment: case ttMultiLineComment: Trivia(); break;
    case ttLinebreak: FTree->SaveNewElement(ntDoubleLinebreak, QString()); break;
    case ttSemicolon: StatementEnd(); break;
    case ttCircumflex: Circumflex(); break;
    case ttDoublePipe: FTree->SaveNewElement(ntOtherOperator, Value()); break;
    case ttString: case ttNationalString: case ttBracketQuotedName: case ttQuotedString: case ttPeriod:
    case ttAsterisk: case ttMonetaryValue: case ttNumber: case ttBinaryValue: case ttOtherOperator:
    case ttPseudoName:
      FTree->SaveNewElement(TokenTypeToNodeType(tokenType), Value());
      break;
    // A token type without a rule stops the whole parse with an exception, unlike an SQL error,
    // which is only marked.
    default: throw Exception(QStringLiteral("Unrecognized element encountered!"));
  }
}

// A "^" after a finished procedure, function, trigger or package body is the terminator
// that SET TERM chose: the body ends there, and the next statement stands beside the
// CREATE rather than inside its body. ("^=" is Firebird's "not equal".)
void TParseRun::Circumflex()
{
  FTree->SaveNewElement(ntCircumflex, Value());
  // The look ahead skips blanks, so "^ =" is spared too. FIndex does not move, and the equals sign
  // is saved in its own pass.
  int next = FIndex + 1;
  while (TypeAt(next) == ttWhitespace)
    ++next;
  if (HasToken(next) && ValueAt(next) == u"=")
    return;
  EndTerminatedBody();
}

// The terminator that SET TERM chose ("#", "GO", "!!", "$$", or "$$" cut from "END$$")
// ends a body as "^" does; the script runner finds it only as written.
bool TParseRun::TerminatorRule()
{
  const QStringView first = Value();
  // A quick way out for nearly every token: without a chosen terminator, or when the token is not
  // the start of it, nothing is put together.
  if (FTerminator.isEmpty() || first.isEmpty() || !QStringView(FTerminator).startsWith(first))
    return false;
  QString text;
  int last = FIndex;
  // Adds adjoining tokens until the text is at least as long as the terminator. If the last piece
  // makes it too long, the comparison below fails and nothing has been saved yet.
  for (int index = FIndex; text.size() < FTerminator.size(); ++index)
  {
    if (!HasToken(index) || !IsTerminatorPiece(TypeAt(index)) || (index > FIndex && !Adjacent(index)))
      return false;
    text += ValueAt(index);
    last = index;
  }
  // Directly after TERM the text is the choice of a terminator and not its use, so it must not end
  // a body. The comparison is exact, case included.
  const TNode* latest = TParseTree::GetLatestNonWhitespaceNonCommentChildElement(Current());
  if (text != FTerminator || (latest && latest->NodeType() == ntSetTermKeyword))
    return false;
  for (int index = FIndex; index <= last; ++index)
    FTree->SaveNewElement(TypeAt(index) == ttOtherNode ? ntOtherNode : TokenTypeToNodeType(TypeAt(index)), ValueAt(index));
  // The terminator may consist of several tokens; the next pass goes on after the last of them.
  FIndex = last;
  EndTerminatedBody();
  return true;
}

// The tokens right after TERM, up to white space or a semicolon.
void TParseRun::ReadTerminator()
{
  // Only looks ahead: the tokens read here are saved later by their own passes.
  int index = FIndex + 1;
  while (TypeAt(index) == ttWhitespace)
    ++index;
  // Each SET TERM replaces the earlier choice. After "SET TERM ;" the loop takes nothing and the
  // terminator stays empty.
  FTerminator.clear();
  for (const int first = index; HasToken(index) && !IsTrivia(TypeAt(index)) && TypeAt(index) != ttSemicolon
                                && (index == first || Adjacent(index));
       ++index)
  {
    // A sign with rules of its own, such as "^", is not stored; Circumflex looks after it.
    if (!IsTerminatorPiece(TypeAt(index)))
    {
      FTerminator.clear();
      return;
    }
    FTerminator += ValueAt(index);
  }
}

bool TParseRun::Adjacent(int AIndex)
{
  // Compares addresses, which works because token values are views of one text. There must be a
  // token before AIndex.
  const QStringView previous = ValueAt(AIndex - 1);
  return previous.data() + previous.size() == ValueAt(AIndex).data();
}

void TParseRun::EndTerminatedBody()
{
  // Matches only when all blocks in the body are closed: clause, statement, body of the AS,
  // ntDDLAsBlock, the header block and the clause of the CREATE. Inside an open BEGIN the cursor
  // stays.
  if (At(0, ntSQLClause) && At(1, ntSQLStatement) && At(2, ntContainerContentBody) && At(3, ntDDLAsBlock)
      && At(4, ntDDLProceduralBlock) && At(5, ntSQLClause))
  {
    FTree->MoveToAncestorContainer(5, ntSQLClause);
    // Without this a next word that starts no statement by itself would be added to the clause of
    // the CREATE.
    FTree->SetNewStatementDue(true);
  }
}

void TParseRun::Trivia()
{
  const TNodeType nodeType = TokenTypeToNodeType(TypeAt(FIndex));
  // The blanks before "*/" are the user's text; a line comment's line break is not, as the
  // formatter writes its own.
  const QStringView value = nodeType == ntMultiLineComment ? Value() : TrimRight(Value());
  // Comments before the first word go in front of the clause, inside the statement. The clause
  // stays empty, so tests such as the one for a leading WITH still see a fresh start.
  if (InClauseOfStatement() && Current()->Children().empty())
    FTree->SaveNewElementAsPriorSibling(nodeType, value, Current());
  else
    FTree->SaveNewElement(nodeType, value);
}

// In "SET TERM ; !!" the terminator in force ends the statement: its words stay with it,
// on its line, rather than start a statement of their own on the next one.
bool TParseRun::SetTermTail()
{
  const TSQLTokenType tokenType = TypeAt(FIndex);
  if (tokenType == ttOtherNode && !LineBreakBefore(FIndex))
  {
    // Saved as a plain word, past all word rules. In "SET TERM ; GO" the semicolon sets the state
    // to 1, the blank keeps it, and GO is taken here and sets it to 2.
    FTree->SaveNewElement(ntOtherNode, Value());
    FSetTermTail = 2;
    return true;
  }
  // Blanks on the same line keep state 1 alive; a line break, another kind of token, or whatever
  // follows the word taken ends it. The token itself still goes through the normal rules.
  if (tokenType != ttWhitespace || HasLineBreak(Value()) || FSetTermTail == 2)
    FSetTermTail = 0;
  return false;
}

// The tokenizer leaves out the white space that ends a line: the line break is then only
// in the text between the token and the one before it.
bool TParseRun::LineBreakBefore(int AIndex)
{
  if (AIndex == 0)
    return false;
  const QStringView previous = ValueAt(AIndex - 1);
  const QChar* end = previous.data() + previous.size();
  const QChar* start = ValueAt(AIndex).data();
  // Without a gap between the two values there is nothing to search.
  return start > end && HasLineBreak(QStringView(end, start));
}

void TParseRun::StatementEnd()
{
  // If TERM is the last thing before this semicolon, the semicolon is the new terminator and the
  // old one may still follow on the line.
  const TNode* latest = TParseTree::GetLatestNonWhitespaceNonCommentChildElement(Current());
  if (latest && latest->NodeType() == ntSetTermKeyword)
    FSetTermTail = 1;
  FTree->SaveNewElement(ntSemicolon, Value());
  FTree->SetNewStatementDue(false);
  // A header that ends without AS, such as a CREATE DOMAIN, is complete here: its block is left
  // and the next statement opened at once. In other cases the statement is only noted as due,
  // since an END may follow that needs none.
  if (FHeader && !FHeaderAs)
  {
    FTree->EscapePartialStatementContainers();
    FHeader = false;
    NewStatement();
    NewClause();
  }
  else
    FTree->SetNewStatementDue(true);
}

// Phrases, compound keywords and questions about the tokens.

void TParseRun::CollectWordTokenIndexes(int AStart, int AMaxCount, std::vector<int>& AIndexes) const
{
  std::vector<int>& indexes = AIndexes;
  indexes.clear();
  int index = AStart;
  while (HasToken(index) && int(indexes.size()) < AMaxCount)
  {
    const TSQLTokenType tokenType = TypeAt(index);
    // A comma counts as an entry, for lists of trigger events; a period, a parenthesis or
    // ttLinebreak ends the phrase.
    if (tokenType != ttOtherNode && tokenType != ttBracketQuotedName && tokenType != ttComma)
      break;
    indexes.push_back(index++);
    while (IsTrivia(TypeAt(index)))
      ++index;
  }
}

// Every word of a script passes through here, so the phrase is rebuilt in place. A
// bracketed name keeps its brackets: it is a name, never a keyword, and a compound keyword
// writes its phrase in place of its words.
void TParseRun::GetKeywordPhrase(const std::vector<int>& AIndexes, QString& APhrase) const
{
  APhrase.resize(0);
  // The words left, join, the bracketed name Order and a comma give "LEFT JOIN [Order] , ": words
  // in upper case, the name as written, a blank after each entry.
  for (const int index : AIndexes)
  {
    const TSQLTokenType tokenType = TypeAt(index);
    if (tokenType == ttComma)
      APhrase += u',';
    else if (tokenType == ttBracketQuotedName)
      APhrase += Joined({u"[", ValueAt(index), u"]"});
    else
      AppendUpperCase(APhrase, ValueAt(index));
    APhrase += u' ';
  }
}

void TParseRun::SaveCompoundKeyword(TNode* ATarget, int AWordCount)
{
  // Its "simpleText", the words as the phrase has them, follows from the words it holds.
  TNode* compound = FTree->SaveNewElement(ntCompoundKeyword, QString(), ATarget);
  // The count is in phrase entries, so the tokens are collected again to find where the last word
  // stands. The current token must be a word, or the list would be empty.
  std::vector<int> indexes;
  CollectWordTokenIndexes(FIndex, AWordCount, indexes);
  SaveTokens(compound, indexes.front(), indexes.back());
  // The words are used up; without this the next pass would handle the second word again.
  FIndex = indexes.back();
}

void TParseRun::SaveCompoundKeywordWithError(TNode* ATarget, int AWordCount)
{
  // The mark goes to the current container, which need not be ATarget.
  SaveCompoundKeyword(ATarget, AWordCount);
  FTree->SetError();
}

bool TParseRun::ContainerStartsWithKeyword(const TNode* ANode, QStringView AText) const
{
  const TNode* first = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(ANode);
  QString keyword;
  if (first && first->NodeType() == ntOtherKeyword)
    keyword = UpperCase(first->TextValue());
  else if (first && first->NodeType() == ntCompoundKeyword)
    keyword = first->GetAttributeValue(SimpleTextName);
  // Asked with an empty text, this tells whether the container does not start with a keyword at
  // all; OutputRule uses it so.
  if (keyword.isEmpty())
    return AText.isEmpty();
  // Compares whole words: INSERT accepts "INSERT INTO" but not INSERTED.
  return keyword == AText
         || (keyword.size() > AText.size() && keyword.startsWith(AText) && keyword.at(AText.size()) == u' ');
}

bool TParseRun::TokenEndsLine(int AIndex) const
{
  const TSQLTokenType tokenType = TypeAt(AIndex);
  return (tokenType == ttWhitespace && HasLineBreak(ValueAt(AIndex))) || tokenType == ttSingleLineComment;
}

bool TParseRun::IsRestOfLineEmpty() const
{
  // A line comment or the end of the text also leaves the line empty, while a block comment counts
  // as content.
  for (int index = FIndex + 1; HasToken(index); ++index)
  {
    const TSQLTokenType tokenType = TypeAt(index);
    if (tokenType == ttSingleLineComment)
      return true;
    if (tokenType != ttWhitespace)
      return false;
    if (HasLineBreak(ValueAt(index)))
      return true;
  }
  return true;
}

bool TParseRun::IsConditionComplete() const
{
  // Tells whether the condition of an IF has reached its THEN, or that of a WHILE its DO. Without
  // these words the end cannot be seen here, and the condition stays open until a word that starts
  // a statement.
  if (Current()->NodeType() != ntBooleanExpression)
    return false;
  const TNode* latest = TParseTree::GetLatestNonWhitespaceNonCommentChildElement(Current());
  if (!latest)
    return false;
  if (At(1, ntIfStatement))
    return latest->NodeType() == ntThenKeyword;
  return At(1, ntWhileLoop) && latest->NodeType() == ntOtherKeyword
         && latest->TextValue().compare(u"DO", Qt::CaseInsensitive) == 0;
}

bool TParseRun::IsLatestElementAComma() const
{
  const TNode* latest = TParseTree::GetLatestNonWhitespaceNonCommentChildElement(Current());
  return latest && latest->NodeType() == ntComma;
}

bool TParseRun::IsStatementStarter() const
{
  // Some starters are also parts of other phrases: SET NULL and UPDATE CASCADE belong to a foreign
  // key, and UPDATE SET to the action of a MERGE. Those must stay in the statement they are in.
  const QString word = UpperCase(Value());
  if (word == QStringView(u"INSERT"))
    return !Starts(u"INSERT POSITION ");
  if (word == QStringView(u"UPDATE"))
    return !StartsAny({u"UPDATE CASCADE ", u"UPDATE SET "});
  if (word == QStringView(u"SET"))
    return !Starts(u"SET NULL ");
  if (word == QStringView(u"DROP"))
    return !Starts(u"DROP CONSTRAINT ");
  return IsOneOfWords(
    word,
    {u"ALTER", u"BACKUP", u"BREAK", u"CLOSE",
     u"CHECKPOINT", u"COMMIT", u"CONTINUE", u"CREATE",
     u"DBCC", u"DEALLOCATE", u"DENY", u"EXEC",
     u"EXECUTE", u"FETCH", u"GOTO", u"GRANT",
     u"IF", u"KILL", u"MERGE", u"OPEN",
     u"PRINT", u"RAISERROR", u"RECONFIGURE", u"RESTORE",
     u"RETURN", u"REVERT", u"REVOKE", u"SELECT",
     u"SETUSER", u"SHUTDOWN", u"TRUNCATE", u"USE",
     u"WAITFOR", u"WHILE"});
}

bool TParseRun::IsClauseStarter() const
{
  // Starters of clauses, with the same exceptions for phrases that belong to something larger.
  const QString word = UpperCase(Value());
  if (word == QStringView(u"FOR"))
    return !Starts(u"FOR SELECT ");
  if (word == QStringView(u"INSERT"))
    return !Starts(u"INSERT POSITION ");
  if (word == QStringView(u"UPDATE"))
    return !StartsAny({u"UPDATE CASCADE ", u"UPDATE SET "});
  // VALUES depends on the options: it splits the INSERT only when insert statements are to be
  // expanded, so here the settings change the shape of the tree.
  if (word == QStringView(u"VALUES") && FOptions.ExpandInsertStatements())
    return true;
  return IsOneOfWords(
    word,
    {u"EXCEPT", u"FROM", u"GROUP", u"HAVING",
     u"INNER", u"INTERSECT", u"INTO", u"MERGE",
     u"ORDER", u"OUTPUT", u"PIVOT", u"RETURNS",
     u"SELECT", u"UNION", u"UNPIVOT", u"USING",
     u"WHERE", u"WITH"});
}

void TParseRun::TakeFollowingWord(TNodeType ANodeType)
{
  // Takes the next word without sending it through the word rules, which might treat it as the
  // start of something new. At the end of the text FIndex is left past the last token, and the
  // loop in Run ends.
  ++FIndex;
  if (TypeAt(FIndex) == ttWhitespace)
  {
    FTree->SaveNewElement(ntWhitespace, Value());
    ++FIndex;
  }
  if (!HasToken(FIndex))
    return;
  // A comment or a bracketed name keeps its own type, so that the formatter writes it back
  // as it was; a word after a comment follows in the next pass.
  const TSQLTokenType tokenType = TypeAt(FIndex);
  FTree->SaveNewElement(tokenType == ttOtherNode ? ANodeType : TokenTypeToNodeType(tokenType), Value());
}

// Words: the first rule that matches the phrase and the cursor decides.

void TParseRun::Word()
{
  // Seven entries cover the longest phrase looked for, INSTEAD OF INSERT OR UPDATE OR DELETE.
  CollectWordTokenIndexes(FIndex, 7, FWordIndexes);
  GetKeywordPhrase(FWordIndexes, FPhrase);
  // The statement after an IF's THEN or a WHILE's DO begins the body, whatever its first
  // word, so that an assignment does not stay in the condition.
  if (IsConditionComplete())
    FTree->ConsiderStartingNewStatement(true);
  // The rights in a GRANT are words like SELECT and UPDATE, which the general rules would take for
  // new statements, so PermissionsRule alone handles them.
  if (Current()->NodeType() == ntPermissionsDetail)
    PermissionsRule();
  else if (!StatementAndBlockRule() && !ClauseRule() && !ExpressionRule() && !LabelRule())
    GenericWordRule();
}

// The word rules in their fixed order, first group: DDL headers, cursors, permissions,
// transactions and blocks.
bool TParseRun::StatementAndBlockRule()
{
  if (StartsAny({u"CREATE TABLE ", u"CREATE VIEW ",
                 u"CREATE OR ALTER TABLE ",
                 u"CREATE OR ALTER VIEW "}))
  {
    const bool orAlter = Starts(u"CREATE OR ALTER ");
    NewStatement();
    Open(ntDDLCreateTableOrViewBlock);
    Keyword();
    // OR and ALTER are taken here; in a pass of its own ALTER TABLE would match the next branch
    // and open a second statement.
    if (orAlter)
    {
      TakeFollowingWord();
      TakeFollowingWord();
    }
  }
  else if (StartsAny({u"ALTER TABLE ", u"ALTER VIEW "}))
  {
    NewStatement();
    Open(ntDDLAlterTableOrViewBlock);
    Keyword();
    // TABLE or VIEW is part of the header and is taken along as a keyword.
    TakeFollowingWord();
  }
  else if (StartsAny({u"CREATE SEQUENCE ", u"CREATE OR ALTER SEQUENCE ",
                      u"ALTER SEQUENCE "}))
  {
    const bool orAlter = Starts(u"CREATE OR ALTER ");
    // From here to the AS, the BEGIN or the semicolon the words belong to the header, which
    // changes how those three are read.
    FHeader = true;
    NewStatement();
    Open(ntDDLSequenceBlock);
    Keyword();
    if (orAlter)
    {
      TakeFollowingWord();
      TakeFollowingWord();
    }
  }
  else if (StartsAny({u"CREATE PROC", u"CREATE FUNC", u"CREATE TRIGGER ",
                      u"CREATE EXCEPTION ", u"CREATE DOMAIN ",
                      u"CREATE OR ALTER PROC", u"CREATE OR ALTER FUNC",
                      u"CREATE OR ALTER TRIGGER ", u"CREATE OR ALTER EXCEPTION ",
                      u"CREATE OR ALTER DOMAIN ", u"ALTER PROC",
                      u"ALTER FUNC", u"ALTER TRIGGER ",
                      u"ALTER EXCEPTION ", u"ALTER DOMAIN "}))
  {
    const bool orAlter = Starts(u"CREATE OR ALTER ");
    FHeader = true;
    NewStatement();
    Open(ntDDLProceduralBlock);
    Keyword();
    if (orAlter)
    {
      TakeFollowingWord();
      TakeFollowingWord();
    }
  }
  else if (Starts(u"DECLARE ") && FCursorPattern.match(FPhrase).hasMatch())
  {
    // Tested before the plain DECLARE, which would match as well. The FOR that follows finds this
    // node and opens the query in it.
    NewStatement();
    Open(ntCursorDeclaration);
    Keyword();
  }
  else if (Current()->NodeType() == ntDDLProceduralBlock && FTriggerPattern.match(FPhrase).hasMatch())
    TriggerConditionRule(FTriggerPattern.match(FPhrase));
  else if (Starts(u"FOR "))
    ForRule();
  else if (Starts(u"DECLARE ") && !Starts(u"DECLARE VARIABLE "))
  {
    // A DECLARE VARIABLE does not come here; it opens no block and falls through to the generic
    // rule.
    NewStatement();
    Open(ntDDLDeclareBlock);
    Keyword();
  }
  else if (Starts(u"DELETE ")
           && !StartsAny({u"DELETE CASCADE ", u"DELETE SET "}))
  {
    NewStatement();
    FTree->SaveNewElement(ntDeleteKeyword, Value());
    // FROM is taken along, since on its own it would open a new clause and a selection target.
    if (Starts(u"DELETE FROM "))
      TakeFollowingWord();
  }
  else if (StartsAny({u"CREATE ", u"ALTER "}))
  {
    // All forms of CREATE and ALTER that no branch above has claimed.
    NewStatement();
    Open(ntDDLOtherBlock);
    Keyword();
  }
  else if ((Starts(u"GRANT ") && !Starts(u"GRANT OPTION "))
           || StartsAny({u"DENY ", u"REVOKE "}))
  {
    // The GRANT of "WITH GRANT OPTION" is kept out above, as it continues a permission and starts
    // none.
    NewStatement();
    Container(ntPermissionsBlock, ntPermissionsDetail);
  }
  else if (Current()->NodeType() == ntDDLProceduralBlock && Starts(u"RETURNS "))
    AppendKeywordInto(FTree->SaveNewElement(ntDDLReturns, QString()));
  else if (Starts(u"AS "))
    AsRule();
  else if (TransactionRule())
    return true;
  else if (Starts(u"BEGIN TRY "))
  {
    NewStatement();
    TryCatchBlockRule(ntTryBlock);
  }
  else if (Starts(u"BEGIN CATCH "))
  {
    NewStatement();
    TryCatchBlockRule(ntCatchBlock);
  }
  else if (Starts(u"DO BEGIN "))
    DoBeginRule();
  else if (Starts(u"BEGIN "))
    BeginRule();
  else if (Current()->NodeType() != ntDDLProceduralBlock && Starts(u"EXCEPTION "))
    FTree->SaveNewElement(ntExceptionKeyword, Value());
  else
    return false;
  return true;
}

// Transaction statements, longest forms first.
bool TParseRun::TransactionRule()
{
  // Asked before the branches for BEGIN, because "BEGIN TRAN" would otherwise open a block that
  // waits for an END.
  struct TTransactionForm
  {
    QString Prefix;
    TNodeType NodeType;
    int WordCount;
  };
  static const TTransactionForm forms[] = {
    {QStringLiteral("BEGIN DISTRIBUTED TRANSACTION "), ntBeginTransaction, 3},
    {QStringLiteral("BEGIN DISTRIBUTED TRAN "), ntBeginTransaction, 3},
    {QStringLiteral("BEGIN TRANSACTION "), ntBeginTransaction, 2},
    {QStringLiteral("BEGIN TRAN "), ntBeginTransaction, 2},
    {QStringLiteral("SAVE TRANSACTION "), ntSaveTransaction, 2},
    {QStringLiteral("SAVE TRAN "), ntSaveTransaction, 2},
    {QStringLiteral("COMMIT TRANSACTION "), ntCommitTransaction, 2},
    {QStringLiteral("COMMIT TRAN "), ntCommitTransaction, 2},
    {QStringLiteral("COMMIT WORK "), ntCommitTransaction, 2},
    {QStringLiteral("COMMIT "), ntCommitTransaction, 1},
    {QStringLiteral("ROLLBACK TRANSACTION "), ntRollbackTransaction, 2},
    {QStringLiteral("ROLLBACK TRAN "), ntRollbackTransaction, 2},
    {QStringLiteral("ROLLBACK WORK "), ntRollbackTransaction, 2},
    {QStringLiteral("ROLLBACK "), ntRollbackTransaction, 1},
  };
  for (const TTransactionForm& form : forms)
  {
    if (!Starts(form.Prefix))
      continue;
    NewStatement();
    TNode* node = FTree->SaveNewElement(form.NodeType, QString());
    // A single word is written directly; longer forms become one compound keyword, and that call
    // also moves FIndex on.
    if (form.WordCount == 1)
      AppendKeywordInto(node);
    else
      SaveCompoundKeyword(node, form.WordCount);
    return true;
  }
  return false;
}

// Second group: the words that split statements into clauses, with the END, GO, EXEC, loop and
// condition rules that stand between them in the order.
bool TParseRun::ClauseRule()
{
  if (Starts(u"MERGE "))
  {
    // The cursor ends in ntMergeTarget and stays there until USING, which is recognized as part of
    // the MERGE by this position.
    NewStatement();
    NewClause();
    Container(ntMergeClause, ntMergeTarget);
  }
  else if (Starts(u"USING "))
  {
    // Outside a MERGE it is the USING of a join or of an EXCEPTION statement.
    if (Current()->NodeType() != ntMergeTarget)
      Keyword();
    else
    {
      // ntMergeUsing must stand beside the target in ntMergeClause, so the cursor goes up one
      // level first.
      FTree->MoveToAncestorContainer(1, ntMergeClause);
      Container(ntMergeUsing, ntSelectionTarget);
    }
  }
  else if (Starts(u"ON ")
           && !StartsAny({u"ON UPDATE ", u"ON DELETE ", u"ON INSERT ",
                          u"ON EXTERNAL "}))
    OnRule();
  else if (Starts(u"CASE ")
           && !StartsAny({u"CASE INSENSITIVE ", u"CASE SENSITIVE "}))
    Container(ntCaseStatement, ntCaseInput);
  else if (Starts(u"WHEN "))
    WhenRule();
  else if (Starts(u"THEN "))
    ThenRule();
  else if (Starts(u"OUTPUT "))
    OutputRule();
  else if (Starts(u"OPTION "))
    Keyword();
  else if (Starts(u"END TRY "))
    BlockEndRule(ntTryBlock);
  else if (Starts(u"END CATCH "))
    BlockEndRule(ntCatchBlock);
  else if (Starts(u"END "))
    EndRule();
  else if (Starts(u"GO "))
    BatchSeparatorRule();
  else if (Starts(u"EXECUTE AS "))
    ExecuteAsRule();
  else if (Starts(u"EXECUTE BLOCK AS "))
  {
    NewStatement();
    NewClause();
    Keyword();
    // BLOCK and AS get node types of their own. Taking AS here also keeps it away from AsRule.
    TakeFollowingWord(ntExecuteBlockKeyword);
    TakeFollowingWord(ntExecuteBlockAsKeyword);
  }
  else if (StartsAny({u"EXEC ", u"EXECUTE "}))
    ExecRule();
  else if (const std::optional<QRegularExpressionMatch> join = MatchJoin())
  {
    NewClause();
    // The number of words comes from the match: for "LEFT OUTER JOIN ORDERS " it holds "LEFT OUTER
    // JOIN ", so 3 words are taken and the table name is left for the next pass, inside the
    // selection target.
    SaveCompoundKeyword(Current(), int(join->captured(0).split(u' ', Qt::SkipEmptyParts).size()));
    Open(ntSelectionTarget);
  }
  else if (Starts(u"UNION ALL "))
  {
    NewClause();
    // Both words are written into the operator's node; the SELECT after them opens a clause of its
    // own.
    SaveCompoundKeyword(FTree->SaveNewElement(ntSetOperatorClause, QString()), 2);
  }
  else if (StartsAny({u"UNION ", u"INTERSECT ", u"EXCEPT "}))
  {
    NewClause();
    AppendKeywordInto(FTree->SaveNewElement(ntSetOperatorClause, QString()));
  }
  else if (Starts(u"WHILE "))
    WhileRule();
  else if (Starts(u"IF "))
    IfRule();
  else if (Starts(u"ELSE "))
    ElseRule();
  else if (Starts(u"INSERT INTO "))
  {
    NewStatement();
    NewClause();
    SaveCompoundKeyword(Current(), 2);
  }
  else if (StartsAny({u"NATIONAL CHARACTER VARYING ", u"NATIONAL CHAR VARYING "}))
    SaveCompoundKeyword(Current(), 3);
  else if (StartsAny({u"BINARY VARYING ", u"CHAR VARYING ",
                      u"CHARACTER VARYING ", u"DOUBLE PRECISION ",
                      u"NATIONAL CHARACTER ", u"NATIONAL CHAR ",
                      u"NATIONAL TEXT "}))
    SaveCompoundKeyword(Current(), 2);
  else if (Starts(u"INSERT ") && !Starts(u"INSERT POSITION "))
  {
    NewStatement();
    NewClause();
    Keyword();
  }
  else if (Starts(u"BULK INSERT "))
  {
    NewStatement();
    NewClause();
    SaveCompoundKeyword(Current(), 2);
  }
  else if (Starts(u"SELECT "))
  {
    // SELECT alone does not prove a new statement, since it may continue an INSERT, a UNION or a
    // WITH. Only one that is due, for instance after a semicolon, is started here; otherwise a new
    // clause is enough.
    if (FTree->NewStatementDue())
      NewStatement();
    NewClause();
    FTree->SaveNewElement(ntSelectKeyword, Value());
  }
  else if (Starts(u"UPDATE ")
           && !StartsAny({u"UPDATE CASCADE ", u"UPDATE SET "}))
  {
    if (FTree->NewStatementDue())
      NewStatement();
    // In the options of a cursor, UPDATE belongs to FOR UPDATE and stays where it is.
    if (!InBodyOf(ntCursorForOptions))
    {
      NewStatement();
      NewClause();
    }
    FTree->SaveNewElement(ntUpdateKeyword, Value());
  }
  else if (Starts(u"INTO "))
    FTree->SaveNewElement(ntIntoKeyword, Value());
  else if (Starts(u"ON EXTERNAL "))
    FTree->SaveNewElement(ntOnExternalKeyword, Value());
  else if (StartsAny({u"TO ", u"FROM "}) && InBodyOf(ntPermissionsTarget))
  {
    // From the body of the target it is two levels to ntPermissionsBlock, where the recipient goes
    // as a sibling. This must come before the general TO and FROM branches.
    FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
    Container(ntPermissionsRecipient, ntContainerContentBody);
  }
  else if (Starts(u"TO "))
    Keyword();
  else if (Starts(u"FROM "))
  {
    NewClause();
    Keyword();
    // The tables that follow go into a container of their own, which the next clause, an ON or a
    // general keyword closes.
    Open(ntSelectionTarget);
  }
  else if (Starts(u"CASCADE ") && InBodyOf(ntPermissionsRecipient))
  {
    FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
    // There is no WITH to open the clause, so it is built by hand without ntContainerOpen, and
    // CASCADE goes into its body.
    TNode* withClause = FTree->SaveNewElement(ntDDLWithClause, QString());
    FTree->OpenNewContainer(ntContainerContentBody, withClause);
    Keyword();
  }
  else if (Starts(u"SET NULL "))
    Keyword();
  else if (Starts(u"SET TERM "))
  {
    NewStatement();
    NewClause();
    // SET gets the same node type as TERM, unlike the SET of an assignment.
    FTree->SaveNewElement(ntSetTermKeyword, Value());
  }
  else if (Starts(u"TERM "))
  {
    FTree->SaveNewElement(ntSetTermKeyword, Value());
    // TERM arrives in its own pass after SET. The terminator is read ahead now, so that it is
    // known before its first use.
    ReadTerminator();
  }
  else if (Starts(u"SET "))
  {
    // After a semicolon SET begins the next statement, as SELECT and UPDATE do.
    if (FTree->NewStatementDue())
      NewStatement();
    // In an UPDATE the assignments form a clause of their own. Any other SET, such as one that
    // begins a statement, stays a plain keyword in place.
    const TNode* first = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(Current());
    if (first && first->NodeType() == ntUpdateKeyword)
    {
      NewClause();
      FTree->SaveNewElement(ntSetKeyword, Value());
    }
    else
      Keyword();
  }
  else
    return false;
  return true;
}

// Third group: BETWEEN, AND, OR and WITH.
bool TParseRun::ExpressionRule()
{
  if (Starts(u"BETWEEN "))
  {
    // The cursor goes into the lower bound, and AndRule recognizes the AND between the bounds by
    // that position instead of reading it as a logical operator.
    Open(ntBetweenCondition);
    AppendKeywordInto(FTree->SaveNewElement(ntContainerOpen, QString()));
    Open(ntBetweenLowerBound);
  }
  else if (Starts(u"AND "))
    AndRule();
  else if (Starts(u"OR "))
  {
    // An OR cannot belong to the bounds, so a finished BETWEEN is left first; the operator would
    // otherwise sit inside the upper bound.
    FTree->EscapeAnyBetweenConditions();
    AppendKeywordInto(FTree->SaveNewElement(ntOrOperator, QString()));
  }
  else if (Starts(u"WITH "))
    WithRule();
  else
    return false;
  return true;
}

void TParseRun::PermissionsRule()
{
  if (Starts(u"ON "))
  {
    // ntPermissionsDetail lies directly in the block, so one level is enough before the target is
    // opened beside it.
    FTree->MoveToAncestorContainer(1, ntPermissionsBlock);
    Container(ntPermissionsTarget, ntContainerContentBody);
  }
  else if (StartsAny({u"TO ", u"FROM "}))
  {
    // A GRANT without ON, such as one of a role, goes from the rights straight to the recipient.
    FTree->MoveToAncestorContainer(1, ntPermissionsBlock);
    Container(ntPermissionsRecipient, ntContainerContentBody);
  }
  else
    Keyword();
}

void TParseRun::TriggerConditionRule(const QRegularExpressionMatch& AMatch)
{
  Open(ntTriggerCondition);
  TNode* compound = FTree->SaveNewElement(ntCompoundKeyword, QString());
  compound->SetAttribute(SimpleTextName, AMatch.captured(1));
  // For "AFTER INSERT OR UPDATE " group 1 is one word, so k is 1. Group 2 is " INSERT OR UPDATE ",
  // which splits into 5 parts, the outer two empty, so m is 3.
  const int k = int(AMatch.captured(1).split(u' ', Qt::SkipEmptyParts).size());
  const int m = int(AMatch.captured(2).split(u' ').size()) - 2;
  // The words of the timing go into the compound keyword; k is at least 1, as group 1 is not
  // optional.
  SaveTokens(compound, FWordIndexes[0], FWordIndexes[std::size_t(k - 1)]);
  const int last = FWordIndexes[std::size_t(k + m - 1)];
  // Starts at the token right after the timing, so the white space and comments before the first
  // event are kept. The end is entry k + m - 1 of the phrase, UPDATE in the example above.
  SaveTokens(Current(), FWordIndexes[std::size_t(k - 1)] + 1, last);
  FIndex = last;
  // Back to the header, because AsRule looks for the AS with the cursor in ntDDLProceduralBlock.
  FTree->MoveToAncestorContainer(1, ntDDLProceduralBlock);
}

void TParseRun::ForRule()
{
  FTree->EscapeAnyBetweenConditions();
  FTree->EscapeAnySelectionTarget();
  FTree->EscapeJoinCondition();
  // The first FOR of a cursor declaration introduces its query, which becomes a full statement
  // within the declaration.
  if (Current()->NodeType() == ntCursorDeclaration)
  {
    Container(ntCursorForBlock, ntContainerContentBody);
    FTree->StartNewStatement();
  }
  else if (InClauseOfStatement() && At(2, ntContainerContentBody) && At(3, ntCursorForBlock))
  {
    // A second FOR, after the query, holds the options. Four levels up, past clause, statement,
    // body and ntCursorForBlock, is the declaration, where they stand beside the query.
    FTree->MoveToAncestorContainer(4, ntCursorDeclaration);
    Container(ntCursorForOptions, ntContainerContentBody);
  }
  else if (StartsAny({u"FOR SELECT ", u"FOR EXECUTE "}))
  {
    // This FOR is a loop over a query. SELECT or EXECUTE is taken along, so that its own rule does
    // not start a clause or statement inside the loop header.
    const bool select = Starts(u"FOR SELECT ");
    NewStatement();
    Open(ntDDLForSelectBlock);
    Keyword();
    TakeFollowingWord(select ? ntSelectKeyword : ntOtherKeyword);
  }
  else
    Keyword();
}

void TParseRun::AsRule()
{
  // Set by every AS within a header, even one before a data type, as the test for that comes
  // later.
  if (FHeader)
    FHeaderAs = true;
  if (Current()->NodeType() == ntDDLProceduralBlock)
  {
    // An AS before a data type declares a parameter and not the body. If there is no second word,
    // or it is not in the dictionary, the comparison is false and the body opens.
    const std::optional<TKeywordType> second =
      FWordIndexes.size() >= 2 ? FindKeyword(FKeywords, ValueAt(FWordIndexes[1])) : std::nullopt;
    if (second == ktDataTypeKeyword)
      Keyword();
    else
      OpenAsBlock();
  }
  else if (InBodyOf(ntDDLWithClause) && At(2, ntDDLProceduralBlock))
  {
    // The AS ends the options of the header's WITH; the body belongs beside that clause, two
    // levels up.
    FTree->MoveToAncestorContainer(2, ntDDLProceduralBlock);
    OpenAsBlock();
  }
  else if (Current()->NodeType() == ntCTEAlias && At(1, ntCTEWithClause))
  {
    // In a common table expression the name is complete here, and the query goes into a block
    // beside it.
    FTree->MoveToAncestorContainer(1, ntCTEWithClause);
    Container(ntCTEAsBlock, ntContainerContentBody);
  }
  else
    Keyword();
}

void TParseRun::OpenAsBlock()
{
  // The body starts with a statement, so the cursor is five levels below the clause of the CREATE,
  // the distance that EndTerminatedBody climbs.
  Container(ntDDLAsBlock, ntContainerContentBody);
  FTree->StartNewStatement();
}

void TParseRun::TryCatchBlockRule(TNodeType ABlockType)
{
  // The opening words and the body are siblings in the block. With the statement opened in the
  // body, the block is three levels above the cursor, which BlockEndRule checks.
  TNode* block = FTree->SaveNewElement(ABlockType, QString());
  SaveCompoundKeyword(FTree->SaveNewElement(ntContainerOpen, QString(), block), 2);
  FTree->StartNewStatement(FTree->SaveNewElement(ntContainerMultiStatementBody, QString(), block));
}

void TParseRun::BeginRule()
{
  // The first BEGIN ends the header, so a semicolon inside the block is an ordinary end of
  // statement.
  FHeader = false;
  // After the AS of a header the BEGIN belongs to the statement already open in the body, so only
  // a clause is started. Other blocks are statements of their own.
  if (FHeaderAs)
  {
    FHeaderAs = false;
    NewClause();
  }
  else
    NewStatement();
  Container(ntBeginEndBlock, ntContainerMultiStatementBody);
  FTree->StartNewStatement();
}

void TParseRun::DoBeginRule()
{
  // DO and BEGIN are taken in one pass: DO still ends the loop's condition, while BEGIN must open
  // the loop's body.
  Keyword();
  ++FIndex;
  if (TypeAt(FIndex) == ttWhitespace)
  {
    FTree->SaveNewElement(ntWhitespace, Value());
    ++FIndex;
  }
  // A comment between DO and BEGIN keeps its own type, and BEGIN follows in the next pass.
  if (TypeAt(FIndex) != ttOtherNode)
  {
    FTree->SaveNewElement(TokenTypeToNodeType(TypeAt(FIndex)), Value());
    return;
  }
  // For a WHILE at its condition this creates the body node, and the block goes into it.
  NewStatement();
  Container(ntBeginEndBlock, ntContainerMultiStatementBody);
  FTree->StartNewStatement();
}

void TParseRun::BlockEndRule(TNodeType ABlockType)
{
  // The last statement of the block may still be inside a join, a BETWEEN or the body of an IF;
  // the position can be checked only once these are left.
  FTree->EscapeAnySingleOrPartialStatementContainers();
  if (InClauseOfStatement() && At(2, ntContainerMultiStatementBody) && At(3, ABlockType))
  {
    FTree->MoveToAncestorContainer(3, ABlockType);
    SaveCompoundKeyword(FTree->SaveNewElement(ntContainerClose, QString()), 2);
    // The cursor goes to the node that holds the block, so what follows stands after it.
    FTree->MoveToAncestorContainer(1);
  }
  else
    SaveCompoundKeywordWithError(Current(), 2);
}

void TParseRun::EndRule()
{
  // An IF still at its condition never got a body. It is left first, so that this END can close
  // the block around it.
  if (Current()->NodeType() == ntBooleanExpression && At(1, ntIfStatement))
    FTree->MoveToAncestorContainer(2);
  // CASE is tested before any escape. The levels follow the nesting: the body of a THEN lies in
  // ntCaseThen, ntCaseWhen and ntCaseStatement, so 3, while that of an ELSE lies directly in
  // ntCaseStatement's ntCaseElse, so 2.
  if (InBodyOf(ntCaseThen))
    CaseEnd(3);
  else if (InBodyOf(ntCaseElse))
    CaseEnd(2);
  else
  {
    FTree->EscapeAnySingleOrPartialStatementContainers();
    // Only a BEGIN block directly around the finished statement is closed; an END without one is
    // kept and marked as an error.
    if (InClauseOfStatement() && At(2, ntContainerMultiStatementBody) && At(3, ntBeginEndBlock))
    {
      FTree->MoveToAncestorContainer(3, ntBeginEndBlock);
      CloseInto(Current());
      FTree->MoveToAncestorContainer(1);
    }
    else
      ErrorKeyword();
  }
}

void TParseRun::CaseEnd(int ALevelsUp)
{
  FTree->MoveToAncestorContainer(ALevelsUp, ntCaseStatement);
  CloseInto(Current());
  // The expression goes on in the container where the CASE began, so an alias or operator can
  // follow.
  FTree->MoveToAncestorContainer(1);
}

void TParseRun::BatchSeparatorRule()
{
  FTree->EscapeAnySingleOrPartialStatementContainers();
  // GO separates batches only when it is alone on its line; anywhere else it may be a name or
  // alias and is kept as a keyword.
  const bool alone = (FIndex == 0 || TokenEndsLine(FIndex - 1)) && IsRestOfLineEmpty();
  if (!alone)
    Keyword();
  else if (!FTree->FindValidBatchEnd())
    ErrorKeyword();
  else
  {
    // The separator and the next statement become children of the root, wherever the cursor was,
    // so nothing of the last batch reaches into the next.
    AppendKeywordInto(FTree->SaveNewElement(ntBatchSeparator, QString(), FTree->Root()));
    FTree->StartNewStatement(FTree->Root());
  }
}

void TParseRun::ExecuteAsRule()
{
  // Right after WITH or a comma in the options of a header, EXECUTE AS is one option among others.
  // Anywhere else it is a statement.
  const bool withOption =
    InBodyOf(ntDDLWithClause) && (IsLatestElementAComma() || !FTree->HasNonWhiteSpaceNonCommentContent());
  if (!withOption)
  {
    NewStatement();
    NewClause();
  }
  SaveCompoundKeyword(Current(), 2);
}

void TParseRun::ExecRule()
{
  // In "INSERT INTO t EXEC p" the call supplies the rows, so it stays in the statement. This holds
  // only while the INSERT has a single clause; with more, its source is already given and the EXEC
  // starts anew.
  const bool continuesInsert = InClauseOfStatement()
    && (ContainerStartsWithKeyword(Current(), QStringLiteral("INSERT"))
        || ContainerStartsWithKeyword(Current(), QStringLiteral("INSERT INTO")))
    && Current()->Parent()->ChildrenByName(ntSQLClause).size() == 1;
  if (!continuesInsert)
    NewStatement();
  NewClause();
  Keyword();
}

void TParseRun::WhileRule()
{
  NewStatement();
  // Built by hand rather than with Container, but with the same shape: the keyword in
  // ntContainerOpen and the condition beside it.
  TNode* loop = FTree->SaveNewElement(ntWhileLoop, QString());
  AppendKeywordInto(FTree->SaveNewElement(ntContainerOpen, QString(), loop));
  FTree->OpenNewContainer(ntBooleanExpression, loop);
}

void TParseRun::IfRule()
{
  // If a THEN had come, Word would already have moved on to the body. A cursor still at the
  // condition means an IF without THEN, which is left so that the two do not nest.
  if (Current()->NodeType() == ntBooleanExpression && At(1, ntIfStatement))
    FTree->MoveToAncestorContainer(2);
  NewStatement();
  Container(ntIfStatement, ntBooleanExpression);
}

void TParseRun::ElseRule()
{
  FTree->EscapeAnyBetweenConditions();
  FTree->EscapeAnySelectionTarget();
  FTree->EscapeJoinCondition();
  // The ELSE of a CASE is tested first, since a CASE may stand inside the body of an IF.
  if (InBodyOf(ntCaseThen))
  {
    FTree->MoveToAncestorContainer(3, ntCaseStatement);
    Container(ntCaseElse, ntContainerContentBody);
    return;
  }
  // A finished declaration or permission block would hide the body of the IF from the check below.
  FTree->EscapePartialStatementContainers();
  if (!(InClauseOfStatement() && At(2, ntContainerSingleStatementBody)))
  {
    ErrorKeyword();
    return;
  }
  // The candidate body and how many levels it stands above the cursor.
  const TNode* candidate = Current()->Parent()->Parent();
  // The search climbs from the innermost body, so an ELSE goes to the nearest IF that can still
  // take one: in "IF a THEN IF b THEN x ELSE y" it belongs to b.
  int level = 2;
  for (;;)
  {
    const TNode* parent = candidate ? candidate->Parent() : nullptr;
    const TNodeType parentType = parent ? parent->NodeType() : ntNone;
    if (parentType == ntIfStatement)
    {
      // The IF is one level above its body; the cursor moves only now that the owner is found.
      FTree->MoveToAncestorContainer(level + 1, ntIfStatement);
      Container(ntElseClause, ntContainerSingleStatementBody);
      FTree->StartNewStatement();
      return;
    }
    // A body held by neither an IF, an ELSE nor a WHILE ends the search, as does the top of the
    // tree, where the parent type is ntNone.
    if (parentType != ntElseClause && parentType != ntWhileLoop)
    {
      ErrorKeyword();
      return;
    }
    // From the body of a WHILE it is loop, clause, statement, next body, so 4 levels. An ELSE has
    // its IF in between, which makes 5; that IF already has its ELSE and is passed over.
    const int levelsUp = parentType == ntElseClause ? 5 : 4;
    for (int step = 0; candidate && step < levelsUp; ++step)
      candidate = candidate->Parent();
    level += levelsUp;
  }
}

void TParseRun::OnRule()
{
  // Leaving the table name first shows what the ON belongs to: ntMergeUsing for a MERGE, or the
  // clause of a JOIN.
  FTree->EscapeAnySelectionTarget();
  if (Current()->NodeType() == ntMergeUsing)
  {
    FTree->MoveToAncestorContainer(1, ntMergeClause);
    Container(ntMergeCondition, ntContainerContentBody);
  }
  else if (IsOneOf(Current()->NodeType(), {ntDDLProceduralBlock, ntDDLOtherBlock, ntExpressionParens})
           || At(1, ntDDLWithClause) || ContainerStartsWithKeyword(Current(), QStringLiteral("SET")))
    Keyword();
  else
    Container(ntJoinOnSection, ntContainerContentBody);
}

void TParseRun::WhenRule()
{
  // After a finished merge action this moves to ntMergeWhen, which the second branch below looks
  // for.
  FTree->EscapeMergeAction();
  if (Current()->NodeType() == ntCaseInput || InBodyOf(ntCaseThen))
  {
    // From the input of the CASE it is one level to ntCaseStatement; from the body of an earlier
    // THEN it is three, past ntCaseThen and ntCaseWhen.
    FTree->MoveToAncestorContainer(Current()->NodeType() == ntCaseInput ? 1 : 3, ntCaseStatement);
    Container(ntCaseWhen, ntContainerContentBody);
  }
  else if (InBodyOf(ntMergeCondition) || Current()->NodeType() == ntMergeWhen)
  {
    // The first WHEN comes from the body of the merge condition, two levels below the clause;
    // later ones come from ntMergeWhen, one level below it.
    FTree->MoveToAncestorContainer(Current()->NodeType() == ntMergeWhen ? 1 : 2, ntMergeClause);
    Container(ntMergeWhen, ntContainerContentBody);
  }
  else if (StartsAny({u"WHEN ANY ", u"WHEN SQLCODE ", u"WHEN GDSCODE ",
                      u"WHEN SQLSTATE ", u"WHEN EXCEPTION "}))
  {
    // The error handler of a PSQL block begins a statement of its own.
    NewStatement();
    Keyword();
  }
  else
    ErrorKeyword();
}

void TParseRun::ThenRule()
{
  // A BETWEEN at the end of the condition would hide the body of the WHEN from the tests that
  // follow.
  FTree->EscapeAnyBetweenConditions();
  if (InBodyOf(ntCaseWhen))
  {
    // ntCaseThen goes inside ntCaseWhen, beside the condition, and not next to it in the CASE; the
    // level counts in WhenRule and EndRule depend on this.
    FTree->MoveToAncestorContainer(1, ntCaseWhen);
    Container(ntCaseThen, ntContainerContentBody);
  }
  else if (InBodyOf(ntMergeWhen))
  {
    FTree->MoveToAncestorContainer(1, ntMergeWhen);
    Container(ntMergeThen, ntMergeAction);
    // The action is a statement of its own inside ntMergeAction, the shape that EscapeMergeAction
    // tests.
    FTree->StartNewStatement();
  }
  else
    FTree->SaveNewElement(ntThenKeyword, Value());
}

void TParseRun::OutputRule()
{
  // After a parameter of a call or in a procedure header, OUTPUT only marks the parameter. A
  // clause that starts with no keyword counts as well, as a call may be written without EXEC.
  // Otherwise OUTPUT starts a clause.
  const bool parameterMark = (InClauseOfStatement()
                              && (ContainerStartsWithKeyword(Current(), QStringLiteral("EXEC"))
                                  || ContainerStartsWithKeyword(Current(), QStringLiteral("EXECUTE"))
                                  || ContainerStartsWithKeyword(Current(), QString())))
    || Current()->NodeType() == ntDDLProceduralBlock;
  if (!parameterMark)
  {
    FTree->EscapeMergeAction();
    NewClause();
  }
  Keyword();
}

void TParseRun::AndRule()
{
  if (Current()->NodeType() == ntBetweenLowerBound)
  {
    // The first AND after the lower bound separates the bounds: it is written as the closing part
    // of the BETWEEN, and the upper bound opens beside it.
    FTree->MoveToAncestorContainer(1, ntBetweenCondition);
    CloseInto(Current());
    Open(ntBetweenUpperBound);
  }
  else
  {
    // Any later AND is a logical operator and ends the BETWEEN if its upper bound is open.
    FTree->EscapeAnyBetweenConditions();
    AppendKeywordInto(FTree->SaveNewElement(ntAndOperator, QString()));
  }
}

void TParseRun::WithRule()
{
  if (FTree->NewStatementDue())
    NewStatement();
  // A WITH that is the first word of its statement introduces common table expressions; the cursor
  // then waits in ntCTEAlias for the first name.
  if (InClauseOfStatement() && !FTree->HasNonWhiteSpaceNonCommentContent())
  {
    Open(ntCTEWithClause);
    AppendKeywordInto(FTree->SaveNewElement(ntContainerOpen, QString()));
    Open(ntCTEAlias);
  }
  else if (InBodyOf(ntPermissionsRecipient))
  {
    FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
    Container(ntDDLPermissionWith, ntContainerContentBody);
  }
  else if (IsOneOf(Current()->NodeType(), {ntDDLProceduralBlock, ntDDLOtherBlock}))
    Container(ntDDLWithClause, ntContainerContentBody);
  else if (Current()->NodeType() == ntSelectionTarget)
    Keyword();
  else
  {
    // In a header the WITH must not split off a clause, since the header is not finished.
    if (!FHeader)
      NewClause();
    Keyword();
  }
}

// A word directly followed by a colon and then by white space, a line break or a comment
// labels the statement after it. A name of the dictionary is no label, nor is a word whose
// colon is doubled (scope resolution) or directly followed by a word (a parameter).
bool TParseRun::LabelRule()
{
  if (TypeAt(FIndex + 1) != ttColon || FindKeyword(FKeywords, Value()))
    return false;
  const TSQLTokenType after = TypeAt(FIndex + 2);
  if (!IsTrivia(after) && after != ttLinebreak)
    return false;
  NewStatement();
  SaveJoined(ntLabel, Value(), ValueAt(FIndex + 1));
  // The colon is part of the label's text and must not reach Colon.
  ++FIndex;
  return true;
}

void TParseRun::GenericWordRule()
{
  // After a semicolon any word starts a statement, even one the list does not know, such as the
  // name of a variable. This comes before the clause test, which then finds an empty clause and
  // reuses it.
  if (IsStatementStarter() || FTree->NewStatementDue())
    NewStatement();
  if (IsClauseStarter())
    NewClause();
  const std::optional<TKeywordType> keywordType = FindKeyword(FKeywords, Value());
  TNodeType nodeType = ntOtherNode;
  if (keywordType)
    switch (*keywordType)
    {
      case ktOperatorKeyword: nodeType = ntAlphaOperator; break;
      case ktFunctionKeyword: nodeType = ntFunctionKeyword; break;
      case ktDataTypeKeyword: nodeType = ntDataTypeKeyword; break;
      case ktOtherKeyword:
        // A general keyword cannot be part of a table name, so it ends the table list. Functions,
        // operators and data types may stand in it and leave it open.
        FTree->EscapeAnySelectionTarget();
        nodeType = ntOtherKeyword;
        break;
      default: throw Exception(QStringLiteral("Unrecognized Keyword Type"));
    }
  FTree->SaveNewElement(nodeType, Value());
}

// Parentheses, commas, colons and equals signs.

void TParseRun::OpenParens()
{
  const TNode* first = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(Current());
  const TNode* last = TParseTree::GetLatestNonWhitespaceNonCommentChildElement(Current());
  const TNodeType current = Current()->NodeType();
  const auto firstKeywordStarts = [first](QStringView APrefix) {
    return first && first->NodeType() == ntOtherKeyword && UpperCase(first->TextValue()).startsWith(APrefix);
  };
  // The first match decides, and plain expression parentheses are what is left over. In "VARCHAR
  // (" the detail test wins, and in "x IN (" the operator before it gives ntInParens, ahead of the
  // general test for names.
  TNodeType nodeType = ntExpressionParens;
  if (current == ntCTEAlias && At(1, ntCTEWithClause))
    nodeType = ntDDLParens;
  else if (InBodyOf(ntCTEAsBlock) || (!first && current == ntSelectionTarget))
    nodeType = ntSelectionTargetParens;
  else if (FTree->IsLatestTokenADDLDetailValue())
    nodeType = ntDDLDetailParens;
  else if (IsOneOf(current, {ntDDLCreateTableOrViewBlock, ntDDLDeclareBlock, ntDDLOtherBlock, ntDDLProceduralBlock})
           || (current == ntSQLClause && firstKeywordStarts(QStringLiteral("OPTION")))
           || firstKeywordStarts(QStringLiteral("INSERT")) || firstKeywordStarts(QStringLiteral("VALUES"))
           || (first && first->NodeType() == ntCompoundKeyword
               && first->GetAttributeValue(SimpleTextName).startsWith(QStringLiteral("INSERT "))))
    nodeType = ntDDLParens;
  else if (last && last->NodeType() == ntAlphaOperator && UpperCase(last->TextValue()) == u"IN")
    nodeType = ntInParens;
  else if (current != ntDDLAlterTableOrViewBlock && current != ntDDLCreateTableOrViewBlock
           && FTree->IsLatestTokenAMiscName())
    nodeType = ntFunctionParens;
  // The cursor moves inside, and CloseParens finds its way back by this node's type.
  Open(nodeType);
}

void TParseRun::CloseParens()
{
  // Whatever the text left open inside the parentheses, such as a join condition, ends with them.
  FTree->EscapeAnySingleOrPartialStatementContainers();
  if (IsOneOf(Current()->NodeType(), ParensNodeTypes))
    FTree->MoveToAncestorContainer(1);
  else if (Current()->NodeType() == ntSQLClause && At(1, ntSelectionTargetParens) && At(2, ntContainerContentBody)
           && At(3, ntCTEAsBlock))
  {
    // The query of a common table expression is complete. The new body under ntCTEWithClause takes
    // what follows: a comma, which starts the next expression, or the main statement, whose SELECT
    // leaves it.
    FTree->MoveToAncestorContainer(4, ntCTEWithClause);
    Open(ntContainerContentBody);
  }
  else if (Current()->NodeType() == ntSQLClause
           && (At(1, ntExpressionParens) || At(1, ntInParens) || At(1, ntSelectionTargetParens)))
    FTree->MoveToAncestorContainer(2);
  else
    FTree->SaveNewElementWithError(ntOtherNode, Value());
}

void TParseRun::Comma()
{
  const bool endsCommonTableExpression = InBodyOf(ntCTEWithClause);
  FTree->SaveNewElement(ntComma, Value());
  if (endsCommonTableExpression)
  {
    // After this comma comes the name of the next common table expression, so the cursor waits in
    // a new ntCTEAlias.
    FTree->MoveToAncestorContainer(1, ntCTEWithClause);
    Open(ntCTEAlias);
  }
}

void TParseRun::Colon()
{
  // Only the directly following token counts: ":name" becomes one plain word and "::" one
  // operator. A colon with a blank after it belongs to nothing and is marked as an error, unless
  // LabelRule took it before.
  const TSQLTokenType next = TypeAt(FIndex + 1);
  if (next == ttColon || next == ttOtherNode)
  {
    SaveJoined(next == ttColon ? ntScopeResolutionOperator : ntOtherNode, Value(), ValueAt(FIndex + 1));
    ++FIndex;
  }
  else if (next == ttQuotedString || next == ttString || next == ttNumber)
  {
    // A parameter with a quoted name or one that begins with a digit (":1", which the SQL
    // editor asks for too): kept joined and as written, its case is part of the name. One
    // of digits stays a number, so that a period after it keeps its blank.
    SaveJoined(next == ttNumber ? ntNumberValue : ntQuotedString, Value(), ValueAt(FIndex + 1));
    ++FIndex;
  }
  else
    FTree->SaveNewElementWithError(ntOtherOperator, Value());
}

void TParseRun::EqualsSign()
{
  FTree->SaveNewElement(ntEqualsSign, Value());
  // The value assigned in a DECLARE gets a container of its own, which
  // EscapePartialStatementContainers leaves together with the block.
  if (Current()->NodeType() == ntDDLDeclareBlock)
    Open(ntContainerContentBody);
}

} // namespace

TSQLTokenParser::TSQLTokenParser(TDatabase ADatabase) : FKeywordList(InitializeKeywords(ADatabase)) {}

std::unique_ptr<TParseTree> TSQLTokenParser::Execute(const TSQLTokenList& ATokenList,
                                                     const TSQLFormatterOptions& AOptions)
{
  // Only the address is kept, so the options must stay alive during the call.
  FOptions = &AOptions;
  TTokenWindow tokens(ATokenList);
  // Made and run in one expression: the default callback is a temporary that the run refers to,
  // and it lasts only to the end of this statement.
  return TParseRun(tokens, FKeywordList, *FOptions).Run();
}

std::unique_ptr<TParseTree> TSQLTokenParser::Execute(const QString& ASQL, const TSQLFormatterOptions& AOptions,
                                                     const std::function<void(TParseTree&)>& AOnStatementStarted)
{
  FOptions = &AOptions;
  // Tokens are cut while the parse asks for them, and the callback is told of each new statement
  // at the root while the parse goes on.
  TSQLTokenStream stream(ASQL);
  TTokenWindow tokens(stream);
  return TParseRun(tokens, FKeywordList, *FOptions, AOnStatementStarted).Run();
}
