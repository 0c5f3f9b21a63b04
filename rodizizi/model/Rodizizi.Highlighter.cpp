/*
 * Splits a line into tokens under the rules of the current range, and loads, clears, colours and
 * shares those rules. SetLine prepares the rules when needed and reads the first token through
 * Next, which leaves ranges that end at the position and then lets TakeToken read on. TakeToken
 * moves FRange into the range a token opens or out of the one it closes, and FRange carries over
 * to the following line. The rules are the highlighter's own or, while FSharedRules is set, common
 * to several highlighters; then a change of colours or words swaps the whole set instead of
 * editing it.
 */
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include "platform/Encoding.h"

#include "platform/FileError.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Highlighter.SharedRules.h"
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives FLine a terminated line before the first SetLine, so that reading FLine[0] finds a null
// character.
const char16_t EmptyLine[] = u"";

// Covers the Unicode blocks Hebrew and Arabic (0590 to 06FF) and Arabic Supplement (0750 to 077F);
// the characters between them do not count.
bool IsRightToLeft(char16_t AChar) noexcept
{
  return (AChar >= 0x0590 && AChar <= 0x06FF) || (AChar >= 0x0750 && AChar <= 0x077F);
}

bool IsTabOrSpace(char16_t AChar) noexcept
{
  return AChar == u'\t' || AChar == u' ';
}

// Characters above 255 take the slot of the letter they fold to, all others that of 'a'.
int WideCharSlot(char16_t AChar) noexcept
{
  switch (AChar)
  {
    case 0x011E: case 0x011F:
      return 'G';
    case 0x0130: case 0x0131:
      return 'I';
    case 0x015E: case 0x015F:
      return 'S';
    default:
      return 'a';
  }
}

}  // namespace

TRodiziziHighlighter::TRodiziziHighlighter(IRodiziziHighlighterOwner* AOwner)
  : FAllDelimiters(DefaultDelimiters() + BlankDelimiters()),
    FBlankDelimiters(BlankDelimiters()),
    FColors(std::make_unique<TRodiziziHighlighterColors>(this)),
    FComments(std::make_unique<TRodiziziHighlighterComments>()),
    FCompletionProposalSkipRegions(std::make_unique<TRodiziziSkipRegions>()),
    FEditor(AOwner),
    FLine(reinterpret_cast<const QChar*>(EmptyLine)),
    FMainRules(std::make_shared<TRodiziziRange>(QString(), QString()))
{
  // The main rules are their own parent: CloseRange at the top level stays there, and the loop in
  // Next that leaves ranges at the end of a line stops there.
  FMainRules->SetParent(FMainRules.get());
  FRange = FMainRules.get();
}

// Everything is owned; the control is not called back while it is being destroyed.
TRodiziziHighlighter::~TRodiziziHighlighter() = default;

// Empties what a definition sets, but keeps the name, the options, the JSON text, the element
// colours and the before-prepare hook.
void TRodiziziHighlighter::Clear()
{
  FFoldTags = false;
  FMatchingPairHighlight = true;
  FFoldKeyChars = TRodiziziCharSet{0};
  FFoldOpenKeyChars.Clear();
  FFoldCloseKeyChars.Clear();
  FSkipOpenKeyChars.Clear();
  FSkipCloseKeyChars.Clear();
  FAttributes.clear();
  ClearMainRules();
  FComments->Clear();
  FCompletionProposalSkipRegions->Clear();
  FMatchingPairs.clear();
  FCodeFoldingRegions.clear();
  FCodeFoldingRangeCount = 0;
  if (FEditor)
  {
    FEditor->ClearMatchingPair();
    FEditor->ClearHighlightLine();
  }
  FCodeFoldingVoidElements.reset();
  FTemporaryTokens.clear();
  FToken = nullptr;
  // The token and the range point into the rules, which ClearMainRules may have replaced, so both
  // are set anew after it.
  FRange = FMainRules.get();
}

// Shared rules are left to the other highlighters: the highlighter goes on with rules of
// its own that keep what clearing them would have kept.
void TRodiziziHighlighter::ClearMainRules()
{
  if (!FSharedRules)
  {
    FMainRules->Clear();
    return;
  }
  // The state is read from the shared rules while they are still held; the pointer to them is
  // dropped afterwards.
  FMainRules = NewMainRules(TRodiziziMainRulesState::Of(*FMainRules));
  FSharedRules.reset();
}

std::shared_ptr<TRodiziziRange> TRodiziziHighlighter::NewMainRules(const TRodiziziMainRulesState& AState)
{
  auto result = std::make_shared<TRodiziziRange>(QString(), QString());
  result->Clear();
  result->SetParent(result.get());
  AState.ApplyTo(*result);
  return result;
}

// Replacing FMainRules may free the former rules, so what points into them is rebuilt or dropped
// here: the attribute list, the token and the range. Ranges stored for lines are not touched; the
// caller has them rescanned, as UpdateAttributes does.
void TRodiziziHighlighter::ShareRules(std::shared_ptr<const TRodiziziSharedRules> ARules)
{
  FSharedRules = std::move(ARules);
  FMainRules = FSharedRules->MainRules();
  FComments->Assign(FSharedRules->Comments());
  FAttributes.clear();
  AddAttributes(*FMainRules);
  FTemporaryTokens.clear();
  FToken = nullptr;
  FRange = FMainRules.get();
}

// Keeps the count and the region list the same length. A negative value counts as 0, and going
// from 5 to 3 drops the last two regions.
void TRodiziziHighlighter::SetCodeFoldingRangeCount(int AValue)
{
  if (AValue == FCodeFoldingRangeCount)
    return;
  FCodeFoldingRangeCount = std::max(AValue, 0);
  FCodeFoldingRegions.resize(std::size_t(FCodeFoldingRangeCount));
}

// Collects plain pointers into the rules, depth first: the range itself, its key lists, its sets,
// then the nested ranges in the same way. The list must be rebuilt whenever the rules are
// replaced.
void TRodiziziHighlighter::AddAttributes(const TRodiziziRange& ARange)
{
  FAttributes.emplace_back(ARange.Attribute()->Name(), ARange.Attribute());
  for (int i = 0; i < ARange.KeyListCount(); ++i)
    FAttributes.emplace_back(ARange.KeyLists(i)->Attribute()->Name(), ARange.KeyLists(i)->Attribute());
  for (int i = 0; i < ARange.SetCount(); ++i)
    FAttributes.emplace_back(ARange.Sets(i)->Attribute()->Name(), ARange.Sets(i)->Attribute());
  for (int i = 0; i < ARange.RangeCount(); ++i)
    AddAttributes(*ARange.Ranges(i));
}

void TRodiziziHighlighter::Prepare()
{
  FAttributes.clear();
  AddAttributes(*FMainRules);
  FMainRules->Reset();
  FMainRules->Prepare();
}

TRodiziziHighlighterAttribute* TRodiziziHighlighter::Attribute(int AIndex) const
{
  return AIndex >= 0 && AIndex < AttributeCount() ? FAttributes[std::size_t(AIndex)].second : nullptr;
}

void TRodiziziHighlighter::SetLine(const QString& AValue)
{
  // While the option is set, the hook and Prepare run for each line. PrepareYAMLHighlighter
  // therefore clears the option when it is done; without the option, the rules are prepared only
  // when the current range is not yet.
  if (FOptions.Contains(hoExecuteBeforePrepare))
  {
    if (FBeforePrepare)
      FBeforePrepare();
    Prepare();
  }
  else if (FRange && !FRange->Prepared())
    Prepare();
  FLineText = AValue;
  // Points into the buffer of FLineText, which must stay unchanged while the line is read. The
  // scans rely on the null character at its end instead of checking the length.
  FLine = reinterpret_cast<const QChar*>(FLineText.utf16());
  FRunPosition = 0;
  FTokenPosition = 0;
  FEndOfLine = false;
  FBeginningOfLine = true;
  FPreviousEndOfLine = false;
  FRightToLeftToken = false;
  FToken = nullptr;
  Next();
}

// Leaves FRange as the range in which the following line starts.
void TRodiziziHighlighter::NextToEndOfLine()
{
  while (!FEndOfLine)
    Next();
}

// A range without a parent stays current: there is nothing to return to.
void TRodiziziHighlighter::CloseRange() noexcept
{
  if (FRange->Parent())
    FRange = FRange->Parent();
}

// Compares without moving the position, so the closing text is not consumed but read as a token of
// the parent range. The comparison is exact in case, and the null character at the end of the line
// stops it.
bool TRodiziziHighlighter::CloseByAlternative() const noexcept
{
  for (const QString& close : FRange->AlternativeCloseArray())
  {
    // An empty text would match at any position and close the range at once.
    if (close.isEmpty())
      continue;
    qsizetype i = 0;
    while (i < close.size() && FLine[FRunPosition + i] == close.at(i))
      ++i;
    if (i == close.size())
      return true;
  }
  return false;
}

// A range with CloseOnTerm ends before a delimiter. FSkipWhitespace suspends this after a range
// with SkipWhitespaceOnce has opened, until TakeToken falls back to a default token or opens
// another range. With SkipWhitespace a blank does not end the range, but another delimiter does.
bool TRodiziziHighlighter::CloseOnTerm() const noexcept
{
  if (FRange->CloseOnAnyTerm())
    return true;
  const QChar c = FLine[FRunPosition];
  return !FSkipWhitespace && FRange->CloseOnTerm() && CharInSet(c, FRange->Delimiters())
         && (!FRange->SkipWhitespace() || !CharInSet(c, FBlankDelimiters));
}

void TRodiziziHighlighter::Next()
{
  // FToken may point to one of these, so a token got from the highlighter must not be kept over
  // Next.
  if (!FTemporaryTokens.empty())
    FTemporaryTokens.clear();
  // The end is reported one call late, so that the last token can still be read: if the third call
  // reaches the null character, the fourth sets FEndOfLine.
  if (FPreviousEndOfLine)
  {
    // Leaves the ranges that may not run on into the next line, from the inside out, and stops at
    // the first that may. The comparison with the parent ends the loop at the main rules.
    while (FRange && (FRange->CloseOnEndOfLine() || FRange->CloseOnTerm()) && FRange->Parent() != FRange)
      FRange = FRange->Parent();
    FEndOfLine = true;
    return;
  }
  if (FRange && FRange->AlternativeCloseArrayCount() > 0 && CloseByAlternative())
    CloseRange();
  FTokenPosition = FRunPosition;
  if (!FRange)
  {
    // Without a range each character is a token; on an empty line the position stays at 0.
    if (!FLine[0].isNull())
      ++FRunPosition;
  }
  else
  {
    if (CloseOnTerm())
    {
      // Read before CloseRange, which changes FRange. The delimiter itself is then read by the
      // range that is current after closing.
      const bool closeParent = FRange->CloseParent();
      CloseRange();
      if (closeParent)
        CloseRange();
    }
    TakeToken();
  }
  // Leading blanks keep the flag. It is updated after the token is read, so in a line of two
  // blanks and a symbol, the symbol still counts as being at the beginning.
  if (FBeginningOfLine && FRunPosition > 0 && !CharInSet(FLine[FRunPosition - 1], FBlankDelimiters))
    FBeginningOfLine = false;
  if (FLine[FRunPosition].isNull())
    FPreviousEndOfLine = true;
}

void TRodiziziHighlighter::TakeToken()
{
  const char16_t c = FLine[FRunPosition].unicode();
  // Symbol lists have 256 slots: a one-byte character is folded by the range's case function, a
  // wider one is mapped by WideCharSlot.
  const int slot = c < 256 ? FRange->CaseFunct()(QChar(c)).unicode() & 0xFF : WideCharSlot(c);
  FRightToLeftToken = false;
  TRodiziziAbstractParser* parser = FRange->SymbolList(slot);
  if (!parser)
  {
    ++FRunPosition;
    return;
  }
  // The parser moves the position itself. When it finds no symbol, the token gets the range's
  // default token and is extended from where the parser stopped.
  if (!parser->GetToken(FRange, FLine, FRunPosition, FToken))
  {
    FToken = FRange->DefaultToken();
    FSkipWhitespace = false;
    if (IsRightToLeft(FLine[FRunPosition].unicode()))
      ScanRightToLeft();
    else
      ScanWord();
    return;
  }
  // Takes ownership; the token lives until the next call of Next or until the rules are cleared or
  // swapped.
  if (FToken->Temporary())
    FTemporaryTokens.emplace_back(FToken);
  // Compared by address. The range is left, but FToken stays, so the closing symbol is painted
  // with its own attribute.
  if (FToken == FRange->ClosingToken())
  {
    CloseRange();
    return;
  }
  auto* range = static_cast<TRodiziziRange*>(FToken->OpenRule());
  if (!range)
    return;
  FRange = range;
  // Noted on each opening, as the check for the closing token above depends on it.
  range->SetClosingToken(FToken->ClosingToken());
  FSkipWhitespace = range->SkipWhitespaceOnce();
  if (range->AllowedCharacters().IsEmpty())
  {
    // The range may open only after nothing but blanks, or only when nothing follows its symbol.
    // Otherwise the opening is undone and the characters read become default text of the outer
    // range.
    if ((range->OpenBeginningOfLine() && !FBeginningOfLine) || (range->OpenEndOfLine() && !FLine[FRunPosition].isNull()))
    {
      CloseRange();
      FToken = FRange->DefaultToken();
    }
  }
  else
  {
    // A range with allowed characters lasts for this one token. If "#" opens it and digits are
    // allowed, "#12 " gives the token "#12", and the range is closed before the blank.
    while (!FLine[FRunPosition].isNull() && CharInSet(FLine[FRunPosition], range->AllowedCharacters()))
      ++FRunPosition;
    CloseRange();
  }
}

// Takes right-to-left words and the blanks between them as one token, then gives back the blanks
// at its end. Two letters, a blank, two letters and two blanks are scanned to position 7 and cut
// back to 5.
void TRodiziziHighlighter::ScanRightToLeft()
{
  FRightToLeftToken = true;
  while (IsRightToLeft(FLine[FRunPosition].unicode()) || IsTabOrSpace(FLine[FRunPosition].unicode()))
    ++FRunPosition;
  while (FRunPosition > 1 && IsTabOrSpace(FLine[FRunPosition - 1].unicode()))
    --FRunPosition;
}

// A word runs to the next boundary, a control character or a change between the
// one-byte and the wider characters, and at most MaxLengthOfContinuousString past its
// second character.
void TRodiziziHighlighter::ScanWord()
{
  // At position 0 there is no character before to compare with, and a token that starts with a
  // control character is not extended.
  if (FRunPosition == 0 || FLine[FTokenPosition].unicode() < 32)
    return;
  const TRodiziziCharSet& boundary = FRange->UseDelimitersForText() ? FRange->Delimiters() : FAllDelimiters;
  const int scanStart = FRunPosition;
  for (;;)
  {
    const char16_t c = FLine[FRunPosition].unicode();
    // The null character is below 32 and so ends the scan at the end of the line. With the limit
    // at 500, a run of 600 letters whose first was taken by the parser gives tokens of 501 and 99.
    if (c < 32 || CharInSet(QChar(c), boundary) || (c >= 256) != (FLine[FRunPosition - 1].unicode() >= 256)
        || FRunPosition - scanStart >= FMaxLengthOfContinuousString)
      return;
    ++FRunPosition;
  }
}

QString TRodiziziHighlighter::GetToken() const
{
  return FLineText.mid(FTokenPosition, TokenLength());
}

// The type of the range goes before that of its words; otherwise the first key list holding the
// token decides. FRange is the range after the token, which may already differ from the one it was
// read in.
TRodiziziRangeType TRodiziziHighlighter::TokenType() const
{
  if (!FRange)
    return Types::ttUnspecified;
  if (FRange->TokenType() != Types::ttUnspecified)
    return FRange->TokenType();
  const QString token = GetToken();
  for (int i = 0; i < FRange->KeyListCount(); ++i)
    if (FRange->KeyLists(i)->KeyList().IndexOf(token) >= 0)
      return FRange->KeyLists(i)->TokenType();
  return Types::ttUnspecified;
}

// The sets hold single bytes, so only the low byte is kept: U+0141 is entered as 0x41, the letter
// A. Fold characters also go into the common set, skip characters do not.
void TRodiziziHighlighter::AddKeyChar(TRodiziziKeyCharType AKeyCharType, QChar AChar)
{
  const quint8 c = quint8(AChar.unicode() & 0xFF);
  switch (AKeyCharType)
  {
    case ctFoldOpen:
      FFoldOpenKeyChars.Include(c);
      FFoldKeyChars.Include(c);
      break;
    case ctFoldClose:
      FFoldCloseKeyChars.Include(c);
      FFoldKeyChars.Include(c);
      break;
    case ctSkipOpen:
      FSkipOpenKeyChars.Include(c);
      break;
    case ctSkipClose:
      FSkipCloseKeyChars.Include(c);
      break;
  }
}

// Takes the key lists of the main rules themselves, not those of nested ranges; a null list is
// ignored.
void TRodiziziHighlighter::GetKeywords(TStrings* AStringList) const
{
  if (!AStringList)
    return;
  for (int i = 0; i < FMainRules->KeyListCount(); ++i)
    AStringList->AddStrings(FMainRules->KeyLists(i)->KeyList());
}

// The caller owns the result. Its background comes from the range it is added to, its foreground
// from the ReservedWord element.
TRodiziziKeyList* TRodiziziHighlighter::NewReservedWords()
{
  auto* keyList = new TRodiziziKeyList();
  keyList->SetTokenType(Types::ttReservedWord);
  keyList->Attribute()->SetElement(QStringLiteral("ReservedWord"));
  keyList->Attribute()->SetParentBackground(true);
  keyList->Attribute()->SetParentForeground(false);
  return keyList;
}

// Words added to shared rules would reach every editor of the definition: the highlighter
// first reads the definition into prepared rules of its own, as a load would have left them.
void TRodiziziHighlighter::TakeOwnRules()
{
  if (!FSharedRules)
    return;
  // Moving the pointer out makes UpdateAttributes below colour the new rules directly. The local
  // one keeps the document and the old ranges alive until the lines have been rescanned.
  const std::shared_ptr<const TRodiziziSharedRules> shared = std::move(FSharedRules);
  FMainRules = NewMainRules(shared->State());
  FToken = nullptr;
  TRodiziziHighlighterImportJSON(this).ImportMainRules(static_cast<TJSONObject*>(shared->Document().get()));
  UpdateAttributes();
  Prepare();
  FRange = FMainRules.get();
  // The lines still hold ranges of the shared rules, which may be freed on return.
  if (auto* editor = dynamic_cast<TCustomRodizizi*>(FEditor))
    editor->RescanHighlighterRanges();
}

void TRodiziziHighlighter::AddKeywords(const TStrings& AStringList)
{
  // Must come first, as it replaces FMainRules when they are shared. The new list gets its colours
  // from a later UpdateAttributes, which LoadFromStream calls when it finishes.
  TakeOwnRules();
  std::unique_ptr<TRodiziziKeyList> keyList(NewReservedWords());
  for (int i = 0; i < AStringList.Count(); ++i)
    keyList->KeyList().Add(TextTrim(AStringList.Strings(i)));
  FMainRules->AddKeyList(std::move(keyList));
}

void TRodiziziHighlighter::UpdateAttribute(TRodiziziHighlighterAttribute& AAttribute, const TRodiziziRange* AParent) const
{
  // An element the theme lacks takes the editor's own colours, so that its text stays readable.
  static const TRodiziziHighlighterElement missing;
  const TRodiziziHighlighterElement* found = FColors->GetElement(AAttribute.Element());
  if (!found)
    found = FColors->GetElement(QStringLiteral("Editor"));
  const TRodiziziHighlighterElement& element = found ? *found : missing;
  const TRodiziziHighlighterAttribute* parent = AParent ? AParent->Attribute() : nullptr;
  // Parent colours need both the flag and a parent, so the main rules take their element's colours
  // whatever their flags say. Font styles come from the element in either case.
  AAttribute.SetBackground(AAttribute.ParentBackground() && parent ? parent->Background() : element.Background);
  AAttribute.SetForeground(AAttribute.ParentForeground() && parent ? parent->Foreground() : element.Foreground);
  AAttribute.SetFontStyles(element.FontStyles);
}

// A range's own attribute first, so that its children read resolved colours.
void TRodiziziHighlighter::UpdateRangeAttributes(TRodiziziRange& ARange, const TRodiziziRange* AParent)
{
  UpdateAttribute(*ARange.Attribute(), AParent);
  for (int i = 0; i < ARange.KeyListCount(); ++i)
    UpdateAttribute(*ARange.KeyLists(i)->Attribute(), &ARange);
  for (int i = 0; i < ARange.SetCount(); ++i)
    UpdateAttribute(*ARange.Sets(i)->Attribute(), &ARange);
  for (int i = 0; i < ARange.RangeCount(); ++i)
    UpdateRangeAttributes(*ARange.Ranges(i), &ARange);
}

void TRodiziziHighlighter::UpdateAttributes()
{
  if (!FSharedRules)
  {
    UpdateRangeAttributes(*FMainRules, nullptr);
    return;
  }
  // The set in use was already coloured from equal elements.
  if (FSharedRules->Elements() == FColors->Elements())
    return;
  ShareRules(TRodiziziSharedRules::Get(FSharedRules->Document(), FSharedRules->State(), FColors->Elements()));
  // The lines held ranges of the rules left.
  if (auto* editor = dynamic_cast<TCustomRodizizi*>(FEditor))
    editor->RescanHighlighterRanges();
}

bool TRodiziziHighlighter::InCodeFoldingVoidElements(const QString& AName) const
{
  return FCodeFoldingVoidElements && FCodeFoldingVoidElements->Count() > 0 && FCodeFoldingVoidElements->IndexOf(AName) >= 0;
}

// A further call keeps the list and the names in it; Clear drops it.
void TRodiziziHighlighter::CreateCodeFoldingVoidElements()
{
  if (FCodeFoldingVoidElements)
    return;
  FCodeFoldingVoidElements = std::make_unique<TStringList>();
  FCodeFoldingVoidElements->SetSorted(true);
}

void TRodiziziHighlighter::Assign(const TRodiziziHighlighter& ASource)
{
  FJSON.Assign(ASource.FJSON);
}

namespace {

bool IsKeyBoundary(QChar AChar) noexcept
{
  return AChar == QLatin1Char('\t') || AChar == QLatin1Char(' ') || AChar == QLatin1Char('(') || AChar == QLatin1Char('{');
}

// Scans the line from its end; a key is a colon outside quotes with the word before it.
void AddYAMLKeys(const QString& ALine, TStringList& AKeys)
{
  bool inQuotes = false;
  // Stops at 1, since a colon at the start of the line has no word before it and the backtick
  // check reads the character before.
  for (qsizetype i = ALine.size() - 1; i >= 1; --i)
  {
    const QChar c = ALine.at(i);
    if (c == QLatin1Char('"') || (c == QLatin1Char('`') && ALine.at(i - 1) == QLatin1Char('`')))
      inQuotes = !inQuotes;
    else if (!inQuotes && c == QLatin1Char(':'))
    {
      // Steps back over blanks before the colon, then over the word. In "  name : x" the colon is
      // at 7, start goes to 6 and then to 2, and the key is "name :".
      qsizetype start = i;
      while (start > 0 && IsTabOrSpace(ALine.at(start - 1).unicode()))
        --start;
      while (start > 0 && !IsKeyBoundary(ALine.at(start - 1)))
        --start;
      const QString key = ALine.mid(start, i - start + 1);
      // A colon without a word before it gives no key.
      if (TextTrim(key) != QStringLiteral(":"))
        AKeys.Add(key);
      i = start;
    }
  }
}

}  // namespace

void TRodiziziHighlighter::PrepareYAMLHighlighter()
{
  if (!FLines)
    return;
  // Drops the words of an earlier run, so that keys since removed from the text do not stay
  // reserved.
  FMainRules->ClearReservedWords();
  std::unique_ptr<TRodiziziKeyList> keyList(NewReservedWords());
  for (int line = FLines->Count() - 1; line >= 0; --line)
    AddYAMLKeys(FLines->Get(line), keyList->KeyList());
  if (keyList->KeyList().Count() > 0)
  {
    FMainRules->AddKeyList(std::move(keyList));
    UpdateAttributes();
  }
  // Keeps SetLine from running the hook again for each line; a load sets the option anew.
  FOptions.Exclude(hoExecuteBeforePrepare);
}

namespace {

std::unique_ptr<QFile> OpenForReading(const QString& AFileName)
{
  auto file = std::make_unique<QFile>(AFileName);
  if (!file->open(QIODevice::ReadOnly))
    throw EFOpenError(AFileName, file->errorString());
  return file;
}

}  // namespace

void TRodiziziHighlighter::LoadFromStream(QIODevice* AStream, const QString& AName)
{
  auto* editor = dynamic_cast<TCustomRodizizi*>(FEditor);
  // Taken before the import; code folding is rescanned only when there is text.
  const bool textEmpty = !editor || editor->Lines()->Count() == 0
                         || (editor->Lines()->Count() == 1 && editor->Lines()->Get(0).isEmpty());
  FName = AName;
  FLoading = true;
  // Whatever happens the rules stay usable: the lines keep ranges of the rules read now,
  // and the editor paints again.
  const auto finish = [this, editor, textEmpty] {
    // Colours first: with shared rules this may swap the whole set, and the rescan must store
    // ranges of the final one.
    UpdateAttributes();
    if (editor)
      editor->RescanHighlighterRanges();
    if (editor && !textEmpty)
      editor->RescanCodeFoldingRanges();
    FLoading = false;
  };
  try
  {
    AStream->seek(0);
    TRodiziziHighlighterImportJSON(this).ImportFromStream(AStream);
    // The words are asked for after the import, which reads the rules they are added to, and
    // before finish, which colours them.
    if (editor && editor->OnAdditionalKeywords)
    {
      TStringList keywords;
      editor->OnAdditionalKeywords(editor, FName, &keywords);
      if (!TextTrim(keywords.Text()).isEmpty())
        AddKeywords(keywords);
    }
  }
  catch (...)
  {
    finish();
    if (editor)
      editor->Invalidate();
    throw;
  }
  // The hook may have switched this option off after an earlier load, as the YAML one does.
  if (FBeforePrepare)
    FOptions.Include(hoExecuteBeforePrepare);
  finish();
  // Reached only on success; a failed load leaves the flag as it was.
  FLoaded = true;
}

void TRodiziziHighlighter::LoadFromFile(const QString& AFileName)
{
  const std::unique_ptr<QFile> file = OpenForReading(AFileName);
  LoadFromStream(file.get(), QFileInfo(AFileName).completeBaseName());
}

// Loads without a name, so Name becomes empty. The buffer reads from bytes, which must outlive it.
void TRodiziziHighlighter::LoadFromJSON()
{
  if (TextTrim(FJSON.Text()).isEmpty())
    return;
  QByteArray bytes = FJSON.Text().toUtf8();
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  LoadFromStream(&stream);
}

// Read as the JSON reader reads a definition: UTF-16 after its byte-order mark, else UTF-8
// with or without one.
void TRodiziziHighlighter::SetLoad(const QString& AFileName)
{
  const std::unique_ptr<QFile> file = OpenForReading(AFileName);
  const QByteArray bytes = file->readAll();
  const TEncoding* encoding = nullptr;
  // Gives the length of the byte-order mark, which is cut off so that it does not end up in the
  // text.
  const int preamble = TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::UTF8());
  FJSON.SetText(encoding->GetString(bytes.mid(preamble)));
}

// Does nothing when the theme was made without a highlighter.
void TRodiziziTheme::SetLoad(const QString& AFileName)
{
  if (FHighlighter)
    FHighlighter->Colors()->LoadFromFile(AFileName);
}

void TRodiziziTheme::SetSave(const QString& AFileName)
{
  if (FHighlighter)
    FHighlighter->Colors()->SaveToFile(AFileName);
}
