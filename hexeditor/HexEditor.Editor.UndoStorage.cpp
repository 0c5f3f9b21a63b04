/*
 * Keeps an editor's undo history as one block of variable-length records, oldest first, plus a
 * single redo record. CreateUndo is called before an edit and appends the bytes the edit will
 * destroy together with the caret, modes and selection. Undo reads the newest record from the end
 * of the block, first has CreateRedo capture the present state, then reverses the edit and moves
 * the record to FLastUndo. Redo repeats the edit from the redo record and puts that undo record
 * back. A new edit discards the redo state.
 */
#include "hexeditor/HexEditor.Editor.UndoStorage.h"

#include "hexeditor/HexEditor.Editor.Core.h"

#include <QtEndian>
#include <cstring>

namespace
{

// The record around the saved bytes: the 29-byte header, then n + 1 bytes, then the
// trailing length; 34 + n bytes without description and selection.
constexpr qint64 MinUndoRecordSize = 30;
// Three 32-bit values: selection start, selection end and selection position.
constexpr int SelectionBlockSize = 12;
// Ten slots of 8 bytes: a 4-byte position, one byte for InCharField and 3 bytes left at zero.
constexpr int BookmarkBlockSize = 80;
// The redo record adds the bookmarks and the selection to the record's own length.
constexpr int RedoTrailerSize = BookmarkBlockSize + SelectionBlockSize;

// Fields and whole records start at odd offsets, so a pointer may be unaligned; qFromLittleEndian
// reads from such an address, where a cast to qint32* could not be relied on.
qint32 ReadInt(const char* ASource)
{
  return qFromLittleEndian<qint32>(ASource);
}

void WriteInt(char* ADest, qint32 AValue)
{
  qToLittleEndian<qint32>(AValue, ADest);
}

// A combined record's description in its buffer: one length byte and at most 255 bytes
// of UTF-8, cut where a character begins.
QByteArray CombinedDescription(const QString& ADescription)
{
  QByteArray text = ADescription.toUtf8();
  if (text.size() > 255)
  {
    int cut = 255;
    // Bytes of the form 10xxxxxx continue a character. If a three-byte character occupies bytes
    // 254 to 256, byte 255 is a continuation, cut steps back to 254, and the whole character is
    // dropped.
    while (cut > 0 && (quint8(text[cut]) & 0xC0) == 0x80)
      --cut;
    text.truncate(cut);
  }
  text.prepend(char(text.size()));
  return text;
}

// Kinds whose redo record keeps the whole data.
bool IsWholeDataKind(THexEditorUndoFlag AKind)
{
  return AKind == ufKindNibbleInsert || AKind == ufKindNibbleDelete || AKind == ufKindAllData;
}

}

// Fixed little-endian layout of 29 bytes without padding: six 32-bit fields at 0 to 20, the
// translation as a single byte at 24 and the bytes per unit at 25. ReadFrom must use the same
// offsets, and DataLength must stay first because RemoveOldestUndo reads it there.
void THexEditorUndoRec::WriteTo(char* ADest) const
{
  WriteInt(ADest, DataLength);
  qToLittleEndian<quint32>(UndoFlagsToWord(Flags), ADest + 4);
  WriteInt(ADest + 8, CurrentPosition);
  qToLittleEndian<quint32>(Position, ADest + 12);
  qToLittleEndian<quint32>(Count, ADest + 16);
  qToLittleEndian<quint32>(ReplaceCount, ADest + 20);
  ADest[24] = char(CurrentTranslation);
  WriteInt(ADest + 25, CurrentBytesPerUnit);
}

THexEditorUndoRec THexEditorUndoRec::ReadFrom(const char* ASource)
{
  THexEditorUndoRec header;
  header.DataLength = ReadInt(ASource);
  header.Flags = UndoFlagsFromWord(qFromLittleEndian<quint32>(ASource + 4));
  header.CurrentPosition = ReadInt(ASource + 8);
  header.Position = qFromLittleEndian<quint32>(ASource + 12);
  header.Count = qFromLittleEndian<quint32>(ASource + 16);
  header.ReplaceCount = qFromLittleEndian<quint32>(ASource + 20);
  // The mask limits the stored byte to 0 to 3 before it is turned into an enum value.
  header.CurrentTranslation = THexEditorTranslationKind(quint8(ASource[24]) & 3);
  header.CurrentBytesPerUnit = ReadInt(ASource + 25);
  return header;
}

THexEditorUndoStorage::THexEditorUndoStorage(THexEditorCore& AEditor) : FEditor(AEditor)
{
  Reset(true);
}

THexEditorUndoStorage::~THexEditorUndoStorage() = default;

// A record carries its kind as one flag among the state flags; the first one found from
// ufKindBytesChanged to ufKindAllData counts. ufFlagByte1Changed is not a kind and serves as the
// answer for "none", which callers let fall through to their default cases.
THexEditorUndoFlag THexEditorUndoStorage::UndoKindOf(const THexEditorUndoFlags& AFlags)
{
  for (int i = ufKindBytesChanged; i <= ufKindAllData; ++i)
    if (AFlags.Contains(THexEditorUndoFlag(i)))
      return THexEditorUndoFlag(i);
  return ufFlagByte1Changed;
}

int THexEditorUndoStorage::EndUpdate() noexcept
{
  // The count stays at zero when there are more ends than begins. While it is above zero,
  // CreateUndo records nothing.
  if (FUpdateCount > 0)
    --FUpdateCount;
  return FUpdateCount;
}

void THexEditorUndoStorage::SetCount(int AValue)
{
  // A count below 1 empties the history but leaves the redo record alone.
  if (AValue < 1)
    Reset(false);
  else
    FCount = AValue;
}

void THexEditorUndoStorage::Reset(bool AResetRedo)
{
  Clear();
  FCount = 0;
  // Emptying the history also ends any update that is still open, so recording is enabled again
  // afterwards.
  FUpdateCount = 0;
  FDescription.clear();
  if (AResetRedo)
    ResetRedo();
}

void THexEditorUndoStorage::ResetRedo()
{
  // The redo record and the undo record set aside in FLastUndo belong together: Redo needs the
  // second to make the repeated edit undoable again, so they are dropped as a pair.
  FRedoRecord.clear();
  FLastUndo.Clear();
  FLastUndoOffset = 0;
  FLastUndoSize = 0;
  FLastUndoDesc.clear();
}

THexEditorUndoRec THexEditorUndoStorage::EditorState(THexEditorUndoFlag AKind) const
{
  THexEditorUndoRec header;
  header.Flags.Include(AKind);
  header.CurrentPosition = FEditor.CaretPosition();
  const bool inCharField = FEditor.InCharField();
  // In the digit pane the caret may stand on either digit of a byte. A column other than that of
  // the first digit means the second, which MoveCaret restores by moving one column on.
  if (!inCharField && FEditor.Col() != FEditor.GetCursorAtPos(header.CurrentPosition, false).X)
    header.Flags.Include(ufFlag2ndByteCol);
  header.Flags.Toggle(ufFlagInCharField, inCharField);
  header.Flags.Toggle(ufFlagInsertMode, FEditor.InsertMode());
  header.Flags.Toggle(ufFlagIsUnicode, FEditor.UnicodeChars());
  header.Flags.Toggle(ufFlagIsUnicodeBigEndian, FEditor.UnicodeBigEndian());
  header.Flags.Toggle(ufFlagModified, FEditor.ModifiedFlag());
  header.Flags.Toggle(ufFlagHasSelection, FEditor.HasSelection());
  header.CurrentTranslation = FEditor.Translation();
  header.CurrentBytesPerUnit = FEditor.BytesPerUnit();
  return header;
}

void THexEditorUndoStorage::CreateUndo(THexEditorUndoFlag AKind, int APosition, int ACount, int AReplaceCount,
                                       const QString& ADescription)
{
  if (FUpdateCount > 0)
    return;
  // What the record keeps is read first, so that a range outside the data raises
  // before the history changes.
  QByteArray combined;
  // Points either into the editor's data or into combined, not into this store, so it stays valid
  // when the store is resized below. combined is declared outside the switch because its bytes are
  // copied only later.
  const char* saved = nullptr;
  qint64 savedCount = 0;
  switch (AKind)
  {
    case ufKindBytesChanged:
    case ufKindByteRemoved:
    case ufKindConvert:
      savedCount = ACount;
      break;
    case ufKindReplace:
      // For a replacement, AReplaceCount is the number of old bytes, which must be saved, and
      // ACount the number of new ones.
      savedCount = AReplaceCount;
      break;
    case ufKindNibbleInsert:
    case ufKindNibbleDelete:
      savedCount = 1;
      break;
    case ufKindAllData:
      APosition = 0;
      ACount = FEditor.DataSize();
      savedCount = ACount;
      break;
    case ufKindCombined:
      combined = CombinedDescription(ADescription);
      break;
    default:
      break;
  }
  if (AKind == ufKindCombined)
  {
    saved = combined.constData();
    savedCount = combined.size();
  }
  else if (savedCount > 0)
    saved = FEditor.DataStorage().GetAddress(APosition, savedCount);
  else if (savedCount < 0)
    throw EHexEditor(QString::fromLatin1(SDataOutOfBounds));

  ResetRedo();
  FDescription = ADescription.isEmpty() ? QString::fromLatin1(UndoDescriptions[AKind]) : ADescription;

  THexEditorUndoRec header = EditorState(AKind);
  // The buffer has n + 1 bytes, so even a record that saves nothing has one zero byte there.
  // Saving 5 bytes gives n = 4 and a record of 34 + 4 = 38 bytes: header 29, data 5, length 4.
  const qint64 n = qMax<qint64>(savedCount - 1, 0);
  const bool hasDescription = !ADescription.isEmpty();
  if (hasDescription)
    header.Flags.Include(ufFlagHasDescription);
  const bool hasSelection = header.Flags.Contains(ufFlagHasSelection);
  // A description takes two bytes per UTF-16 unit plus a 4-byte length, so "Cut" adds 10. A
  // selection record counts its selection block here even if AddSelection appends it only later,
  // so that the limit check sees the final size.
  const qint64 recordSize = 34 + n + (hasDescription ? 2 * qint64(ADescription.size()) + 4 : 0)
                          + (hasSelection || AKind == ufKindSelection ? SelectionBlockSize : 0);
  // The new record must fit under the limit together with what stays.
  while (FEditor.MaxUndo() > 0 && FCount > 0 && Size() + recordSize > FEditor.MaxUndo())
    RemoveOldestUndo();

  header.Position = quint32(APosition);
  header.Count = quint32(ACount);
  header.ReplaceCount = quint32(AReplaceCount);
  if (AKind == ufKindSelection)
    header.CurrentPosition = APosition;
  if (AKind == ufKindBytesChanged || AKind == ufKindNibbleInsert || AKind == ufKindNibbleDelete
      || AKind == ufKindCombined)
  {
    header.Flags.Toggle(ufFlagByte1Changed, FEditor.ByteChanged(APosition));
    if (AKind == ufKindBytesChanged && ACount == 2)
      header.Flags.Toggle(ufFlagByte2Changed, FEditor.ByteChanged(APosition + 1));
  }
  // A selection record made without a current selection is written without the block; AddSelection
  // then adds it and raises both stored lengths by 12.
  header.DataLength = qint32(recordSize - (AKind == ufKindSelection && !hasSelection ? SelectionBlockSize : 0));

  const qint64 start = Size();
  SetSize(start + header.DataLength);
  // Taken after SetSize, which may move the memory.
  char* record = Memory() + start;
  header.WriteTo(record);
  char* buffer = record + THexEditorUndoRec::HeaderSize;
  std::memset(buffer, 0, std::size_t(n + 1));
  if (savedCount > 0)
    std::memcpy(buffer, saved, std::size_t(savedCount));
  char* tail = buffer + n + 1;
  if (hasDescription)
  {
    std::memcpy(tail, ADescription.constData(), std::size_t(2 * ADescription.size()));
    tail += 2 * ADescription.size();
    WriteInt(tail, qint32(ADescription.size()));
    tail += 4;
  }
  if (hasSelection)
  {
    WriteInt(tail, FEditor.SelStart());
    WriteInt(tail + 4, FEditor.SelEnd());
    WriteInt(tail + 8, FEditor.SelectionPosition());
    tail += SelectionBlockSize;
  }
  // The length stands at both ends of a record: the front one lets RemoveOldestUndo step over the
  // oldest record, this one lets NewestRecordStart find the newest from the end of the block.
  WriteInt(tail, header.DataLength);
  ++FCount;

  // The bookmarks are adjusted here for the edit that is about to follow. Replacing 4 bytes at 10
  // with 6 passes position 14, the first byte after the old range, and a shift of +2. Undo makes
  // the opposite adjustment.
  switch (AKind)
  {
    case ufKindByteRemoved:
      FEditor.AdjustBookmarks(APosition + ACount, -ACount);
      break;
    case ufKindInsertBuffer:
      FEditor.AdjustBookmarks(APosition, ACount);
      break;
    case ufKindReplace:
      FEditor.AdjustBookmarks(APosition + AReplaceCount, ACount - AReplaceCount);
      break;
    case ufKindSelection:
      AddSelection(APosition, ACount);
      break;
    default:
      break;
  }
}

// Steps back from the end of the block by the length stored in its last four bytes. Returns -1
// when the block is too short or that length does not fit into it, and callers must test for this
// before they compute an address.
qint64 THexEditorUndoStorage::NewestRecordStart() const
{
  if (Size() < MinUndoRecordSize)
    return -1;
  const qint64 length = ReadInt(Memory() + Size() - 4);
  return length >= MinUndoRecordSize && length <= Size() ? Size() - length : -1;
}

void THexEditorUndoStorage::RemoveOldestUndo()
{
  const qint64 length = Size() < 4 ? 0 : ReadInt(Memory());
  // Without a usable length the start of the next record is unknown, so the whole history is
  // dropped.
  if (length < MinUndoRecordSize || length > Size())
  {
    Clear();
    FCount = 0;
    return;
  }
  // Source and destination overlap when the rest is longer than the removed record, which calls
  // for memmove.
  std::memmove(Memory(), Memory() + length, std::size_t(Size() - length));
  SetSize(Size() - length);
  if (FCount > 0)
    --FCount;
}

// Reads the newest record without removing it. When there is none it returns ufFlagByte1Changed
// and leaves AHeader as it was.
THexEditorUndoFlag THexEditorUndoStorage::ReadUndoRec(THexEditorUndoRec& AHeader, QString& ADescription) const
{
  const qint64 start = NewestRecordStart();
  ADescription.clear();
  if (start < 0)
    return ufFlagByte1Changed;
  AHeader = THexEditorUndoRec::ReadFrom(Memory() + start);
  if (AHeader.Flags.Contains(ufFlagHasDescription))
  {
    // The description's length stands before the 4-byte trailing length, and before the 12-byte
    // selection block if there is one: 4 + 4 = 8 or 4 + 4 + 12 = 20 bytes from the end. In a lone
    // 44-byte record with a description of 3 characters, the length is at 36 and the text starts
    // at 36 - 6 = 30.
    const qint64 lengthAt = Size() - (AHeader.Flags.Contains(ufFlagHasSelection) ? 20 : 8);
    const qint64 length = ReadInt(Memory() + lengthAt);
    if (length >= 0 && lengthAt - 2 * length >= start + MinUndoRecordSize)
      ADescription = QString(reinterpret_cast<const QChar*>(Memory() + lengthAt - 2 * length), length);
  }
  return UndoKindOf(AHeader.Flags);
}

// Replaces the selection kept in the newest record, or adds one. Adding makes a 34-byte record 46
// bytes long: the selection goes to bytes 30 to 41, over the old trailing length, and the new
// length goes to 42. The length in the header is changed with it, since both ends must agree.
void THexEditorUndoStorage::AddSelection(int APosition, int ACount)
{
  if (!CanUndo())
    return;
  const qint64 start = NewestRecordStart();
  if (start < 0)
    return;
  THexEditorUndoRec header = THexEditorUndoRec::ReadFrom(Memory() + start);
  if (!header.Flags.Contains(ufFlagHasSelection))
  {
    SetSize(Size() + SelectionBlockSize);
    header.Flags.Include(ufFlagHasSelection);
    header.DataLength += SelectionBlockSize;
    WriteInt(Memory() + Size() - 4, header.DataLength);
  }
  header.CurrentPosition = APosition;
  header.WriteTo(Memory() + start);
  char* selection = Memory() + Size() - 4 - SelectionBlockSize;
  WriteInt(selection, APosition);
  // An end of -1 marks an empty selection, for which RestoreUndoState only moves the caret.
  // Position 10 with a count of 4 is stored as 10 to 13, both inclusive.
  WriteInt(selection + 4, ACount == 0 ? -1 : APosition + ACount - 1);
  WriteInt(selection + 8, APosition);
}

QString THexEditorUndoStorage::DescriptionOfNewest() const
{
  THexEditorUndoRec header;
  QString description;
  const THexEditorUndoFlag kind = ReadUndoRec(header, description);
  if (kind == ufKindCombined)
  {
    const char* buffer = Memory() + NewestRecordStart() + THexEditorUndoRec::HeaderSize;
    // A combined record keeps its description as a length byte and UTF-8 in the data buffer. The
    // length is read unsigned because it can be up to 255.
    const QString text = QString::fromUtf8(buffer + 1, quint8(buffer[0]));
    if (!text.isEmpty())
      return text;
  }
  else if (!description.isEmpty())
    return description;
  // Falls back to the standard text of the kind; the value for "no record" lies outside that range
  // and gives an empty string.
  return kind <= ufKindAllData ? QString::fromLatin1(UndoDescriptions[kind]) : QString();
}

void THexEditorUndoStorage::RemoveLastUndo()
{
  const qint64 start = NewestRecordStart();
  if (start < 0)
  {
    Reset(false);
    return;
  }
  const qint64 length = Size() - start;
  // Copies whichever part is smaller. With 100 bytes of older records before a 5,000-byte one, the
  // block itself changes hands and only the 100 bytes are copied back; with the sizes reversed,
  // only the record is copied. FLastUndoOffset tells AppendLastUndo where the record lies in the
  // block it gets.
  if (start < length)
  {
    // Hand the whole block over and keep a copy of the few records before the newest.
    FLastUndo.Clear();
    Swap(FLastUndo);
    FLastUndoOffset = start;
    SetSize(start);
    if (start > 0)
      std::memcpy(Memory(), FLastUndo.Memory(), std::size_t(start));
  }
  else
  {
    FLastUndo.SetSize(length);
    std::memcpy(FLastUndo.Memory(), Memory() + start, std::size_t(length));
    FLastUndoOffset = 0;
    SetSize(start);
  }
  FLastUndoSize = length;
  // Must come before FDescription is set to the text of the next record, so that Redo can bring
  // this one back.
  FLastUndoDesc = FDescription;
  if (FCount > 0)
    --FCount;
  if (Size() < MinUndoRecordSize)
  {
    Clear();
    FCount = 0;
    FUpdateCount = 0;
    FDescription.clear();
    return;
  }
  FDescription = DescriptionOfNewest();
}

// Reverses RemoveLastUndo by putting the set-aside record at the end of the history. FLastUndoDesc
// is left filled, as RestoreRedoState reads it after this call.
void THexEditorUndoStorage::AppendLastUndo()
{
  if (FLastUndoSize == 0)
    return;
  const qint64 size = Size();
  // True when FLastUndo holds a whole former block, or when the history is empty and the record
  // alone can become the block. Otherwise the record is a small copy and is simply written at the
  // end.
  if (FLastUndoOffset > 0 || (size == 0 && FLastUndo.Size() == FLastUndoSize))
  {
    // Put the records before it in front of the record in its own block and take the
    // block back.
    FLastUndo.SetSize(qMax(FLastUndo.Size(), size + FLastUndoSize));
    // The record is moved to its place before the older records are copied in front of it; in the
    // other order they could overwrite it. The two ranges may overlap.
    std::memmove(FLastUndo.Memory() + size, FLastUndo.Memory() + FLastUndoOffset, std::size_t(FLastUndoSize));
    FLastUndo.SetSize(size + FLastUndoSize);
    if (size > 0)
      std::memcpy(FLastUndo.Memory(), Memory(), std::size_t(size));
    Swap(FLastUndo);
    SetPosition(Size());
  }
  else
  {
    SetPosition(size);
    Write(FLastUndo.Memory(), FLastUndoSize);
  }
  ++FCount;
  FLastUndo.Clear();
  FLastUndoOffset = 0;
  FLastUndoSize = 0;
}

// Captures what is needed to repeat the edit that is about to be undone, so it must run while the
// data still shows the edit's result. It holds just one step, and a combined record gets none.
void THexEditorUndoStorage::CreateRedo(const THexEditorUndoRec& AHeader)
{
  ResetRedo();
  const THexEditorUndoFlag kind = UndoKindOf(AHeader.Flags);
  if (kind == ufKindCombined)
    return;
  const int p = int(AHeader.Position);
  const int c = int(AHeader.Count);
  THexEditorUndoRec header = EditorState(kind);
  // The redo record has its selection in the fixed trailer instead of the optional block, so the
  // flag must not announce one.
  header.Flags.Exclude(ufFlagHasSelection);
  header.Position = AHeader.Position;
  header.Count = AHeader.Count;
  header.ReplaceCount = AHeader.ReplaceCount;
  const char* saved = nullptr;
  qint64 savedCount = 0;
  qint64 n = 0;
  switch (kind)
  {
    case ufKindBytesChanged:
      n = qMax(c - 1, 0);
      savedCount = c;
      header.Flags.Toggle(ufFlagByte1Changed, FEditor.ByteChanged(p));
      if (c == 2)
        header.Flags.Toggle(ufFlagByte2Changed, FEditor.ByteChanged(p + 1));
      break;
    case ufKindInsertBuffer:
    case ufKindReplace:
    case ufKindConvert:
      // The bytes the edit wrote are still at p and are saved from there. A removal needs no
      // bytes, as repeating it only takes the position and count.
      n = savedCount = c;
      break;
    case ufKindAppendBuffer:
      // An append reaches to the end of the data, so everything from p on is saved.
      n = savedCount = qMax(FEditor.DataSize() - p, 0);
      break;
    case ufKindNibbleInsert:
    case ufKindNibbleDelete:
    case ufKindAllData:
      n = savedCount = FEditor.DataSize();
      // These kinds are repeated by restoring the complete data, so Count is replaced by its size,
      // which Redo uses as the new size.
      header.Count = quint32(FEditor.DataSize());
      break;
    default:
      break;
  }
  if (savedCount > 0)
    saved = FEditor.DataStorage().GetAddress(IsWholeDataKind(kind) ? 0 : p, savedCount);
  // Header of 29 bytes, n data bytes and one more; for changed bytes n is one less than the count,
  // so the data fills that extra byte. The trailer starts right at DataLength, where
  // RestoreRedoState looks for it.
  header.DataLength = qint32(30 + n);
  FRedoRecord = QByteArray(header.DataLength + RedoTrailerSize, '\0');
  char* record = FRedoRecord.data();
  header.WriteTo(record);
  if (savedCount > 0)
    std::memcpy(record + THexEditorUndoRec::HeaderSize, saved, std::size_t(savedCount));
  char* bookmarks = record + header.DataLength;
  // The pointer moves on 8 bytes per bookmark, and where it stops the selection is written.
  // RestoreRedoState walks in the same way, so both loops must cover the same number of bookmarks.
  for (const THexEditorBookmark& bookmark : FEditor.Bookmarks())
  {
    WriteInt(bookmarks, bookmark.Position);
    bookmarks[4] = char(bookmark.InCharField);
    bookmarks += 8;
  }
  WriteInt(bookmarks, FEditor.SelStart());
  WriteInt(bookmarks + 4, FEditor.SelEnd());
  WriteInt(bookmarks + 8, FEditor.SelectionPosition());
}

void THexEditorUndoStorage::RestoreModes(const THexEditorUndoRec& AHeader)
{
  // The Unicode mode is set first because the next lines ask the editor for it: in Unicode mode
  // the stored translation and unit size are overridden by tkAsIs and 2.
  FEditor.ApplyUnicodeChars(AHeader.Flags.Contains(ufFlagIsUnicode));
  FEditor.FUnicodeBigEndian = AHeader.Flags.Contains(ufFlagIsUnicodeBigEndian);
  FEditor.FTranslation = FEditor.UnicodeChars() ? tkAsIs : AHeader.CurrentTranslation;
  FEditor.ApplyBytesPerUnit(FEditor.UnicodeChars() ? 2 : AHeader.CurrentBytesPerUnit);
  FEditor.SetInsertMode(AHeader.Flags.Contains(ufFlagInsertMode));
}

void THexEditorUndoStorage::MoveCaret(const THexEditorUndoRec& AHeader)
{
  const bool inCharField = AHeader.Flags.Contains(ufFlagInCharField);
  TGridCoord cell = FEditor.GetCursorAtPos(AHeader.CurrentPosition, inCharField);
  if (!inCharField && FEditor.DataSize() > 0 && AHeader.Flags.Contains(ufFlag2ndByteCol))
    ++cell.X;
  FEditor.DoMoveColRow(cell.X, cell.Y, true);
  // Set after the caret has moved, so the recorded modified state is what remains.
  FEditor.FModified = AHeader.Flags.Contains(ufFlagModified);
}

// Called once the data has been put back, so that the recorded caret position and selection exist
// again. It reads the selection from the record in this store, so the record must not be removed
// before.
void THexEditorUndoStorage::RestoreUndoState(const THexEditorUndoRec& AHeader, qint64 ARecordStart)
{
  RestoreModes(AHeader);
  MoveCaret(AHeader);
  if (AHeader.Flags.Contains(ufFlagHasSelection))
  {
    const char* selection = Memory() + ARecordStart + AHeader.DataLength - 4 - SelectionBlockSize;
    const int start = ReadInt(selection);
    const int end = ReadInt(selection + 4);
    if (end == -1)
      FEditor.Seek(start, 0);
    else
      FEditor.SetSelection(ReadInt(selection + 8), start, end);
  }
  FEditor.Invalidate();
  FEditor.Changed();
}

void THexEditorUndoStorage::RestoreRedoState(bool ASecondByte)
{
  const THexEditorUndoRec header = THexEditorUndoRec::ReadFrom(FRedoRecord.constData());
  const char* bookmarks = FRedoRecord.constData() + header.DataLength;
  THexEditorBookmarks saved;
  for (THexEditorBookmark& bookmark : saved)
  {
    bookmark.Position = ReadInt(bookmarks);
    bookmark.InCharField = bookmarks[4] != 0;
    bookmarks += 8;
  }
  FEditor.SetBookmarks(saved);
  RestoreModes(header);
  MoveCaret(header);
  // The trailer holds start, end and position in that order, while SetSelection takes the position
  // first.
  FEditor.SetSelection(ReadInt(bookmarks + 8), ReadInt(bookmarks), ReadInt(bookmarks + 4));
  FEditor.SetInCharField(header.Flags.Contains(ufFlagInCharField));
  const int p = int(header.Position);
  FEditor.SetByteChanged(p, header.Flags.Contains(ufFlagByte1Changed));
  if (ASecondByte)
    FEditor.SetByteChanged(p + 1, header.Flags.Contains(ufFlagByte2Changed));
  // The undo record set aside by Undo returns to the history, which makes the repeated edit
  // undoable again.
  if (FLastUndoSize > 0)
  {
    AppendLastUndo();
    FDescription = FLastUndoDesc;
  }
  FEditor.Invalidate();
  FEditor.BookmarkChanged();
}

// Reverses the newest record. An empty history leaves the redo record alone, while an unreadable
// one clears both. Returns true if a record was processed.
bool THexEditorUndoStorage::Undo()
{
  if (!CanUndo())
  {
    Reset(false);
    return false;
  }
  const qint64 start = NewestRecordStart();
  if (start < 0)
  {
    Reset(true);
    return false;
  }
  THexEditorUndoRec header;
  QString description;
  const THexEditorUndoFlag kind = ReadUndoRec(header, description);
  // Has to run before the switch below changes the data and the editor's state.
  CreateRedo(header);
  const char* buffer = Memory() + start + THexEditorUndoRec::HeaderSize;
  const int p = int(header.Position);
  const int c = int(header.Count);
  const int r = int(header.ReplaceCount);
  switch (kind)
  {
    case ufKindBytesChanged:
      FEditor.WriteBuffer(buffer, p, c);
      FEditor.SetByteChanged(p, header.Flags.Contains(ufFlagByte1Changed));
      if (c == 2)
        FEditor.SetByteChanged(p + 1, header.Flags.Contains(ufFlagByte2Changed));
      RestoreUndoState(header, start);
      break;
    case ufKindByteRemoved:
      FEditor.InternalInsertBuffer(buffer, c, p);
      RestoreUndoState(header, start);
      FEditor.AdjustBookmarks(p, c);
      FEditor.CutModifiedBytes(p);
      break;
    case ufKindInsertBuffer:
      FEditor.InternalDelete(p, p + c, -1, -1);
      RestoreUndoState(header, start);
      FEditor.AdjustBookmarks(p + c, -c);
      FEditor.CutModifiedBytes(p);
      break;
    case ufKindReplace:
      // Takes out the c new bytes and puts the r old ones back. If 4 bytes at 10 had become 6,
      // bytes 10 to 15 go, 4 return, and the bookmarks from 16 are adjusted by -2.
      FEditor.InternalDelete(p, p + c, -1, -1);
      FEditor.InternalInsertBuffer(buffer, r, p);
      RestoreUndoState(header, start);
      FEditor.AdjustBookmarks(p + c, r - c);
      FEditor.CutModifiedBytes(qMax(p - 1, 0));
      break;
    case ufKindAppendBuffer:
      FEditor.DoMoveColRow(2, FEditor.Row(), false);
      // The appended bytes began at p, so cutting the data to that size removes them.
      FEditor.FDataStorage.SetSize(p);
      FEditor.CalcSizes();
      FEditor.CutModifiedBytes(p);
      RestoreUndoState(header, start);
      break;
    case ufKindNibbleInsert:
    case ufKindNibbleDelete:
      if (kind == ufKindNibbleInsert)
        FEditor.InternalDeleteNibble(p, false);
      else
        FEditor.InternalInsertNibble(p, false);
      // The nibble shift works on half bytes, so the byte at p is put back whole from the record.
      // After either direction the data is then shortened by one byte.
      FEditor.SetDataAt(p, quint8(buffer[0]));
      FEditor.SetByteChanged(p, header.Flags.Contains(ufFlagByte1Changed));
      FEditor.FDataStorage.SetSize(FEditor.DataSize() - 1);
      FEditor.CalcSizes();
      RestoreUndoState(header, start);
      FEditor.CutModifiedBytes(p);
      break;
    case ufKindConvert:
      FEditor.WriteBuffer(buffer, p, c);
      RestoreUndoState(header, start);
      FEditor.CutModifiedBytes(p);
      break;
    case ufKindSelection:
      RestoreUndoState(header, start);
      break;
    case ufKindCombined:
      // The combined record lies on top of the c records it groups, so it has to go before the
      // nested calls can reach them. buffer is no longer valid after this, but c is a copy.
      RemoveLastUndo();
      for (int i = 0; i < c; ++i)
        Undo();
      // The last nested call left a redo record for its own part alone; it is dropped, so a
      // combined step cannot be redone.
      ResetRedo();
      return true;
    case ufKindAllData:
      FEditor.FDataStorage.SetSize(c);
      if (c > 0)
        FEditor.FDataStorage.WriteBufferAt(buffer, 0, c);
      FEditor.CalcSizes();
      RestoreUndoState(header, start);
      break;
    default:
      break;
  }
  if (kind <= ufKindConvert)
    FEditor.Invalidate();
  // Comes last because buffer and RestoreUndoState read the record in place. It also sets the
  // record aside for Redo, after CreateRedo has cleared the previous one.
  RemoveLastUndo();
  return true;
}

// Repeats the edit last undone and returns false when there is none. Kinds without a case here,
// such as a selection, change no data and only have their state restored.
bool THexEditorUndoStorage::Redo()
{
  if (FRedoRecord.isEmpty())
    return false;
  const THexEditorUndoRec header = THexEditorUndoRec::ReadFrom(FRedoRecord.constData());
  const char* buffer = FRedoRecord.constData() + THexEditorUndoRec::HeaderSize;
  const int p = int(header.Position);
  const int c = int(header.Count);
  const int r = int(header.ReplaceCount);
  const THexEditorUndoFlag kind = UndoKindOf(header.Flags);
  switch (kind)
  {
    case ufKindBytesChanged:
      FEditor.WriteBuffer(buffer, p, c);
      break;
    case ufKindByteRemoved:
      FEditor.InternalDelete(p, p + c, -1, -1);
      break;
    case ufKindInsertBuffer:
      FEditor.InternalInsertBuffer(buffer, c, p);
      break;
    case ufKindReplace:
      // Runs the replacement forward again: the r old bytes are deleted and the c new ones
      // inserted, the mirror image of Undo.
      FEditor.InternalDelete(p, p + r, -1, -1);
      FEditor.InternalInsertBuffer(buffer, c, p);
      break;
    case ufKindAppendBuffer:
      FEditor.InternalAppendBuffer(buffer, c);
      break;
    case ufKindNibbleInsert:
    case ufKindNibbleDelete:
    case ufKindAllData:
      // For these kinds Count is the size of the complete data, so size and content are both
      // restored from the record.
      FEditor.FDataStorage.SetSize(c);
      if (c > 0)
        FEditor.FDataStorage.WriteBufferAt(buffer, 0, c);
      FEditor.CalcSizes();
      break;
    case ufKindConvert:
      FEditor.InternalDelete(p, p + c, -1, -1);
      FEditor.InternalInsertBuffer(buffer, c, p);
      break;
    default:
      break;
  }
  // The second byte's changed mark was recorded only for a two-byte change, so only then is it
  // applied.
  RestoreRedoState(kind == ufKindBytesChanged && c == 2);
  // Must follow RestoreRedoState, which still reads FRedoRecord and FLastUndo. A second Redo in a
  // row therefore finds nothing to do.
  ResetRedo();
  FEditor.Changed();
  return true;
}
