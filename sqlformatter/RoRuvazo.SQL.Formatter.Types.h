#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

// The SQL dialect; it chooses the parser's keyword set.
enum TDatabase
{
  dbFirebird, dbInformix, dbInterbase, dbMariaDB, dbMySQL, dbOracle, dbPostgreSQL, dbSQLite,
  dbStandard, dbSybase, dbTransact
};

enum TSQLTokenType
{
  ttNone, ttOpenParens, ttCloseParens, ttLinebreak, ttWhitespace, ttOtherNode, ttSingleLineComment,
  ttMultiLineComment, ttString, ttNationalString, ttBracketQuotedName, ttQuotedString, ttComma,
  ttPeriod, ttSemicolon, ttColon, ttAsterisk, ttEqualsSign, ttMonetaryValue, ttNumber,
  ttBinaryValue, ttOtherOperator, ttPseudoName, ttCircumflex, ttDoublePipe
};

enum TKeywordType { ktOperatorKeyword, ktFunctionKeyword, ktDataTypeKeyword, ktOtherKeyword };

// The node types in their fixed order; the comment types stand out of alphabetical order.
// Written once here so that the enumeration and the names the log writes cannot drift apart.
#define REREDURE_SQL_NODE_TYPES(X) \
  X(ntNone) X(ntAlphaOperator) X(ntAndOperator) X(ntAsterisk) X(ntBatchSeparator) \
  X(ntBeginEndBlock) X(ntBeginTransaction) X(ntBetweenCondition) X(ntBetweenLowerBound) \
  X(ntBetweenUpperBound) X(ntBinaryValue) X(ntBooleanExpression) X(ntBracketQuotedName) \
  X(ntCaseElse) X(ntCaseInput) X(ntCaseStatement) X(ntCaseThen) X(ntCaseWhen) X(ntCatchBlock) \
  X(ntCheck) X(ntCircumflex) X(ntComma) X(ntMultiLineComment) X(ntSingleLineComment) \
  X(ntCommitTransaction) X(ntCompoundKeyword) X(ntContainerClose) X(ntContainerContentBody) \
  X(ntContainerMultiStatementBody) X(ntContainerOpen) X(ntContainerSingleStatementBody) \
  X(ntCTEAlias) X(ntCTEAsBlock) X(ntCTEWithClause) X(ntCursorDeclaration) X(ntCursorForBlock) \
  X(ntCursorForOptions) X(ntDataTypeKeyword) X(ntDDLAlterTableOrViewBlock) X(ntDDLAsBlock) \
  X(ntDDLCreateTableOrViewBlock) X(ntDDLDeclareBlock) X(ntDDLDetailParens) X(ntDDLForSelectBlock) \
  X(ntDDLOtherBlock) X(ntDDLParens) X(ntDDLPermissionWith) X(ntDDLProceduralBlock) X(ntDDLReturns) \
  X(ntDDLSequenceBlock) X(ntDDLWithClause) X(ntDeleteKeyword) X(ntDoubleLinebreak) X(ntElseClause) \
  X(ntEqualsSign) X(ntExceptionKeyword) X(ntExecuteBlockAsKeyword) X(ntExecuteBlockKeyword) \
  X(ntExpressionParens) X(ntFunctionKeyword) X(ntFunctionParens) X(ntIfStatement) X(ntIntoKeyword) \
  X(ntInParens) X(ntJoinOnSection) X(ntLabel) X(ntLinebreak) X(ntMergeAction) X(ntMergeClause) \
  X(ntMergeCondition) X(ntMergeTarget) X(ntMergeThen) X(ntMergeUsing) X(ntMergeWhen) \
  X(ntMonetaryValue) X(ntNationalString) X(ntNumberValue) X(ntOnExternalKeyword) X(ntOrOperator) \
  X(ntOtherNode) X(ntOtherKeyword) X(ntOtherOperator) X(ntPeriod) X(ntPermissionsBlock) \
  X(ntPermissionsDetail) X(ntPermissionsRecipient) X(ntPermissionsTarget) X(ntPseudoName) \
  X(ntQuotedString) X(ntRollbackTransaction) X(ntSaveTransaction) X(ntScopeResolutionOperator) \
  X(ntSelectionTarget) X(ntSelectionTargetParens) X(ntSelectKeyword) X(ntSemicolon) X(ntSetKeyword) \
  X(ntSetOperatorClause) X(ntSetTermKeyword) X(ntSQLClause) X(ntSQLRoot) X(ntSQLStatement) \
  X(ntString) X(ntThenKeyword) X(ntTriggerActive) X(ntTriggerCondition) X(ntTryBlock) \
  X(ntUpdateKeyword) X(ntWhileLoop) X(ntWhitespace)

#define REREDURE_SQL_NODE_TYPE_MEMBER(Name) Name,
enum TNodeType : quint8 { REREDURE_SQL_NODE_TYPES(REREDURE_SQL_NODE_TYPE_MEMBER) };
#undef REREDURE_SQL_NODE_TYPE_MEMBER

// The name of a node type as written in code ("ntSelectKeyword"); empty for an ordinal
// outside the enumeration.
QString NodeTypeName(TNodeType ANodeType);

inline constexpr std::array<TNodeType, 2> CommentNodeTypes{ntMultiLineComment, ntSingleLineComment};
inline constexpr std::array<TNodeType, 3> WhitespaceAndCommentNodeTypes{
  ntWhitespace, ntMultiLineComment, ntSingleLineComment};
// The parentheses, whose ")" the formatter writes itself.
inline constexpr std::array<TNodeType, 6> ParensNodeTypes{ntDDLDetailParens, ntDDLParens,      ntExpressionParens,
                                                          ntFunctionParens,  ntInParens, ntSelectionTargetParens};
// The containers through which the first word of a statement is looked for.
inline constexpr std::array<TNodeType, 4> ClauseContainerNodeTypes{
  ntSQLClause, ntDDLProceduralBlock, ntDDLOtherBlock, ntDDLDeclareBlock};

template <std::size_t N>
bool IsOneOf(TNodeType ANodeType, const std::array<TNodeType, N>& ANodeTypes)
{
  return std::find(ANodeTypes.begin(), ANodeTypes.end(), ANodeType) != ANodeTypes.end();
}

inline bool IsOneOf(TNodeType ANodeType, std::initializer_list<TNodeType> ANodeTypes)
{
  return std::find(ANodeTypes.begin(), ANodeTypes.end(), ANodeType) != ANodeTypes.end();
}

inline bool HasLineBreak(QStringView AText)
{
  return AText.contains(u'\r') || AText.contains(u'\n');
}

// As QString::startsWith, with the first code unit compared before the call, since the
// parser tries dozens of prefixes on every word and nearly all differ there.
inline bool StartsWith(QStringView AText, QStringView APrefix)
{
  if (APrefix.isEmpty())
    return true;
  return AText.size() >= APrefix.size() && AText.front() == APrefix.front()
         && AText.first(APrefix.size()) == APrefix;
}

// Appends AWord as QString::toUpper would give it, without a temporary for ASCII words.
void AppendUpperCase(QString& AText, QStringView AWord);

// The texts one after the other, in a new string.
inline QString Joined(std::initializer_list<QStringView> ATexts)
{
  qsizetype size = 0;
  for (const QStringView text : ATexts)
    size += text.size();
  QString joined;
  joined.reserve(size);
  for (const QStringView text : ATexts)
    joined.append(text);
  return joined;
}

inline QString UpperCase(QStringView AWord)
{
  QString upper;
  AppendUpperCase(upper, AWord);
  return upper;
}

// The node attributes that the parser sets and the formatter reads.
inline const QString SimpleTextName = QStringLiteral("simpleText");
inline const QString ErrorFoundName = QStringLiteral("errorFound");
inline const QString HasErrorName = QStringLiteral("hasError");

// The node type of a token that the parse tree stores one to one; raises
// "Mapping not found for provided Token Type" for the types the parser handles itself.
TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType);

// Where a token's text stands in the text that was tokenized: its value is that run of
// the text, so that a script of some megabytes costs twelve bytes per token.
struct TSQLTokenRecord
{
  quint32 Start = 0;
  quint32 Length = 0;
  TSQLTokenType TokenType = ttNone;
};

// One token: its type and its text. The text is a view of the text of the list (or the
// stream) the token comes from and lives as long as that.
class TSQLToken
{
public:
  TSQLToken(TSQLTokenType ATokenType, QStringView AValue) noexcept : FTokenType(ATokenType), FValue(AValue) {}

  TSQLTokenType TokenType() const noexcept { return FTokenType; }
  QStringView Value() const noexcept { return FValue; }

private:
  TSQLTokenType FTokenType;
  QStringView FValue;
};

// An ordered list of tokens over one text, which the list shares.
class TSQLTokenList
{
public:
  TSQLTokenList() = default;
  explicit TSQLTokenList(const QString& AText, std::vector<TSQLTokenRecord>&& ATokens = {})
    : FText(AText), FItems(std::move(ATokens))
  {
  }

  int Count() const noexcept { return int(FItems.size()); }
  // Raises EArgumentOutOfRangeException for a position outside the list.
  TSQLToken Items(int AIndex) const;
  TSQLTokenType TokenType(int AIndex) const { return Record(AIndex).TokenType; }
  QStringView Value(int AIndex) const;
  const TSQLTokenRecord& Record(int AIndex) const;
  // The text the tokens are runs of.
  const QString& Text() const noexcept { return FText; }

  void Add(const TSQLTokenRecord& AToken) { FItems.push_back(AToken); }
  // A token whose value is no run of the list's text yet: the value is appended to it.
  void Add(TSQLTokenType ATokenType, QStringView AValue);
  void Clear() noexcept;

  bool HasUnfinishedToken() const noexcept { return FHasUnfinishedToken; }
  void SetHasUnfinishedToken(bool AValue) { FHasUnfinishedToken = AValue; }
  // An unfinished string or quoted name ends the text without its closing quote; its value
  // has the quote added, and so is no run of the text.
  void SetLastValue(const QString& AValue) { FLastValue = AValue; }

  // The tokens at AIndex to AIndex + ACount - 1; empty for ACount below 1. Every position
  // must lie in the list (EArgumentOutOfRangeException otherwise).
  TSQLTokenList GetRange(int AIndex, int ACount) const;
  // Both ends included.
  TSQLTokenList GetRangeByIndex(int AFromIndex, int AToIndex) const;

  class const_iterator
  {
  public:
    const_iterator(const TSQLTokenList* AList, int AIndex) noexcept : FList(AList), FIndex(AIndex) {}
    TSQLToken operator*() const { return FList->Items(FIndex); }
    const_iterator& operator++() noexcept
    {
      ++FIndex;
      return *this;
    }
    bool operator==(const const_iterator& AOther) const noexcept { return FIndex == AOther.FIndex; }

  private:
    const TSQLTokenList* FList;
    int FIndex;
  };
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, Count()}; }

private:
  QString FText;
  std::vector<TSQLTokenRecord> FItems;
  QString FLastValue;
  bool FHasUnfinishedToken = false;
};

// The database object names with which a caller tells the formatter how to capitalise
// identifiers. The caller owns the lists; absent or empty lists match no name.
struct TDBObjectList
{
  const QStringList* ColumnList = nullptr;
  const QStringList* DomainList = nullptr;
  const QStringList* FunctionList = nullptr;
  const QStringList* PackageList = nullptr;
  const QStringList* ProcedureList = nullptr;
  const QStringList* SystemTableList = nullptr;
  const QStringList* TableList = nullptr;
  const QStringList* ViewList = nullptr;

  void Initialize() noexcept { *this = TDBObjectList(); }
};

// The settings of one formatting run. A case setting is 0 upper case, 1 lower case,
// 2 sentence case or 3 no change.
class TSQLFormatterOptions
{
public:
  bool AlignKeywordsRightInStatements() const noexcept { return FAlignKeywordsRightInStatements; }
  void SetAlignKeywordsRightInStatements(bool AValue) { FAlignKeywordsRightInStatements = AValue; }
  bool BreakJoinOnSections() const noexcept { return FBreakJoinOnSections; }
  void SetBreakJoinOnSections(bool AValue) { FBreakJoinOnSections = AValue; }
  bool ExpandBetweenConditions() const noexcept { return FExpandBetweenConditions; }
  void SetExpandBetweenConditions(bool AValue) { FExpandBetweenConditions = AValue; }
  bool ExpandBooleanExpressions() const noexcept { return FExpandBooleanExpressions; }
  void SetExpandBooleanExpressions(bool AValue) { FExpandBooleanExpressions = AValue; }
  bool ExpandCaseStatements() const noexcept { return FExpandCaseStatements; }
  void SetExpandCaseStatements(bool AValue) { FExpandCaseStatements = AValue; }
  bool ExpandCommaLists() const noexcept { return FExpandCommaLists; }
  void SetExpandCommaLists(bool AValue) { FExpandCommaLists = AValue; }
  bool ExpandGroupByClause() const noexcept { return FExpandGroupByClause; }
  void SetExpandGroupByClause(bool AValue) { FExpandGroupByClause = AValue; }
  bool ExpandInLists() const noexcept { return FExpandInLists; }
  void SetExpandInLists(bool AValue) { FExpandInLists = AValue; }
  bool ExpandInsertStatements() const noexcept { return FExpandInsertStatements; }
  void SetExpandInsertStatements(bool AValue) { FExpandInsertStatements = AValue; }
  bool ExpandJoinOnBooleanExpressions() const noexcept { return FExpandJoinOnBooleanExpressions; }
  void SetExpandJoinOnBooleanExpressions(bool AValue) { FExpandJoinOnBooleanExpressions = AValue; }
  bool ExpandOrderByClause() const noexcept { return FExpandOrderByClause; }
  void SetExpandOrderByClause(bool AValue) { FExpandOrderByClause = AValue; }
  const QString& IndentString() const noexcept { return FIndentString; }
  void SetIndentString(const QString& AValue) { FIndentString = AValue; }
  int MaxLineWidth() const noexcept { return FMaxLineWidth; }
  void SetMaxLineWidth(int AValue) { FMaxLineWidth = AValue; }
  int NewClauseLinebreaks() const noexcept { return FNewClauseLinebreaks; }
  void SetNewClauseLinebreaks(int AValue) { FNewClauseLinebreaks = AValue; }
  int NewStatementLinebreaks() const noexcept { return FNewStatementLinebreaks; }
  void SetNewStatementLinebreaks(int AValue) { FNewStatementLinebreaks = AValue; }
  bool RightPadColumnNames() const noexcept { return FRightPadColumnNames; }
  void SetRightPadColumnNames(bool AValue) { FRightPadColumnNames = AValue; }
  bool SpaceAfterExpandedComma() const noexcept { return FSpaceAfterExpandedComma; }
  void SetSpaceAfterExpandedComma(bool AValue) { FSpaceAfterExpandedComma = AValue; }
  int SpacesPerTab() const noexcept { return FSpacesPerTab; }
  void SetSpacesPerTab(int AValue) { FSpacesPerTab = AValue; }
  bool TrailingCommas() const noexcept { return FTrailingCommas; }
  void SetTrailingCommas(bool AValue) { FTrailingCommas = AValue; }

  // The case settings are read and written as fields.
  quint8 FCaseColumn = 0;
  quint8 FCaseDomain = 0;
  quint8 FCaseFunction = 0;
  quint8 FCaseKeyword = 0;
  quint8 FCaseLabel = 1;
  quint8 FCasePackage = 0;
  quint8 FCaseParameter = 0;
  quint8 FCaseProcedure = 0;
  quint8 FCaseSystemTable = 0;
  quint8 FCaseTable = 0;
  quint8 FCaseView = 0;

private:
  bool FAlignKeywordsRightInStatements = true;
  bool FBreakJoinOnSections = false;
  bool FExpandBetweenConditions = true;
  bool FExpandBooleanExpressions = true;
  bool FExpandCaseStatements = true;
  bool FExpandCommaLists = true;
  bool FExpandGroupByClause = false;
  bool FExpandInLists = true;
  bool FExpandInsertStatements = true;
  bool FExpandJoinOnBooleanExpressions = true;
  bool FExpandOrderByClause = false;
  QString FIndentString = QStringLiteral("\t");
  qint32 FMaxLineWidth = 999;
  qint32 FNewClauseLinebreaks = 1;
  qint32 FNewStatementLinebreaks = 2;
  bool FRightPadColumnNames = true;
  bool FSpaceAfterExpandedComma = false;
  qint32 FSpacesPerTab = 2;
  bool FTrailingCommas = true;
};
