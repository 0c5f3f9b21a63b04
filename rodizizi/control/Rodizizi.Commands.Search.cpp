// TCustomRodizizi: turning the search engine's hits into the list of search results,
// the comment ranges that a search may skip, and the plain word finder of sync edit.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.Normal.h"

#include <algorithm>
#include <vector>

namespace {

// Strict order by line, then by character. Two equal positions are not before each other, so the
// callers can build half-open ranges from it: at or after the begin, and before the end.
bool SearchPositionBefore(const TRodiziziTextPosition& A, const TRodiziziTextPosition& B) noexcept
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

}  // namespace

// One highlighter pass over the text. A line comment runs to its line's end; a block
// comment ends where the first token after it begins, so that a hit there stays.
std::vector<TCustomRodizizi::TCommentPositionsRec> TCustomRodizizi::CommentRanges()
{
  std::vector<TCommentPositionsRec> ranges;
  // An open block comment is carried from line to line, so one that covers several lines becomes a
  // single range. Empty lines give no tokens and leave it open.
  bool inBlock = false;
  TRodiziziTextPosition blockBegin;
  FHighlighter->ResetRange();
  for (int line = 0; line < FLines->Count(); ++line)
  {
    const QString& text = LineText(line);
    FHighlighter->SetLine(text);
    while (!FHighlighter->EndOfLine())
    {
      const TRodiziziRangeType type = FHighlighter->TokenType();
      const int start = FHighlighter->TokenPosition() + 1;
      // The open block closes before the token itself is looked at, so a line comment directly
      // after a block comment ends the one range and starts its own at the same character.
      if (inBlock && type != Types::ttBlockComment)
      {
        ranges.push_back({blockBegin, {start, line}});
        inBlock = false;
      }
      if (type == Types::ttLineComment)
      {
        // The end is exclusive and 1-based: in "x = 1; // hi" the token lies at offset 7 of 12
        // characters, which gives the range from 8 to 13.
        ranges.push_back({{start, line}, {int(text.size()) + 1, line}});
        FHighlighter->NextToEndOfLine();
        break;
      }
      if (!inBlock && type == Types::ttBlockComment)
      {
        inBlock = true;
        blockBegin = {start, line};
      }
      FHighlighter->Next();
    }
  }
  // A block comment without an end reaches to the end of the text.
  if (inBlock)
  {
    const int last = FLines->Count() - 1;
    ranges.push_back({blockBegin, {FLines->StringLength(last) + 1, last}});
  }
  return ranges;
}

// Rebuilds the whole result list. A given text is searched with the case and whole word options of
// the replace; without one the search text is taken, with the search's own options.
void TCustomRodizizi::SearchAll(const QString& AText)
{
  TRodiziziSearch& search = *Search();
  search.ClearItems();
  // Cleared before the early returns, so that a disabled or empty search also counts as up to date
  // and is not tried again by each refresh.
  FState.SearchResultsStale = false;
  if (!search.Enabled())
    return;
  QString text = AText.isEmpty() ? search.SearchText() : AText;
  if (text.isEmpty())
    return;
  if (!FState.ReplaceLock && search.NearOperator().Enabled)
  {
    QString pattern;
    // The flag is off when the chosen engine takes regular expressions anyway, so that the words
    // can be patterns themselves.
    const bool escape = search.Engine() != seRegularExpression;
    if (NearOperatorPattern(text, search.NearOperator(), pattern, escape))
    {
      text = pattern;
      UpdateSearchEngine(seRegularExpression);
    }
    else
      UpdateSearchEngine(search.Engine());
  }
  // Follows the choice of the engine, so that the pattern and the options below reach the engine
  // that does the search.
  FSearchEngine->SetPattern(text);
  if (!AText.isEmpty())
  {
    FSearchEngine->SetCaseSensitive(Replace()->Options().Contains(roCaseSensitive));
    FSearchEngine->SetWholeWordsOnly(Replace()->Options().Contains(roWholeWordsOnly));
  }
  else
  {
    FSearchEngine->SetCaseSensitive(search.Options().Contains(soCaseSensitive));
    FSearchEngine->SetWholeWordsOnly(search.Options().Contains(soWholeWordsOnly));
    FPosition.SelectionBegin = FPosition.SelectionEnd;
  }
  QList<TRodiziziSearchItem>& items = search.Items();
  // Only a normal search whose pattern stays within a line may go line by line; every other engine
  // needs the joined text, where a hit can cross line breaks.
  if (auto* lineEngine = dynamic_cast<TRodiziziNormalSearch*>(FSearchEngine.get());
      lineEngine && lineEngine->FindsWithinLines())
    FindSearchItemsInLines(*lineEngine, items);
  else
    FindSearchItemsInText(items);
  if (!items.isEmpty())
    FilterSearchItems(items);
}

// A search under the replace lock belongs to the replace, which searches again itself.
void TCustomRodizizi::RefreshSearchResults()
{
  if (!FState.SearchResultsStale || FState.ReplaceLock || Search()->SearchText().isEmpty())
    return;
  // The search of the search text collapses the selection, a refresh must not.
  const TRodiziziTextPosition selectionBegin = FPosition.SelectionBegin;
  // SearchAll also clears the stale flag, so the next call returns at once until the flag is set
  // again.
  SearchAll();
  FPosition.SelectionBegin = selectionBegin;
}

// The lines one at a time, without joining them: no hit of the pattern spans a line break.
void TCustomRodizizi::FindSearchItemsInLines(TRodiziziNormalSearch& AEngine, QList<TRodiziziSearchItem>& AItems)
{
  const TRodiziziSearchInSelection& inSelection = Search()->InSelection();
  int first = 0;
  int last = FLines->Count() - 1;
  if (inSelection.Active())
  {
    // Only whole lines are cut off here; the characters on the first and last line of the range
    // are left to FilterSearchItems.
    first = std::max(first, inSelection.SelectionBeginPosition.Line);
    last = std::min(last, inSelection.SelectionEndPosition.Line);
  }
  // One length serves for all hits, so it is asked for once.
  const int length = AEngine.GetLength(0);
  const TRodiziziLineRecords& records = FLines->Items();
  for (int line = first; line <= last; ++line)
  {
    const QString& text = records[line].TextLine;
    // The search goes on behind the last hit, so hits do not overlap: "aa" in "aaaa" is found at 1
    // and 3, with the exclusive ends 3 and 5.
    for (qsizetype at = AEngine.FindInLine(text, 0); at >= 0; at = AEngine.FindInLine(text, at + length))
      AItems.append(TRodiziziSearchItem{{int(at) + 1, line}, {int(at) + 1 + length, line}});
  }
}

// The engine over the joined text; its offsets become positions in one pass over lines
// and hits together.
void TCustomRodizizi::FindSearchItemsInText(QList<TRodiziziSearchItem>& AItems)
{
  const int count = FSearchEngine->SearchAll(FLines->Text());
  AItems.reserve(count);
  const int lineCount = FLines->Count();
  // The length a line takes up in the joined text, its break included.
  const auto lineSpan = [this](int ALine) { return qint64(FLines->StringLength(ALine)) + FLines->LineBreakLength(ALine); };
  int hit = 0;
  qint64 start = 0;
  for (int line = 0; line < lineCount && hit < count; ++line)
  {
    const qint64 span = lineSpan(line);
    for (qint64 offset = FSearchEngine->GetResult(hit); hit < count && offset <= start + span;
         offset = ++hit < count ? FSearchEngine->GetResult(hit) : 0)
    {
      const TRodiziziTextPosition begin{int(offset - start), line};
      qint64 endChar = begin.Char + FSearchEngine->GetLength(hit);
      int endLine = line;
      // Carries the end over the breaks the hit covers. In the same text a hit from "b" to "c"
      // begins at character 2 with length 3; its end 5 is beyond the span 3 and becomes character
      // 2 of the next line. The last line has nowhere to carry to.
      for (qint64 endSpan = span; endChar > endSpan && endLine < lineCount - 1; endSpan = lineSpan(endLine))
      {
        endChar -= endSpan;
        ++endLine;
      }
      AItems.append(TRodiziziSearchItem{begin, {int(endChar), endLine}});
    }
    start += span;
  }
}

// Keeps the hits inside the searched range and, when comments are ignored, outside them.
void TCustomRodizizi::FilterSearchItems(QList<TRodiziziSearchItem>& AItems)
{
  const TRodiziziSearchInSelection& inSelection = Search()->InSelection();
  const bool limited = inSelection.Active();
  const TRodiziziTextPosition& rangeBegin = inSelection.SelectionBeginPosition;
  const TRodiziziTextPosition& rangeEnd = inSelection.SelectionEndPosition;
  std::vector<TCommentPositionsRec> comments;
  if (Search()->Options().Contains(soIgnoreComments) && FHighlighter->Loaded())
    comments = CommentRanges();
  if (!limited && comments.empty())
    return;
  // The comment ranges come in text order, as the hits do: one cursor walks them.
  std::size_t comment = 0;
  // The cursor moves forward only and is held by reference, so copies of the predicate share it.
  // Hits must therefore be tested in text order. A hit that begins where a comment ends is already
  // past it.
  const auto inComment = [&comments, &comment](const TRodiziziTextPosition& APosition) {
    while (comment < comments.size() && !SearchPositionBefore(APosition, comments[comment].EndTextPosition))
      ++comment;
    return comment < comments.size() && !SearchPositionBefore(APosition, comments[comment].BeginTextPosition);
  };
  const auto dropped = [&](const TRodiziziSearchItem& AItem) {
    const TRodiziziTextPosition& begin = AItem.BeginTextPosition;
    const TRodiziziTextPosition& end = AItem.EndTextPosition;
    if (limited
        && (begin.Line < rangeBegin.Line || begin.Line > rangeEnd.Line
            || (!(end.Line > rangeBegin.Line && end.Line < rangeEnd.Line)
                && !(IsTextPositionInSearchSelection(begin) && IsHitEndInSearchSelection(end)))))
      return true;
    // The begin decides alone: a hit that starts before a comment and runs into it stays.
    return inComment(begin);
  };
  AItems.erase(std::remove_if(AItems.begin(), AItems.end(), dropped), AItems.end());
}

bool TCustomRodizizi::IsTextPositionInSearchSelection(const TRodiziziTextPosition& ATextPosition) const
{
  const TRodiziziSearchInSelection& inSelection = Search()->InSelection();
  const TRodiziziTextPosition& begin = inSelection.SelectionBeginPosition;
  const TRodiziziTextPosition& end = inSelection.SelectionEndPosition;
  if (Selection()->ActiveMode() == smNormal)
    return !SearchPositionBefore(ATextPosition, begin) && SearchPositionBefore(ATextPosition, end);
  return begin.Line <= ATextPosition.Line && ATextPosition.Line <= end.Line && begin.Char <= ATextPosition.Char
         && ATextPosition.Char < end.Char;
}

// The end of a hit is exclusive: a hit that ends where the range ends lies inside it.
bool TCustomRodizizi::IsHitEndInSearchSelection(const TRodiziziTextPosition& AEnd) const
{
  // With a range that ends at character 9, an exclusive end of 9 fails the first test, but the
  // character before it, 8, passes the second.
  return IsTextPositionInSearchSelection(AEnd) || IsTextPositionInSearchSelection({AEnd.Char - 1, AEnd.Line});
}

// Compares the text directly, without the search engine and its options. The begin of each hit is
// appended and the list is not cleared first.
void TCustomRodizizi::FindAllOccurrences(const QString& AText, QList<TRodiziziTextPosition>& AList,
                                         bool ACaseSensitive, bool AWholeWordsOnly)
{
  if (AText.isEmpty())
    return;
  const TRodiziziSearchInSelection& inSelection = Search()->InSelection();
  int firstLine = 0;
  int lastLine = FLines->Count() - 1;
  if (inSelection.Active())
  {
    firstLine = std::max(inSelection.SelectionBeginPosition.Line, 0);
    lastLine = std::min(inSelection.SelectionEndPosition.Line, lastLine);
  }
  const qsizetype length = AText.size();
  const auto same = [ACaseSensitive](QChar A, QChar B) {
    return A == B || (!ACaseSensitive && FoldUpper(A.unicode()) == FoldUpper(B.unicode()));
  };
  for (int line = firstLine; line <= lastLine; ++line)
  {
    const QString& text = LineText(line);
    qsizetype from = inSelection.Active() && line == firstLine ? inSelection.SelectionBeginPosition.Char - 1 : 0;
    // The last index where the text still fits. It is negative on a shorter line, and then the
    // loop does not run.
    qsizetype to = text.size() - length;
    // The range end is exclusive and 1-based: an end at character 9 makes index 7, character 8,
    // the last place to start.
    if (inSelection.Active() && line == lastLine)
      to = std::min<qsizetype>(to, inSelection.SelectionEndPosition.Char - 2);
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= to;)
    {
      qsizetype k = 0;
      while (k < length && same(text.at(at + k), AText.at(k)))
        ++k;
      // The start and the end of the line count as word breaks, which also keeps the look at the
      // neighbours inside the line.
      const bool whole = k == length
                         && (!AWholeWordsOnly
                             || ((at == 0 || IsWordBreakChar(text.at(at - 1)))
                                 && (at + length == text.size() || IsWordBreakChar(text.at(at + length)))));
      if (whole)
      {
        AList.append({int(at) + 1, line});
        at += length;
      }
      else
        ++at;
    }
  }
}
