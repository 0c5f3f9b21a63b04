/*
 * Defines the numbers of the editor commands, the key map that binds keystrokes to them, and the
 * wrapper for handlers hooked into command processing. The collection owns its bindings and each
 * binding keeps a plain pointer back to it, used to reject a shortcut that is already taken. A key
 * is resolved by asking the collection for an index, fetching the binding at that index and
 * reading its command. Numbers are grouped by topic with gaps between the groups.
 */
#pragma once

#include "platform/Exception.h"
#include "platform/ShortCut.h"

#include <QChar>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Identifier of an editor command; 0 is none, values from UserFirst on belong to the host.
using TRodiziziCommand = quint16;

namespace TKeyCommands {
// Caret movement
constexpr TRodiziziCommand None = 0;
// The caret commands 1 to 17 have selecting counterparts exactly 100 higher, for example WordLeft
// 5 and SelectionWordLeft 105. Keep the two ranges parallel when adding to either.
constexpr TRodiziziCommand Left = 1;
constexpr TRodiziziCommand Right = 2;
constexpr TRodiziziCommand Up = 3;
constexpr TRodiziziCommand Down = 4;
constexpr TRodiziziCommand WordLeft = 5;
constexpr TRodiziziCommand WordRight = 6;
constexpr TRodiziziCommand LineBegin = 7;
constexpr TRodiziziCommand LineEnd = 8;
constexpr TRodiziziCommand PageUp = 9;
constexpr TRodiziziCommand PageDown = 10;
constexpr TRodiziziCommand PageLeft = 11;
constexpr TRodiziziCommand PageRight = 12;
constexpr TRodiziziCommand PageTop = 13;
constexpr TRodiziziCommand PageBottom = 14;
constexpr TRodiziziCommand EditorTop = 15;
constexpr TRodiziziCommand EditorBottom = 16;
constexpr TRodiziziCommand GoToXY = 17;
// Selection
constexpr TRodiziziCommand SelectionLeft = 101;
constexpr TRodiziziCommand SelectionRight = 102;
constexpr TRodiziziCommand SelectionUp = 103;
constexpr TRodiziziCommand SelectionDown = 104;
constexpr TRodiziziCommand SelectionWordLeft = 105;
constexpr TRodiziziCommand SelectionWordRight = 106;
constexpr TRodiziziCommand SelectionLineBegin = 107;
constexpr TRodiziziCommand SelectionLineEnd = 108;
constexpr TRodiziziCommand SelectionPageUp = 109;
constexpr TRodiziziCommand SelectionPageDown = 110;
constexpr TRodiziziCommand SelectionPageLeft = 111;
constexpr TRodiziziCommand SelectionPageRight = 112;
constexpr TRodiziziCommand SelectionPageTop = 113;
constexpr TRodiziziCommand SelectionPageBottom = 114;
constexpr TRodiziziCommand SelectionEditorTop = 115;
constexpr TRodiziziCommand SelectionEditorBottom = 116;
constexpr TRodiziziCommand SelectionGoToXY = 117;
// From here on the selection commands have no caret counterpart 100 lower.
constexpr TRodiziziCommand SelectionWord = 121;
constexpr TRodiziziCommand SelectAll = 122;
// Scrolling
constexpr TRodiziziCommand ScrollUp = 211;
constexpr TRodiziziCommand ScrollDown = 212;
constexpr TRodiziziCommand ScrollLeft = 213;
constexpr TRodiziziCommand ScrollRight = 214;
// Modes
constexpr TRodiziziCommand InsertMode = 221;
constexpr TRodiziziCommand OverwriteMode = 222;
constexpr TRodiziziCommand ToggleMode = 223;
// Bookmarks
constexpr TRodiziziCommand ToggleBookmark = 300;
// Bookmark n has the number 309 + n, so bookmark 5 is 314.
constexpr TRodiziziCommand GoToBookmark1 = 310;
constexpr TRodiziziCommand GoToBookmark2 = 311;
constexpr TRodiziziCommand GoToBookmark3 = 312;
constexpr TRodiziziCommand GoToBookmark4 = 313;
constexpr TRodiziziCommand GoToBookmark5 = 314;
constexpr TRodiziziCommand GoToBookmark6 = 315;
constexpr TRodiziziCommand GoToBookmark7 = 316;
constexpr TRodiziziCommand GoToBookmark8 = 317;
constexpr TRodiziziCommand GoToBookmark9 = 318;
// Setting a bookmark is numbered 10 above going to it: bookmark 5 is 324 here and 314 above.
constexpr TRodiziziCommand SetBookmark1 = 320;
constexpr TRodiziziCommand SetBookmark2 = 321;
constexpr TRodiziziCommand SetBookmark3 = 322;
constexpr TRodiziziCommand SetBookmark4 = 323;
constexpr TRodiziziCommand SetBookmark5 = 324;
constexpr TRodiziziCommand SetBookmark6 = 325;
constexpr TRodiziziCommand SetBookmark7 = 326;
constexpr TRodiziziCommand SetBookmark8 = 327;
constexpr TRodiziziCommand SetBookmark9 = 328;
constexpr TRodiziziCommand GoToNextBookmark = 330;
constexpr TRodiziziCommand GoToPreviousBookmark = 331;
// Editing
constexpr TRodiziziCommand Backspace = 501;
constexpr TRodiziziCommand Clear = 502;
constexpr TRodiziziCommand DeleteBeginningOfLine = 503;
constexpr TRodiziziCommand DeleteChar = 504;
constexpr TRodiziziCommand DeleteEndOfLine = 505;
constexpr TRodiziziCommand DeleteLine = 506;
constexpr TRodiziziCommand DeleteWhitespaceBackward = 507;
constexpr TRodiziziCommand DeleteWhitespaceForward = 508;
constexpr TRodiziziCommand DeleteWord = 509;
constexpr TRodiziziCommand DeleteWordBackward = 510;
constexpr TRodiziziCommand DeleteWordForward = 511;
constexpr TRodiziziCommand LineBreak = 512;
constexpr TRodiziziCommand InsertLine = 513;
constexpr TRodiziziCommand Char = 514;
constexpr TRodiziziCommand Text = 515;
constexpr TRodiziziCommand ImeStr = 550;
// Undo and clipboard
constexpr TRodiziziCommand Undo = 601;
constexpr TRodiziziCommand Redo = 602;
constexpr TRodiziziCommand Copy = 603;
constexpr TRodiziziCommand Cut = 604;
constexpr TRodiziziCommand Paste = 605;
// Indentation
constexpr TRodiziziCommand BlockIndent = 610;
constexpr TRodiziziCommand BlockUnindent = 611;
constexpr TRodiziziCommand Tab = 612;
constexpr TRodiziziCommand ShiftTab = 613;
// Case
constexpr TRodiziziCommand UpperCase = 620;
constexpr TRodiziziCommand LowerCase = 621;
constexpr TRodiziziCommand AlternatingCase = 622;
constexpr TRodiziziCommand SentenceCase = 623;
constexpr TRodiziziCommand TitleCase = 624;
// The block variants lie 5 above their plain forms, 620 to 622 becoming 625 to 627. SentenceCase
// and TitleCase have none.
constexpr TRodiziziCommand UpperCaseBlock = 625;
constexpr TRodiziziCommand LowerCaseBlock = 626;
constexpr TRodiziziCommand AlternatingCaseBlock = 627;
// Lines
constexpr TRodiziziCommand MoveLineUp = 701;
constexpr TRodiziziCommand MoveLineDown = 702;
// Search
constexpr TRodiziziCommand SearchNext = 800;
constexpr TRodiziziCommand SearchPrevious = 801;
// Comments and folding
constexpr TRodiziziCommand LineComment = 900;
constexpr TRodiziziCommand BlockComment = 901;
constexpr TRodiziziCommand FoldingCollapseLine = 910;
constexpr TRodiziziCommand FoldingExpandLine = 911;
constexpr TRodiziziCommand FoldingGoToNext = 912;
constexpr TRodiziziCommand FoldingGoToPrevious = 913;
// Host commands can use 1001 up to 65535, the limit of the 16-bit type. New built-in commands must
// stay below this value.
constexpr TRodiziziCommand UserFirst = 1001;
} // namespace TKeyCommands

// One row of the name table. Name is not owned; the table points it at string literals, which live
// as long as the program.
struct TRodiziziCommandString
{
  TRodiziziCommand Value;
  const char* Name;
};

// Names are compared ignoring case.
bool CommandNameToValue(const QString& AName, TRodiziziCommand& AValue);
// Returns false and leaves AName unchanged when the number has no name.
bool CommandValueToName(TRodiziziCommand AValue, QString& AName);
// The command's name, or its number when it has none.
QString CommandToDisplayText(TRodiziziCommand AValue);

// Raised when a shortcut is set that another binding of the same collection already uses.
class ERodiziziKeyCommandException : public Exception
{
public:
  using Exception::Exception;
};

// Declared ahead because a binding stores a pointer to its collection, while the collection is
// defined after it.
class TRodiziziKeyCommands;

// One binding: a keystroke, or a chord of two, and the command it runs.
class TRodiziziKeyCommand
{
public:
  // ACollection is not owned and must outlive the binding. It may be null, in which case shortcuts
  // are not checked for uniqueness.
  explicit TRodiziziKeyCommand(TRodiziziKeyCommands* ACollection) : FCollection(ACollection) {}
  // A copy would carry the back pointer of a collection that does not hold it, so content is
  // transferred with Assign instead.
  TRodiziziKeyCommand(const TRodiziziKeyCommand&) = delete;
  TRodiziziKeyCommand& operator=(const TRodiziziKeyCommand&) = delete;

  void Assign(const TRodiziziKeyCommand& ASource);
  QString DisplayName() const;

  TRodiziziCommand Command() const noexcept { return FCommand; }
  // This and the other inline setters write a single field without any check; only the two
  // shortcut setters look for conflicts.
  void SetCommand(TRodiziziCommand AValue) { FCommand = AValue; }
  quint16 Key() const noexcept { return FKey; }
  void SetKey(quint16 AValue) { FKey = AValue; }
  TShiftState ShiftState() const noexcept { return FShiftState; }
  void SetShiftState(TShiftState AValue) { FShiftState = AValue; }
  quint16 SecondaryKey() const noexcept { return FSecondaryKey; }
  void SetSecondaryKey(quint16 AValue) { FSecondaryKey = AValue; }
  TShiftState SecondaryShiftState() const noexcept { return FSecondaryShiftState; }
  void SetSecondaryShiftState(TShiftState AValue) { FSecondaryShiftState = AValue; }

  // Packs key and modifiers into one value on each call; only the separate fields are stored.
  TShortCut ShortCut() const;
  // Raise "Shortcut already exists" when another binding has the resulting pair.
  void SetShortCut(TShortCut AValue);
  TShortCut SecondaryShortCut() const;
  void SetSecondaryShortCut(TShortCut AValue);

private:
  void CheckUnique(TShortCut AShortCut, TShortCut ASecondaryShortCut) const;

  // Fixed at construction; Assign leaves it alone.
  TRodiziziKeyCommands* FCollection;
  TRodiziziCommand FCommand = TKeyCommands::None;
  quint16 FKey = 0;
  // 0 means the binding is a single keystroke and not a chord.
  quint16 FSecondaryKey = 0;
  TShiftState FShiftState;
  TShiftState FSecondaryShiftState;
};

// The key map of an editor, searched in order: the first matching binding wins.
class TRodiziziKeyCommands
{
public:
  // AOwner is only stored and handed back by Owner; the collection neither uses nor frees it.
  explicit TRodiziziKeyCommands(void* AOwner = nullptr) : FOwner(AOwner) {}
  // Bindings point back to this object, so a copied or moved collection would hold bindings that
  // refer to the old one.
  TRodiziziKeyCommands(const TRodiziziKeyCommands&) = delete;
  TRodiziziKeyCommands& operator=(const TRodiziziKeyCommands&) = delete;

  void* Owner() const noexcept { return FOwner; }
  // Returned as a signed int to match the indexes of the searches, which use -1 for no match.
  int Count() const noexcept { return int(FItems.size()); }
  // An index outside the collection raises the list-index error.
  TRodiziziKeyCommand* Items(int AIndex) const;
  void SetItems(int AIndex, const TRodiziziKeyCommand& AValue);

  // The returned binding belongs to the collection and must not be deleted by the caller.
  TRodiziziKeyCommand* NewItem();
  void Add(TRodiziziCommand ACommand, TShiftState AShift, quint16 AKey);
  void Delete(int AIndex);
  void Clear();
  void Assign(const TRodiziziKeyCommands& ASource);

  int FindCommand(TRodiziziCommand ACommand) const;
  // Single keystrokes only: a chord's first stroke is never found here.
  int FindKeyCode(quint16 AKey, TShiftState AShift) const;
  int FindKeyCodes(quint16 AKey, TShiftState AShift, quint16 ASecondaryKey, TShiftState ASecondaryShift) const;
  // Looks at the first stroke alone, so the result may be a chord.
  int FindShortcut(TShortCut AShortCut) const;
  int FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const;

  void ResetDefaults();

private:
  void CheckIndex(int AIndex) const;

  void* FOwner;
  // The order is the search precedence. Holding pointers keeps the address of a binding stable
  // while the vector grows.
  std::vector<std::unique_ptr<TRodiziziKeyCommand>> FItems;
};

// A handler that takes part in command processing before and after each command.
using TRodiziziHookedCommandEvent = std::function<void(void* ASender, bool AAfterProcessing, bool& AHandled,
  TRodiziziCommand& ACommand, QChar& AChar, void* AData)>;
using TRodiziziProcessCommandEvent = std::function<void(void* ASender, TRodiziziCommand& ACommand, QChar AChar,
  void* AData)>;

// The handler as an object method: which object (Data) and which method (Code); two handlers
// are equal when both match, as a bound method is compared by both parts.
struct TRodiziziHookedCommandMethod
{
  // Code and Data serve as identity only and are never called through. Both must be filled in for
  // handlers to be told apart, since two that leave them null compare equal.
  const void* Code = nullptr;
  const void* Data = nullptr;
  // The callable that does the work; it takes no part in the comparison.
  TRodiziziHookedCommandEvent Invoke;
};

class TRodiziziHookedCommandHandler
{
public:
  // The event is taken by value and moved into place, which spares a second copy of the
  // std::function.
  TRodiziziHookedCommandHandler(TRodiziziHookedCommandMethod AEvent, void* AData)
    : FEvent(std::move(AEvent)), FData(AData)
  {
  }

  bool Equals(const TRodiziziHookedCommandMethod& AEvent) const;
  const TRodiziziHookedCommandMethod& Event() const noexcept { return FEvent; }
  // The pointer given at registration, not the Data inside the event, which names the handler's
  // object.
  void* Data() const noexcept { return FData; }

private:
  TRodiziziHookedCommandMethod FEvent;
  void* FData;
};
