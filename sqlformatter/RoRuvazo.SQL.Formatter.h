#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TNode;
class TParseTree;

// A stretch of output text that is a literal (a string, a quoted name or a block comment):
// its line breaks are data, not layout, so realigning and indentation changes leave it alone.
struct TSQLLiteralRange
{
  qsizetype Start;
  qsizetype Length;
};

using TSQLLiteralRanges = std::vector<TSQLLiteralRange>;

// The output model of one formatting pass: the growing text, the indentation, the line
// breaks and blanks due before the next token, the first keyword per indentation level,
// and the flags with which the node rules tell each other what is being written.
class TSQLFormattingState
{
public:
  TSQLFormattingState(const QString& AIndentString, int ASpacesPerTab, int AMaxLineWidth, int AInitialIndentLevel);
  TSQLFormattingState(const TSQLFormattingState&) = delete;
  TSQLFormattingState& operator=(const TSQLFormattingState&) = delete;

  int AdditionalSpaces() const noexcept { return FAdditionalSpaces; }
  void SetAdditionalSpaces(int AValue) noexcept { FAdditionalSpaces = AValue; }
  int BeginCount() const noexcept { return FBeginCount; }
  void SetBeginCount(int AValue) noexcept { FBeginCount = AValue; }
  bool BreakExpected() const noexcept { return FBreakExpected; }
  void SetBreakExpected(bool AValue) noexcept { FBreakExpected = AValue; }
  int CaseCount() const noexcept { return FCaseCount; }
  void SetCaseCount(int AValue) noexcept { FCaseCount = AValue; }
  int CaseSpaces() const noexcept { return FCaseSpaces; }
  void SetCaseSpaces(int AValue) noexcept { FCaseSpaces = AValue; }
  int ColumnMaxWidth() const noexcept { return FColumnMaxWidth; }
  void SetColumnMaxWidth(int AValue) noexcept { FColumnMaxWidth = AValue; }
  bool CreateTableOrViewBlock() const noexcept { return FCreateTableOrViewBlock; }
  void SetCreateTableOrViewBlock(bool AValue) noexcept { FCreateTableOrViewBlock = AValue; }
  bool DoIndent() const noexcept { return FDoIndent; }
  void SetDoIndent(bool AValue) noexcept { FDoIndent = AValue; }
  bool FirstSubNode() const noexcept { return FFirstSubNode; }
  void SetFirstSubNode(bool AValue) noexcept { FFirstSubNode = AValue; }
  bool ForStatement() const noexcept { return FForStatement; }
  void SetForStatement(bool AValue) noexcept { FForStatement = AValue; }
  bool ExpandCommaInto() const noexcept { return FExpandCommaInto; }
  void SetExpandCommaInto(bool AValue) noexcept { FExpandCommaInto = AValue; }
  int IndentLength() const noexcept { return FIndentLength; }
  int IndentLevel() const noexcept { return FIndentLevel; }
  void SetIndentLevel(int AValue) noexcept { FIndentLevel = AValue; }
  bool InsideJoin() const noexcept { return FInsideJoin; }
  void SetInsideJoin(bool AValue) noexcept { FInsideJoin = AValue; }
  bool InsideTableOrViewBlock() const noexcept { return FInsideTableOrViewBlock; }
  void SetInsideTableOrViewBlock(bool AValue) noexcept { FInsideTableOrViewBlock = AValue; }
  const QString& LastKeyword() const noexcept { return FLastKeyword; }
  void SetLastKeyword(const QString& AValue) { FLastKeyword = AValue; }
  bool NewLine() const noexcept { return FNewLine; }
  void SetNewLine(bool AValue) noexcept { FNewLine = AValue; }
  bool PadColumn() const noexcept { return FPadColumn; }
  void SetPadColumn(bool AValue) noexcept { FPadColumn = AValue; }
  bool SelectStatement() const noexcept { return FSelectStatement; }
  void SetSelectStatement(bool AValue) noexcept { FSelectStatement = AValue; }
  bool SourceBreakPending() const noexcept { return FSourceBreakPending; }
  void SetSourceBreakPending(bool AValue) noexcept { FSourceBreakPending = AValue; }
  bool StartOfBeginEndBlock() const noexcept { return FStartOfBeginEndBlock; }
  void SetStartOfBeginEndBlock(bool AValue) noexcept { FStartOfBeginEndBlock = AValue; }
  bool StatementBreakExpected() const noexcept { return FStatementBreakExpected; }
  void SetStatementBreakExpected(bool AValue) noexcept { FStatementBreakExpected = AValue; }
  int SubNodeSpaces() const noexcept { return FSubNodeSpaces; }
  void SetSubNodeSpaces(int AValue) noexcept { FSubNodeSpaces = AValue; }
  bool UnIndentInitialBreak() const noexcept { return FUnIndentInitialBreak; }
  void SetUnIndentInitialBreak(bool AValue) noexcept { FUnIndentInitialBreak = AValue; }
  bool UpdateStatement() const noexcept { return FUpdateStatement; }
  void SetUpdateStatement(bool AValue) noexcept { FUpdateStatement = AValue; }
  bool WordSeparatorExpected() const noexcept { return FWordSeparatorExpected; }
  void SetWordSeparatorExpected(bool AValue) noexcept { FWordSeparatorExpected = AValue; }

  bool OutputContainsLineBreak() const;
  bool StartsWithBreak() const;

  QString DumpOutput() const { return FStringBuilder; }
  // The output, moved out of the state, which is left empty: the caller can trim the text
  // of a large script in place instead of copying it.
  QString TakeOutput() noexcept { return std::exchange(FStringBuilder, QString()); }
  // The last character written; none for an empty output (a written U+0000 is a character).
  std::optional<QChar> LastOutputChar() const noexcept
  {
    return FStringBuilder.isEmpty() ? std::nullopt : std::optional(FStringBuilder.back());
  }
  // The literals written so far, in output order.
  const TSQLLiteralRanges& LiteralRanges() const noexcept { return FLiteralRanges; }

  // Content after a line comment goes to the next line, whatever the rules left due: on the
  // comment's line it would become part of the comment.
  void AddOutputContent(QStringView AContent);
  // Appends a string or quoted name, whose text is kept exactly as given.
  void AddOutputLiteral(QStringView AContent);
  // Appends a line comment ("--" and its text), which only a line break ends.
  void AddOutputLineComment(QStringView AContent);
  bool LineCommentOpen() const noexcept { return FLineCommentOpen; }
  // A blank after a line comment is left out: the next content breaks the line anyway.
  void AddOutputSpace();
  // At most two line breaks in a row: never more than one empty line.
  void AddOutputLineBreak();
  // Takes the text before this state's own, which has ended its line, into account: the
  // next line break is the second in a row.
  void StartAfterLineBreak() noexcept { FConsecutiveLineBreaks = 1; }
  void Indent(int AIndentLevel);
  void IncreaseIndent() noexcept { ++FIndentLevel; }
  void DecreaseIndent() noexcept { --FIndentLevel; }
  void WhiteSpaceBreakToNextLine();
  void DecreaseOutputIndent();
  int CurrentLineLength() const;
  // Merges the text of an inner state, realigning every line after its first to the
  // indentation (ABreakExpected) or to the end of the current line.
  void PartialAppend(const QString& AValue, bool ABreakExpected);
  void PartialAppend(const TSQLFormattingState& AInner, bool ABreakExpected);

  void SetRecentKeyword(QStringView AName);
  QString GetRecentKeyword() const;
  void ResetKeywords();

private:
  void AddBlanks(int ACount);
  void EndLineComment();
  void PartialAppend(const QString& AValue, const TSQLLiteralRanges& ALiterals, bool ABreakExpected);

  int FAdditionalSpaces = 0;
  int FBeginCount = 0;
  bool FBreakExpected = false;
  int FCaseCount = 0;
  int FCaseSpaces = 0;
  int FColumnMaxWidth = 0;
  int FConsecutiveLineBreaks = 0;
  bool FCreateTableOrViewBlock = false;
  bool FDoIndent = true;
  bool FFirstSubNode = false;
  bool FForStatement = false;
  bool FExpandCommaInto = false;
  int FIndentLength;
  int FIndentLevel;
  QString FIndentString;
  bool FInsideJoin = false;
  bool FInsideTableOrViewBlock = false;
  QString FLastKeyword;
  bool FLineCommentOpen = false;
  // Kept as handed in: no layout rule reads it.
  [[maybe_unused]] int FMaxLineWidth;
  std::map<int, QString> FMostRecentKeywordsAtEachLevel;
  bool FNewLine = false;
  bool FPadColumn = false;
  bool FSelectStatement = false;
  bool FSourceBreakPending = false;
  bool FStartOfBeginEndBlock = false;
  bool FStatementBreakExpected = false;
  QString FStringBuilder;
  int FSubNodeSpaces = 0;
  bool FUnIndentInitialBreak = false;
  bool FUpdateStatement = false;
  bool FWordSeparatorExpected = false;
  TSQLLiteralRanges FLiteralRanges;
};

using TSQLFormatterLog = std::function<void(const QString&)>;

// Writes a finished parse tree back as formatted SQL text: a depth-first walk that applies
// one rule per node type through a formatting state.
class TSQLFormatter
{
public:
  // The options are the caller's; a run switches ExpandCommaLists off and on again inside
  // some parentheses, so they must not serve a concurrent run.
  explicit TSQLFormatter(TSQLFormatterOptions* AOptions);
  ~TSQLFormatter();
  TSQLFormatter(const TSQLFormatter&) = delete;
  TSQLFormatter& operator=(const TSQLFormatter&) = delete;

  const TDBObjectList& DBObjectList() const noexcept { return FDBObjectList; }
  void SetDBObjectList(const TDBObjectList& AValue) { FDBObjectList = AValue; }

  // Raises "Code error: Unrecognized node name" or "Code error: Indenting is wrong." for a
  // tree the rules cannot write; nothing of the run is left over then.
  QString Execute(const TNode* ANode);

  // A run that writes a tree while the parser builds it, and frees each statement once it
  // is written, so that a large script is never held whole as a tree: BeginRun, then
  // WriteFinishedStatements whenever the parser starts a statement at the top, then
  // FinishStatements with the finished tree, which gives the text. The same text as Execute.
  void BeginRun();
  void WriteFinishedStatements(TParseTree& ATree);
  QString FinishStatements(TParseTree& ATree);
  // Where the literals stand in the text of the last Execute.
  const TSQLLiteralRanges& LiteralRanges() const noexcept { return FLiteralRanges; }

  TSQLFormatterLog OnLog;

private:
  class TNameLookup;

  void EndRun() noexcept;
  void NoteUnclosedParens(const TParseTree& ATree);
  QString FinishRun(bool AErrorFound);
  // The children of AParent of one type, in child order.
  void ProcessSQLNodeList(const TNode* AParent, TNodeType ANodeType);
  void ProcessChildren(const TNode* ANode);
  void ProcessSQLNode(const TNode* ANode);
  void ApplyRule(const TNode* ANode);
  bool ApplySimpleRule(const TNode* ANode);
  bool ApplyContainerRule(const TNode* ANode);
  void KeywordRule(const TNode* ANode);
  void StatementVerbRule(const TNode* ANode);
  void IntoRule(const TNode* ANode);
  void CompoundKeywordRule(const TNode* ANode);
  void AndOrRule(const TNode* ANode);
  void CommaRule(const TNode* ANode);
  void ParensRule(const TNode* ANode);
  void StatementBodyRule(const TNode* ANode);
  void BeginBlockRule(const TNode* ANode);
  void StatementEndRule(const TNode* ANode);
  void MultiLineCommentRule(const TNode* ANode);
  void SingleLineCommentRule(const TNode* ANode);
  void CommentBreakOrSeparate();
  // No blank or break before a mark that doubles the one before it (see JoinsPreviousMark).
  void KeepJoinedMarks(const TNode* ANode);
  void IdentifierRule(const TNode* ANode);
  void QuotedNameRule(const TNode* ANode);
  void NoteTerminator(const TNode* ATerm);

  void Emit(QStringView AText);
  void WhiteSpaceSeparateWords();
  void WhiteSpaceSeparateComment();
  void WhiteSpaceBreakIfExpected();
  void WhiteSpaceBreakBeforeStatement(const TNode* ANode);
  static const TNode* FirstSignificantDescendant(const TNode* ANode);
  QString FormatCase(QStringView AText, int ACase) const;
  static QString ChangedCase(QStringView AText, int ACase);
  QString FormatIdentifier(QStringView AText) const;
  static int GetColumnMaxWidth(const TNode* ANode);
  // FOR blanks: the wider count inside a FOR statement.
  int ForBlanks(int AForCount, int AOtherCount) const;
  bool IsUnclosed(const TNode* ANode) const;

  TDBObjectList FDBObjectList;
  TSQLFormatterOptions* FOptions;
  TSQLFormattingState* FState = nullptr;
  std::unique_ptr<TSQLFormattingState> FRunState;
  // The last statement written and kept of a run that frees them.
  TNode* FWritten = nullptr;
  std::unique_ptr<TNameLookup> FNames;
  TSQLLiteralRanges FLiteralRanges;
  std::vector<const TNode*> FUnclosedParens;
  // The terminators with letters that SET TERM chose in this run: a script runner finds
  // them only as written, so their case stays.
  std::vector<QString> FTerminators;
  // The nodes of the latest new terminator after its first.
  std::vector<const TNode*> FTerminatorPieces;
  int FDepth = 0;
};
