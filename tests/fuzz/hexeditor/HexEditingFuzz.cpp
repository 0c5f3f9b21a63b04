// Random edits in every mode (overwrite, insert, units, nibbles, Unicode, fixed size),
// with undo and redo between them. An edit that is refused changes neither the bytes nor
// the history; the caret and the selection stay inside the data; undoing everything
// gives back the bytes of the start, and a redo then gives the bytes after the first
// change.
#include "hexeditor/HexEditor.Editor.Core.h"
#include "hexeditor/HexEditor.Editor.UndoStorage.h"
#include "hexeditor/HexEditor.Editor.Utils.h"

#include "tests/fuzz/FuzzApplication.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Global so that Fail can print the input of the run at hand. The reader keeps a reference to it,
// so it must be set before the reader is made and left alone until the run ends.
QByteArray Input;

[[noreturn]] void Fail(const char* AWhat)
{
  std::fprintf(stderr, "hex editing: %s\n--- input (hex): %s\n", AWhat, Input.toHex(' ').constData());
  std::abort();
}

void Check(bool ACondition, const char* AWhat)
{
  if (!ACondition)
    Fail(AWhat);
}

// Called for every input; it writes the same 256 entries each time.
void Prepare()
{
  EnsureFuzzApplication();
  // A custom table that changes every byte, so that conversions change data.
  THexEditorTranslationTable& table = CustomTranslationTable();
  for (int i = 0; i < 256; ++i)
  {
    // Neither row maps a byte to itself: a xor with a mask that is not zero changes it, and i =
    // 255 - i has no whole solution. Byte 0, for one, becomes 0x5A in row 0 and 255 in row 1.
    table[0][i] = char16_t(i ^ 0x5A);
    table[1][i] = char16_t(255 - i);
  }
}

// Turns the input bytes into choices. Past the end it yields zeros instead of failing, so a step
// that began with the last bytes still gets all its arguments. It holds a reference, so the array
// has to outlive it.
class TReader
{
public:
  explicit TReader(const QByteArray& AData) : FData(AData) {}
  bool AtEnd() const { return FPosition >= FData.size(); }
  int Byte() { return AtEnd() ? 0 : quint8(FData[FPosition++]); }
  // Takes two bytes, so that limits above 256 can be reached: bytes 1 and 1 make 257, and 257 % 30
  // is 17. A limit of zero or less gives 0 and takes no bytes.
  int Below(int ALimit) { return ALimit <= 0 ? 0 : (Byte() << 8 | Byte()) % ALimit; }
  bool Flag() { return Byte() & 1; }
  QByteArray Bytes(int AMax)
  {
    // The length is drawn first, from 0 to AMax inclusive. If the input ends midway, zero bytes
    // fill the result up to that length.
    const int count = Below(AMax + 1);
    QByteArray result;
    for (int i = 0; i < count; ++i)
      result.append(char(Byte()));
    return result;
  }

private:
  const QByteArray& FData;
  qsizetype FPosition = 0;
};

// Step draws its indexes with the literal limits 16 for this table and 4 for the next two, so a
// changed table needs its limit changed there too.
constexpr int Keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                        Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_T,
                        Qt::Key_Shift,     Qt::Key_Insert, Qt::Key_1,    Qt::Key_2};
constexpr Qt::KeyboardModifiers Modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ShiftModifier | Qt::ControlModifier};
constexpr THexEditorTranslationKind Kinds[] = {tkAsIs, tkDos8, tkASCII, tkCustom};

// One edit or mode change chosen by the input.
void Step(THexEditorCore& AEditor, TReader& AReader)
{
  // Read before the edit. Many limits below go a little past it on purpose, so that refusals are
  // tried as well.
  const int size = AEditor.DataSize();
  // Draws 0 to 29; 29 has no case of its own and lands in default.
  switch (AReader.Below(30))
  {
    // The 23 characters are the 22 hex digits in both cases and a "g", which is not one.
    case 0: AEditor.TypeChar(QLatin1Char("0123456789abcdefABCDEFg"[AReader.Below(23)])); break;
    // Either one byte or a full 16-bit unit, which may be a lone surrogate.
    case 1: AEditor.TypeChar(QChar(char16_t(AReader.Byte() | (AReader.Flag() ? AReader.Byte() << 8 : 0)))); break;
    case 2: AEditor.SetInsertMode(!AEditor.InsertModeOn()); break;
    // Gives 1, 2, 4 or 8.
    case 3: AEditor.SetBytesPerUnit(1 << AReader.Below(4)); break;
    case 4: AEditor.SetSwapNibbles(!AEditor.SwapNibbles()); break;
    case 5: AEditor.SetUnicodeChars(!AEditor.UnicodeChars()); break;
    case 6: AEditor.DoMoveColRow(AReader.Below(AEditor.ColCount()), AReader.Below(AEditor.RowCount()), true); break;
    case 7: AEditor.KeyDown(Keys[AReader.Below(16)], Modifiers[AReader.Below(4)]); break;
    // Both ends run from -1 to size, one place outside the data on either side.
    case 8: AEditor.SelectRange(AReader.Below(size + 2) - 1, AReader.Below(size + 2) - 1); break;
    case 9: AEditor.DeleteSelection(); break;
    case 10:
    {
      const QByteArray bytes = AReader.Bytes(8);
      AEditor.InsertBuffer(bytes.constData(), int(bytes.size()), AReader.Below(size + 2), QString(), AReader.Flag());
      break;
    }
    case 11:
    {
      const QByteArray bytes = AReader.Bytes(8);
      AEditor.AppendBuffer(bytes.constData(), int(bytes.size()), QString(), AReader.Flag());
      break;
    }
    case 12:
    {
      const QByteArray bytes = AReader.Bytes(8);
      AEditor.ReplaceSelection(bytes.constData(), int(bytes.size()), QString(), AReader.Flag());
      break;
    }
    case 13:
    {
      const QByteArray bytes = AReader.Bytes(8);
      const int position = AReader.Below(size + 2);
      // The replaced length (0 to 9) and the new length (0 to 8) are drawn apart, so the data may
      // grow, shrink or keep its size.
      AEditor.Replace(bytes.constData(), position, AReader.Below(10), int(bytes.size()), QStringLiteral("Fuzzed"),
                      AReader.Flag());
      break;
    }
    case 14: AEditor.InsertNibble(AReader.Below(size + 1), AReader.Flag()); break;
    case 15: AEditor.DeleteNibble(AReader.Below(size + 1), AReader.Flag()); break;
    case 16:
      AEditor.ConvertRange(AReader.Below(size + 1), AReader.Below(size + 1), Kinds[AReader.Below(4)],
                           Kinds[AReader.Below(4)]);
      break;
    case 17: AEditor.SetDataSize(AReader.Below(size + 9)); break;
    case 18: AEditor.SetSelectionAsHex(QString::fromLatin1(AReader.Bytes(12))); break;
    case 19: AEditor.SetAsHex(QString::fromLatin1(AReader.Bytes(12))); break;
    case 20: AEditor.CombineUndo(AReader.Below(5), AReader.Flag() ? QString(300, QChar(0xE9)) : QString()); break;
    case 21: AEditor.AddSelectionUndo(AReader.Below(size + 1), AReader.Below(4)); break;
    case 22: AEditor.Undo(); break;
    case 23: AEditor.Redo(); break;
    case 24: AEditor.SetFixedFileSize(!AEditor.FixedFileSize()); break;
    case 25: AEditor.SetBytesPerRow(1 + AReader.Below(256)); break;
    case 26: AEditor.SetTranslation(Kinds[AReader.Below(4)]); break;
    case 27: AEditor.SetUnicodeBigEndian(!AEditor.UnicodeBigEndian()); break;
    case 28: AEditor.Seek(AReader.Below(size + 4) - 2, AReader.Below(4)); break;
    default: AEditor.SetAsText(AReader.Bytes(6)); break;
  }
}

void CheckPlaces(THexEditorCore& AEditor)
{
  Check(AEditor.Col() >= 2 && AEditor.Col() < AEditor.ColCount(), "column outside the grid");
  Check(AEditor.Row() >= 2 && AEditor.Row() < AEditor.RowCount(), "row outside the grid");
  // The caret may stand just after the last byte, hence <=. The end of a selection is itself a
  // selected byte, so it must be below the size.
  Check(AEditor.CaretPosition() <= AEditor.DataSize(), "caret past the data");
  if (AEditor.HasSelection())
    Check(AEditor.SelStart() >= 0 && AEditor.SelEnd() < AEditor.DataSize(), "selection outside the data");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  Prepare();
  Input = QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  TReader reader(Input);
  THexEditorCore editor;
  editor.SetCharSize(7, 15);
  editor.SetClientSize(600, 300);
  editor.SetMaxUndo(0);
  editor.SetBytesPerRow(1 + reader.Below(32));
  const QByteArray start = reader.Bytes(48);
  if (!start.isEmpty())
    editor.InsertBuffer(start.constData(), int(start.size()), 0, QString(), false);
  // Filling in the start bytes must not count as a step, or undoing everything would go back past
  // them.
  editor.ResetUndo();
  QByteArray initial = editor.AsText();
  QByteArray afterFirst;
  // Stops when the input is used up, since the reader would then give nothing but zeros and repeat
  // case 0.
  for (int step = 0; step < 400 && !reader.AtEnd(); ++step)
  {
    // Taken before every step, because whether an edit is refused shows only once it throws.
    const QByteArray before = editor.AsText();
    const int records = editor.UndoStorage().Count();
    try
    {
      Step(editor, reader);
    }
    catch (const EHexEditor&)
    {
      Check(editor.AsText() == before, "a refused edit changed the data");
      Check(editor.UndoStorage().Count() == records, "a refused edit changed the history");
    }
    CheckPlaces(editor);
    // Set each time the history goes from empty to filled, so a history that was emptied and begun
    // anew replaces the older value.
    if (records == 0 && editor.UndoStorage().Count() > 0)
      afterFirst = editor.AsText();
    // With nothing to undo or redo, a full undo later can only lead back to the present bytes, so
    // a change that left no record moves the start. While a redo is pending the older start stays.
    if (editor.UndoStorage().Count() == 0 && !editor.CanRedo())
      initial = editor.AsText();
    if (step % 50 == 0)
      QCoreApplication::processEvents();
  }

  editor.SetReadOnlyView(false);
  for (int i = 0; editor.CanUndo(); ++i)
  {
    // Turns an undo that never runs out into a failure instead of a hang.
    Check(i < 1000, "undo does not end");
    editor.Undo();
    CheckPlaces(editor);
  }
  Check(editor.AsText() == initial, "undoing everything did not give the start back");
  if (editor.CanRedo())
  {
    editor.Redo();
    CheckPlaces(editor);
    Check(editor.AsText() == afterFirst, "redo did not give the first change back");
  }
  return 0;
}
