/*
 * Holds the vocabulary the hex editor units share: option enums, small records with their
 * defaults, error texts and the size limit. An undo record's kind and flags live together in one
 * set, which the two conversion functions turn into a word and back. The same kind value also
 * picks the default description from a table, so the enum, the stored word and the table depend on
 * one order. Texts with %1 or %2 need their values filled in before they are shown.
 */
#pragma once

#include "platform/Exception.h"
#include "platform/Set.h"

#include <QString>
#include <array>

// Every error the hex editor units raise themselves, but the two file errors.
class EHexEditor : public Exception
{
public:
  using Exception::Exception;
};

enum THexEditorCaretKind : quint8
{
  ckFull,
  ckLeft,
  ckBottom,
  ckAuto
};

enum THexEditorTranslationKind : quint8
{
  tkAsIs,
  tkDos8,
  tkASCII,
  tkCustom
};

enum THexEditorProgressKind : quint8
{
  pkLoad,
  pkSave,
  pkFind
};

enum THexEditorOffsetFormatFlag : quint8
{
  offCalcWidth,
  offCalcRow,
  offCalcColumn,
  offBytesPerUnit
};
using THexEditorOffsetFormatFlags = TSet<THexEditorOffsetFormatFlag>;

struct THexEditorOffsetFormat
{
  QString Format;
  QString Prefix;
  QString Suffix;
  int MinWidth = 0;
  THexEditorOffsetFormatFlags Flags;
  // SInvalidOffsetRadix gives the allowed range in hexadecimal: 02h..10h is 2 to 16, so this
  // default is the upper limit.
  quint8 Radix = 16;
  int BytesPerUnit = 1;
};

struct THexEditorBookmark
{
  // Positions in the data count from 0, so the default of -1 lies outside them.
  int Position = -1;
  bool InCharField = false;
};
using THexEditorBookmarks = std::array<THexEditorBookmark, 10>;

// The kinds (0..10, exactly one per undo record) and the flags (11..20) of an undo record.
enum THexEditorUndoFlag : quint8
{
  // Each value is a bit number in the stored word, so inserting or reordering entries changes the
  // meaning of words already written.
  ufKindBytesChanged,
  ufKindByteRemoved,
  ufKindInsertBuffer,
  ufKindReplace,
  ufKindAppendBuffer,
  ufKindNibbleInsert,
  ufKindNibbleDelete,
  ufKindConvert,
  ufKindSelection,
  ufKindCombined,
  ufKindAllData,
  ufFlagByte1Changed,
  ufFlagByte2Changed,
  ufFlagModified,
  ufFlag2ndByteCol,
  ufFlagInCharField,
  ufFlagHasSelection,
  ufFlagInsertMode,
  ufFlagIsUnicode,
  ufFlagIsUnicodeBigEndian,
  // Both conversion loops end at this value; a flag added after it is lost unless their bound
  // moves too, and the 32-bit word has room up to value 31.
  ufFlagHasDescription
};
using THexEditorUndoFlags = TSet<THexEditorUndoFlag>;

// The flags as an undo record stores them: bit n for the value n.
quint32 UndoFlagsToWord(const THexEditorUndoFlags& AFlags);
// Bits above 20 are dropped, and nothing checks that exactly one kind bit is set.
THexEditorUndoFlags UndoFlagsFromWord(quint32 AWord);

// The texts of the errors and the default undo descriptions.
inline constexpr char SDataOutOfBounds[] = "Data position/length out of data bounds";
inline constexpr char SInvalidRadixChar[] = "Invalid character %1, cannot convert using radix %2h";
inline constexpr char SInvalidBytesPerLine[] = "Invalid bytes per line argument";
inline constexpr char SInvalidBytesPerColumn[] = "Invalid bytes per column argument";
inline constexpr char SInvalidBytesPerUnit[] = "Invalid bytes per unit value %1, allowed: 1,2,4,8";
inline constexpr char SUnicodeBytesPerUnit[] = "BytesPerUnit must be set to 2 in unicode mode";
inline constexpr char SInvalidRulerBytesPerUnit[] = "Invalid ruler bytes per unit value %1, allowed: -1,1,2,4,8";
inline constexpr char SOddUnicodeSize[] = "Cannot use unicode mode with odd-sized files";
inline constexpr char SUnicodeTranslation[] = "Translations cannot be used in unicode mode";
inline constexpr char SMissingOffsetFormatChar[] = "Missing char in offset format: %1";
inline constexpr char SInvalidOffsetRadix[] = "Invalid radix in offset format (%1h), allowed: 02h..10h";
inline constexpr char SCannotUpdateUndo[] = "Cannot update undo storage";
inline constexpr char SFixedFileSize[] = "Cannot change fixed filesize";
inline constexpr char SInvalidBufferFromFile[] = "Invalid buffer from file argument";
inline constexpr char SOperationCancelled[] = "Operation cancelled";
inline constexpr char SCannotOpenFile[] = "Cannot open %1.\n(%2.)";
inline constexpr char SReadOnlyFileSave[] = "Cannot save readonly file %1.";
inline constexpr char SInvalidSelectionEnd[] = "Invalid selection end";
inline constexpr char SInvalidBookmarkIndex[] = "Invalid bookmark index";
inline constexpr char SNoUndo[] = "No undo";
inline constexpr char SUntitled[] = "Untitled";
// The figure in the text repeats HexEditorMaxDataSize, 0x7FFFFFFF = 2147483647; change both
// together.
inline constexpr char SDataTooLarge[] =
  "The data would grow to %1 bytes; the hex editor holds at most 2147483647 bytes (2 GB - 1)";

// Indexed by undo kind, in enum order: entry 3, "Replace", belongs to ufKindReplace. A new kind
// needs its text at the same place.
inline constexpr std::array<const char*, 11> UndoDescriptions = {
  "Change byte(s)", "Remove data", "Insert buffer", "Replace", "Append buffer", "Insert nibble",
  "Delete nibble", "Convert", "Cursor movement", "Multiple modification", "All data saved"};

// The largest data the editor holds: positions are 32-bit signed integers.
inline constexpr qint64 HexEditorMaxDataSize = 0x7FFFFFFF;
