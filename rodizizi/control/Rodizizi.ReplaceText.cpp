// TCustomRodizizi: replacing the selected match by the replace action and engine, and
// the search-and-replace pass over all matches, prompted through events, as one undo step.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>
#include <utility>

// False means that there was no selection or that the text is read-only. True means the action was
// carried out or tried: an expression that fails also gives true, and its message goes to the
// search engine's status.
bool TCustomRodizizi::ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText,
                                          TRodiziziReplaceTextAction AAction)
{
  if (!SelectionAvailable() || GetReadOnly())
    return false;
  {
    // Removing the match and the command that follows form one undo step. The braces close the
    // block before the character count is reset.
    TRodiziziUndoBlock block(*FUndoList);
    switch (AAction)
    {
      case rtaAddLineBreak:
        // The match is removed first, so that the line break goes in where it stood.
        SetSelectedText(QString());
        ExecuteCommand(TKeyCommands::LineBreak, QChar(), nullptr);
        break;
      case rtaDeleteLine:
        SetSelectedText(QString());
        ExecuteCommand(TKeyCommands::DeleteLine, QLatin1Char('Y'), nullptr);
        break;
      case rtaReplace:
        switch (Replace()->Engine())
        {
          case seNormal:
          case seWildcard:
            SetSelectedText(AReplaceText);
            break;
          case seExtended:
            // Escapes are expanded for this engine alone; the normal and wildcard engines insert
            // the text as typed.
            SetSelectedText(ExpandReplaceEscapes(AReplaceText, FLines->DefaultLineBreak()));
            break;
          case seRegularExpression:
          {
            const bool caseSensitive = Replace()->Options().Contains(roCaseSensitive);
            QString text;
            // The match is first tried with its surroundings. With the pattern "(?<=a)b" the
            // selected "b" matches only because of the "a" before it, which the selected text
            // alone does not contain.
            if (ReplacementOfSelectedMatch(ASearchText, AReplaceText, caseSensitive, text))
            {
              SetSelectedText(text);
              break;
            }
            text = SelectedText();
            QString status;
            // On failure the selection stays as it was and the status explains why.
            if (RegularExpressionReplace(text, ASearchText, AReplaceText, caseSensitive, status))
              SetSelectedText(text);
            else if (FSearchEngine)
              FSearchEngine->SetStatus(status);
            break;
          }
        }
        break;
    }
  }
  ResetCharacterCount();
  return true;
}

// A selection that is one match of the pattern where it stands, its neighbours read by
// look-arounds, "\b" and "^", is replaced as that match; else every match inside it is.
// The neighbours are taken within reach of a look-around, not a whole long line each time.
bool TCustomRodizizi::ReplacementOfSelectedMatch(const QString& APattern, const QString& AReplaceText,
                                                 bool ACaseSensitive, QString& AReplacement)
{
  constexpr qsizetype Around = 256;
  // Other modes select a block, which is not one continuous piece of text.
  if (Selection()->ActiveMode() != smNormal)
    return false;
  TRodiziziTextPosition begin = SelectionBeginPosition();
  TRodiziziTextPosition end = SelectionEndPosition();
  if (CompareTextPositions(begin, end) > 0)
    std::swap(begin, end);
  if (begin.Line < 0 || end.Line >= FLines->Count() || begin.Char < 1 || begin.Char - 1 > FLines->StringLength(begin.Line)
      || end.Char - 1 > FLines->StringLength(end.Line))
    return false;
  // For a match at Char 1001 the context starts at offset 744, so the match begins at 256 in it.
  // For Char 11 it starts at 0 and the match at 10.
  const qsizetype from = std::max<qsizetype>(0, begin.Char - 1 - Around);
  QString context;
  qsizetype endOffset = 0;
  for (int line = begin.Line; line <= end.Line; ++line)
  {
    const QString text = FLines->Strings(line);
    // Just the first line is cut at its front. Further lines come whole and with their own line
    // breaks, so that a match across lines is seen as it stands in the text.
    const qsizetype first = line == begin.Line ? from : 0;
    if (line < end.Line)
    {
      context += QStringView(text).mid(first);
      context += FLines->GetLineBreak(line);
      continue;
    }
    // Taken before the last line is appended, when the context holds just the lines before it.
    // With one line cut at 744 and an end at Char 1005 it is 1004 - 744 = 260.
    endOffset = context.size() + end.Char - 1 - first;
    context += QStringView(text).mid(first, end.Char - 1 + Around - first);
  }
  return RegularExpressionReplaceMatch(context, begin.Char - 1 - from, endOffset, APattern, AReplaceText,
                                       ACaseSensitive, AReplacement);
}

// What a pass changed for its time, restored however it ends.
class TCustomRodizizi::TReplacePass
{
public:
  // Wrapping is turned off so that the search loop comes to an end instead of returning to text
  // already replaced. Folds are cleared before any match is looked for.
  explicit TReplacePass(TCustomRodizizi& AEditor) : FEditor(AEditor)
  {
    TRodiziziSearch& search = *FEditor.Search();
    FWrapAround = search.Options().Contains(soWrapAround);
    search.SetOption(soWrapAround, false);
    FEditor.ClearCodeFoldingsKeepingCaret();
    FEditor.FState.ReplaceLock = true;
  }
  // Runs on return, cancel and exception alike. The undo block and the paint lock are released
  // only if they were taken, since the pass may end before either. Folds and rows are rebuilt
  // after the replace lock is lifted, and the selection shrinks to its beginning.
  ~TReplacePass()
  {
    FEditor.Search()->ClearItems();
    FEditor.Search()->SetOption(soWrapAround, FWrapAround);
    if (FUndoBlock)
      FEditor.FUndoList->EndBlock();
    FEditor.FState.ReplaceLock = false;
    if (FPaintLocked)
      FEditor.DecPaintLock();
    FEditor.ResetCharacterCount();
    FEditor.RebuildFoldingAndCaches();
    FEditor.FPosition.SelectionBegin = FEditor.SelectionBeginPosition();
    FEditor.FPosition.SelectionEnd = FEditor.FPosition.SelectionBegin;
    FEditor.EnsureCursorPositionVisible(false, false);
    FEditor.Invalidate();
    FEditor.SetFocus();
  }
  // A copy would release the same locks and block a second time.
  TReplacePass(const TReplacePass&) = delete;
  TReplacePass& operator=(const TReplacePass&) = delete;

  void BeginUndoBlock()
  {
    FEditor.FUndoList->BeginBlock();
    FUndoBlock = true;
  }
  // May be called again: ReplaceText locks ahead of the loop and ReplaceAllResults once more, yet
  // the destructor releases one lock.
  void LockPaint()
  {
    if (FPaintLocked)
      return;
    FEditor.IncPaintLock();
    FPaintLocked = true;
  }

private:
  TCustomRodizizi& FEditor;
  bool FWrapAround = false;
  bool FUndoBlock = false;
  bool FPaintLocked = false;
};

// Throws if no search engine is assigned. An empty search text or read-only text ends the call
// with 0 before anything of the editor's state, apart from the cancel flag, has changed.
int TCustomRodizizi::ReplaceText(const QString& ASearchText, const QString& AReplaceText, bool AReplaceAll,
                                 int APageIndex)
{
  if (!FSearchEngine)
    throw ERodiziziBaseException(QStringLiteral("Search engine has not been assigned"));
  FState.ReplaceCanceled = false;
  if (ASearchText.isEmpty() || GetReadOnly())
    return 0;
  // Taken before the caret moves below, since it marks the place from which a replacement of all
  // results counts.
  TRodiziziTextPosition limit = TextPosition();
  const TRodiziziReplaceOptions options = Replace()->Options();
  TRodiziziReplaceTextParams params;
  params.AddLineBreak = Replace()->Action() == rtaAddLineBreak;
  params.DeleteLine = Replace()->Action() == rtaDeleteLine;
  params.Backwards = options.Contains(roBackwards);
  params.Prompt = options.Contains(roPrompt);
  params.ReplaceAll = options.Contains(roReplaceAll);
  params.ReplaceText = AReplaceText;
  params.SearchText = ASearchText;
  params.ReplaceTextAction = params.AddLineBreak ? rtaAddLineBreak : params.DeleteLine ? rtaDeleteLine : rtaReplace;

  // Has to exist before the search, which must already run without wrapping.
  TReplacePass pass(*this);
  SearchAll(ASearchText);
  int result = int(Search()->Items().size());
  if (OnReplaceSearchCount)
    OnReplaceSearchCount(this, result, APageIndex);
  pass.BeginUndoBlock();
  // The pass starts at the end from which its direction leads through the whole text.
  if (options.Contains(roEntireScope))
    params.Backwards ? MoveCaretToEnd() : MoveCaretToBeginning();
  if (SelectionAvailable())
    SetTextPosition(SelectionBeginPosition());
  if (params.ReplaceAll && !params.Prompt)
    pass.LockPaint();
  TRodiziziReplaceAction action = AReplaceAll ? raReplaceAll : raReplace;
  if (params.Prompt)
    result = 0;
  while (params.Backwards ? FindPrevious(false) : FindNext(false))
  {
    // The handler is asked with the match found, whose place it gets in the parameters. Without a
    // handler the action set above holds.
    if (params.Prompt && OnReplaceText)
    {
      const TRodiziziTextPosition at = TextPosition();
      params.Char = at.Char;
      params.Line = at.Line;
      action = DoOnReplaceText(params);
      if (action == raCancel)
      {
        // What was replaced before the cancel stays, and the pass still closes it as one undo
        // step.
        FState.ReplaceCanceled = true;
        break;
      }
      if (action == raReplaceAll)
      {
        SearchAll(ASearchText);
        limit = TextPosition();
        limit.Char = std::max(limit.Char - 1, 1);
      }
    }
    if (action == raSkip)
    {
      --result;
      continue;
    }
    if (action == raReplaceAll)
    {
      // All remaining results are handled in this one call, so the loop has nothing left to find.
      ReplaceAllResults(AReplaceText, params, limit, pass);
      break;
    }
    // The start is noted now, because the replacement changes the selection.
    const TRodiziziTextPosition matchBegin = SelectionBeginPosition();
    ReplaceSelectedText(AReplaceText, ASearchText, params.ReplaceTextAction);
    // Without prompting, a plain replacement ends after one match.
    if (!params.Prompt)
      break;
    // Backwards the search goes on before the match, not in the text that replaced it.
    if (params.Backwards)
      SetTextPosition(params.DeleteLine ? TRodiziziTextPosition{1, matchBegin.Line} : matchBegin);
    ++result;
    // The replacement has shifted the text behind it, so the results are collected again before
    // the search goes on.
    SearchAll(ASearchText);
  }
  return result;
}

// From the last result to the first, so that each replacement leaves the positions of
// those still to come. Unless the whole text is asked for without prompting, only the
// results on the pass's side of the limit count; a line is deleted once however many
// results it holds.
void TCustomRodizizi::ReplaceAllResults(const QString& AReplaceText, const TRodiziziReplaceTextParams& AParams,
                                        const TRodiziziTextPosition& ALimit, TReplacePass& APass)
{
  APass.LockPaint();
  const TDeferredScroll scroll(*this);
  // No line has the number -1, so the first result met has its line deleted.
  FLast.DeletedLine = -1;
  const bool everywhere = Replace()->Options().Contains(roEntireScope) && !AParams.Prompt;
  // The loop runs over its own list, so changes to the search's items during the replacements do
  // not disturb it.
  const QList<TRodiziziSearchItem> items = Search()->Items();
  for (auto item = items.crbegin(); item != items.crend(); ++item)
  {
    const TRodiziziTextPosition& begin = item->BeginTextPosition;
    if (!everywhere)
    {
      const bool before = begin.Line < ALimit.Line || (begin.Line == ALimit.Line && begin.Char < ALimit.Char);
      const bool after = begin.Line > ALimit.Line || (begin.Line == ALimit.Line && begin.Char > ALimit.Char);
      if (AParams.Backwards ? after : before)
        continue;
    }
    FPosition.SelectionBegin = begin;
    FPosition.SelectionEnd = item->EndTextPosition;
    SetTextPosition(item->EndTextPosition);
    if (!AParams.DeleteLine || begin.Line != FLast.DeletedLine)
      ReplaceSelectedText(AReplaceText, AParams.SearchText, AParams.ReplaceTextAction);
    FLast.DeletedLine = begin.Line;
  }
}
