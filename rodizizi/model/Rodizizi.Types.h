#pragma once

#include "platform/Set.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Records and enumerations shared by the editor component and everybody who drives it.

// A position as displayed: 1-based column with tabs expanded, 1-based display row after
// collapsed folds and word wrap.
struct TRodiziziViewPosition
{
  int Column = 0;
  int Row = 0;

  bool operator==(const TRodiziziViewPosition&) const = default;
};

// A position in the text: 1-based character (code unit) in the line, 0-based line.
struct TRodiziziTextPosition
{
  int Char = 0;
  int Line = 0;

  bool operator==(const TRodiziziTextPosition&) const = default;
};

enum TRodiziziLineBreak { lbCRLF, lbLF, lbCR };

// The line store's record of one line and what goes with it.

enum TRodiziziStringFlag
{
  sfHasTabs,
  sfHasNoTabs,
  sfExpandedLengthUnknown,
  sfEmptyLine,
  sfModify,
  sfLineBreakCR,
  sfLineBreakLF,
  sfLineStateNormal,
  sfLineStateModified
};
// The flags of one line in 16 bits, as the line record keeps them: a store carries one
// per line, and the general set type is 32 bytes wide.
class TRodiziziStringFlags
{
public:
  constexpr TRodiziziStringFlags() = default;
  constexpr TRodiziziStringFlags(std::initializer_list<TRodiziziStringFlag> AMembers)
  {
    for (TRodiziziStringFlag member : AMembers)
      Include(member);
  }

  constexpr bool Contains(TRodiziziStringFlag AMember) const noexcept { return (FBits & Bit(AMember)) != 0; }
  constexpr void Include(TRodiziziStringFlag AMember) noexcept { FBits = quint16(FBits | Bit(AMember)); }
  constexpr void Exclude(TRodiziziStringFlag AMember) noexcept { FBits = quint16(FBits & ~Bit(AMember)); }
  constexpr bool IsEmpty() const noexcept { return FBits == 0; }
  constexpr TRodiziziStringFlags& operator-=(TRodiziziStringFlags AOther) noexcept
  {
    FBits = quint16(FBits & ~AOther.FBits);
    return *this;
  }
  constexpr bool operator==(const TRodiziziStringFlags&) const = default;

private:
  static constexpr quint16 Bit(TRodiziziStringFlag AMember) noexcept { return quint16(1u << unsigned(AMember)); }

  quint16 FBits = 0;
};

struct TRodiziziStringRecord
{
  int ExpandedLength = -1;
  TRodiziziStringFlags Flags;
  int OriginalLineNumber = 0;
  void* Range = nullptr;
  QString TextLine;
};

enum TRodiziziLineState { lsNone, lsNormal, lsModified };
enum TRodiziziSortOption { soAsc, soDesc, soIgnoreCase, soNatural, soRandom };
using TRodiziziSortOptions = TSet<TRodiziziSortOption>;
enum TRodiziziTrimStyle { tsBoth, tsLeft, tsRight };
enum TRodiziziMoveDirection { mdUp, mdDown, mdLeft, mdRight };
enum TRodiziziProgressType { ptNone, ptProcessing, ptLoading };

class TStrings;
using TStringListChangeEvent = std::function<void(TStrings* ASender, int AIndex, int ACount)>;

// Behaviour switches of the completion proposal.
enum TRodiziziCompletionProposalOption
{
  cpoAutoInvoke,
  cpoAutoConstraints,
  cpoAddHighlighterKeywords,
  cpoCaseSensitive,
  cpoFiltered,
  cpoParseItemsFromText,
  cpoShowShadow
};
using TRodiziziCompletionProposalOptions = TSet<TRodiziziCompletionProposalOption>;

// Letter case of the keywords the completion list inserts.
enum TRodiziziCompletionProposalKeywordCase { kcUpperCase, kcLowerCase, kcSentenceCase };

// One row of the completion list: a keyword, or the snippet of that index (-1 for none).
struct TRodiziziCompletionProposalItem
{
  QString Keyword;
  QString Description;
  int SnippetIndex = -1;
};

// The completion list's rows. Beside them it keeps the trimmed (keyword, description)
// pairs, as views into the rows' own strings, so that a source can skip a duplicate with
// one look-up and without copying it. The rows are never changed in place, which keeps
// the views valid; they can only be added, reordered and cleared.
class TRodiziziCompletionProposalItems
{
public:
  TRodiziziCompletionProposalItems() = default;
  TRodiziziCompletionProposalItems(const TRodiziziCompletionProposalItems&) = delete;
  TRodiziziCompletionProposalItems& operator=(const TRodiziziCompletionProposalItems&) = delete;

  void Add(const TRodiziziCompletionProposalItem& AItem)
  {
    FItems.push_back(AItem);
    FKeys.insert(Key(FItems.back().Keyword, FItems.back().Description));
  }
  // Adds the row unless Contains finds it; whether it was added.
  bool AddUnique(QStringView AKeyword, const QString& ADescription, int ASnippetIndex = -1)
  {
    if (FKeys.contains(Key(AKeyword, ADescription)))
      return false;
    Add({AKeyword.toString(), ADescription, ASnippetIndex});
    return true;
  }
  void Clear()
  {
    FKeys.clear();
    FItems.clear();
  }
  // Whether a row with the same keyword and description exists, both trimmed, with case.
  bool Contains(QStringView AKeyword, QStringView ADescription) const
  {
    return FKeys.contains(Key(AKeyword, ADescription));
  }
  int Count() const noexcept { return int(FItems.size()); }
  bool IsEmpty() const noexcept { return FItems.empty(); }
  const TRodiziziCompletionProposalItem& Items(int AIndex) const { return FItems.at(std::size_t(AIndex)); }
  // Moving a row keeps its strings' text where it is.
  template <typename TLess>
  void Sort(TLess ALess)
  {
    std::stable_sort(FItems.begin(), FItems.end(), ALess);
  }

private:
  using TKey = std::pair<QStringView, QStringView>;
  static TKey Key(QStringView AKeyword, QStringView ADescription)
  {
    return {AKeyword.trimmed(), ADescription.trimmed()};
  }

  std::vector<TRodiziziCompletionProposalItem> FItems;
  QSet<TKey> FKeys;
};

struct TCompletionProposalOptions
{
  bool AddHighlighterKeywords = false;
  bool AddSnippets = false;
  bool CodeInsight = false;
  bool ParseItemsFromText = false;
  bool ShowDescription = false;
  bool SortByDescription = false;
  bool SortByKeyword = false;
  bool Triggered = false;
};

// What the editor hands its completion handler before it fills the list.
struct TCompletionProposalParams
{
  TRodiziziCompletionProposalItems* Items = nullptr;
  QString LastWord;
  TCompletionProposalOptions Options;
  QString PreviousCharAtCursor;
};

// Column first: ordinal 0 is column mode.
enum TRodiziziSelectionMode { smColumn, smNormal };

// The reason stored with every undo item; crInsert through crUnindent are the text changes.
enum TRodiziziChangeReason
{
  crInsert,
  crPaste,
  crDragDropInsert,
  crDelete,
  crLineBreak,
  crIndent,
  crUnindent,
  crCaret,
  crMultiCaret,
  crSelection,
  crNothing,
  crGroupBreak
};

enum TRodiziziUndoOption { uoGroupUndo, uoUndoAfterSave };

// The text codings of the editor's Encode and Decode.
enum TRodiziziCoding
{
  eASCIIDecimal,
  eBase32,
  eBase64,
  eBase85,
  eBase91,
  eBase128,
  eBase256,
  eBase1024,
  eBase4096,
  eBase64WithLineBreaks,
  eBinary,
  eHex,
  eHexWithoutSpaces,
  eHTML,
  eOctal,
  eRotate5,
  eRotate13,
  eRotate18,
  eRotate47,
  eURL
};

enum TRodiziziSearchEngine { seNormal, seExtended, seRegularExpression, seWildcard };

enum TRodiziziSearchOption
{
  soBeepIfStringNotFound,
  soCaseSensitive,
  soEntireScope,
  soHighlightResults,
  soIgnoreComments,
  soSearchOnTyping,
  soShowSearchStringNotFound,
  soShowSearchMatchNotFound,
  soWholeWordsOnly,
  soWrapAround
};

enum TRodiziziSearchChanges { scRefresh, scSearch, scEngineUpdate, scInSelectionActive, scVisible };

enum TRodiziziResultPosition { rpBottom, rpMiddle, rpTop };

enum TRodiziziSearchMapAlign { saLeft, saRight };

enum TRodiziziSearchMapOption { moShowActiveLine };

enum TRodiziziReplaceOption
{
  roBackwards,
  roCaseSensitive,
  roEntireScope,
  roPrompt,
  roReplaceAll,
  roSelectedOnly,
  roWholeWordsOnly
};

enum TRodiziziReplaceTextAction { rtaAddLineBreak, rtaDeleteLine, rtaReplace };

enum TRodiziziReplaceChanges { rcEngineUpdate };

enum TRodiziziSyncEditOption { seCaseSensitive };

// What the editor control is doing right now; the input code sets and clears most of them.
enum TRodiziziStateFlag
{
  sfCaretChanged,
  sfLinesChanging,
  sfIgnoreNextChar,
  sfCaretVisible,
  sfDblClicked,
  sfWaitForDragging,
  sfCodeFoldingCollapseMarkClicked,
  sfInSelection,
  sfDragging
};
using TRodiziziStateFlags = TSet<TRodiziziStateFlag>;

enum TRodiziziOvertypeMode { omInsert, omOverwrite };

using TRodiziziArrayOfSingle = std::vector<float>;

// The outcome of looking for the partner of a bracket or fold keyword.
enum TRodiziziMatchingTokenResult
{
  trCloseAndOpenTokenFound,
  trCloseTokenFound,
  trNotFound,
  trOpenTokenFound,
  trOpenAndCloseTokenFound
};

// How a token is underlined when it is painted.
enum TRodiziziUnderline { ulNone, ulDoubleUnderline, ulUnderline, ulWaveLine, ulWavyZigzag };

// The kind of a token's first character, which decides how it is drawn.
enum TRodiziziEmptySpace { esNone, esControlCharacter, esSpace, esNull, esTab, esZeroWidthSpace };

enum TRodiziziReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

// What the replace loop asks about one match.
struct TRodiziziReplaceTextParams
{
  bool AddLineBreak = false;
  bool Backwards = false;
  int Char = 0;
  bool DeleteLine = false;
  int Line = 0;
  bool Prompt = false;
  bool ReplaceAll = false;
  QString ReplaceText;
  TRodiziziReplaceTextAction ReplaceTextAction = rtaReplace;
  QString SearchText;
};

// The editor's timers: restarting one makes it fire one interval after the last call.
class TRodiziziTimer : public QTimer
{
public:
  using QTimer::QTimer;

  void Restart()
  {
    stop();
    start();
  }
};


// The pointer shape over a part of the editor.
using TCursor = Qt::CursorShape;

// A place where printing may break a line: a 1-based character position.
struct TRodiziziWrapPosition
{
  int Index = 0;
};

// Text positions compare by line, then by character: -1, 0 or 1.
inline int CompareTextPositions(const TRodiziziTextPosition& A, const TRodiziziTextPosition& B)
{
  if (A.Line != B.Line)
    return A.Line < B.Line ? -1 : 1;
  if (A.Char != B.Char)
    return A.Char < B.Char ? -1 : 1;
  return 0;
}

using TRodiziziArrayOfString = QStringList;

// The 256 one-byte character codes.
using TRodiziziCharSet = TSet<quint8>;

// Where a highlighter symbol counts: anywhere it ends, or only before a delimiter.
enum TRodiziziBreakType { btUnspecified, btAny, btTerm };

// The token types of highlighter rules; ranges, key lists and definitions name them.
// Their values share names with the SQL formatter's token types (ttString, ttNumber),
// so they live in a namespace, and a unit may include both.
namespace Types {

enum TRodiziziRangeType
{
  ttUnspecified,
  ttAddress,
  ttAssemblerComment,
  ttAssemblerReservedWord,
  ttAttribute,
  ttBlockComment,
  ttCharacter,
  ttDirective,
  ttHexNumber,
  ttHighlightedBlock,
  ttHighlightedBlockSymbol,
  ttLineComment,
  ttMailtoLink,
  ttMethod,
  ttMethodName,
  ttNumber,
  ttReservedWord,
  ttString,
  ttSymbol,
  ttWebLink
};

} // namespace Types

using Types::TRodiziziRangeType;

// How a highlighter range folds letter case: one character, or a whole symbol.
using TRodiziziCaseFunction = QChar (*)(QChar);
using TRodiziziStringCaseFunction = QString (*)(const QString&);

enum TRodiziziHighlighterOption { hoExecuteBeforePrepare, hoMultiHighlighter };
using TRodiziziHighlighterOptions = TSet<TRodiziziHighlighterOption>;

// Which key-character set of the highlighter a fold or skip token's first character joins.
enum TRodiziziKeyCharType { ctFoldOpen, ctFoldClose, ctSkipOpen, ctSkipClose };

enum TRodiziziHighlightLineItemOption { hlIgnoreCase, hlMultiline, hlDeleteOnHighlighterLoad };
using TRodiziziHighlightLineItemOptions = TSet<TRodiziziHighlightLineItemOption>;
