/*
 * Turns command numbers into names and back, and maintains the ordered list of keystroke bindings
 * that maps keys to those numbers. Two constant tables drive it: one pairs each command with its
 * text, the other holds the default bindings that ResetDefaults loads. Bindings live in the
 * collection and point back to it, so a binding that changes its shortcut can ask the collection
 * whether the new pair of strokes is taken. Lookups are linear scans that return the first hit, or
 * -1, so position in the list decides precedence.
 */
#include "rodizizi/model/Rodizizi.KeyCommands.h"

#include "platform/ListErrors.h"

#include <array>

namespace {

// The array size must equal the number of rows. Extra rows fail to compile, while a size that is
// too large leaves trailing entries with value 0 and a null name for the lookups to walk over. A
// new command constant needs a row here and the size raised by one, otherwise it is shown only as
// a number.
constexpr std::array<TRodiziziCommandString, 109> CommandStrings = {{
  {TKeyCommands::None, "TKeyCommands.None"},
  {TKeyCommands::Left, "TKeyCommands.Left"},
  {TKeyCommands::Right, "TKeyCommands.Right"},
  {TKeyCommands::Up, "TKeyCommands.Up"},
  {TKeyCommands::Down, "TKeyCommands.Down"},
  {TKeyCommands::WordLeft, "TKeyCommands.WordLeft"},
  {TKeyCommands::WordRight, "TKeyCommands.WordRight"},
  {TKeyCommands::LineBegin, "TKeyCommands.LineBegin"},
  {TKeyCommands::LineEnd, "TKeyCommands.LineEnd"},
  {TKeyCommands::PageUp, "TKeyCommands.PageUp"},
  {TKeyCommands::PageDown, "TKeyCommands.PageDown"},
  {TKeyCommands::PageLeft, "TKeyCommands.PageLeft"},
  {TKeyCommands::PageRight, "TKeyCommands.PageRight"},
  {TKeyCommands::PageTop, "TKeyCommands.PageTop"},
  {TKeyCommands::PageBottom, "TKeyCommands.PageBottom"},
  {TKeyCommands::EditorTop, "TKeyCommands.EditorTop"},
  {TKeyCommands::EditorBottom, "TKeyCommands.EditorBottom"},
  {TKeyCommands::GoToXY, "TKeyCommands.GoToXY"},
  {TKeyCommands::SelectionLeft, "TKeyCommands.SelectionLeft"},
  {TKeyCommands::SelectionRight, "TKeyCommands.SelectionRight"},
  {TKeyCommands::SelectionUp, "TKeyCommands.SelectionUp"},
  {TKeyCommands::SelectionDown, "TKeyCommands.SelectionDown"},
  {TKeyCommands::SelectionWordLeft, "TKeyCommands.SelectionWordLeft"},
  {TKeyCommands::SelectionWordRight, "TKeyCommands.SelectionWordRight"},
  {TKeyCommands::SelectionLineBegin, "TKeyCommands.SelectionLineBegin"},
  {TKeyCommands::SelectionLineEnd, "TKeyCommands.SelectionLineEnd"},
  {TKeyCommands::SelectionPageUp, "TKeyCommands.SelectionPageUp"},
  {TKeyCommands::SelectionPageDown, "TKeyCommands.SelectionPageDown"},
  {TKeyCommands::SelectionPageLeft, "TKeyCommands.SelectionPageLeft"},
  {TKeyCommands::SelectionPageRight, "TKeyCommands.SelectionPageRight"},
  {TKeyCommands::SelectionPageTop, "TKeyCommands.SelectionPageTop"},
  {TKeyCommands::SelectionPageBottom, "TKeyCommands.SelectionPageBottom"},
  {TKeyCommands::SelectionEditorTop, "TKeyCommands.SelectionEditorTop"},
  {TKeyCommands::SelectionEditorBottom, "TKeyCommands.SelectionEditorBottom"},
  {TKeyCommands::SelectionGoToXY, "TKeyCommands.SelectionGoToXY"},
  {TKeyCommands::SelectionWord, "TKeyCommands.SelectionWord"},
  {TKeyCommands::SelectAll, "TKeyCommands.SelectAll"},
  {TKeyCommands::ScrollUp, "TKeyCommands.ScrollUp"},
  {TKeyCommands::ScrollDown, "TKeyCommands.ScrollDown"},
  {TKeyCommands::ScrollLeft, "TKeyCommands.ScrollLeft"},
  {TKeyCommands::ScrollRight, "TKeyCommands.ScrollRight"},
  {TKeyCommands::Backspace, "TKeyCommands.Backspace"},
  {TKeyCommands::DeleteChar, "TKeyCommands.DeleteChar"},
  {TKeyCommands::DeleteWhitespaceForward, "TKeyCommands.DeleteWhitespaceForward"},
  {TKeyCommands::DeleteWhitespaceBackward, "TKeyCommands.DeleteWhitespaceBackward"},
  {TKeyCommands::DeleteWord, "TKeyCommands.DeleteWord"},
  {TKeyCommands::DeleteWordForward, "TKeyCommands.DeleteWordForward"},
  {TKeyCommands::DeleteWordBackward, "TKeyCommands.DeleteWordBackward"},
  {TKeyCommands::DeleteBeginningOfLine, "TKeyCommands.DeleteBeginningOfLine"},
  {TKeyCommands::DeleteEndOfLine, "TKeyCommands.DeleteEndOfLine"},
  {TKeyCommands::DeleteLine, "TKeyCommands.DeleteLine"},
  {TKeyCommands::Clear, "TKeyCommands.Clear"},
  {TKeyCommands::LineBreak, "TKeyCommands.LineBreak"},
  {TKeyCommands::InsertLine, "TKeyCommands.InsertLine"},
  {TKeyCommands::Char, "TKeyCommands.Char"},
  {TKeyCommands::ImeStr, "TKeyCommands.ImeStr"},
  {TKeyCommands::Undo, "TKeyCommands.Undo"},
  {TKeyCommands::Redo, "TKeyCommands.Redo"},
  {TKeyCommands::Cut, "TKeyCommands.Cut"},
  {TKeyCommands::Copy, "TKeyCommands.Copy"},
  {TKeyCommands::Paste, "TKeyCommands.Paste"},
  {TKeyCommands::InsertMode, "TKeyCommands.InsertMode"},
  {TKeyCommands::OverwriteMode, "TKeyCommands.OverwriteMode"},
  {TKeyCommands::ToggleMode, "TKeyCommands.ToggleMode"},
  {TKeyCommands::BlockIndent, "TKeyCommands.BlockIndent"},
  {TKeyCommands::BlockUnindent, "TKeyCommands.BlockUnindent"},
  {TKeyCommands::Tab, "TKeyCommands.Tab"},
  {TKeyCommands::ShiftTab, "TKeyCommands.ShiftTab"},
  {TKeyCommands::UserFirst, "TKeyCommands.UserFirst"},
  {TKeyCommands::ToggleBookmark, "TKeyCommands.ToggleBookmark"},
  {TKeyCommands::GoToBookmark1, "TKeyCommands.GoToBookmark1"},
  {TKeyCommands::GoToBookmark2, "TKeyCommands.GoToBookmark2"},
  {TKeyCommands::GoToBookmark3, "TKeyCommands.GoToBookmark3"},
  {TKeyCommands::GoToBookmark4, "TKeyCommands.GoToBookmark4"},
  {TKeyCommands::GoToBookmark5, "TKeyCommands.GoToBookmark5"},
  {TKeyCommands::GoToBookmark6, "TKeyCommands.GoToBookmark6"},
  {TKeyCommands::GoToBookmark7, "TKeyCommands.GoToBookmark7"},
  {TKeyCommands::GoToBookmark8, "TKeyCommands.GoToBookmark8"},
  {TKeyCommands::GoToBookmark9, "TKeyCommands.GoToBookmark9"},
  {TKeyCommands::SetBookmark1, "TKeyCommands.SetBookmark1"},
  {TKeyCommands::SetBookmark2, "TKeyCommands.SetBookmark2"},
  {TKeyCommands::SetBookmark3, "TKeyCommands.SetBookmark3"},
  {TKeyCommands::SetBookmark4, "TKeyCommands.SetBookmark4"},
  {TKeyCommands::SetBookmark5, "TKeyCommands.SetBookmark5"},
  {TKeyCommands::SetBookmark6, "TKeyCommands.SetBookmark6"},
  {TKeyCommands::SetBookmark7, "TKeyCommands.SetBookmark7"},
  {TKeyCommands::SetBookmark8, "TKeyCommands.SetBookmark8"},
  {TKeyCommands::SetBookmark9, "TKeyCommands.SetBookmark9"},
  {TKeyCommands::GoToNextBookmark, "TKeyCommands.GoToNextBookmark"},
  {TKeyCommands::GoToPreviousBookmark, "TKeyCommands.GoToPreviousBookmark"},
  {TKeyCommands::Text, "TKeyCommands.Text"},
  {TKeyCommands::MoveLineUp, "TKeyCommands.MoveLineUp"},
  {TKeyCommands::MoveLineDown, "TKeyCommands.MoveLineDown"},
  {TKeyCommands::UpperCase, "TKeyCommands.UpperCase"},
  {TKeyCommands::LowerCase, "TKeyCommands.LowerCase"},
  {TKeyCommands::AlternatingCase, "TKeyCommands.AlternatingCase"},
  {TKeyCommands::SentenceCase, "TKeyCommands.SentenceCase"},
  {TKeyCommands::TitleCase, "TKeyCommands.TitleCase"},
  {TKeyCommands::UpperCaseBlock, "TKeyCommands.UpperCaseBlock"},
  {TKeyCommands::LowerCaseBlock, "TKeyCommands.LowerCaseBlock"},
  {TKeyCommands::AlternatingCaseBlock, "TKeyCommands.AlternatingCaseBlock"},
  {TKeyCommands::SearchNext, "TKeyCommands.SearchNext"},
  {TKeyCommands::SearchPrevious, "TKeyCommands.SearchPrevious"},
  {TKeyCommands::LineComment, "TKeyCommands.LineComment"},
  {TKeyCommands::BlockComment, "TKeyCommands.BlockComment"},
  {TKeyCommands::FoldingCollapseLine, "TKeyCommands.FoldingCollapseLine"},
  {TKeyCommands::FoldingExpandLine, "TKeyCommands.FoldingExpandLine"},
  {TKeyCommands::FoldingGoToNext, "TKeyCommands.FoldingGoToNext"},
  {TKeyCommands::FoldingGoToPrevious, "TKeyCommands.FoldingGoToPrevious"},
}};

// One row of the default key map. It has no field for a second stroke, so the defaults can
// describe single keystrokes only.
struct TDefaultKey
{
  TRodiziziCommand Command;
  // Sum of the modifier bits, for example 5 = 4 + 1 for Ctrl with Shift and 6 = 4 + 2 for Ctrl
  // with Alt.
  int ShiftBits;
  quint16 Key;
};

// Shift bits as the key map writes them: Shift 1, Alt 2, Ctrl 4.
constexpr TDefaultKey DefaultKeys[] = {
  {TKeyCommands::Down, 0, 40},
  {TKeyCommands::EditorBottom, 4, 35},
  {TKeyCommands::EditorTop, 4, 36},
  {TKeyCommands::Left, 0, 37},
  {TKeyCommands::LineBegin, 0, 36},
  {TKeyCommands::LineEnd, 0, 35},
  {TKeyCommands::PageBottom, 4, 34},
  {TKeyCommands::PageDown, 0, 34},
  {TKeyCommands::PageTop, 4, 33},
  {TKeyCommands::PageUp, 0, 33},
  {TKeyCommands::Right, 0, 39},
  {TKeyCommands::ScrollDown, 4, 40},
  {TKeyCommands::ScrollUp, 4, 38},
  {TKeyCommands::SelectionDown, 2, 40},
  {TKeyCommands::SelectionDown, 1, 40},
  {TKeyCommands::SelectionEditorBottom, 5, 35},
  {TKeyCommands::SelectionEditorTop, 5, 36},
  {TKeyCommands::SelectionLeft, 2, 37},
  {TKeyCommands::SelectionLeft, 1, 37},
  {TKeyCommands::SelectionLineBegin, 1, 36},
  {TKeyCommands::SelectionLineEnd, 1, 35},
  {TKeyCommands::SelectionPageBottom, 5, 34},
  {TKeyCommands::SelectionPageDown, 1, 34},
  {TKeyCommands::SelectionPageTop, 5, 33},
  {TKeyCommands::SelectionPageUp, 1, 33},
  {TKeyCommands::SelectionRight, 2, 39},
  {TKeyCommands::SelectionRight, 1, 39},
  {TKeyCommands::SelectionUp, 2, 38},
  {TKeyCommands::SelectionUp, 1, 38},
  {TKeyCommands::SelectionWordLeft, 5, 37},
  {TKeyCommands::SelectionWordRight, 5, 39},
  {TKeyCommands::Up, 0, 38},
  {TKeyCommands::WordLeft, 4, 37},
  {TKeyCommands::WordRight, 4, 39},
  {TKeyCommands::ToggleMode, 0, 45},
  {TKeyCommands::DeleteChar, 0, 46},
  {TKeyCommands::Backspace, 0, 8},
  {TKeyCommands::Backspace, 1, 8},
  {TKeyCommands::SearchNext, 0, 114},
  {TKeyCommands::SearchPrevious, 1, 114},
  {TKeyCommands::LineBreak, 0, 13},
  {TKeyCommands::Tab, 0, 9},
  {TKeyCommands::ShiftTab, 1, 9},
  {TKeyCommands::Undo, 4, 90},
  {TKeyCommands::Redo, 5, 90},
  {TKeyCommands::Cut, 4, 88},
  {TKeyCommands::Cut, 1, 46},
  {TKeyCommands::Copy, 4, 67},
  {TKeyCommands::Copy, 4, 45},
  {TKeyCommands::Paste, 4, 86},
  {TKeyCommands::Paste, 1, 45},
  {TKeyCommands::SelectAll, 4, 65},
  {TKeyCommands::BlockIndent, 5, 73},
  {TKeyCommands::BlockUnindent, 5, 85},
  {TKeyCommands::DeleteWord, 4, 87},
  {TKeyCommands::DeleteWhitespaceBackward, 5, 8},
  {TKeyCommands::DeleteWhitespaceForward, 5, 46},
  {TKeyCommands::DeleteWordBackward, 4, 8},
  {TKeyCommands::DeleteWordForward, 4, 46},
  {TKeyCommands::InsertLine, 4, 77},
  {TKeyCommands::MoveLineUp, 5, 38},
  {TKeyCommands::MoveLineDown, 5, 40},
  {TKeyCommands::DeleteLine, 4, 89},
  {TKeyCommands::DeleteEndOfLine, 5, 89},
  {TKeyCommands::ToggleBookmark, 4, 113},
  {TKeyCommands::GoToBookmark1, 4, 49},
  {TKeyCommands::GoToBookmark2, 4, 50},
  {TKeyCommands::GoToBookmark3, 4, 51},
  {TKeyCommands::GoToBookmark4, 4, 52},
  {TKeyCommands::GoToBookmark5, 4, 53},
  {TKeyCommands::GoToBookmark6, 4, 54},
  {TKeyCommands::GoToBookmark7, 4, 55},
  {TKeyCommands::GoToBookmark8, 4, 56},
  {TKeyCommands::GoToBookmark9, 4, 57},
  {TKeyCommands::SetBookmark1, 5, 49},
  {TKeyCommands::SetBookmark2, 5, 50},
  {TKeyCommands::SetBookmark3, 5, 51},
  {TKeyCommands::SetBookmark4, 5, 52},
  {TKeyCommands::SetBookmark5, 5, 53},
  {TKeyCommands::SetBookmark6, 5, 54},
  {TKeyCommands::SetBookmark7, 5, 55},
  {TKeyCommands::SetBookmark8, 5, 56},
  {TKeyCommands::SetBookmark9, 5, 57},
  {TKeyCommands::GoToNextBookmark, 0, 113},
  {TKeyCommands::GoToPreviousBookmark, 1, 113},
  {TKeyCommands::LineComment, 4, 191},
  {TKeyCommands::BlockComment, 5, 191},
  {TKeyCommands::FoldingCollapseLine, 6, 37},
  {TKeyCommands::FoldingExpandLine, 6, 39},
  {TKeyCommands::FoldingGoToNext, 6, 40},
  {TKeyCommands::FoldingGoToPrevious, 6, 38},
};

// Each bit is tested separately, so combinations need no cases of their own: 5 has bits 1 and 4
// set and selects Shift and Ctrl, 0 selects no modifier.
TShiftState ShiftStateOf(int ABits)
{
  TShiftState result;
  result.Toggle(ssShift, ABits & 1);
  result.Toggle(ssAlt, ABits & 2);
  result.Toggle(ssCtrl, ABits & 4);
  return result;
}

char16_t AsciiLower(char16_t AChar)
{
  // Upper and lower case letters lie 32 apart in ASCII, so "A" (65) becomes "a" (97). The sum is
  // an int and is cast back to the character type.
  return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// Only "A" to "Z" fold, so that no other character (the Kelvin sign, the long s) passes
// for a letter of a name.
bool SameTextAscii(const QString& AText, QLatin1StringView AName)
{
  // Comparing the sizes first also keeps the loop in range, since it indexes both strings up to
  // the length of AText.
  if (AText.size() != AName.size())
    return false;
  for (qsizetype i = 0; i < AText.size(); ++i)
    if (AsciiLower(AText[i].unicode()) != AsciiLower(AName[i].unicode()))
      return false;
  return true;
}

} // namespace

// Expects the full name with its prefix: "tkeycommands.left" gives 1, but "Left" alone fails
// because its length differs from every entry. AValue is written only on a match, so a caller can
// preset a fallback and keep it when false comes back.
bool CommandNameToValue(const QString& AName, TRodiziziCommand& AValue)
{
  for (const TRodiziziCommandString& entry : CommandStrings)
    if (SameTextAscii(AName, QLatin1StringView(entry.Name)))
    {
      AValue = entry.Value;
      return true;
    }
  return false;
}

// Reverse lookup by number. AName keeps its previous content when the number has no row, as for a
// host command such as 1002.
bool CommandValueToName(TRodiziziCommand AValue, QString& AName)
{
  for (const TRodiziziCommandString& entry : CommandStrings)
    if (entry.Value == AValue)
    {
      AName = QLatin1String(entry.Name);
      return true;
    }
  return false;
}

QString CommandToDisplayText(TRodiziziCommand AValue)
{
  QString result;
  // The number is formatted only after the table lookup fails: 601 gives "TKeyCommands.Undo", 1002
  // gives "1002".
  if (!CommandValueToName(AValue, result))
    result = QString::number(AValue);
  return result;
}

// Copies the command and both strokes but not FCollection, so the target stays a member of its own
// collection. The strokes are taken over as they are, without going through CheckUnique.
void TRodiziziKeyCommand::Assign(const TRodiziziKeyCommand& ASource)
{
  FCommand = ASource.FCommand;
  FKey = ASource.FKey;
  FSecondaryKey = ASource.FSecondaryKey;
  FShiftState = ASource.FShiftState;
  FSecondaryShiftState = ASource.FSecondaryShiftState;
}

QString TRodiziziKeyCommand::DisplayName() const
{
  // The command text comes first, then " - ", then the first stroke. A chord adds its second
  // stroke after one space.
  QString result = CommandToDisplayText(FCommand) + QStringLiteral(" - ") + ShortCutToText(ShortCut());
  if (SecondaryShortCut() != scNone)
    result += QLatin1Char(' ') + ShortCutToText(SecondaryShortCut());
  return result;
}

TShortCut TRodiziziKeyCommand::ShortCut() const
{
  // The leading :: is required, because inside the class the plain name finds this member, which
  // takes no arguments, instead of the free function.
  return ::ShortCut(FKey, FShiftState);
}

TShortCut TRodiziziKeyCommand::SecondaryShortCut() const
{
  return ::ShortCut(FSecondaryKey, FSecondaryShiftState);
}

// Called by both shortcut setters before they write anything, so a raised exception leaves the
// binding as it was. The pair is compared as a whole: two chords may share their first stroke as
// long as the second differs.
void TRodiziziKeyCommand::CheckUnique(TShortCut AShortCut, TShortCut ASecondaryShortCut) const
{
  // A binding created without a collection has nothing to be compared with, so every shortcut is
  // accepted.
  if (!FCollection)
    return;
  const int found = FCollection->FindShortcuts(AShortCut, ASecondaryShortCut);
  // The test for -1 must come first, since Items raises on a negative index. Finding this very
  // binding is no conflict, so setting a shortcut to the value it already has succeeds.
  if (found >= 0 && FCollection->Items(found) != this)
    throw ERodiziziKeyCommandException(QStringLiteral("Shortcut already exists"));
}

// The new first stroke is checked together with the current second one. To build a chord whose
// first stroke is already bound on its own, set the second stroke first; otherwise the
// intermediate pair is rejected.
void TRodiziziKeyCommand::SetShortCut(TShortCut AValue)
{
  // Removing the stroke skips the check, so that more than one binding can be without a shortcut.
  if (AValue != scNone)
    CheckUnique(AValue, SecondaryShortCut());
  // Splits the packed shortcut into key code and modifiers, writing both fields through the
  // arguments.
  ShortCutToKey(AValue, FKey, FShiftState);
}

// Mirror of SetShortCut: the first stroke stays as it is and forms the pair to be checked with the
// new second stroke.
void TRodiziziKeyCommand::SetSecondaryShortCut(TShortCut AValue)
{
  if (AValue != scNone)
    CheckUnique(ShortCut(), AValue);
  ShortCutToKey(AValue, FSecondaryKey, FSecondaryShiftState);
}

void TRodiziziKeyCommands::CheckIndex(int AIndex) const
{
  CheckListIndex(AIndex, Count());
}

// The collection keeps ownership of the returned binding. The pointer survives later additions,
// because the vector holds pointers and not the objects themselves, but it dangles once the
// binding is deleted or the collection is cleared, assigned to or reset.
TRodiziziKeyCommand* TRodiziziKeyCommands::Items(int AIndex) const
{
  CheckIndex(AIndex);
  return FItems[std::size_t(AIndex)].get();
}

// Overwrites the existing object in place, so its position and any pointer to it stay valid. A bad
// index raises in Items before anything is copied.
void TRodiziziKeyCommands::SetItems(int AIndex, const TRodiziziKeyCommand& AValue)
{
  Items(AIndex)->Assign(AValue);
}

// Appends a blank binding: command None, both keys 0. Being last, it loses to any earlier binding
// given the same keys.
TRodiziziKeyCommand* TRodiziziKeyCommands::NewItem()
{
  FItems.push_back(std::make_unique<TRodiziziKeyCommand>(this));
  return FItems.back().get();
}

// Uses the plain field setters and not SetShortCut, so a keystroke that is already bound is not
// rejected; the earlier binding is then the one the searches return. The second stroke stays
// empty.
void TRodiziziKeyCommands::Add(TRodiziziCommand ACommand, TShiftState AShift, quint16 AKey)
{
  TRodiziziKeyCommand* item = NewItem();
  item->SetKey(AKey);
  item->SetShiftState(AShift);
  item->SetCommand(ACommand);
}

void TRodiziziKeyCommands::Delete(int AIndex)
{
  CheckIndex(AIndex);
  // Destroys the binding and moves the later ones down by one: after Delete(2), the former index 3
  // is index 2. A loop that deletes while walking should run from the end.
  FItems.erase(FItems.begin() + AIndex);
}

void TRodiziziKeyCommands::Clear()
{
  FItems.clear();
}

// Replaces the content with copies in the same order, which keeps the precedence of the source.
// The owner is not taken over.
void TRodiziziKeyCommands::Assign(const TRodiziziKeyCommands& ASource)
{
  // Without this test, assigning a collection to itself would clear the source before it is read.
  if (&ASource == this)
    return;
  Clear();
  // Each copy is created through NewItem so that it points back to this collection and not to the
  // source.
  for (const auto& item : ASource.FItems)
    NewItem()->Assign(*item);
}

// A command may have several bindings and the first one is returned. After ResetDefaults, Copy is
// found with key 67, not with its later row for key 45.
int TRodiziziKeyCommands::FindCommand(TRodiziziCommand ACommand) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[std::size_t(i)]->Command() == ACommand)
      return i;
  return -1;
}

// Matches the raw key code and the exact modifiers; an additional modifier is a mismatch.
int TRodiziziKeyCommands::FindKeyCode(quint16 AKey, TShiftState AShift) const
{
  for (int i = 0; i < Count(); ++i)
  {
    const TRodiziziKeyCommand& item = *FItems[std::size_t(i)];
    // A second key of 0 marks a single keystroke, so a chord is passed over even when its first
    // stroke fits.
    if (item.Key() == AKey && item.ShiftState() == AShift && item.SecondaryKey() == 0)
      return i;
  }
  return -1;
}

// Looks up a complete chord: both keys and both sets of modifiers must be equal.
int TRodiziziKeyCommands::FindKeyCodes(quint16 AKey, TShiftState AShift, quint16 ASecondaryKey,
  TShiftState ASecondaryShift) const
{
  for (int i = 0; i < Count(); ++i)
  {
    const TRodiziziKeyCommand& item = *FItems[std::size_t(i)];
    if (item.Key() == AKey && item.ShiftState() == AShift && item.SecondaryKey() == ASecondaryKey
      && item.SecondaryShiftState() == ASecondaryShift)
      return i;
  }
  return -1;
}

// Compares the first stroke only, so unlike FindKeyCode it can return a chord that begins with
// this shortcut.
int TRodiziziKeyCommands::FindShortcut(TShortCut AShortCut) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[std::size_t(i)]->ShortCut() == AShortCut)
      return i;
  return -1;
}

// Compares both strokes in packed form. CheckUnique relies on this to detect a pair that is
// already taken.
int TRodiziziKeyCommands::FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const
{
  for (int i = 0; i < Count(); ++i)
  {
    const TRodiziziKeyCommand& item = *FItems[std::size_t(i)];
    if (item.ShortCut() == AShortCut && item.SecondaryShortCut() == ASecondaryShortCut)
      return i;
  }
  return -1;
}

// Discards all current bindings, including those added by the host, and rebuilds the list in table
// order.
void TRodiziziKeyCommands::ResetDefaults()
{
  Clear();
  // No combination of modifiers and key occurs twice in the table. Add would not report a
  // duplicate, and the later row would never be reached by FindKeyCode.
  for (const TDefaultKey& key : DefaultKeys)
    Add(key.Command, ShiftStateOf(key.ShiftBits), key.Key);
}

bool TRodiziziHookedCommandHandler::Equals(const TRodiziziHookedCommandMethod& AEvent) const
{
  // Invoke is left out because two std::function objects cannot be compared with each other. The
  // handler's own FData plays no part either.
  return AEvent.Code == FEvent.Code && AEvent.Data == FEvent.Data;
}
