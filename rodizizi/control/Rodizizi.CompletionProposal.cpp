// TCustomRodizizi: the completion list. When it opens (shortcut, a letter with automatic
// invocation, or a pause after a trigger character), how it is filled from the words of
// the text, the highlighter's keywords and the snippets, and when it closes.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include "platform/StringList.h"

#include <QLocale>
#include <bitset>

namespace {

// The ASCII test is deliberately narrow: an accented letter counts as no letter here, so in the
// text scan it ends a word just as a space does.
bool IsAsciiLetterOrUnderscore(QChar AChar)
{
  const char16_t c = AChar.unicode();
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsIdentifierChar(QChar AChar)
{
  return IsAsciiLetterOrUnderscore(AChar) || (AChar.unicode() >= u'0' && AChar.unicode() <= u'9');
}

// The text's identifiers outside the highlighter's strings and comments. A region stays
// open from line to line until its close token.
class TTextWordScanner
{
public:
  // Keeps pointers to the items of ARegions, so the regions must outlive the scanner. A region
  // without an open token is left out, because an empty token would match at every position.
  explicit TTextWordScanner(const TRodiziziSkipRegions& ARegions)
  {
    for (int i = 0; i < ARegions.Count(); ++i)
    {
      const TRodiziziSkipRegionItem* region = ARegions.SkipRegionItems(i);
      if (region->OpenToken().isEmpty())
        continue;
      FRegions.push_back(region);
      for (QChar c : region->OpenToken())
        FOpenChars.set(c.unicode() % 256);
      for (QChar c : region->CloseToken())
        FCloseChars.set(c.unicode() % 256);
    }
  }

  // Lines must be scanned in text order with the same scanner, since FOpen carries an unclosed
  // region into the next call. AAdd gets a view into ALine, not a copy, so it has to copy what it
  // wants to keep.
  template <typename TAdd>
  void ScanLine(QStringView ALine, TAdd&& AAdd)
  {
    // A run of identifier characters; one that starts with a digit is a number, not a word.
    qsizetype runStart = -1;
    bool runIsWord = false;
    const auto endWord = [&](qsizetype AEnd) {
      // Runs of one character are dropped: "ab" and "x1" are reported, "x" and "12" are not.
      if (runStart >= 0 && runIsWord && AEnd - runStart >= 2)
        AAdd(ALine.mid(runStart, AEnd - runStart));
      runStart = -1;
    };
    const qsizetype length = ALine.size();
    for (qsizetype i = 0; i < length; ++i)
    {
      const QChar c = ALine[i];
      const bool small = c.unicode() <= 255;
      if (!FOpen.empty())
      {
        // While a region is open only its own close token is looked for and no other region can
        // open, so FOpen holds one region at most.
        const QString& close = FOpen.back()->CloseToken();
        if (small && FCloseChars[c.unicode()] && !close.isEmpty() && ALine.mid(i).startsWith(close))
        {
          FOpen.pop_back();
          // The loop's own increment steps over the token's last character: a two-character token
          // found at 5 sets i to 6, and scanning goes on at 7.
          i += close.size() - 1;
        }
        continue;
      }
      if (small && FOpenChars[c.unicode()])
        if (const TRodiziziSkipRegionItem* region = RegionOpeningAt(ALine.mid(i)))
        {
          // The run before the token has to be ended first, so that "foo//bar" still yields "foo"
          // where "//" opens a comment.
          endWord(i);
          // A single-line comment is not put on FOpen, so the next line starts outside any region.
          if (region->RegionType() == ritSingleLineComment)
            return;
          FOpen.push_back(region);
          i += region->OpenToken().size() - 1;
          continue;
        }
      if (!IsIdentifierChar(c))
        endWord(i);
      else if (runStart < 0)
      {
        runStart = i;
        // Decided once, at the first character of the run. In "1abc" the run starts with a digit,
        // so the whole of it is dropped and "abc" is not reported.
        runIsWord = IsAsciiLetterOrUnderscore(c);
      }
    }
    // A word that reaches the end of the line has no character after it to end it.
    endWord(length);
  }

private:
  // The first match in the order of the regions wins, so where one open token is the beginning of
  // another, the longer one has to come first to be found.
  const TRodiziziSkipRegionItem* RegionOpeningAt(QStringView AText) const
  {
    for (const TRodiziziSkipRegionItem* region : FRegions)
      if (AText.startsWith(region->OpenToken()))
        return region;
    return nullptr;
  }

  std::vector<const TRodiziziSkipRegionItem*> FRegions;
  std::bitset<256> FOpenChars;
  std::bitset<256> FCloseChars;
  std::vector<const TRodiziziSkipRegionItem*> FOpen;
};

// Sentence case turns "BEGIN" into "Begin". A case not listed in the switch leaves the keyword as
// the highlighter spells it.
QString CasedKeyword(const QString& AKeyword, TRodiziziCompletionProposalKeywordCase ACase)
{
  const QLocale locale;
  switch (ACase)
  {
    case kcUpperCase:
      return locale.toUpper(AKeyword);
    case kcLowerCase:
      return locale.toLower(AKeyword);
    case kcSentenceCase:
      return locale.toUpper(AKeyword.left(1)) + locale.toLower(AKeyword.mid(1));
  }
  return AKeyword;
}

}  // namespace

// Opening and closing

void TCustomRodizizi::DoCompletionProposal(bool ATriggered)
{
  const QPoint point =
    viewport()->mapToGlobal(ViewPositionToPixels(FViewPosition)) + QPoint(0, LineHeight());
  // The old list must go before the pointer is overwritten; otherwise it would stay hooked to the
  // keys with nothing left to close it.
  CloseCompletionProposal();
  FCompletionProposalPopupWindow = new TRodiziziCompletionProposalPopupWindow(this);
  TRodiziziCompletionProposalPopupWindow& popup = *FCompletionProposalPopupWindow;
  TRodiziziCompletionProposal& proposal = *CompletionProposal();
  popup.Assign(&proposal);
  popup.SetLines(FLines);

  TCompletionProposalParams params;
  params.Options.Triggered = ATriggered;
  params.Options.ParseItemsFromText = true;
  params.Options.AddHighlighterKeywords = true;
  params.Options.AddSnippets = proposal.Snippets()->Active();
  params.Options.ShowDescription = proposal.Snippets()->Active() && proposal.Snippets()->Items()->Count() > 0;
  params.Options.SortByKeyword = true;
  popup.Items().Clear();
  // The handler writes straight into the popup's own list, so its items are there first and the
  // sources below add only what it has not supplied.
  params.Items = &popup.Items();
  params.LastWord = GetWordBeforeCaret();
  const QChar previous = PreviousCharAtCursor();
  params.PreviousCharAtCursor = previous.isNull() ? QString() : QString(previous);
  if (OnCompletionProposalExecute)
    OnCompletionProposalExecute(this, params);
  // The handler may have closed the list or destroyed the text.
  if (FCompletionProposalPopupWindow != &popup)
    return;
  // The options are read only after the handler has run, so its changes to them count.
  popup.SetShowDescription(params.Options.ShowDescription);
  popup.SetCodeInsight(params.Options.CodeInsight);

  const TRodiziziCompletionProposalOptions options = proposal.Options();
  TRodiziziCompletionProposalItems& items = popup.Items();
  // Words and keywords need both the handler's flag and the proposal's option. Snippets depend on
  // the flag alone, which starts out as the snippets' Active state.
  if (params.Options.ParseItemsFromText && options.Contains(cpoParseItemsFromText))
    AddItemsParsedFromText(items, params.Options.ShowDescription);
  if (params.Options.AddHighlighterKeywords && options.Contains(cpoAddHighlighterKeywords))
    AddHighlighterKeywordItems(items, params.Options.ShowDescription);
  if (params.Options.AddSnippets)
    AddSnippetItems(items, params.Options.ShowDescription);
  // Remembered so that UpdateCompletionProposalPosition can place the list again at the spot where
  // it was opened, even if the caret has moved on since.
  FPosition.CompletionProposal = FViewPosition;
  if (items.IsEmpty())
  {
    CloseCompletionProposal();
    return;
  }
  // Set before Execute; if no row matches, the close below sets it back to false.
  proposal.SetVisible(true);
  popup.Execute(popup.GetCurrentInput(), point, params.Options);
  // A list that nothing matched is not shown; it must not keep taking the keys.
  if (!popup.isVisible())
    CloseCompletionProposal();
}

void TCustomRodizizi::CloseCompletionProposal()
{
  TRodiziziCompletionProposalPopupWindow* popup = FCompletionProposalPopupWindow;
  if (!popup)
    return;
  // Cleared before hiding and deleting, so that a nested call made during either one finds no list
  // and returns at once.
  FCompletionProposalPopupWindow = nullptr;
  // Hidden without handing the focus back: the editor may be closing it because the
  // focus went elsewhere. Freeing it unhooks it.
  popup->TRodiziziPopupWindow::HidePopup();
  delete popup;
  CompletionProposal()->SetVisible(false);
}

// The pixel position is worked out afresh from the stored view position, so the list follows its
// text when the view has moved.
void TCustomRodizizi::UpdateCompletionProposalPosition()
{
  if (!FCompletionProposalPopupWindow)
    return;
  const QPoint point = viewport()->mapToGlobal(ViewPositionToPixels(FPosition.CompletionProposal));
  FCompletionProposalPopupWindow->move(point.x(), point.y() + LineHeight());
}

// Skips back over word-break characters to the nearest word on the caret's line. With "foo. " and
// the caret at Char 6, index goes from 5 to 3 if '.' and the space are break characters, and the
// word found is "foo".
QString TCustomRodizizi::GetWordBeforeCaret()
{
  const TRodiziziTextPosition caret = TextPosition();
  const QString& line = LineText(caret.Line);
  int index = caret.Char - 1;
  // The caret may stand beyond the end of the line; there is no character before it then, and
  // reading one would run past the string.
  if (index > line.size())
    return QString();
  while (index >= 1 && IsWordBreakChar(line.at(index - 1)))
    --index;
  return WordAtTextPosition({index, caret.Line});
}

// Keys

bool TCustomRodizizi::CompletionProposalKeyDown(quint16& AKey, TShiftState AShift)
{
  // The popup can hide itself without being deleted. Such a leftover is freed here, or the test
  // below would take it for an open list and block a new one.
  if (FCompletionProposalPopupWindow && !FCompletionProposalPopupWindow->isVisible())
    CloseCompletionProposal();
  TRodiziziCompletionProposal& proposal = *CompletionProposal();
  if (GetReadOnly() || !proposal.Active() || FCompletionProposalPopupWindow)
    return false;
  quint16 key = 0;
  TShiftState shift;
  ShortCutToKey(proposal.ShortCut(), key, shift);
  const bool autoInvoke = proposal.Options().Contains(cpoAutoInvoke);
  const bool shortCut = AKey == key && AShift == shift;
  // Letter keys only: the codes of function keys and of the number pad's digits read
  // as letters too.
  const bool letter = AKey >= 'A' && AKey <= 'Z';
  // A letter opens the list with or without Shift, but not with Ctrl or Alt, so Ctrl+A does not
  // bring it up unless it is the shortcut itself.
  if (shortCut || (AKey != key && !AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl) && autoInvoke && letter))
  {
    DoCompletionProposal(false);
    // The letter goes on into the text and the list; the shortcut's own character does not.
    if (shortCut || !autoInvoke)
    {
      AKey = 0;
      FState.Flags.Include(sfIgnoreNextChar);
      return true;
    }
  }
  TRodiziziCompletionProposalSnippetItems& snippets = *proposal.Snippets()->Items();
  for (int i = 0; i < snippets.Count(); ++i)
  {
    const TRodiziziCompletionProposalSnippetItem* item = snippets.Items(i);
    if (item->ShortCut() == scNone)
      continue;
    // Reuses key and shift; the proposal's own shortcut has already been compared by now.
    ShortCutToKey(item->ShortCut(), key, shift);
    if (AKey == key && AShift == shift)
      InsertSnippet(item, TextPosition());
  }
  return false;
}

// A trigger character starts the wait again from zero, and any other character cancels it, so the
// list opens only when typing pauses right after the trigger.
void TCustomRodizizi::CompletionProposalTriggerChar(QChar AChar)
{
  const TRodiziziCompletionProposal& proposal = *CompletionProposal();
  if (!proposal.Active() || !proposal.Trigger()->Active())
    return;
  if (proposal.Trigger()->Chars().contains(AChar))
  {
    FCompletionProposalTimer->setInterval(proposal.Trigger()->Interval());
    FCompletionProposalTimer->start();
  }
  else
    FCompletionProposalTimer->stop();
}

void TCustomRodizizi::CompletionProposalTimerHandler()
{
  // A QTimer repeats unless told otherwise; stopping it first gives one opening per trigger
  // character.
  FCompletionProposalTimer->stop();
  DoCompletionProposal(true);
}

// The list's sources. Each adds an item only when the list holds no item with the same
// keyword and description; AddUnique makes that test and the addition one look-up.

bool TCustomRodizizi::ContainsCompletionItem(const TRodiziziCompletionProposalItems& AItems,
                                             const TRodiziziCompletionProposalItem& AItem)
{
  return AItems.Contains(AItem.Keyword, AItem.Description);
}

void TCustomRodizizi::AddItemsParsedFromText(TRodiziziCompletionProposalItems& AItems, bool AShowDescription)
{
  // One scanner serves the whole text, so that a comment opened on one line hides the words on the
  // lines below it.
  TTextWordScanner scanner(*FHighlighter->CompletionProposalSkipRegions());
  // The description takes part in the duplicate test: with descriptions on, a word can appear both
  // as "Text" and as "Keyword", and with them off the two become one item.
  const QString description = AShowDescription ? QStringLiteral("Text") : QString();
  for (int i = 0; i < FLines->Count(); ++i)
    scanner.ScanLine(LineText(i), [&](QStringView AWord) { AItems.AddUnique(AWord, description); });
}

void TCustomRodizizi::AddHighlighterKeywordItems(TRodiziziCompletionProposalItems& AItems, bool AShowDescription)
{
  TStringList keywords;
  FHighlighter->GetKeywords(&keywords);
  const TRodiziziCompletionProposalKeywordCase keywordCase = CompletionProposal()->KeywordCase();
  const QString description = AShowDescription ? QStringLiteral("Keyword") : QString();
  for (int i = 0; i < keywords.Count(); ++i)
  {
    const QString keyword = keywords.Strings(i);
    // Leaves out one-character keywords and those that begin with a digit or a symbol. Unlike the
    // text scan, this accepts Latin-1 letters such as 'é' at the start.
    if (keyword.size() < 2 || keyword.at(0).unicode() > 255
        || !(keyword.at(0).isLetter() || keyword.at(0) == QLatin1Char('_')))
      continue;
    // The case is changed before the duplicate test, so with kcLowerCase "Begin" and "BEGIN" give
    // a single "begin".
    AItems.AddUnique(CasedKeyword(keyword, keywordCase), description);
  }
}

void TCustomRodizizi::AddSnippetItems(TRodiziziCompletionProposalItems& AItems, bool AShowDescription)
{
  const TRodiziziCompletionProposalSnippetItems& snippets = *CompletionProposal()->Snippets()->Items();
  for (int i = 0; i < snippets.Count(); ++i)
  {
    const TRodiziziCompletionProposalSnippetItem* snippet = snippets.Items(i);
    QString description;
    if (AShowDescription)
      description = snippet->Description().isEmpty() ? QStringLiteral("Snippet") : snippet->Description();
    // The index goes with the item and refers to the snippet's place in this collection, so it
    // holds only while the collection's order is unchanged.
    AItems.AddUnique(snippet->Keyword(), description, i);
  }
}
