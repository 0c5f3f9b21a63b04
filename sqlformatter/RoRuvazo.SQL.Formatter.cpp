/*
 * Writes a parse tree back as laid-out SQL text. A run goes from BeginRun over ProcessSQLNode for
 * the nodes to FinishRun, either for a whole tree at once through Execute or statement by
 * statement while the parser is still working. The rules seldom write white space directly: they
 * leave flags in the formatting state (a break, a blank, extra spaces), and the next word turns
 * them into output. Parentheses are laid out in a state of their own, whose text is then fitted
 * into the outer one. The places of literals are carried along through all of this, so that no
 * padding gets into them.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.h"

#include "platform/Exception.h"
#include "platform/Trim.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// PartialAppend looks for exactly this pair to find the line ends of nested output, so breaks that
// the formatter writes must use it.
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
bool IsBlankText(QStringView AText)
{
  // An empty text counts as blank too, since all_of holds for an empty range.
  return std::all_of(AText.begin(), AText.end(), IsWhiteSpace);
}

// Letter by letter with the one-to-one Unicode mapping, so that no letter turns into two
// (ß, İ). Lower case keeps a letter whose lower-case form upper-cases to another letter
// (İ, the Kelvin sign): the server upper-cases unquoted names and must find the same name.
QString ChangeCase(QStringView AText, bool AUpper)
{
  QString result;
  result.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size();)
  {
    char32_t code = AText.at(i).unicode();
    qsizetype length = 1;
    // A surrogate pair is mapped as one code point, so that letters beyond the first 65536 change
    // case too. A surrogate without its partner passes through as a single unit.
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
  // A negative count gives an empty string, so callers may pass a width minus a length without a
  // test.
  return QString(qMax(ACount, 0), u' ');
}

// Keywords are kept upper case in the state, so a test against a word list is exact.
bool IsOneOf(const QString& AText, std::initializer_list<const char*> AWords)
{
  return std::any_of(AWords.begin(), AWords.end(), [&](const char* w) { return AText == QLatin1String(w); });
}

TNodeType TypeOf(const TNode* ANode)
{
  // A missing node counts as ntNone, which lets the rules ask for the type of an absent parent or
  // sibling without a test of their own.
  return ANode ? ANode->NodeType() : ntNone;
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

// A mark right after the same mark, as in "!!", "//", "$$", "&&" or "**": a terminator
// that SET TERM chose is one word to a script runner, so the two stay joined. The
// tokenizer always splits such pairs, and the server reads no pair of them as one token,
// so joining never changes what either reads.
bool JoinsPreviousMark(const TNode* ANode)
{
  static constexpr std::initializer_list<TNodeType> markTypes{ntAsterisk, ntEqualsSign, ntMonetaryValue,
                                                              ntOtherNode, ntOtherOperator};
  // This is the direct sibling, white space included: in "! !" the node between the marks is
  // ntWhitespace, which is no mark type, and the two stay apart.
  const TNode* previous = ANode->PreviousSibling();
  const QStringView text = ANode->TextValue();
  return text.size() == 1 && QStringView(u"!$%&*+/<=>~").contains(text.front()) && IsOneOfTypes(ANode, markTypes)
         && IsOneOfTypes(previous, markTypes) && previous->TextValue() == text;
}

bool IsSetTermClause(const TNode* AClause)
{
  // The first child that is neither white space nor comment decides; what follows it is not looked
  // at.
  for (const TNode* child : AClause->Children())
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
  // The old value is copied before the new one is stored; the destructor relies on it.
  TScopedValue(T& AValue, T ANewValue) : FValue(AValue), FOld(AValue) { FValue = ANewValue; }
  ~TScopedValue() { FValue = FOld; }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

private:
  T& FValue;
  T FOld;
};

// Switches comma expansion off in the caller's options for one scope. The destructor sets it to
// true rather than to a remembered value, so AActive may be true only when the option was on.
// Nested parentheses find the option off, pass false and so do not switch it back on too early.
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

void TSQLFormattingState::AddOutputContent(QStringView AContent)
{
  // Blank content leaves the count of line breaks alone, so a break, its indentation and another
  // break still count as two in a row. Nor does it end an open line comment.
  if (IsBlankText(AContent))
  {
    FStringBuilder += AContent;
    return;
  }
  // Text written straight after a "--" comment would become part of it, so the line is ended
  // first.
  EndLineComment();
  FStringBuilder += AContent;
  FConsecutiveLineBreaks = 0;
}

void TSQLFormattingState::AddOutputLiteral(QStringView AContent)
{
  // This must come before the start of the range is noted: the break it may write would otherwise
  // push the literal away from its noted place.
  EndLineComment();
  // Only a literal with a line break or the indentation in it needs to be known: a script
  // of data has millions of literals.
  if (HasLineBreak(AContent) || (!FIndentString.isEmpty() && AContent.contains(FIndentString)))
    FLiteralRanges.push_back({FStringBuilder.size(), AContent.size()});
  AddOutputContent(AContent);
}

void TSQLFormattingState::AddOutputLineComment(QStringView AContent)
{
  AddOutputContent(AContent);
  // Set after the text is written. Set before, AddOutputContent would see an open comment and put
  // a line break in front of this very one.
  FLineCommentOpen = true;
}

void TSQLFormattingState::EndLineComment()
{
  if (FLineCommentOpen)
    WhiteSpaceBreakToNextLine();
}

void TSQLFormattingState::AddOutputSpace()
{
  // No blank after an open line comment, since the next visible text starts a new line anyway.
  if (!FLineCommentOpen)
    FStringBuilder += u' ';
}

void TSQLFormattingState::AddOutputLineBreak()
{
  // Two breaks in a row are the limit, which is one empty line. AddOutputContent starts the count
  // again with the next visible text, so rules may ask for breaks without knowing what was written
  // before.
  if (FConsecutiveLineBreaks >= 2)
    return;
  FStringBuilder += LineBreak;
  ++FConsecutiveLineBreaks;
  FLineCommentOpen = false;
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

// Starts a new line and places the cursor for the next word. The indentation of the level is
// written only when no sub-node spaces are set; otherwise these replace it. Alignment and CASE
// spaces come on top: level 1 with 5 additional and 4 case spaces gives one indent string and 9
// blanks. The pending flags are cleared at the end, since the break fulfils them and a second one
// would follow otherwise.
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
  // One line break at the end is passed over, so directly after a break this gives the length of
  // the line just ended: "ab" with CR LF gives 2, and a second CR LF behind it gives 0. Code units
  // are counted, so a tab is 1.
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

void TSQLFormattingState::PartialAppend(const QString& AValue, const TSQLLiteralRanges& ALiterals, bool ABreakExpected)
{
  // The blanks put in front of the continuation lines. Without a break they equal the length of
  // the current line: after "SELECT (" the later lines of the nested text start at column 8, right
  // behind the parenthesis. With a break they follow the indentation level.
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
    // The ranges are noted in the order in which they are written, so one pass with a moving index
    // is enough.
    for (; next < ALiterals.size() && ALiterals[next].Start <= APosition; ++next)
    {
      const TSQLLiteralRange& literal = ALiterals[next];
      // Moves a range from the nested text to its place here. Suppose this output has 3 units, the
      // pad is 3 blanks, and the nested text is a comma list with a first line of 4 units, break
      // included, and a literal at 4. After that line the result holds 4 + 3 = 7 and copied is 4,
      // so the literal lands at 3 + 7 + 4 - 4 = 10.
      FLiteralRanges.push_back({FStringBuilder.size() + result.size() + literal.Start - copied, literal.Length});
      literalEnd = qMax(literalEnd, literal.Start + literal.Length);
    }
  };
  for (qsizetype at = AValue.indexOf(LineBreak); at >= 0; at = AValue.indexOf(LineBreak, at + LineBreak.size()))
  {
    // Must run before the line is copied, because the new places are reckoned from the current
    // values of result and copied.
    takeLiteralsUpTo(at);
    if (at < literalEnd)
      continue;
    const qsizetype lineEnd = at + LineBreak.size();
    result += QStringView(AValue).mid(copied, lineEnd - copied);
    result += pad;
    copied = lineEnd;
  }
  // Literals that start after the last line break are still to be taken over; the loop above saw
  // only those before a break.
  takeLiteralsUpTo(AValue.size());
  result += QStringView(AValue).mid(copied);

  // The closing break puts the ")" on a line of its own.
  if (ABreakExpected)
    result += LineBreak + pad;
  FStringBuilder += result;
}

void TSQLFormattingState::PartialAppend(const TSQLFormattingState& AInner, bool ABreakExpected)
{
  PartialAppend(AInner.FStringBuilder, AInner.FLiteralRanges, ABreakExpected);
  // A nested text that ends in a line comment leaves it open here too, unless the closing break
  // has ended it. An empty nested text changes nothing.
  if (!AInner.FStringBuilder.isEmpty())
    FLineCommentOpen = AInner.FLineCommentOpen && !ABreakExpected;
}

// Keeps two memories. FLastKeyword is the latest keyword at whatever level, while the map keeps
// the first one written at a level, as try_emplace does not overwrite. After SELECT and FROM at
// one level the last keyword is FROM and the recent one is still SELECT.
void TSQLFormattingState::SetRecentKeyword(QStringView AName)
{
  const QString name = UpperCase(AName);
  // BY is passed over so that GROUP or ORDER stays the last keyword, which CommaRule asks for.
  if (name == QLatin1String("BY"))
    return;
  FLastKeyword = name;
  FMostRecentKeywordsAtEachLevel.try_emplace(FIndentLevel, name);
}

QString TSQLFormattingState::GetRecentKeyword() const
{
  // Takes the entry of the current level or, if there is none, that of the nearest deeper level.
  // Without either the result is a null string, which equals no keyword.
  const auto found = FMostRecentKeywordsAtEachLevel.lower_bound(FIndentLevel);
  return found == FMostRecentKeywordsAtEachLevel.end() ? QString() : found->second;
}

void TSQLFormattingState::ResetKeywords()
{
  // Forgets the current level and the deeper ones; the keywords of the enclosing levels stay.
  FMostRecentKeywordsAtEachLevel.erase(FMostRecentKeywordsAtEachLevel.lower_bound(FIndentLevel),
                                       FMostRecentKeywordsAtEachLevel.end());
}

// ---------------------------------------------------------------------------------------
// TSQLFormatter

// The object names of one run in one open-addressed table over views into the lists, which
// outlive the run: building it copies and folds no name, and an identifier costs one
// probe sequence, its case folded as it is hashed. A slot holds only a part of the hash
// and the name's place, so that the table stays small for the cache. Names compare
// ignoring case as their case-folded forms would; a name in several lists belongs to
// the first.
class TSQLFormatter::TNameLookup
{
public:
  explicit TNameLookup(const TDBObjectList& AList)
  {
    // The place of a list in this array is the number Find returns. FormatIdentifier picks the
    // case setting by it, so its array must keep the same order.
    const std::array<const QStringList*, 8> lists{AList.ColumnList, AList.DomainList, AList.FunctionList,
                                                   AList.PackageList, AList.ProcedureList, AList.SystemTableList,
                                                   AList.TableList, AList.ViewList};
    qsizetype count = 0;
    for (const QStringList* list : lists)
      count += list ? list->size() : 0;
    if (count == 0)
      return;
    // The size is a power of two, so that a mask can replace the division, and at least twice the
    // number of names, so that empty slots remain to end a search. 20 names need 40 slots: 16, 32,
    // 64, with mask 63.
    std::size_t size = 16;
    while (size < std::size_t(count) * 2)
      size *= 2;
    FSlots.resize(size);
    FMask = size - 1;
    FNames.reserve(std::size_t(count));
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (lists[i])
        for (const QString& name : *lists[i])
          Insert(name, int(i));
  }

  // The position of the first list that holds the name, -1 for none.
  int Find(QStringView AName) const
  {
    // Without names there are no slots to probe, and the loop below would read outside the vector.
    if (FSlots.empty())
      return -1;
    const std::size_t hash = FoldedHash(AName);
    // Steps from slot to slot and wraps round at the end of the table. The first empty slot proves
    // that the name is absent, as Insert would have used it.
    for (std::size_t at = hash & FMask;; at = (at + 1) & FMask)
    {
      const TSlot& slot = FSlots[at];
      if (slot.Name < 0)
        return -1;
      // The stored hash is compared first, so the costly comparison of texts is made for likely
      // matches only.
      if (slot.Hash == quint32(hash) && FNames[std::size_t(slot.Name)].Text.compare(AName, Qt::CaseInsensitive) == 0)
        return FNames[std::size_t(slot.Name)].List;
    }
  }

private:
  struct TSlot
  {
    quint32 Hash = 0;
    // The place in FNames, -1 for an empty slot.
    qint32 Name = -1;
  };
  struct TName
  {
    QStringView Text;
    int List;
  };

  void Insert(QStringView AName, int AList)
  {
    const std::size_t hash = FoldedHash(AName);
    std::size_t at = hash & FMask;
    // A name that is already there stays as it is. The lists are inserted in order, so the first
    // list wins for a name that stands in several.
    for (; FSlots[at].Name >= 0; at = (at + 1) & FMask)
      if (FSlots[at].Hash == quint32(hash) && FNames[std::size_t(FSlots[at].Name)].Text.compare(AName, Qt::CaseInsensitive) == 0)
        return;
    FSlots[at] = {quint32(hash), qint32(FNames.size())};
    FNames.push_back({AName, AList});
  }

  // FNV-1a over the case-folded code points, ASCII folded without a table look-up.
  static std::size_t FoldedHash(QStringView AName) noexcept
  {
    std::uint64_t hash = 14695981039346656037ULL;
    const qsizetype length = AName.size();
    for (qsizetype i = 0; i < length; ++i)
    {
      char32_t c = AName[i].unicode();
      if (c < 128)
      {
        if (c >= u'A' && c <= u'Z')
          c += u'a' - u'A';
      }
      else
      {
        if (QChar::isHighSurrogate(c) && i + 1 < length && AName[i + 1].isLowSurrogate())
          c = QChar::surrogateToUcs4(char16_t(c), AName[++i].unicode());
        // The folding here must agree with the case-insensitive comparison in Find and Insert. Two
        // names equal there but with different hashes would be looked for in different places.
        c = QChar::toCaseFolded(c);
      }
      hash = (hash ^ c) * 1099511628211ULL;
    }
    // The upper half is mixed into the lower one, because both the slot number and the stored part
    // are taken from the low bits.
    return std::size_t(hash ^ hash >> 32);
  }

  std::vector<TSlot> FSlots;
  std::vector<TName> FNames;
  std::size_t FMask = 0;
};

TSQLFormatter::TSQLFormatter(TSQLFormatterOptions* AOptions)
  : FOptions(AOptions)
{
}

TSQLFormatter::~TSQLFormatter() = default;

QString TSQLFormatter::Execute(const TNode* ANode)
{
  BeginRun();
  try
  {
    // The parser's cursor tells of open parentheses for the tree as a whole. For a part of the
    // tree the list stays empty, and the parentheses in it get their ")".
    if (const TParseTree* tree = ANode->Tree(); tree->Root() == ANode)
      NoteUnclosedParens(*tree);
    ProcessChildren(ANode);
    return FinishRun(ANode->NodeType() == ntSQLRoot && ANode->GetAttributeValue(ErrorFoundName) == u"1");
  }
  catch (...)
  {
    // Drops the state before the exception goes on, so that FState does not stay set after a
    // failed run. On success FinishRun has done this itself.
    EndRun();
    throw;
  }
}

void TSQLFormatter::BeginRun()
{
  FRunState = std::make_unique<TSQLFormattingState>(FOptions->IndentString(), FOptions->SpacesPerTab(),
                                                     FOptions->MaxLineWidth(), 0);
  // Whether the parse found an error, and the header line goes in front, may be known only
  // at the end: the text is laid out as after the header, whose line break it takes for
  // granted. Without the header only the white space in front differs, and that is trimmed.
  FRunState->StartAfterLineBreak();
  // FRunState owns the state of the run, while FState is merely where the rules write at the
  // moment: ParensRule points it to a nested state for a while.
  FState = FRunState.get();
  // Built anew for the run because it holds views into the caller's lists, which must stay
  // unchanged until the run is over.
  FNames = std::make_unique<TNameLookup>(FDBObjectList);
  FLiteralRanges.clear();
  FUnclosedParens.clear();
  FTerminators.clear();
  FTerminatorPieces.clear();
  FWritten = nullptr;
}

void TSQLFormatter::EndRun() noexcept
{
  FState = nullptr;
  FRunState.reset();
}

// A parse that ended inside parentheses leaves them open around its cursor; they get no ")"
// that the text did not have.
void TSQLFormatter::NoteUnclosedParens(const TParseTree& ATree)
{
  // All nodes from the cursor up to the root are noted, whatever their type; IsUnclosed is asked
  // for parentheses only, so the others do no harm.
  for (const TNode* node = ATree.CurrentContainer(); node; node = node->Parent())
    FUnclosedParens.push_back(node);
}

QString TSQLFormatter::FinishRun(bool AErrorFound)
{
  // Ends a line that is still due; at the end of the text that white space is trimmed again below.
  WhiteSpaceBreakIfExpected();
  QString output = FRunState->TakeOutput();
  // Only white space is trimmed: another control character is a word of the text.
  qsizetype first = 0;
  qsizetype last = output.size();
  while (last > first && IsWhiteSpace(output.at(last - 1)))
    --last;
  output.truncate(last);
  // The distance by which the text moves; the literal ranges must move with it. Three blanks
  // trimmed in front give -3, and a literal noted at 10 is then reported at 7.
  qsizetype shift = 0;
  const QString header = QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.") + LineBreak;
  // A text formatted before has the header already: each Format would add one more.
  if (AErrorFound && !output.startsWith(header))
  {
    output.prepend(header);
    shift = header.size();
  }
  else
  {
    while (first < output.size() && IsWhiteSpace(output.at(first)))
      ++first;
    output.remove(0, first);
    shift = -first;
  }
  // The ranges belong to the run state, so they are read before EndRun frees it.
  for (const TSQLLiteralRange& literal : FRunState->LiteralRanges())
    FLiteralRanges.push_back({literal.Start + shift, literal.Length});
  EndRun();
  return output;
}

// The parser calls this whenever it starts a statement at the top. The statements before
// the one it is in are done: they are written and freed but for the last one, to which the
// next may look back.
void TSQLFormatter::WriteFinishedStatements(TParseTree& ATree)
{
  TNode* root = ATree.Root();
  // Climbs from the parser's cursor to the child of the root that holds it, the statement still
  // being parsed. If the cursor is the root itself, this ends as null and no child is held back
  // for that reason.
  const TNode* open = ATree.CurrentContainer();
  while (open && open->Parent() != root)
    open = open->Parent();
  for (;;)
  {
    TNode* next = FWritten ? FWritten->NextSibling() : root->FirstChild();
    // The last child waits for a later call or for FinishStatements, even if the cursor has left
    // it. A child that is neither a statement nor a batch separator stops the writing as well, and
    // with it everything behind it, so the order of the text is kept.
    if (!next || next == root->LastChild() || next == open
        || (next->NodeType() != ntSQLStatement && next->NodeType() != ntBatchSeparator))
      return;
    ProcessSQLNode(next);
    // Freeing runs one statement behind writing. With A written and B next, B is written first
    // while A still stands before it, then A is released and B becomes the one to keep.
    if (FWritten)
      ATree.Store().Release(root->RemoveChild(FWritten));
    FWritten = next;
  }
}

// Writes whatever WriteFinishedStatements left over and ends the run. BeginRun must have been
// called before the first statement was written, as the rules need its state.
QString TSQLFormatter::FinishStatements(TParseTree& ATree)
{
  NoteUnclosedParens(ATree);
  TNode* root = ATree.Root();
  for (const TNode* child = FWritten ? FWritten->NextSibling() : root->FirstChild(); child; child = child->NextSibling())
    ProcessSQLNode(child);
  return FinishRun(ATree.ErrorFound());
}

// Writes the direct children of one type. Containers with a fixed shape call this once per part,
// so the order of their calls, not that of the children, decides the order of the output.
void TSQLFormatter::ProcessSQLNodeList(const TNode* AParent, TNodeType ANodeType)
{
  for (const TNode* child : AParent->Children())
    if (child->NodeType() == ANodeType)
      ProcessSQLNode(child);
}

void TSQLFormatter::ProcessChildren(const TNode* ANode)
{
  for (const TNode* child : ANode->Children())
    ProcessSQLNode(child);
}

void TSQLFormatter::ProcessSQLNode(const TNode* ANode)
{
  // The walk recurses once per level of the tree; far beyond any real nesting it stops
  // before the stack runs out.
  constexpr int MaxDepth = 1000;
  // The scope object takes the depth back even when a rule throws, so that a later run starts
  // counting from the right value.
  TScopedValue<int> depth(FDepth, FDepth + 1);
  if (FDepth > MaxDepth)
    throw Exception(QStringLiteral("The SQL text is nested too deeply to be formatted."));
  // Whatever a rule does to the indentation level it must undo before it returns. The test after
  // ApplyRule holds this for each node, so an unbalanced rule shows at once and not as a text that
  // drifts to the right.
  const int indentLevel = FState->IndentLevel();
  if (OnLog)
  {
    // mid(2) drops the "nt" of the type name: a select keyword is logged as "SelectKeyword:
    // SELECT".
    QString line = NodeTypeName(ANode->NodeType()).mid(2);
    if (ANode->NodeType() != ntWhitespace && !IsBlankText(ANode->TextValue()))
      line += Joined({u": ", ANode->TextValue()});
    OnLog(line);
  }
  ApplyRule(ANode);
  if (FState->IndentLevel() != indentLevel)
    throw Exception(QStringLiteral("Code error: Indenting is wrong."));
}

void TSQLFormatter::ApplyRule(const TNode* ANode)
{
  // The pieces of a new terminator stay together: apart, they would be another one. Each
  // is let go once written, as a written statement is freed and its nodes reused.
  if (const auto piece = std::find(FTerminatorPieces.begin(), FTerminatorPieces.end(), ANode);
      piece != FTerminatorPieces.end())
  {
    FTerminatorPieces.erase(piece);
    FState->SetWordSeparatorExpected(false);
    FState->SetBreakExpected(false);
  }
  // The first set of rules that knows the type handles the node. A type that none of them and no
  // case below knows ends in the exception, so a new node type needs a rule here before the parser
  // may produce it.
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
    // White space of the source writes nothing itself; blanks and breaks come from the flags in
    // the state. Other rules still look at these nodes to see what stood next to a token.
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
  const QStringView text = ANode->TextValue();
  switch (ANode->NodeType())
  {
    case ntAlphaOperator: case ntAsterisk: case ntEqualsSign: case ntOtherOperator: case ntPseudoName:
      KeepJoinedMarks(ANode);
      // Written apart, ": =" or "~ <" must stay apart: joined they read as one operator.
      if (const std::optional<QChar> last = s.LastOutputChar();
          last && (*last == u':' || *last == u'~') && text.size() > 0 && QStringView(u"=<>").contains(text.front()))
        s.SetWordSeparatorExpected(true);
      WhiteSpaceSeparateWords();
      Emit(text);
      return true;
    case ntBinaryValue:
      if (TypeOf(PreviousNonBlank(ANode)) == ntPeriod)
        s.SetWordSeparatorExpected(true);
      WhiteSpaceSeparateWords();
      // The first two characters are replaced by "0x" and the digits are upper-cased, so 0Xaf
      // becomes 0xAF.
      s.AddOutputContent(Joined({u"0x", UpperCase(text.mid(2))}));
      s.SetWordSeparatorExpected(true);
      return true;
    case ntBracketQuotedName:
      WhiteSpaceSeparateWords();
      // The range covers the brackets as well, since the node's text comes without them.
      s.AddOutputLiteral(Joined({u"[", text, u"]"}));
      s.SetWordSeparatorExpected(true);
      return true;
    case ntCheck:
      s.AddOutputLineBreak();
      s.SetRecentKeyword(text);
      Emit(text);
      return true;
    case ntDoubleLinebreak:
      // Right after BEGIN one break is enough; elsewhere two make an empty line.
      // AddOutputLineBreak drops what goes beyond two in a row.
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
      // The word is separated before the keyword is recorded; the break flag set above makes it
      // start a line.
      WhiteSpaceSeparateWords();
      s.SetRecentKeyword(text);
      Emit(text);
      return true;
    case ntExecuteBlockAsKeyword:
      // A declaration after AS starts its own line, as in a procedure.
      s.AddOutputContent(FormatCase(text, -1));
      s.SetBreakExpected(true);
      s.SetUnIndentInitialBreak(true);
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
      s.AddOutputLiteral(Joined({u"N", text}));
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
      // Lower case concerns the letters in a number: 1E5 is written as 1e5.
      s.AddOutputContent(text.toString().toLower());
      s.SetWordSeparatorExpected(true);
      return true;
    case ntSetTermKeyword:
    {
      const bool term = text.compare(u"TERM", Qt::CaseInsensitive) == 0;
      // SET that starts no statement of its own must not join the word before it.
      const std::optional<QChar> last = s.LastOutputChar();
      s.SetWordSeparatorExpected(term || (last && !IsWhiteSpace(*last) && *last != u'('));
      WhiteSpaceSeparateWords();
      s.SetRecentKeyword(text);
      s.AddOutputContent(FormatCase(text, -1));
      if (term)
        NoteTerminator(ANode);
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
      // BETWEEN, the lower bound, the AND held as the closing part, and the upper bound. The
      // indentation is raised after BETWEEN, so breaks within the bounds stand one level deeper.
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
      // The opening word stands one level further out than the contents. The break flag is set
      // first, so the word's break is written at the lowered level.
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
      // The width must be known before the first column is written, so the children are measured
      // ahead. 0 switches the padding off.
      s.SetColumnMaxWidth(o.RightPadColumnNames() ? GetColumnMaxWidth(ANode) : 0);
      ProcessChildren(ANode);
      return true;
    case ntDDLDetailParens: case ntFunctionParens:
      // Clearing the blank puts "(" directly behind the word before it. Unlike in ParensRule, the
      // contents go straight into the current state, so they see its keywords and indentation.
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
      // Lines broken within the condition get 3 more blanks; the value is taken back afterwards,
      // or the following clauses would be shifted too.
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
      // The second break makes the empty line in front of the set operator. Both are written one
      // level out, so the operator stands outside the clauses.
      s.WhiteSpaceBreakToNextLine();
      s.IncreaseIndent();
      ProcessChildren(ANode);
      s.AddOutputLineBreak();
      s.SetBreakExpected(false);
      return true;
    case ntSQLClause:
      s.SetColumnMaxWidth(0);
      // The clause raises the level but takes it back for its first break: the first word stands
      // at the outer level, and the lines that continue the clause stand one deeper.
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
      // These flags describe the statement being written; left over from the one before, they
      // would align or pad this one by the wrong rules.
      s.SetFirstSubNode(true);
      s.SetSelectStatement(false);
      s.SetUpdateStatement(false);
      s.SetCreateTableOrViewBlock(false);
      s.SetInsideTableOrViewBlock(false);
      s.SetInsideJoin(false);
      WhiteSpaceBreakBeforeStatement(ANode);
      // Must follow the break, which compares the first word of this statement with the keyword
      // kept from the one before.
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
  const QStringView text = ANode->TextValue();
  const QString k = UpperCase(text);
  // Read before this word is recorded, so the tests below see the keyword that leads the level and
  // not this one.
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

  // These spaces must be set before WhiteSpaceSeparateWords, which writes the break they belong
  // to. With an indentation two columns wide, AND gets 2 + 1 blanks and OR 2 + 2, and both end in
  // column 6, like SELECT.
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

  // Blanks written between the line start and the keyword so that it ends where SELECT does: FROM
  // gets 2, WHERE, GROUP and ORDER get 1, which makes 6 columns. After FOR the text to match is
  // "FOR SELECT" with 10, so FROM gets 6 and WHERE 5.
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
      // For the lines that follow: with an indentation of 2, the 8 blanks lead to column 10, where
      // the first item behind " GROUP BY " stands.
      s.SetAdditionalSpaces(ForBlanks(14, 8));
    }
  }
  else if (ANode->NodeType() == ntSetKeyword && rk == QLatin1String("UPDATE"))
  {
    // The same alignment for UPDATE: 3 blanks and SET make the 6 columns of UPDATE, and 2 + 5
    // leads the following lines to the first assignment.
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
  // Must be set before ForBlanks is used below, and read before SetRecentKeyword can record the
  // verb itself.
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
  // Keeps the list after INTO on one line: CommaRule does not expand it while this is set, and the
  // next statement verb clears it.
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
  // Any compound keyword ends an earlier join; the branches below set the flag again for the joins
  // they know.
  s.SetInsideJoin(false);
  int prefix = 0;
  // The words come from this attribute and not from the children, so line breaks and comments
  // between them in the source do not split the keyword.
  const QString simpleText = ANode->GetAttributeValue(QStringLiteral("simpleText"));
  if (FOptions->AlignKeywordsRightInStatements())
  {
    const QString upper = simpleText.toUpper();
    if (upper.startsWith(QLatin1String("INNER")) || upper.startsWith(QLatin1String("RIGHT")))
    {
      // As for FROM and WHERE, the first word is moved to end in column 6: INNER and RIGHT with 1
      // blank, LEFT and JOIN with 2.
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
  // Comments that stood between the words follow the whole keyword, one level deeper. The other
  // children are passed over, as their text has been written already.
  for (const TNode* child : ANode->Children())
    if (child->NodeType() == ntMultiLineComment || child->NodeType() == ntSingleLineComment)
      ProcessSQLNode(child);
  s.DecreaseIndent();
  s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::AndOrRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TNodeType grandparent = TypeOf(Ancestor(ANode, 2));
  // In a CASE or a function call the operator stays on the line. It is written from its type, with
  // its own blank behind it, so no separator is asked for afterwards.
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
  {
    // A break the word before left due gives way to a blank, not to nothing: "THEN AND"
    // must not become one word.
    if (s.BreakExpected())
      s.SetWordSeparatorExpected(true);
    s.SetBreakExpected(false);
  }
  else if (FOptions->ExpandBooleanExpressions())
    s.SetBreakExpected(true);
  for (const TNode* child : ANode->Children())
    if (child->NodeType() == ntOtherKeyword)
    {
      // The break asked for above is written by KeywordRule, which also adds the alignment for AND
      // and OR.
      ProcessSQLNode(child);
      break;
    }
}

void TSQLFormatter::CommaRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  // The last keyword is asked for here, not the recent one: after SELECT ... GROUP BY the level
  // still gives SELECT, while this gives GROUP.
  const QString& lk = s.LastKeyword();
  const TNodeType parent = TypeOf(ANode->Parent());
  const bool groupOrOrder = IsOneOf(lk, {"GROUP", "ORDER"});
  const bool byOption = (lk == QLatin1String("GROUP") && o.ExpandGroupByClause())
                        || (lk == QLatin1String("ORDER") && o.ExpandOrderByClause());
  // Behind a comma comes a new column name, which IdentifierRule or QuotedNameRule pads to the
  // width; they clear the flag, so the data type after it is not padded.
  s.SetPadColumn(s.ColumnMaxWidth() > 0);

  if (o.TrailingCommas())
  {
    // With trailing commas the comma is written first and the break is left to the next word. With
    // leading commas, further down, the break comes first and the comma opens the line.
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
    // IN lists, GROUP BY and ORDER BY are left out of the test above and expand by their own
    // options.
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

// Lays out the contents in a fresh state and then fits them into the outer text. The nested state
// begins at level 0, since PartialAppend adds the distance to the left edge for all its lines at
// once. What the contents need to know of the outside must be handed over by hand, as is done
// below for the column width and the first sub-node.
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
    // Marks the contents as the column list. Parentheses within it, such as those of VARCHAR(10),
    // see the flag in their outer state and stay on the line.
    inner.SetInsideTableOrViewBlock(true);
  }
  inner.SetFirstSubNode(outer.FirstSubNode());

  const bool keepInline = outer.InsideTableOrViewBlock() || IsOneOf(lk, {"ON", "KEY", "REFERENCES"})
                          || IsOneOf(rk, {"PROCEDURE", "FUNCTION"})
                          || (IsOneOf(rk, {"INSERT", "INSERT INTO"}) && !o.ExpandInsertStatements())
                          || (lk == QLatin1String("VALUES") && !o.ExpandInsertStatements());
  // Staying inline wins over the reasons to expand found above.
  if (keepInline)
    expand = false;
  {
    // Both objects live for this block: at its end, or on an exception, the options and FState are
    // back as they were, before the outer state is written to again.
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
  // After an expanded list the output ends in the pad. With an indent of two blanks at level 2 the
  // pad is 4 blanks, 2 of them are taken off, and ")" stands one level further out than the pad.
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
  // The last statement of the body has asked for a break before a next one. None follows in here,
  // so the request is dropped, or it would act on a later statement.
  s.SetStatementBreakExpected(false);
  s.SetUnIndentInitialBreak(false);
}

void TSQLFormatter::BeginBlockRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  // True when the block itself is the single statement of an IF, ELSE or loop body. That body has
  // already moved a level in, and the block takes it back so that BEGIN and END do not stand too
  // deep.
  const bool nested = TypeOf(ANode->Parent()) == ntSQLClause && TypeOf(Ancestor(ANode, 2)) == ntSQLStatement
                      && TypeOf(Ancestor(ANode, 3)) == ntContainerSingleStatementBody;
  if (nested)
    s.DecreaseIndent();
  ProcessSQLNodeList(ANode, ntContainerOpen);
  ProcessSQLNodeList(ANode, ntContainerMultiStatementBody);
  s.DecreaseIndent();
  // END starts its own line, and the level is lowered first so that it stands further out than the
  // statements.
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
  // Outside a block the break is written at once, and the break before the next statement then
  // adds an empty line. After DECLARE, SET or TERM, or within a block, the break is merely asked
  // for.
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
  // The break flag stays set here, so the word after the comment starts a new line as well.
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
  // Its line breaks are the text's own: realigning them would make a CR LF script lay out
  // unlike its LF copy.
  s.AddOutputLiteral(Joined({u"/*", ANode->TextValue(), u"*/"}));
  const TNode* next = ANode->NextSibling();
  // The source decides: a comment that ended its line there ends it here too, while one amid the
  // words is followed by a blank.
  if (TypeOf(ANode->Parent()) == ntSQLStatement || (TypeOf(next) == ntWhitespace && HasLineBreak(next->TextValue())))
    s.SetBreakExpected(true);
  else
    s.SetWordSeparatorExpected(true);
}

void TSQLFormatter::SingleLineCommentRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  CommentBreakOrSeparate();
  s.AddOutputLineComment(Joined({u"--", ANode->TextValue()}));
  s.SetBreakExpected(true);
  // Tells ParensRule that a comment is the last thing written; the next word clears the flag.
  s.SetSourceBreakPending(true);
}

void TSQLFormatter::KeepJoinedMarks(const TNode* ANode)
{
  if (!JoinsPreviousMark(ANode))
    return;
  // Both flags must go: a blank or a break between the two marks would split what a script runner
  // reads as one word.
  FState->SetWordSeparatorExpected(false);
  FState->SetBreakExpected(false);
}

void TSQLFormatter::IdentifierRule(const TNode* ANode)
{
  TSQLFormattingState& s = *FState;
  const TSQLFormatterOptions& o = *FOptions;
  KeepJoinedMarks(ANode);
  WhiteSpaceSeparateWords();
  if (o.ExpandCommaLists() && o.RightPadColumnNames() && s.PadColumn() && s.ColumnMaxWidth() > 0)
  {
    // Padding comes before the change of case. This does not hide the name, because
    // FormatIdentifier trims it for the lookup. With a width of 10, ID gets 8 blanks, and a longer
    // text stays whole.
    s.AddOutputContent(FormatIdentifier(ANode->TextValue().toString().leftJustified(s.ColumnMaxWidth(), u' ')));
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
    // The blanks go behind the closing quote, outside the literal, so the name itself does not
    // change. A width of 10 and a name of 4 with its quotes give 6; a longer name gives none.
    s.AddOutputContent(Blanks(s.ColumnMaxWidth() - int(ANode->TextValue().size())));
    s.SetPadColumn(false);
  }
  s.SetWordSeparatorExpected(true);
}

// The text after TERM up to the next white space or semicolon, as the parser read it.
void TSQLFormatter::NoteTerminator(const TNode* ATerm)
{
  const TNode* node = ATerm->NextSibling();
  while (node && node->NodeType() == ntWhitespace)
    node = node->NextSibling();
  QString terminator;
  FTerminatorPieces.clear();
  // White space that ends a line leaves no node: the pieces are those that follow each
  // other in the text.
  for (const QChar* end = nullptr;
       node && node->NodeType() != ntWhitespace && node->NodeType() != ntSemicolon
       && (!end || node->TextValue().data() == end);
       node = node->NextSibling())
  {
    // The first piece is not noted, since it needs the blank after TERM; the later ones must join
    // the piece before them.
    if (!terminator.isEmpty())
      FTerminatorPieces.push_back(node);
    terminator += node->TextValue();
    end = node->TextValue().data() + node->TextValue().size();
  }
  // FormatCase has to watch for terminators with letters only. One like "!!" is the same in both
  // cases, so a change of case cannot produce it.
  if (terminator.toUpper() != terminator.toLower())
    FTerminators.push_back(terminator);
}

void TSQLFormatter::Emit(QStringView AText)
{
  FState->AddOutputContent(FormatCase(AText, -1));
  FState->SetWordSeparatorExpected(true);
}

// Called before a word is written, this turns the flags into white space. A break wins over a
// blank. The level is lowered for the break alone and restored at once, which keeps the check in
// ProcessSQLNode satisfied. Afterwards the request to unindent is dropped even if no break was
// due, so it cannot reach a later word.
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

// Unlike WhiteSpaceSeparateWords, this leaves the break and unindent flags alone, so they still
// hold for the word after the comment.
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
  // The keyword is the one left by the statement before, as ResetKeywords has not run yet for this
  // one.
  const QString k = s.GetRecentKeyword();
  const QString w = first ? UpperCase(first->TextValue()) : QString();
  // A row of DECLARE, SET or PRINT statements is kept together with the number of breaks from the
  // options. Other statements get one break here; behind a semicolon that has already ended its
  // line, this is the second and leaves an empty line.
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

// Goes down through the clause containers, at each step to the first child that is neither white
// space nor comment, and stops at the first node that is no such container. The result is null
// when a container on the way has no such child.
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
    const TNodeChildren children = node->Children();
    const auto significant =
      std::find_if(children.begin(), children.end(), [&](const TNode* c) { return !isTrivia(c->NodeType()); });
    if (significant == children.end())
      return nullptr;
    node = *significant;
    if (!isContainer(node->NodeType()))
      return node;
  }
}

QString TSQLFormatter::FormatCase(QStringView AText, int ACase) const
{
  // A negative ACase stands for the keyword setting.
  QString result = ChangedCase(AText, ACase < 0 ? FOptions->FCaseKeyword : ACase);
  // A script runner ends the statement at a terminator written in its case anywhere in a
  // word: a word that the change of case would give one, or that is one, stays as written.
  for (const QString& terminator : FTerminators)
    if (AText.compare(terminator, Qt::CaseInsensitive) == 0 || result.contains(terminator))
      return AText.toString();
  return result;
}

QString TSQLFormatter::ChangedCase(QStringView AText, int ACase)
{
  switch (ACase)
  {
    case 0: return ChangeCase(AText, true);
    case 1: return ChangeCase(AText, false);
    case 2:
    {
      if (AText.size() <= 1)
        return AText.toString();
      QString result = AText.toString();
      // The colon of a parameter is passed over, so :CUST_ID becomes :Cust_id. Letters outside
      // ASCII keep their case in this setting.
      const qsizetype first = AText.startsWith(u':') ? 1 : 0;
      result[first] = AsciiUpper(AText.at(first));
      for (qsizetype i = first + 1; i < result.size(); ++i)
        result[i] = AsciiLower(AText.at(i));
      return result;
    }
    default: return AText.toString();
  }
}

QString TSQLFormatter::FormatIdentifier(QStringView AText) const
{
  const TSQLFormatterOptions& o = *FOptions;
  // In the order of the lists in TNameLookup, whose number is the index here.
  const std::array<quint8, 8> listCases{o.FCaseColumn, o.FCaseDomain, o.FCaseFunction, o.FCasePackage,
                                        o.FCaseProcedure, o.FCaseSystemTable, o.FCaseTable, o.FCaseView};
  const int list = FNames ? FNames->Find(Trim(AText)) : -1;
  int setting = o.FCaseLabel;
  // A name found in a list goes by the list's setting even if it starts with a colon; the
  // parameter setting is for those found in none.
  if (list >= 0)
    setting = listCases[std::size_t(list)];
  else if (AText.startsWith(u':'))
    setting = o.FCaseParameter;
  return FormatCase(AText, setting);
}

// Gives the length of the longest column name, found as the first child after "(" or a comma that
// is not white space. For (ID INT, NAME CHAR(5)) the lengths are 2 and 4, so the result is 4.
// Nested parentheses are not entered, so the comma in DECIMAL(10,2) starts no column. Without a
// column list the result is 0, which means no padding.
int TSQLFormatter::GetColumnMaxWidth(const TNode* ANode)
{
  const TNodeChildren children = ANode->Children();
  const auto parens =
    std::find_if(children.begin(), children.end(), [](const TNode* c) { return c->NodeType() == ntDDLParens; });
  if (parens == children.end())
    return 0;
  int width = 0;
  bool namePosition = true;
  for (const TNode* child : (*parens)->Children())
  {
    const QStringView text = child->TextValue();
    if (namePosition && child->NodeType() != ntWhitespace)
    {
      width = qMax(width, int(text.size()));
      namePosition = false;
    }
    // Table constraints follow the columns; nothing behind this word counts for the width.
    if (text == u"CONSTRAINT")
      break;
    if (text == u",")
      namePosition = true;
  }
  return width;
}

bool TSQLFormatter::IsUnclosed(const TNode* ANode) const
{
  // Compares nodes by address; the list is as long as the nesting at the point where the text
  // ended.
  return std::find(FUnclosedParens.begin(), FUnclosedParens.end(), ANode) != FUnclosedParens.end();
}

int TSQLFormatter::ForBlanks(int AForCount, int AOtherCount) const
{
  // The first number is for a SELECT behind FOR, the second for the other statements. The flag is
  // that of the current state, so a query in parentheses is judged by its own.
  return FState->ForStatement() ? AForCount : AOtherCount;
}
