#include "sqlformatter/RoRuvazo.SQL.Formatter.h"

#include "platform/Exception.h"
#include "platform/Trim.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

bool IsLineBreakChar(QChar AChar)
{
  return AChar == u'\r' || AChar == u'\n';
}

bool IsWhiteSpace(QChar AChar)
{
  return AChar == u' ' || (AChar >= u'\t' && AChar <= u'\r');
}

// Other control characters are words of the text, so they count as visible.
bool IsBlankText(const QString& AText)
{
  return std::all_of(AText.begin(), AText.end(), IsWhiteSpace);
}

// Letter by letter with the one-to-one Unicode mapping, so that no letter turns into two
// (ß, İ). Lower case keeps a letter whose lower-case form upper-cases to another letter
// (İ, the Kelvin sign): the server upper-cases unquoted names and must find the same name.
QString ChangeCase(const QString& AText, bool AUpper)
{
  QString result;
  result.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size();)
  {
    char32_t code = AText.at(i).unicode();
    qsizetype length = 1;
    if (QChar::isHighSurrogate(code) && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate())
    {
      code = QChar::surrogateToUcs4(AText.at(i), AText.at(i + 1));
      length = 2;
    }
    char32_t mapped = QChar::toUpper(code);
    if (!AUpper)
    {
      const char32_t lower = QChar::toLower(code);
      mapped = QChar::toUpper(lower) == mapped ? lower : code;
    }
    result.append(QStringView(QChar::fromUcs4(mapped)));
    i += length;
  }
  return result;
}

QString Blanks(int ACount)
{
  return QString(qMax(ACount, 0), u' ');
}

// Keywords are kept upper case in the state, so a test against a word list is exact.
bool IsOneOf(const QString& AText, std::initializer_list<const char*> AWords)
{
  return std::any_of(AWords.begin(), AWords.end(), [&](const char* w) { return AText == QLatin1String(w); });
}

TNodeType TypeOf(const TNode* ANode)
{
  return ANode ? ANode->NodeType() : ntNone;
}

// How many "/*" of a block comment's text are not closed inside it, counted as the
// tokenizer pairs them.
int OpenNestedComments(const QString& AText)
{
  int depth = 0;
  for (qsizetype i = 0; i + 1 < AText.size(); ++i)
    if (AText.at(i) == u'*' && AText.at(i + 1) == u'/')
    {
      --depth;
      ++i;
    }
    else if (AText.at(i) == u'/' && AText.at(i + 1) == u'*')
    {
      ++depth;
      ++i;
    }
  return depth;
}

bool IsOneOfTypes(const TNode* ANode, std::initializer_list<TNodeType> ATypes)
{
  return ANode && std::find(ATypes.begin(), ATypes.end(), ANode->NodeType()) != ATypes.end();
}

// The sibling before ANode, passing over white space.
const TNode* PreviousNonBlank(const TNode* ANode)
{
  const TNode* previous = ANode->PreviousSibling();
  while (previous && previous->NodeType() == ntWhitespace)
    previous = previous->PreviousSibling();
  return previous;
}

// "!" right after "!": "!!" is one terminator to a script runner, so the two stay joined.
// The tokenizer always splits them, so joining never changes the tokens.
bool JoinsPreviousMark(const TNode* ANode)
{
  const TNode* previous = ANode->PreviousSibling();
  const QString mark = QStringLiteral("!");
  return ANode->NodeType() == ntOtherNode && TypeOf(previous) == ntOtherNode && ANode->TextValue() == mark
         && previous->TextValue() == mark;
}

bool IsSetTermClause(const TNode* AClause)
{
  for (const auto& child : AClause->Children())
    if (child->NodeType() != ntWhitespace && child->NodeType() != ntMultiLineComment
        && child->NodeType() != ntSingleLineComment)
      return child->NodeType() == ntSetTermKeyword;
  return false;
}

bool HasSignificantFollower(const TNode* ANode)
{
  for (const TNode* next = ANode->NextSibling(); next; next = next->NextSibling())
    if (next->NodeType() != ntWhitespace && next->NodeType() != ntMultiLineComment
        && next->NodeType() != ntSingleLineComment)
      return true;
  return false;
}

QChar AsciiUpper(QChar AChar)
{
  return AChar >= u'a' && AChar <= u'z' ? QChar(AChar.unicode() - 32) : AChar;
}

QChar AsciiLower(QChar AChar)
{
  return AChar >= u'A' && AChar <= u'Z' ? QChar(AChar.unicode() + 32) : AChar;
}

// Flips a value for the length of a scope and puts it back however the scope is left.
template <typename T>
class TScopedValue
{
public:
  TScopedValue(T& AValue, T ANewValue) : FValue(AValue), FOld(AValue) { FValue = ANewValue; }
  ~TScopedValue() { FValue = FOld; }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

private:
  T& FValue;
  T FOld;
};

class TExpandCommaListsOff
{
public:
  TExpandCommaListsOff(TSQLFormatterOptions& AOptions, bool AActive) : FOptions(AOptions), FActive(AActive)
  {
    if (FActive)
      FOptions.SetExpandCommaLists(false);
  }
  ~TExpandCommaListsOff()
  {
    if (FActive)
      FOptions.SetExpandCommaLists(true);
  }
  TExpandCommaListsOff(const TExpandCommaListsOff&) = delete;
  TExpandCommaListsOff& operator=(const TExpandCommaListsOff&) = delete;

private:
  TSQLFormatterOptions& FOptions;
  bool FActive;
};

} // namespace

// ---------------------------------------------------------------------------------------
// TSQLFormattingState

TSQLFormattingState::TSQLFormattingState(const QString& AIndentString, int ASpacesPerTab, int AMaxLineWidth,
                                         int AInitialIndentLevel)
  : FIndentLength(int(AIndentString.size() + (ASpacesPerTab - 1) * AIndentString.count(u'\t'))),
    FIndentLevel(AInitialIndentLevel), FIndentString(AIndentString), FMaxLineWidth(AMaxLineWidth)
{
}

bool TSQLFormattingState::OutputContainsLineBreak() const
{
  return std::any_of(FStringBuilder.begin(), FStringBuilder.end(), IsLineBreakChar);
}

bool TSQLFormattingState::StartsWithBreak() const
{
  for (const QChar c : FStringBuilder)
  {
    if (IsLineBreakChar(c))
      return true;
    if (!c.isSpace())
      return false;
  }
  return false;
}

void TSQLFormattingState::AddOutputContent(const QString& AContent)
{
  FStringBuilder += AContent;
  if (!IsBlankText(AContent))
    FConsecutiveLineBreaks = 0;
}

void TSQLFormattingState::AddOutputLiteral(const QString& AContent)
{
  FLiteralRanges.push_back({FStringBuilder.size(), AContent.size()});
  AddOutputContent(AContent);
}

void TSQLFormattingState::AddOutputSpace()
{
  FStringBuilder += u' ';
}

void TSQLFormattingState::AddOutputLineBreak()
{
  if (FConsecutiveLineBreaks >= 2)
    return;
  FStringBuilder += LineBreak;
  ++FConsecutiveLineBreaks;
}

void TSQLFormattingState::Indent(int AIndentLevel)
{
  for (int i = 0; i < AIndentLevel; ++i)
    AddOutputContent(FIndentString);
}

void TSQLFormattingState::AddBlanks(int ACount)
{
  if (ACount > 0)
    FStringBuilder += Blanks(ACount);
}

void TSQLFormattingState::WhiteSpaceBreakToNextLine()
{
  AddOutputLineBreak();
  if (FSubNodeSpaces == 0)
    Indent(FIndentLevel);
  if (FSubNodeSpaces > 0)
    AddBlanks(FSubNodeSpaces + FAdditionalSpaces);
  else
    AddBlanks(FAdditionalSpaces);
  AddBlanks(FCaseSpaces);
  FBreakExpected = false;
  FSourceBreakPending = false;
  FWordSeparatorExpected = false;
}

void TSQLFormattingState::DecreaseOutputIndent()
{
  if (FIndentLength <= FStringBuilder.size() && QStringView(FStringBuilder).right(FIndentLength) == FIndentString)
    FStringBuilder.chop(FIndentLength);
}

int TSQLFormattingState::CurrentLineLength() const
{
  qsizetype end = FStringBuilder.size();
  if (end > 0 && FStringBuilder.at(end - 1) == u'\n')
    --end;
  if (end > 0 && FStringBuilder.at(end - 1) == u'\r' && (end == FStringBuilder.size() || FStringBuilder.at(end) == u'\n'))
    --end;
  qsizetype start = end;
  while (start > 0 && !IsLineBreakChar(FStringBuilder.at(start - 1)))
    --start;
  return int(end - start);
}

void TSQLFormattingState::PartialAppend(const QString& AValue, bool ABreakExpected)
{
  PartialAppend(AValue, {}, ABreakExpected);
}

void TSQLFormattingState::PartialAppend(const TSQLFormattingState& AInner, bool ABreakExpected)
{
  PartialAppend(AInner.FStringBuilder, AInner.FLiteralRanges, ABreakExpected);
}

void TSQLFormattingState::PartialAppend(const QString& AValue, const TSQLLiteralRanges& ALiterals, bool ABreakExpected)
{
  const QString pad = Blanks(ABreakExpected ? FIndentLevel * FIndentLength : CurrentLineLength());
  QString result;
  result.reserve(AValue.size() + 2 * (LineBreak.size() + pad.size()));
  if (ABreakExpected)
    result += LineBreak + pad;

  // Line breaks inside a literal are its data and get no padding.
  qsizetype copied = 0;
  qsizetype literalEnd = 0;
  std::size_t next = 0;
  const auto takeLiteralsUpTo = [&](qsizetype APosition) {
    for (; next < ALiterals.size() && ALiterals[next].Start <= APosition; ++next)
    {
      const TSQLLiteralRange& literal = ALiterals[next];
      FLiteralRanges.push_back({FStringBuilder.size() + result.size() + literal.Start - copied, literal.Length});
      literalEnd = qMax(literalEnd, literal.Start + literal.Length);
    }
  };
  for (qsizetype at = AValue.indexOf(LineBreak); at >= 0; at = AValue.indexOf(LineBreak, at + LineBreak.size()))
  {
    takeLiteralsUpTo(at);
    if (at < literalEnd)
      continue;
    const qsizetype lineEnd = at + LineBreak.size();
    result += QStringView(AValue).mid(copied, lineEnd - copied);
    result += pad;
    copied = lineEnd;
  }
  takeLiteralsUpTo(AValue.size());
  result += QStringView(AValue).mid(copied);

  if (ABreakExpected)
    result += LineBreak + pad;
  FStringBuilder += result;
}

void TSQLFormattingState::SetRecentKeyword(const QString& AName)
{
  const QString name = AName.toUpper();
  if (name == QLatin1String("BY"))
    return;
  FLastKeyword = name;
  FMostRecentKeywordsAtEachLevel.try_emplace(FIndentLevel, name);
}

QString TSQLFormattingState::GetRecentKeyword() const
{
  const auto found = FMostRecentKeywordsAtEachLevel.lower_bound(FIndentLevel);
  return found == FMostRecentKeywordsAtEachLevel.end() ? QString() : found->second;
}

void TSQLFormattingState::ResetKeywords()
{
  FMostRecentKeywordsAtEachLevel.erase(FMostRecentKeywordsAtEachLevel.lower_bound(FIndentLevel),
                                       FMostRecentKeywordsAtEachLevel.end());
}

// ---------------------------------------------------------------------------------------
// TSQLFormatter

// The object names of one run, folded once, so that each identifier costs a hash lookup
// per list instead of a scan of it.
class TSQLFormatter::TNameLookup
{
public:
  explicit TNameLookup(const TDBObjectList& AList)
  {
    const std::array<const QStringList*, 8> lists{AList.ColumnList, AList.DomainList, AList.FunctionList,
                                                   AList.PackageList, AList.ProcedureList, AList.SystemTableList,
                                                   AList.TableList, AList.ViewList};
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (lists[i])
        for (const QString& name : *lists[i])
          FNames[i].insert(name.toCaseFolded());
  }

  // The position of the first list that holds the name, -1 for none.
  int Find(const QString& AName) const
  {
    const QString key = AName.toCaseFolded();
    for (std::size_t i = 0; i < FNames.size(); ++i)
      if (FNames[i].contains(key))
        return int(i);
    return -1;
  }

private:
  std::array<QSet<QString>, 8> FNames;
};

TSQLFormatter::TSQLFormatter(TSQLFormatterOptions* AOptions)
  : FOptions(AOptions)
{
}

TSQLFormatter::~TSQLFormatter() = default;

QString TSQLFormatter::Execute(const TNode* ANode)
{
  TSQLFormattingState state(FOptions->IndentString(), FOptions->SpacesPerTab(), FOptions->MaxLineWidth(), 0);
  TScopedValue<TSQLFormattingState*> current(FState, &state);
  FNames = std::make_unique<TNameLookup>(FDBObjectList);
  FLiteralRanges.clear();
  // A parse that ended inside parentheses leaves them open around its cursor; they get no
  // ")" that the text did not have.
  FUnclosedParens.clear();
  if (const auto* tree = dynamic_cast<const TParseTree*>(ANode))
    for (const TNode* node = tree->CurrentContainer(); node; node = node->Parent())
      FUnclosedParens.push_back(node);

  if (ANode->NodeType() == ntSQLRoot && ANode->GetAttributeValue(QStringLiteral("errorFound")) == QLatin1String("1"))
  {
    state.AddOutputContent(QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING."));
    state.AddOutputLineBreak();
  }
  ProcessChildren(ANode);
  WhiteSpaceBreakIfExpected();

  // Only white space is trimmed: another control character is a word of the text.
  QString output = state.TakeOutput();
  qsizetype first = 0;
  qsizetype last = output.size();
  while (first < last && IsWhiteSpace(output.at(first)))
    ++first;
  while (last > first && IsWhiteSpace(output.at(last - 1)))
    --last;
  for (const TSQLLiteralRange& literal : state.LiteralRanges())
    FLiteralRanges.push_back({literal.Start - first, literal.Length});
  output.truncate(last);
  output.remove(0, first);
  return output;
}

void TSQLFormatter::ProcessSQLNodeList(const TNode* AParent, TNodeType ANodeType)
{
  for (const auto& child : AParent->Children())
    if (child->NodeType() == ANodeType)
      ProcessSQLNode(child.get());
}

void TSQLFormatter::ProcessChildren(const TNode* ANode)
{
  for (const auto& child : ANode->Children())
    ProcessSQLNode(child.get());
}

void TSQLFormatter::ProcessSQLNode(const TNode* ANode)
{
  // The walk recurses once per level of the tree; far beyond any real nesting it stops
  // before the stack runs out.
  constexpr int MaxDepth = 1000;
  TScopedValue<int> depth(FDepth, FDepth + 1);
  if (FDepth > MaxDepth)
    throw Exception(QStringLiteral("The SQL text is nested too deeply to be formatted."));
  const int indentLevel = FState->IndentLevel();
  if (OnLog)
  {
    QString line = NodeTypeName(ANode->NodeType()).mid(2);
    if (ANode->NodeType() != ntWhitespace && !IsBlankText(ANode->TextValue()))
      line += QStringLiteral(": ") + ANode->TextValue();
    OnLog(line);
  }
  ApplyRule(ANode);
  if (FState->IndentLevel() != indentLevel)
    throw Exception(QStringLiteral("Code error: Indenting is wrong."));
}

void TSQLFormatter::ApplyRule(const TNode* ANode)
{
  if (ApplySimpleRule(ANode) || ApplyContainerRule(ANode))
    return;
  switch (ANode->NodeType())
  {
    case ntDataTypeKeyword: case ntOtherKeyword: case ntSetKeyword: KeywordRule(ANode); break;
    case ntDeleteKeyword: case ntSelectKeyword: case ntUpdateKeyword: StatementVerbRule(ANode); break;
    case ntIntoKeyword: IntoRule(ANode); break;
    case ntCompoundKeyword: CompoundKeywordRule(ANode); break;
    case ntAndOperator: case ntOrOperator: AndOrRule(ANode); break;
    case ntComma: CommaRule(ANode); break;
    case ntDDLParens: case ntExpressionParens: case ntInParens: case ntSelectionTargetParens: ParensRule(ANode); break;
    case ntContainerMultiStatementBody: case ntContainerSingleStatementBody: case ntMergeAction:
      StatementBodyRule(ANode);
      break;
    case ntBeginEndBlock: case ntCatchBlock: case ntTryBlock: BeginBlockRule(ANode); break;
    case ntCircumflex: case ntPeriod: case ntScopeResolutionOperator: case ntSemicolon: StatementEndRule(ANode); break;
    case ntMultiLineComment: MultiLineCommentRule(ANode); break;
    case ntSingleLineComment: SingleLineCommentRule(ANode); break;
    case ntLabel: case ntMonetaryValue: case ntOtherNode: IdentifierRule(ANode); break;
    case ntQuotedString: QuotedNameRule(ANode); break;
    case ntWhitespace: break;
    case ntBeginTransaction: case ntCommitTransaction: case ntContainerClose: case ntContainerContentBody:
    case ntContainerOpen: case ntCTEWithClause: case ntCursorDeclaration: case ntDDLAlterTableOrViewBlock:
    case ntDDLDeclareBlock: case ntDDLForSelectBlock: case ntDDLOtherBlock: case ntDDLProceduralBlock:
    case ntDDLSequenceBlock: case ntIfStatement: case ntMergeClause: case ntMergeTarget: case ntPermissionsBlock:
    case ntPermissionsDetail: case ntRollbackTransaction: case ntSaveTransaction: case ntSelectionTarget:
    case ntWhileLoop:
      ProcessChildren(ANode);
      break;
    default: throw Exception(QStringLiteral("Code error: Unrecognized node name"));
  }
}

// The rules that write one token or a fixed sequence.
bool TSQLFormatter::ApplySimpleRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const QString& text = ANode->TextValue();
  switch (ANode->NodeType())
  {
    case ntAlphaOperator: case ntAsterisk: case ntEqualsSign: case ntOtherOperator: case ntPseudoName:
      WhiteSpaceSeparateWords();
      Emit(text);
      return true;
    case ntBinaryValue:
      if (TypeOf(PreviousNonBlank(ANode)) == ntPeriod)
        s.SetWordSeparatorExpected(true);
      WhiteSpaceSeparateWords();
      s.AddOutputContent(QStringLiteral("0x") + text.mid(2).toUpper());
      s.SetWordSeparatorExpected(true);
      return true;
    case ntBracketQuotedName:
      WhiteSpaceSeparateWords();
      s.AddOutputLiteral(u'[' + text + u']');
      s.SetWordSeparatorExpected(true);
      return true;
    case ntCheck:
      s.AddOutputLineBreak();
      s.SetRecentKeyword(text);
      Emit(text);
      return true;
    case ntDoubleLinebreak:
      if (!s.StartOfBeginEndBlock())
        s.AddOutputLineBreak();
      s.AddOutputLineBreak();
      s.SetBreakExpected(false);
      s.SetWordSeparatorExpected(false);
      s.Indent(s.BeginCount());
      return true;
    case ntExceptionKeyword:
      s.SetBreakExpected(true);
      WhiteSpaceSeparateWords();
      Emit(text);
      return true;
    case ntOnExternalKeyword:
      s.SetBreakExpected(true);
      WhiteSpaceSeparateWords();
      s.SetRecentKeyword(text);
      Emit(text);
      return true;
    case ntExecuteBlockAsKeyword:
      s.AddOutputContent(FormatCase(text, -1));
      s.SetBreakExpected(false);
      return true;
    case ntExecuteBlockKeyword:
      WhiteSpaceSeparateWords();
      s.AddOutputContent(FormatCase(text, -1));
      s.AddOutputLineBreak();
      return true;
    case ntFunctionKeyword:
      WhiteSpaceSeparateWords();
      s.SetRecentKeyword(text);
      Emit(text);
      return true;
    case ntLinebreak:
      s.AddOutputLineBreak();
      return true;
    case ntNationalString:
      WhiteSpaceSeparateWords();
      s.AddOutputLiteral(u'N' + text);
      s.SetWordSeparatorExpected(true);
      return true;
    case ntString:
      WhiteSpaceSeparateWords();
      s.AddOutputLiteral(text);
      s.SetWordSeparatorExpected(true);
      return true;
    case ntNumberValue:
      // Joined to a period, the number would read as part of a decimal.
      if (TypeOf(PreviousNonBlank(ANode)) == ntPeriod)
        s.SetWordSeparatorExpected(true);
      WhiteSpaceSeparateWords();
      s.AddOutputContent(text.toLower());
      s.SetWordSeparatorExpected(true);
      return true;
    case ntSetTermKeyword:
    {
      const bool term = text.toUpper() == QLatin1String("TERM");
      // SET that starts no statement of its own must not join the word before it.
      const std::optional<QChar> last = s.LastOutputChar();
      s.SetWordSeparatorExpected(term || (last && !IsWhiteSpace(*last) && *last != u'('));
      WhiteSpaceSeparateWords();
      s.SetRecentKeyword(text);
      s.AddOutputContent(FormatCase(text, -1));
      // The new terminator must not join TERM when it is made of word characters; "^" and
      // ";" take their own single blank.
      s.SetWordSeparatorExpected(term);
      return true;
    }
    case ntThenKeyword:
      WhiteSpaceSeparateWords();
      s.AddOutputContent(FormatCase(text, -1));
      s.SetBreakExpected(true);
      return true;
    case ntTriggerActive:
      s.AddOutputLineBreak();
      s.AddOutputContent(FormatCase(text, -1));
      return true;
    default:
      return false;
  }
}

// The rules of containers that steer the layout around their children.
bool TSQLFormatter::ApplyContainerRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  switch (ANode->NodeType())
  {
    case ntBatchSeparator:
      s.WhiteSpaceBreakToNextLine();
      ProcessChildren(ANode);
      s.SetBreakExpected(true);
      return true;
    case ntBetweenCondition:
      ProcessSQLNodeList(ANode, ntContainerOpen);
      s.IncreaseIndent();
      ProcessSQLNodeList(ANode, ntBetweenLowerBound);
      ProcessSQLNodeList(ANode, ntContainerClose);
      ProcessSQLNodeList(ANode, ntBetweenUpperBound);
      if (o.ExpandBetweenConditions())
        s.SetBreakExpected(true);
      s.DecreaseIndent();
      return true;
    case ntBetweenLowerBound: case ntBetweenUpperBound: case ntBooleanExpression: case ntCaseInput:
      WhiteSpaceSeparateWords();
      ProcessChildren(ANode);
      return true;
    case ntCaseElse: case ntCaseThen: case ntCaseWhen:
      if (o.ExpandCaseStatements())
        s.SetBreakExpected(true);
      ProcessSQLNodeList(ANode, ntContainerOpen);
      ProcessSQLNodeList(ANode, ntContainerContentBody);
      ProcessSQLNodeList(ANode, ntCaseThen);
      return true;
    case ntCaseStatement:
      ProcessSQLNodeList(ANode, ntContainerOpen);
      ProcessSQLNodeList(ANode, ntCaseInput);
      ProcessSQLNodeList(ANode, ntCaseWhen);
      ProcessSQLNodeList(ANode, ntCaseElse);
      if (o.ExpandCaseStatements())
        s.SetBreakExpected(true);
      ProcessSQLNodeList(ANode, ntContainerClose);
      return true;
    case ntCTEAlias:
      s.SetUnIndentInitialBreak(true);
      ProcessChildren(ANode);
      return true;
    case ntCTEAsBlock: case ntCursorForOptions:
      s.SetBreakExpected(true);
      s.DecreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerOpen);
      s.IncreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerContentBody);
      return true;
    case ntCursorForBlock: case ntDDLAsBlock:
      s.SetBreakExpected(true);
      s.DecreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerOpen);
      s.SetBreakExpected(true);
      ProcessSQLNodeList(ANode, ntContainerContentBody);
      s.IncreaseIndent();
      return true;
    case ntDDLCreateTableOrViewBlock:
      s.SetCreateTableOrViewBlock(true);
      s.SetColumnMaxWidth(o.RightPadColumnNames() ? GetColumnMaxWidth(ANode) : 0);
      ProcessChildren(ANode);
      return true;
    case ntDDLDetailParens: case ntFunctionParens:
      s.SetWordSeparatorExpected(false);
      WhiteSpaceBreakIfExpected();
      s.AddOutputContent(QStringLiteral("("));
      ProcessChildren(ANode);
      if (IsUnclosed(ANode))
        return true;
      WhiteSpaceBreakIfExpected();
      s.AddOutputContent(QStringLiteral(")"));
      s.SetWordSeparatorExpected(true);
      return true;
    case ntDDLPermissionWith: case ntPermissionsRecipient: case ntPermissionsTarget:
      s.SetBreakExpected(false);
      ProcessChildren(ANode);
      return true;
    case ntDDLReturns: case ntMergeUsing: case ntMergeWhen:
      s.SetBreakExpected(true);
      s.SetUnIndentInitialBreak(true);
      ProcessChildren(ANode);
      return true;
    case ntDDLWithClause: case ntMergeThen:
      s.SetBreakExpected(true);
      s.SetUnIndentInitialBreak(true);
      s.IncreaseIndent();
      ProcessChildren(ANode);
      s.DecreaseIndent();
      return true;
    case ntMergeCondition:
      s.SetBreakExpected(true);
      s.SetUnIndentInitialBreak(true);
      s.SetAdditionalSpaces(3);
      ProcessChildren(ANode);
      s.SetAdditionalSpaces(0);
      return true;
    case ntElseClause:
      s.DecreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerOpen);
      s.IncreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerSingleStatementBody);
      return true;
    case ntJoinOnSection:
      if (o.BreakJoinOnSections())
        s.SetBreakExpected(true);
      ProcessSQLNodeList(ANode, ntContainerOpen);
      if (o.BreakJoinOnSections())
        s.IncreaseIndent();
      ProcessSQLNodeList(ANode, ntContainerContentBody);
      if (o.BreakJoinOnSections())
        s.DecreaseIndent();
      return true;
    case ntSetOperatorClause:
      s.DecreaseIndent();
      s.WhiteSpaceBreakToNextLine();
      s.WhiteSpaceBreakToNextLine();
      s.IncreaseIndent();
      ProcessChildren(ANode);
      s.AddOutputLineBreak();
      s.SetBreakExpected(false);
      return true;
    case ntSQLClause:
      s.SetColumnMaxWidth(0);
      s.SetUnIndentInitialBreak(true);
      s.SetInsideJoin(false);
      s.IncreaseIndent();
      ProcessChildren(ANode);
      s.SetAdditionalSpaces(0);
      s.DecreaseIndent();
      if (o.NewClauseLinebreaks() > 0)
        s.SetBreakExpected(true);
      return true;
    case ntSQLStatement:
      s.SetFirstSubNode(true);
      s.SetSelectStatement(false);
      s.SetUpdateStatement(false);
      s.SetCreateTableOrViewBlock(false);
      s.SetInsideTableOrViewBlock(false);
      s.SetInsideJoin(false);
      WhiteSpaceBreakBeforeStatement(ANode);
      s.ResetKeywords();
      ProcessChildren(ANode);
      s.SetStatementBreakExpected(true);
      return true;
    case ntTriggerCondition:
      s.DecreaseIndent();
      s.WhiteSpaceBreakToNextLine();
      s.IncreaseIndent();
      ProcessChildren(ANode);
      return true;
    default:
      return false;
  }
}

void TSQLFormatter::KeywordRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  const QString& text = ANode->TextValue();
  const QString k = text.toUpper();
  const QString rk = s.GetRecentKeyword();
  const bool inFunctionParens = TypeOf(ANode->Parent()) == ntFunctionParens;

  if (k == QLatin1String("ALTER"))
    s.SetNewLine(false);
  s.SetStartOfBeginEndBlock(k == QLatin1String("BEGIN"));
  if (s.StartOfBeginEndBlock())
    s.SetBeginCount(s.BeginCount() + 1);
  if (k == QLatin1String("END"))
    s.SetBeginCount(qMax(s.BeginCount() - 1, 0));
  else if (k == QLatin1String("CONSTRAINT"))
    s.SetColumnMaxWidth(0);

  if (o.AlignKeywordsRightInStatements() && (s.SelectStatement() || s.UpdateStatement()) && !inFunctionParens)
  {
    if (s.InsideJoin() && o.BreakJoinOnSections() && IsOneOf(k, {"AND", "OR"}))
      s.SetAdditionalSpaces(ForBlanks(7, 3));
    else if (k == QLatin1String("AND"))
      s.SetAdditionalSpaces(s.ForStatement() ? 7 : s.SubNodeSpaces() > 0 ? 3 : 1);
    else if (k == QLatin1String("OR"))
      s.SetAdditionalSpaces(s.ForStatement() ? 8 : s.SubNodeSpaces() > 0 ? 4 : 2);
  }

  if (k == QLatin1String("INTO") && rk == QLatin1String("FOR"))
    s.SetBreakExpected(true);
  else if (k == QLatin1String("DO") && rk == QLatin1String("FOR"))
  {
    s.SetBreakExpected(true);
    s.SetUnIndentInitialBreak(true);
    s.SetAdditionalSpaces(0);
  }
  else if (k == QLatin1String("CASE"))
  {
    if (s.CaseCount() > 0)
    {
      s.SetCaseSpaces(s.CaseSpaces() + 4);
      s.WhiteSpaceBreakToNextLine();
    }
    s.SetCaseCount(s.CaseCount() + 1);
  }
  else if (k == QLatin1String("END") && s.CaseCount() > 0)
  {
    s.SetCaseCount(s.CaseCount() - 1);
    s.SetCaseSpaces(s.CaseCount() == 0 ? 0 : s.CaseSpaces() - 4);
  }
  else if (k == QLatin1String("THEN"))
    s.SetBreakExpected(false);

  WhiteSpaceSeparateWords();

  int prefix = 0;
  if (o.AlignKeywordsRightInStatements() && s.SelectStatement() && !inFunctionParens)
  {
    if (ANode->NodeType() == ntSetKeyword)
    {
      prefix = 3;
      s.SetAdditionalSpaces(ForBlanks(11, 5));
    }
    else if (k == QLatin1String("FROM"))
      prefix = ForBlanks(6, 2);
    else if (k == QLatin1String("WHEN") && o.ExpandCaseStatements() && TypeOf(Ancestor(ANode, 2)) != ntMergeWhen)
      prefix = ForBlanks(6, 2);
    else if (k == QLatin1String("WHERE"))
      prefix = ForBlanks(5, 1);
    else if (k == QLatin1String("ON") && o.BreakJoinOnSections())
      prefix = ForBlanks(6, 2);
    else if (IsOneOf(k, {"GROUP", "ORDER"}))
    {
      prefix = ForBlanks(5, 1);
      s.SetAdditionalSpaces(ForBlanks(14, 8));
    }
  }
  else if (ANode->NodeType() == ntSetKeyword && rk == QLatin1String("UPDATE"))
  {
    prefix = 3;
    s.SetAdditionalSpaces(5);
  }
  else if (ANode->NodeType() == ntOtherKeyword && k == QLatin1String("WHERE") && rk == QLatin1String("UPDATE"))
    prefix = 1;

  s.SetRecentKeyword(text);
  s.AddOutputContent(Blanks(prefix) + FormatCase(text, -1));
  s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::StatementVerbRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  s.SetExpandCommaInto(false);
  s.SetFirstSubNode(false);
  s.SetSelectStatement(ANode->NodeType() == ntSelectKeyword);
  s.SetUpdateStatement(ANode->NodeType() == ntUpdateKeyword);
  s.SetForStatement(s.GetRecentKeyword() == QLatin1String("FOR"));
  WhiteSpaceSeparateWords();
  if (FOptions->AlignKeywordsRightInStatements() && TypeOf(ANode->Parent()) != ntFunctionParens)
    s.SetAdditionalSpaces(ForBlanks(11, 5));
  s.SetRecentKeyword(ANode->TextValue());
  Emit(ANode->TextValue());
}

void TSQLFormatter::IntoRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const bool align = FOptions->AlignKeywordsRightInStatements();
  const bool merge = s.GetRecentKeyword() == QLatin1String("MERGE");
  if (!merge)
    s.SetBreakExpected(true);
  s.SetExpandCommaInto(true);
  s.SetAdditionalSpaces(s.ForStatement() && align ? 4 : 0);
  s.SetUnIndentInitialBreak(!align);
  WhiteSpaceSeparateWords();
  s.SetRecentKeyword(ANode->TextValue());
  Emit(ANode->TextValue());
  if (!merge)
    s.SetAdditionalSpaces(s.ForStatement() && align ? 9 : 3);
}

void TSQLFormatter::CompoundKeywordRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  WhiteSpaceSeparateWords();
  s.SetInsideJoin(false);
  int prefix = 0;
  const QString simpleText = ANode->GetAttributeValue(QStringLiteral("simpleText"));
  if (FOptions->AlignKeywordsRightInStatements())
  {
    const QString upper = simpleText.toUpper();
    if (upper.startsWith(QLatin1String("INNER")) || upper.startsWith(QLatin1String("RIGHT")))
    {
      prefix = ForBlanks(5, 1);
      s.SetInsideJoin(true);
    }
    else if (upper.startsWith(QLatin1String("LEFT")) || upper == QLatin1String("JOIN"))
    {
      prefix = ForBlanks(6, 2);
      s.SetInsideJoin(true);
    }
    else if (upper.startsWith(QLatin1String("UNION")))
      prefix = 1;
  }
  s.SetRecentKeyword(simpleText);
  s.AddOutputContent(Blanks(prefix) + FormatCase(simpleText, -1));
  s.SetWordSeparatorExpected(true);

  s.IncreaseIndent();
  for (const auto& child : ANode->Children())
    if (child->NodeType() == ntMultiLineComment || child->NodeType() == ntSingleLineComment)
      ProcessSQLNode(child.get());
  s.DecreaseIndent();
  s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::AndOrRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TNodeType grandparent = TypeOf(Ancestor(ANode, 2));
  if (grandparent == ntCaseWhen || grandparent == ntCaseStatement || grandparent == ntFunctionParens)
  {
    WhiteSpaceSeparateWords();
    s.AddOutputContent(FormatCase(ANode->NodeType() == ntAndOperator ? QStringLiteral("AND ") : QStringLiteral("OR "), -1));
    return;
  }
  if (grandparent == ntJoinOnSection)
  {
    if (FOptions->ExpandJoinOnBooleanExpressions())
      s.SetBreakExpected(true);
  }
  else if (grandparent == ntMergeCondition && TypeOf(ANode->Parent()) == ntContainerContentBody)
    s.SetBreakExpected(false);
  else if (FOptions->ExpandBooleanExpressions())
    s.SetBreakExpected(true);
  for (const auto& child : ANode->Children())
    if (child->NodeType() == ntOtherKeyword)
    {
      ProcessSQLNode(child.get());
      break;
    }
}

void TSQLFormatter::CommaRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  const QString& lk = s.LastKeyword();
  const TNodeType parent = TypeOf(ANode->Parent());
  const bool groupOrOrder = IsOneOf(lk, {"GROUP", "ORDER"});
  const bool byOption = (lk == QLatin1String("GROUP") && o.ExpandGroupByClause())
                        || (lk == QLatin1String("ORDER") && o.ExpandOrderByClause());
  s.SetPadColumn(s.ColumnMaxWidth() > 0);

  if (o.TrailingCommas())
  {
    WhiteSpaceBreakIfExpected();
    s.AddOutputContent(QStringLiteral(","));
    if (o.ExpandCommaLists() && !groupOrOrder && !s.ExpandCommaInto()
        && parent != ntDDLDetailParens && parent != ntDDLForSelectBlock && parent != ntFunctionParens
        && parent != ntInParens && parent != ntPermissionsDetail
        && !(parent == ntSelectionTarget && lk == QLatin1String("FROM")))
    {
      s.SetBreakExpected(true);
      return;
    }
    if ((o.ExpandInLists() && parent == ntInParens) || byOption)
      s.SetBreakExpected(true);
    else
      s.SetWordSeparatorExpected(true);
    return;
  }

  const bool expand = (o.ExpandCommaLists() && !groupOrOrder && !s.ExpandCommaInto() && parent != ntDDLDetailParens
                       && parent != ntFunctionParens && parent != ntInParens)
                      || (o.ExpandInLists() && parent == ntInParens) || byOption;
  if (expand)
  {
    s.WhiteSpaceBreakToNextLine();
    s.AddOutputContent(QStringLiteral(","));
    if (o.SpaceAfterExpandedComma())
      s.SetWordSeparatorExpected(true);
  }
  else
  {
    WhiteSpaceBreakIfExpected();
    s.AddOutputContent(QStringLiteral(","));
    s.SetWordSeparatorExpected(true);
  }
}

void TSQLFormatter::ParensRule(const TNode* ANode)
{
  TSQLFormattingState& outer = *FState;
  TSQLFormatterOptions& o = *FOptions;
  WhiteSpaceSeparateWords();
  outer.AddOutputContent(QStringLiteral("("));

  const QString lk = outer.LastKeyword();
  const QString rk = outer.GetRecentKeyword();
  bool expand = o.ExpandCommaLists()
                && (IsOneOf(lk, {"RETURNS", "CHECK"})
                    || (o.ExpandInsertStatements() && IsOneOf(lk, {"INSERT INTO", "INSERT", "VALUES"}))
                    || outer.CreateTableOrViewBlock());

  TSQLFormattingState inner(o.IndentString(), o.SpacesPerTab(), o.MaxLineWidth(), 0);
  if (outer.CreateTableOrViewBlock())
  {
    inner.SetColumnMaxWidth(outer.ColumnMaxWidth());
    inner.SetPadColumn(outer.ColumnMaxWidth() > 0);
    inner.SetInsideTableOrViewBlock(true);
  }
  inner.SetFirstSubNode(outer.FirstSubNode());

  const bool keepInline = outer.InsideTableOrViewBlock() || IsOneOf(lk, {"ON", "KEY", "REFERENCES"})
                          || IsOneOf(rk, {"PROCEDURE", "FUNCTION"})
                          || (IsOneOf(rk, {"INSERT", "INSERT INTO"}) && !o.ExpandInsertStatements())
                          || (lk == QLatin1String("VALUES") && !o.ExpandInsertStatements());
  if (keepInline)
    expand = false;
  {
    TExpandCommaListsOff commaListsOff(o, keepInline && o.ExpandCommaLists());
    TScopedValue<TSQLFormattingState*> current(FState, &inner);
    ProcessChildren(ANode);
  }
  // A line comment at the end of the contents must not swallow the ")".
  if (inner.SourceBreakPending() && !expand)
    inner.WhiteSpaceBreakToNextLine();
  outer.PartialAppend(inner, expand);
  if (IsUnclosed(ANode))
    return;
  outer.DecreaseOutputIndent();
  outer.AddOutputContent(QStringLiteral(")"));
  outer.SetWordSeparatorExpected(true);
}

void TSQLFormatter::StatementBodyRule(const TNode* ANode)
{
  // The single statement after THEN stands one level deeper, as after ELSE and DO; only a
  // MERGE action moves back a level.
  TSQLFormattingState& s = *FState;
  const bool mergeAction = ANode->NodeType() == ntMergeAction;
  if (mergeAction)
    s.DecreaseIndent();
  s.SetBreakExpected(true);
  ProcessChildren(ANode);
  if (mergeAction)
    s.IncreaseIndent();
  s.SetStatementBreakExpected(false);
  s.SetUnIndentInitialBreak(false);
}

void TSQLFormatter::BeginBlockRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const bool nested = TypeOf(ANode->Parent()) == ntSQLClause && TypeOf(Ancestor(ANode, 2)) == ntSQLStatement
                      && TypeOf(Ancestor(ANode, 3)) == ntContainerSingleStatementBody;
  if (nested)
    s.DecreaseIndent();
  ProcessSQLNodeList(ANode, ntContainerOpen);
  ProcessSQLNodeList(ANode, ntContainerMultiStatementBody);
  s.DecreaseIndent();
  s.SetBreakExpected(true);
  ProcessSQLNodeList(ANode, ntContainerClose);
  s.IncreaseIndent();
  if (nested)
    s.IncreaseIndent();
}

void TSQLFormatter::StatementEndRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const bool semicolon = ANode->NodeType() == ntSemicolon;
  const QString rk = s.GetRecentKeyword();
  // A period joined to a number would read as its decimal point.
  s.SetWordSeparatorExpected(semicolon);
  const bool setTerm = rk == QLatin1String("SET") && IsSetTermClause(ANode->Parent());
  if (setTerm || (ANode->NodeType() == ntPeriod && IsOneOfTypes(PreviousNonBlank(ANode), {ntNumberValue, ntMonetaryValue})))
    s.AddOutputSpace();
  WhiteSpaceBreakIfExpected();
  s.AddOutputContent(ANode->TextValue());
  if (!semicolon)
    return;
  if (s.BeginCount() == 0 && !IsOneOf(rk, {"DECLARE", "SET", "TERM"}))
  {
    s.WhiteSpaceBreakToNextLine();
    return;
  }
  if (rk == QLatin1String("IF"))
    s.SetUnIndentInitialBreak(true);
  // In SET TERM ; ^ the old terminator still follows on the same line.
  if (setTerm && HasSignificantFollower(ANode))
    s.SetWordSeparatorExpected(true);
  else
    s.SetBreakExpected(true);
}

void TSQLFormatter::CommentBreakOrSeparate()
{
  TSQLFormattingState& s = *FState;
  if (s.BreakExpected())
  {
    s.AddOutputLineBreak();
    s.Indent(s.BeginCount());
  }
  else
    WhiteSpaceSeparateComment();
}

void TSQLFormatter::MultiLineCommentRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  CommentBreakOrSeparate();
  // The text is stored without its trailing blanks; one "/" left at its end would open a
  // nested comment with the closing "*/". A text whose nested comments stay open is the
  // rest of a script that never closed it: a closing "*/" would only become part of it.
  const QString& text = ANode->TextValue();
  QString closing = QStringLiteral("*/");
  if (OpenNestedComments(text) > 0)
    closing.clear();
  else if (text.endsWith(u'/'))
    closing = QStringLiteral(" */");
  s.AddOutputContent(QStringLiteral("/*") + text + closing);
  const TNode* next = ANode->NextSibling();
  if (TypeOf(ANode->Parent()) == ntSQLStatement
      || (TypeOf(next) == ntWhitespace && std::any_of(next->TextValue().begin(), next->TextValue().end(), IsLineBreakChar)))
    s.SetBreakExpected(true);
  else
    s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::SingleLineCommentRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  CommentBreakOrSeparate();
  s.AddOutputContent(QStringLiteral("--") + ANode->TextValue());
  s.SetBreakExpected(true);
  s.SetSourceBreakPending(true);
}

void TSQLFormatter::IdentifierRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  if (JoinsPreviousMark(ANode))
  {
    s.SetWordSeparatorExpected(false);
    s.SetBreakExpected(false);
  }
  WhiteSpaceSeparateWords();
  if (o.ExpandCommaLists() && o.RightPadColumnNames() && s.PadColumn() && s.ColumnMaxWidth() > 0)
  {
    s.AddOutputContent(FormatIdentifier(ANode->TextValue().leftJustified(s.ColumnMaxWidth(), u' ')));
    s.SetPadColumn(false);
  }
  else
    s.AddOutputContent(FormatIdentifier(ANode->TextValue()));
  if (s.NewLine())
  {
    s.SetBreakExpected(true);
    s.SetNewLine(false);
  }
  else
    s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::QuotedNameRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  WhiteSpaceSeparateWords();
  s.AddOutputLiteral(ANode->TextValue());
  if (FOptions->RightPadColumnNames() && s.PadColumn())
  {
    s.AddOutputContent(Blanks(s.ColumnMaxWidth() - int(ANode->TextValue().size())));
    s.SetPadColumn(false);
  }
  s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::Emit(const QString& AText)
{
  FState->AddOutputContent(FormatCase(AText, -1));
  FState->SetWordSeparatorExpected(true);
}

void TSQLFormatter::WhiteSpaceSeparateWords()
{
  TSQLFormattingState& s = *FState;
  if (s.BreakExpected())
  {
    const bool unindent = s.UnIndentInitialBreak();
    if (unindent)
      s.DecreaseIndent();
    s.WhiteSpaceBreakToNextLine();
    if (unindent)
      s.IncreaseIndent();
  }
  else if (s.WordSeparatorExpected())
    s.AddOutputSpace();
  s.SetUnIndentInitialBreak(false);
  s.SetSourceBreakPending(false);
  s.SetWordSeparatorExpected(false);
}

void TSQLFormatter::WhiteSpaceSeparateComment()
{
  TSQLFormattingState& s = *FState;
  if (s.WordSeparatorExpected())
    s.AddOutputSpace();
  s.SetSourceBreakPending(false);
  s.SetWordSeparatorExpected(false);
}

void TSQLFormatter::WhiteSpaceBreakIfExpected()
{
  if (FState->BreakExpected())
    FState->WhiteSpaceBreakToNextLine();
}

void TSQLFormatter::WhiteSpaceBreakBeforeStatement(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  if (!s.StatementBreakExpected())
    return;
  const TNode* first = FirstSignificantDescendant(ANode);
  const QString k = s.GetRecentKeyword();
  const QString w = first ? first->TextValue().toUpper() : QString();
  if (TypeOf(first) == ntOtherKeyword && !k.isEmpty() && w == k && IsOneOf(k, {"SET", "DECLARE", "PRINT"}))
    for (int i = 0; i < FOptions->NewClauseLinebreaks(); ++i)
      s.AddOutputLineBreak();
  else
    s.AddOutputLineBreak();
  s.Indent(s.IndentLevel());
  s.SetBreakExpected(false);
  s.SetSourceBreakPending(false);
  s.SetStatementBreakExpected(false);
  s.SetWordSeparatorExpected(false);
}

const TNode* TSQLFormatter::FirstSignificantDescendant(const TNode* ANode)
{
  const auto isContainer = [](TNodeType t) {
    return std::find(ClauseContainerNodeTypes.begin(), ClauseContainerNodeTypes.end(), t) != ClauseContainerNodeTypes.end();
  };
  const auto isTrivia = [](TNodeType t) {
    return std::find(WhitespaceAndCommentNodeTypes.begin(), WhitespaceAndCommentNodeTypes.end(), t)
           != WhitespaceAndCommentNodeTypes.end();
  };
  const TNode* node = ANode;
  while (true)
  {
    const auto& children = node->Children();
    const auto significant = std::find_if(children.begin(), children.end(), [&](const auto& c) { return !isTrivia(c->NodeType()); });
    if (significant == children.end())
      return nullptr;
    node = significant->get();
    if (!isContainer(node->NodeType()))
      return node;
  }
}

QString TSQLFormatter::FormatCase(const QString& AText, int ACase) const
{
  switch (ACase < 0 ? FOptions->FCaseKeyword : ACase)
  {
    case 0: return ChangeCase(AText, true);
    case 1: return ChangeCase(AText, false);
    case 2:
    {
      if (AText.size() <= 1)
        return AText;
      QString result = AText;
      const qsizetype first = AText.startsWith(u':') ? 1 : 0;
      result[first] = AsciiUpper(AText.at(first));
      for (qsizetype i = first + 1; i < result.size(); ++i)
        result[i] = AsciiLower(AText.at(i));
      return result;
    }
    default: return AText;
  }
}

QString TSQLFormatter::FormatIdentifier(const QString& AText) const
{
  const TSQLFormatterOptions& o = *FOptions;
  const std::array<quint8, 8> listCases{o.FCaseColumn, o.FCaseDomain, o.FCaseFunction, o.FCasePackage,
                                        o.FCaseProcedure, o.FCaseSystemTable, o.FCaseTable, o.FCaseView};
  const int list = FNames ? FNames->Find(Trim(AText)) : -1;
  int setting = o.FCaseLabel;
  if (list >= 0)
    setting = listCases[std::size_t(list)];
  else if (AText.startsWith(u':'))
    setting = o.FCaseParameter;
  return FormatCase(AText, setting);
}

int TSQLFormatter::GetColumnMaxWidth(const TNode* ANode)
{
  const auto& children = ANode->Children();
  const auto parens = std::find_if(children.begin(), children.end(), [](const auto& c) { return c->NodeType() == ntDDLParens; });
  if (parens == children.end())
    return 0;
  int width = 0;
  bool namePosition = true;
  for (const auto& child : (*parens)->Children())
  {
    const QString& text = child->TextValue();
    if (namePosition && child->NodeType() != ntWhitespace)
    {
      width = qMax(width, int(text.size()));
      namePosition = false;
    }
    if (text == QLatin1String("CONSTRAINT"))
      break;
    if (text == QLatin1String(","))
      namePosition = true;
  }
  return width;
}

bool TSQLFormatter::IsUnclosed(const TNode* ANode) const
{
  return std::find(FUnclosedParens.begin(), FUnclosedParens.end(), ANode) != FUnclosedParens.end();
}

int TSQLFormatter::ForBlanks(int AForCount, int AOtherCount) const
{
  return FState->ForStatement() ? AForCount : AOtherCount;
}
