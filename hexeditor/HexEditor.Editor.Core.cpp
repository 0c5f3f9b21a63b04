/*
 * Keeps the bytes of a hex editor and maps them to a grid: an offset column, two digit columns for
 * each byte, a gap and a pane of characters. Property setters store a value, refresh the layout
 * where it depends on it and repaint. Edits check their range, record undo while the old bytes are
 * still in place, change FDataStorage, recalculate the sizes and call Changed. Selection and
 * change marks are byte positions and are cut back when the data shrinks. Keys and typed
 * characters end in the same editing methods that callers use.
 */
#include "hexeditor/HexEditor.Editor.Core.h"

#include "hexeditor/HexEditor.Editor.UndoStorage.h"
#include "hexeditor/HexEditor.Editor.Utils.h"
#include "platform/FileError.h"
#include "platform/SaveFile.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSaveFile>
#include <QScopeGuard>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{

// Streams are copied in blocks of this size, with at most one progress report per block.
constexpr qint64 CopyBlockSize = 61440;
// Widths beyond this pad offsets with zeros only: no position has more digits.
constexpr int MaxOffsetDigits = 64;

bool IsHexDigit(QChar AChar)
{
  const char16_t c = AChar.unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character that IsHexDigit accepts. Setting bit 0x20 folds capitals to small letters:
// 'F' is 0x46, becomes 0x66, and 0x66 - 0x61 + 10 is 15.
int HexValue(QChar AChar)
{
  const char16_t c = AChar.unicode();
  if (c <= u'9')
    return c - u'0';
  return (c | 0x20) - u'a' + 10;
}

// Returns the index after the run of hex digits that starts at AFrom, or AFrom itself when there
// is none. Callers compare the two to detect a missing number.
int HexRunEnd(const QString& AText, int AFrom)
{
  int i = AFrom;
  while (i < AText.size() && IsHexDigit(AText[i]))
    ++i;
  return i;
}

QString MissingChar(const char* AWhat)
{
  return QString::fromLatin1(SMissingOffsetFormatChar).arg(QLatin1String(AWhat));
}

// ACount must not be zero. The copy loops satisfy this because they do not run for an empty range,
// and Find returns before it gets here when there is no data.
int Percent(qint64 ADone, qint64 ACount)
{
  return int(std::nearbyint(double(ADone) / double(ACount) * 100.0));
}

// Whether a buffer lies inside a block that is about to move or be reallocated.
bool Overlaps(const char* ABuffer, const char* ABlock, qint64 ASize)
{
  return ABuffer && ABlock && ABuffer >= ABlock && ABuffer < ABlock + ASize;
}

}

// Shows the busy cursor for its lifetime.
class THexEditorCore::TBusyCursor
{
public:
  explicit TBusyCursor(THexEditorCore& AEditor) : FEditor(AEditor) { FEditor.PushBusyCursor(); }
  ~TBusyCursor() { FEditor.PopCursor(); }
  // A copy would restore the cursor a second time for a single push.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  THexEditorCore& FEditor;
};

THexEditorCore::THexEditorCore()
  : FUndoStorage(std::make_unique<THexEditorUndoStorage>(*this)), FNotifier(std::make_unique<QObject>()),
    FDigitChars(QStringLiteral("0123456789ABCDEF"))
{
  // The control characters 0 to 31 are masked by default. TypeChar refuses masked characters, and
  // TypeInCharField relies on 0 being among them to reject bytes that have no translation.
  for (int i = 0; i < 32; ++i)
    FMaskedChars.append(QChar(i));
  // Parsed before CreateEmptyFile, whose CalcSizes derives the gutter width from the format. This
  // text means: unit taken from the ruler, width calculated, radix hexadecimal 10, which is 16,
  // prefix "0x" and no suffix.
  FOffsetFormat = ParseOffsetFormat(QStringLiteral("-!10:0x|"));
  UpdateRulerText();
  CreateEmptyFile(QString());
}

// Defined here, where THexEditorUndoStorage is a complete type, as the unique_ptr needs in order
// to delete it.
THexEditorCore::~THexEditorCore() = default;

void THexEditorCore::SetCharSize(int AWidth, int AHeight)
{
  // A size of at least one pixel keeps cell widths and row heights positive, whatever font metrics
  // come in. The layout is computed first because FitBytesPerRow reads the gutter width from it.
  FCharWidth = qMax(1, AWidth);
  FCharHeight = qMax(1, AHeight);
  UpdateLayout();
  FitBytesPerRow();
}

// ---- Properties -------------------------------------------------------------------

void THexEditorCore::SetAllowInsertMode(bool AValue)
{
  // SetInsertMode does nothing once CanUseInsertMode() is false, so insert mode is switched off
  // before the permission is withdrawn.
  if (!AValue)
    SetInsertMode(false);
  FAllowInsertMode = AValue;
}

void THexEditorCore::SetAutoBytesPerRow(bool AValue)
{
  FAutoBytesPerRow = AValue;
  FitBytesPerRow();
}

void THexEditorCore::SetBytesPerBlock(int AValue)
{
  FBytesPerBlock = AValue;
  UpdateLayout();
  Invalidate();
}

void THexEditorCore::SetBytesPerColumn(int AValue)
{
  // In Unicode mode a character takes two bytes, so a column with an odd number of bytes would
  // split one.
  if (AValue < 1 || AValue > 256 || (FUnicodeChars && AValue % 2 != 0))
    throw EHexEditor(QString::fromLatin1(SInvalidBytesPerColumn));
  FDigitsPerColumn = 2 * AValue;
  // The order matters: the offset unit may follow the column width, and UpdateLayout uses that
  // unit when it measures the gutter.
  SetOffsetUnitFromLayout();
  UpdateLayout();
  UpdateRulerText();
  Invalidate();
}

void THexEditorCore::SetBytesPerRow(int AValue)
{
  // While the row length is fitted automatically, requests from outside are ignored without an
  // error. FitBytesPerRow raises FFittingBytesPerRow to get its own value through.
  if (FAutoBytesPerRow && !FFittingBytesPerRow)
    return;
  if (AValue < 1 || AValue > 256 || (FUnicodeChars && AValue % 2 != 0))
    throw EHexEditor(QString::fromLatin1(SInvalidBytesPerLine));
  if (AValue != FBytesPerRow)
    InternalSetBytesPerRow(AValue);
}

// Changes the row length and keeps the caret on its byte, pane and digit. The same cell stands for
// another byte once the rows are longer or shorter, so caret and selection are saved as byte
// positions first.
void THexEditorCore::InternalSetBytesPerRow(int AValue)
{
  const int selPosition = FSelPosition;
  const int selStart = FSelStart;
  const int selEnd = FSelEnd;
  int position = CaretPosition();
  const bool inCharField = InCharField();
  // Digit columns start at 2, so an odd distance from there is the second digit of a byte.
  const bool secondDigit = !inCharField && (Col() - 2) % 2 == 1;
  FBytesPerRow = AValue;
  SetOffsetUnitFromLayout();
  UpdateRulerText();
  CalcSizes();
  // A caret on the append position goes to the last byte. With empty data the position becomes -1,
  // which GetCursorAtPos turns into the first cell.
  if (position >= DataSize())
    position = DataSize() - 1;
  TGridCoord cell = GetCursorAtPos(position, inCharField);
  if (secondDigit)
    ++cell.X;
  DoMoveColRow(cell.X, cell.Y, true);
  // Moving the caret can drop the selection through SelectCell, so it is put back last.
  SetSelection(selPosition, selStart, selEnd);
}

void THexEditorCore::SetBytesPerUnit(int AValue)
{
  if (AValue == FBytesPerUnit)
    return;
  // Unicode mode fixes the unit at one code unit, two bytes.
  if (FUnicodeChars && AValue != 2)
    throw EHexEditor(QString::fromLatin1(SUnicodeBytesPerUnit));
  if (AValue != 1 && AValue != 2 && AValue != 4 && AValue != 8)
    throw EHexEditor(QString::fromLatin1(SInvalidBytesPerUnit).arg(AValue));
  ApplyBytesPerUnit(AValue);
}

void THexEditorCore::ApplyBytesPerUnit(int AValue)
{
  if (AValue == FBytesPerUnit)
    return;
  FBytesPerUnit = AValue;
  // -1 means that the ruler follows the editor's unit, so the value in use has to change along
  // with it.
  if (FRulerBytesPerUnit == -1)
    FUsedRulerBytesPerUnit = AValue;
  SetOffsetUnitFromLayout();
  UpdateLayout();
  UpdateRulerText();
  // A selection has to consist of whole units. Going from 1 to 4 with 6 bytes selected drops it,
  // while 8 selected bytes stay.
  if (HasSelection() && SelectedCount() % AValue != 0)
    RemoveSelection();
  Invalidate();
}

void THexEditorCore::SetCaretKind(THexEditorCaretKind AValue)
{
  FCaretKind = AValue;
  CaretShapeChanged();
  Invalidate();
}

void THexEditorCore::SetColors(const THexEditorColors& AValue)
{
  FColors.Assign(AValue);
  Invalidate();
}

void THexEditorCore::SetDrawGridLines(bool AValue)
{
  FDrawGridLines = AValue;
  Invalidate();
}

void THexEditorCore::SetDrawGutter3D(bool AValue)
{
  FDrawGutter3D = AValue;
  Invalidate();
}

void THexEditorCore::SetFixedFileSize(bool AValue)
{
  // Done before the flag is set, since SetInsertMode refuses a change that CanUseInsertMode() does
  // not allow.
  if (AValue)
    SetInsertMode(false);
  FFixedFileSize = AValue;
}

void THexEditorCore::SetGraySelectionIfNotFocused(bool AValue)
{
  FGraySelectionIfNotFocused = AValue;
  Invalidate();
}

void THexEditorCore::SetGutterWidth(int AValue)
{
  FGutterWidth = AValue;
  UpdateGutterWidth();
  Invalidate();
}

void THexEditorCore::SetHexLowerCase(bool AValue)
{
  FHexLowerCase = AValue;
  FDigitChars = AValue ? QStringLiteral("0123456789abcdef") : QStringLiteral("0123456789ABCDEF");
  UpdateRulerText();
  Invalidate();
}

void THexEditorCore::SetHideSelection(bool AValue)
{
  FHideSelection = AValue;
  Invalidate();
}

void THexEditorCore::SetInsertMode(bool AValue)
{
  if (AValue == FInsertModeOn || !CanUseInsertMode())
    return;
  // Noted before the mode changes, because the position after the last byte exists in insert mode
  // alone.
  const bool atAppendPosition = DataSize() > 0 && CaretPosition() >= DataSize();
  FInsertModeOn = AValue;
  CaretShapeChanged();
  if (DataSize() == 0)
    return;
  CalcSizes();
  // Leaving insert mode takes the append position away, so a caret there steps back to the last
  // byte.
  if (!AValue && atAppendPosition)
    SetSelectionStart(DataSize() - 1);
  // Marks belong to overwrite mode; old ones would point at the wrong bytes after insertions.
  FModifiedBytes.clear();
  Invalidate();
}

void THexEditorCore::SetMaskChar(QChar AValue)
{
  FMaskChar = AValue;
  Invalidate();
}

void THexEditorCore::SetMaskedChars(const QString& AValue)
{
  FMaskedChars = AValue;
  Invalidate();
}

void THexEditorCore::SetReadOnlyView(bool AValue)
{
  // As in SetFixedFileSize, insert mode has to go off while it can still be changed.
  if (AValue)
    SetInsertMode(false);
  FReadOnlyView = AValue;
  CaretShapeChanged();
  Invalidate();
}

void THexEditorCore::SetRulerBytesPerUnit(int AValue)
{
  if (AValue != -1 && AValue != 1 && AValue != 2 && AValue != 4 && AValue != 8)
    throw EHexEditor(QString::fromLatin1(SInvalidRulerBytesPerUnit).arg(AValue));
  FRulerBytesPerUnit = AValue;
  // FRulerBytesPerUnit keeps the request, where -1 means automatic, and FUsedRulerBytesPerUnit the
  // unit that layout and offsets work with.
  FUsedRulerBytesPerUnit = AValue == -1 ? FBytesPerUnit : AValue;
  SetOffsetUnitFromLayout();
  UpdateLayout();
  UpdateRulerText();
  Invalidate();
}

void THexEditorCore::SetRulerNumberBase(int AValue)
{
  // A base outside 2 to 16 falls back to 16 instead of raising an error.
  FRulerNumberBase = AValue < 2 || AValue > 16 ? 16 : AValue;
  UpdateRulerText();
  if (FShowRuler)
    Invalidate();
}

void THexEditorCore::SetSeparateBlocksInCharField(bool AValue)
{
  if (AValue == FSeparateBlocksInCharField)
    return;
  FSeparateBlocksInCharField = AValue;
  // Without blocks the character columns have no extra gaps, so their widths do not change.
  if (FBytesPerBlock > 1)
    UpdateLayout();
}

void THexEditorCore::SetShowRuler(bool AValue)
{
  FShowRuler = AValue;
  UpdateLayout();
  Invalidate();
}

void THexEditorCore::SetSwapNibbles(bool AValue)
{
  FSwapNibbles = AValue;
  Invalidate();
}

void THexEditorCore::SetTranslation(THexEditorTranslationKind AValue)
{
  // Translation tables work on single bytes and have no meaning for two-byte characters.
  if (FUnicodeChars && AValue != tkAsIs)
    throw EHexEditor(QString::fromLatin1(SUnicodeTranslation));
  FTranslation = AValue;
  Invalidate();
}

void THexEditorCore::SetUnicodeBigEndian(bool AValue)
{
  FUnicodeBigEndian = AValue;
  if (FUnicodeChars)
    Invalidate();
}

void THexEditorCore::SetUnicodeChars(bool AValue)
{
  if (AValue == FUnicodeChars)
    return;
  // All conditions are tested before anything is changed, so a refused switch leaves the editor as
  // it was. Switching off needs no test.
  if (AValue)
  {
    if (FBytesPerRow % 2 != 0)
      throw EHexEditor(QString::fromLatin1(SInvalidBytesPerLine));
    if (BytesPerColumn() % 2 != 0)
      throw EHexEditor(QString::fromLatin1(SInvalidBytesPerColumn));
    if (DataSize() % 2 != 0)
      throw EHexEditor(QString::fromLatin1(SOddUnicodeSize));
    FTranslation = tkAsIs;
  }
  ApplyUnicodeChars(AValue);
}

void THexEditorCore::ApplyUnicodeChars(bool AValue)
{
  if (AValue == FUnicodeChars)
    return;
  // Position and pane are read before the mode changes, because the character pane then has half
  // or twice as many columns and the old cell would mean another byte.
  const int position = CaretPosition();
  const bool inCharField = InCharField();
  FUnicodeChars = AValue;
  // The unit is set directly to 2 or 1; a unit of 4 or 8 chosen earlier is not kept across the
  // switch.
  FBytesPerUnit = AValue ? 2 : 1;
  if (FRulerBytesPerUnit == -1)
    FUsedRulerBytesPerUnit = FBytesPerUnit;
  SetOffsetUnitFromLayout();
  // Switching on can leave an odd number of selected bytes, which would end in the middle of a
  // character.
  if (HasSelection() && SelectedCount() % FBytesPerUnit != 0)
    RemoveSelection();
  CalcSizes();
  UpdateRulerText();
  MoveToPosition(position, inCharField);
  Invalidate();
}

// ---- Offset format ----------------------------------------------------------------

THexEditorOffsetFormat THexEditorCore::ParseOffsetFormat(const QString& AText) const
{
  // Works on a copy, so an exception for a bad text leaves the current format untouched. The text
  // is read as an optional unit before "%", an optional width before "!", the radix before ":",
  // the prefix up to "|" and the suffix after it. Numbers in it are hexadecimal.
  THexEditorOffsetFormat result = FOffsetFormat;
  result.Flags.Clear();
  if (AText.isEmpty())
  {
    result.Format.clear();
    return result;
  }
  const int length = int(AText.size());
  int i = 0;
  // The unit of the numbers shown.
  const auto isUnitLetter = [&](char ALetter) {
    return length >= 2 && AText[0].toLower() == QLatin1Char(ALetter) && AText[1] == QLatin1Char('%');
  };
  int digitsEnd = HexRunEnd(AText, 0);
  // The letters are tested before the number, because "c" is a hex digit too and "c%" would
  // otherwise be read as the unit 12.
  if (isUnitLetter('r'))
  {
    result.BytesPerUnit = FBytesPerRow;
    result.Flags.Include(offCalcRow);
    i = 2;
  }
  else if (isUnitLetter('c'))
  {
    result.BytesPerUnit = BytesPerColumn();
    result.Flags.Include(offCalcColumn);
    i = 2;
  }
  else if (digitsEnd > 0 && digitsEnd < length && AText[digitsEnd] == QLatin1Char('%'))
  {
    // Written out, the unit has to be 1, 2, 4 or 8: "2%" counts in words, so byte 0x10 is shown as
    // 8.
    result.BytesPerUnit = RadixToInt(AText.left(digitsEnd), 16);
    if (result.BytesPerUnit != 1 && result.BytesPerUnit != 2 && result.BytesPerUnit != 4 && result.BytesPerUnit != 8)
      throw EHexEditor(QString::fromLatin1(SInvalidBytesPerUnit).arg(result.BytesPerUnit));
    i = digitsEnd + 1;
  }
  else
  {
    // Without a unit the ruler's unit applies. The flag makes SetOffsetUnitFromLayout renew it
    // when the ruler changes.
    result.BytesPerUnit = FUsedRulerBytesPerUnit;
    result.Flags.Include(offBytesPerUnit);
    if (AText[0] == QLatin1Char('%'))
      i = 1;
  }
  // The width of the number.
  digitsEnd = HexRunEnd(AText, i);
  result.MinWidth = 1;
  // "-!" asks for a width that UpdateGutterWidth works out from the last row's offset.
  if (AText.mid(i, 2) == QLatin1String("-!"))
  {
    result.Flags.Include(offCalcWidth);
    i += 2;
  }
  else if (digitsEnd < length && AText[digitsEnd] == QLatin1Char('!'))
  {
    // The "!" decides whether the digits are a width: in "8!10:|" the 8 is the width, in "10:|"
    // the same scan stops at ":" and the digits are left for the radix. A width of 0 is allowed
    // and hides the number at position 0.
    if (digitsEnd > i)
      result.MinWidth = qMin(RadixToInt(AText.mid(i, digitsEnd - i), 16), MaxOffsetDigits);
    i = digitsEnd + 1;
  }
  // The radix.
  digitsEnd = HexRunEnd(AText, i);
  if (digitsEnd == i)
    throw EHexEditor(MissingChar("number radix"));
  if (digitsEnd >= length || AText[digitsEnd] != QLatin1Char(':'))
    throw EHexEditor(MissingChar(":"));
  const int radix = RadixToInt(AText.mid(i, digitsEnd - i), 16);
  // The radix is hexadecimal too, so "A:" means decimal and "10:" means base 16.
  if (radix < 2 || radix > 16)
    throw EHexEditor(QString::fromLatin1(SInvalidOffsetRadix).arg(QString::number(quint32(radix), 16).toUpper()));
  result.Radix = quint8(radix);
  i = digitsEnd + 1;
  // Prefix and suffix.
  const int bar = int(AText.indexOf(QLatin1Char('|'), i));
  if (bar < 0)
    throw EHexEditor(MissingChar("|"));
  // The first "|" after the radix ends the prefix, so the suffix may contain further bars but the
  // prefix may not.
  result.Prefix = AText.mid(i, bar - i);
  result.Suffix = AText.mid(bar + 1);
  result.Format = AText;
  return result;
}

void THexEditorCore::SetOffsetFormat(const QString& AValue)
{
  if (AValue == FOffsetFormat.Format)
    return;
  FOffsetFormat = ParseOffsetFormat(AValue);
  UpdateGutterWidth();
  Invalidate();
}

// Renews the offset unit after a layout change. The flags are set by ParseOffsetFormat; a unit
// written as a number has none of the three and stays as it is.
void THexEditorCore::SetOffsetUnitFromLayout()
{
  if (FOffsetFormat.Flags.Contains(offCalcRow))
    FOffsetFormat.BytesPerUnit = FBytesPerRow;
  else if (FOffsetFormat.Flags.Contains(offCalcColumn))
    FOffsetFormat.BytesPerUnit = BytesPerColumn();
  else if (FOffsetFormat.Flags.Contains(offBytesPerUnit))
    FOffsetFormat.BytesPerUnit = FUsedRulerBytesPerUnit;
}

QString THexEditorCore::GetOffsetString(quint32 APosition)
{
  // A handler may call this method to get the standard text. FInOffsetTextEvent is set during the
  // event, so that call takes the path below instead of raising the event again.
  if (OnGetOffsetText && !FInOffsetTextEvent)
    return OffsetTextOfEvent(APosition, false);
  if (FOffsetFormat.Format.isEmpty())
    return QString();
  QString number;
  // The position is divided by the unit before conversion: with unit 2, base 16 and width 4,
  // position 0x20 gives "0010". qMax guards against division by zero.
  if (FOffsetFormat.MinWidth != 0 || APosition != 0)
    number = IntToRadix(APosition / quint32(qMax(1, FOffsetFormat.BytesPerUnit)), FOffsetFormat.Radix,
                        FOffsetFormat.MinWidth);
  return FOffsetFormat.Prefix + (FHexLowerCase ? number.toLower() : number) + FOffsetFormat.Suffix;
}

QString THexEditorCore::OffsetTextOfEvent(quint32 APosition, bool AMaxOffset)
{
  FInOffsetTextEvent = true;
  FIsMaxOffset = AMaxOffset;
  // Clears both flags even when the handler throws; otherwise later offsets would bypass the
  // event.
  const auto leave = qScopeGuard([this] {
    FInOffsetTextEvent = false;
    FIsMaxOffset = false;
  });
  QString text;
  OnGetOffsetText(this, APosition, text);
  return text;
}

QString THexEditorCore::GetAnyOffsetString(int APosition)
{
  // An empty format means that the gutter shows no offsets, but callers of this method still get a
  // plain hexadecimal number.
  if (!FOffsetFormat.Format.isEmpty())
    return GetOffsetString(quint32(APosition));
  return QString::number(quint32(APosition), 16).toUpper();
}

// ---- Layout -----------------------------------------------------------------------

void THexEditorCore::CalcSizes()
{
  // Marks and selection are cut first, so that nothing refers to bytes past the end when the view
  // is laid out and repainted.
  CutModifiedBytes(DataSize());
  CutSelection();
  const qint64 size = DataSize();
  const qint64 n = FBytesPerRow;
  // Empty data still has one row for the caret. In insert mode a full last row needs another below
  // it for the append position: 32 bytes at 16 per row give 2 rows, or 3 in insert mode.
  qint64 rows = size == 0 ? 1 : (size + n - 1) / n + (size % n == 0 && InsertMode() ? 1 : 0);
  SetRowCount(int(qMin<qint64>(FixedRows + rows, std::numeric_limits<int>::max())));
  // Two columns for offset and margin, two per byte for digits, one gap and one per character make
  // 3n + 3. In Unicode mode a character covers two bytes, so the last part is n / 2.
  SetColCount(FUnicodeChars ? 2 * FBytesPerRow + FBytesPerRow / 2 + 3 : 3 * FBytesPerRow + 3);
  UpdateLayout();
  Invalidate();
}

int THexEditorCore::CharColWidth(int AIndex) const
{
  const int w = FCharWidth;
  int width = w + 1;
  const int unit = FUsedRulerBytesPerUnit;
  // The last character of each ruler unit is half a character wider, which shows the grouping:
  // with w = 8 and a unit of 4, columns 3 and 7 are 13 pixels wide and the others 9.
  if (unit >= 2 && !FUnicodeChars && AIndex % unit == unit - 1)
    width = (3 * w) / 2 + 1;
  // Block sizes are given in bytes, while a Unicode column holds two of them.
  const int block = FUnicodeChars ? FBytesPerBlock / 2 : FBytesPerBlock;
  if (FSeparateBlocksInCharField && block >= 2 && AIndex % block == block - 1)
    width += w;
  return width;
}

void THexEditorCore::UpdateLayout()
{
  const int w = FCharWidth;
  // Runs first, because the new widths take column 0 from the grid as UpdateGutterWidth leaves it.
  UpdateGutterWidth();
  std::vector<int> widths(std::size_t(ColCount()), 0);
  widths[0] = ColWidths(0);
  widths[1] = 6;
  const int digits = 2 * FBytesPerRow;
  const qint64 blockDigits = 2 * qint64(FBytesPerBlock);
  for (int i = 0; i < digits; ++i)
  {
    int width = 2 * w;
    if (i != digits - 1)
    {
      // The gap after a byte column is part of its last digit's width. With 4 digits per column, i
      // = 3 gives 5 % 4 = 1 and becomes two characters wide; i = 0 to 2 stay at one.
      width = (i + 2) % FDigitsPerColumn == 1 ? 2 * w : w;
      // The last digit of a block gets one more character, on top of the column gap. The 64-bit
      // blockDigits keeps doubling a large block size from overflowing.
      if (FBytesPerBlock > 1 && (i + 2) % blockDigits == 1)
        width += w;
    }
    widths[std::size_t(2 + i)] = width;
  }
  widths[std::size_t(GapCol())] = w;
  const int chars = FUnicodeChars ? FBytesPerRow / 2 : FBytesPerRow;
  for (int k = 0; k < chars; ++k)
    widths[std::size_t(FirstCharCol() + k)] = CharColWidth(k);
  // Overrides the width just given to the last character column, leaving room at the right edge.
  widths.back() = 2 * w + 1;
  SetColWidths(std::move(widths));
  SetDefaultRowHeight(FCharHeight);
  // Row 1 is a fixed row without height, and row 0 is the ruler, which collapses to zero when it
  // is hidden. Data therefore starts at row 2.
  SetRowHeights(1, 0);
  SetRowHeights(0, FShowRuler ? FCharHeight + 1 : 0);
  UpdateCaretPosition();
}

void THexEditorCore::UpdateGutterWidth()
{
  // The offset of the last data row, which is the largest one shown. Rows are numbered from 2, so
  // the last row has index RowCount() - 3.
  const quint32 last = quint32(qMax(0, RowCount() - 3)) * quint32(FBytesPerRow);
  int displayWidth = 0;
  if (OnGetOffsetText && !FInOffsetTextEvent)
    displayWidth = int(OffsetTextOfEvent(last, true).size()) + 1;
  else
  {
    // With 1000 bytes at 16 per row the last row starts at 992, hexadecimal 3E0, so the width
    // becomes 3. It is set before GetOffsetString, which pads to it.
    if (FOffsetFormat.Flags.Contains(offCalcWidth))
      FOffsetFormat.MinWidth =
        int(IntToRadix(last / quint32(qMax(1, FOffsetFormat.BytesPerUnit)), FOffsetFormat.Radix).size());
    displayWidth = int(GetOffsetString(last).size()) + 1;
  }
  // A gutter width of -1 means automatic: the text plus one character, and 21 pixels of margin.
  SetColWidths(0, FGutterWidth != -1 ? FGutterWidth : displayWidth * FCharWidth + 21);
}

void THexEditorCore::UpdateRulerText()
{
  const int unit = FUsedRulerBytesPerUnit;
  QString text;
  // Each number fills the digits of its unit: unit 1 gives "00", "01" and so on, unit 2 gives
  // "0000", "0001".
  for (int i = 0; i < FBytesPerRow / unit; ++i)
    text += IntToRadix(i, FRulerNumberBase, 2 * unit);
  FRulerText = FHexLowerCase ? text.toLower() : text.toUpper();
}

void THexEditorCore::UpdateGetOffsetText()
{
  UpdateGutterWidth();
  Invalidate();
  UpdateCaretPosition();
}

// Adds up the width that digits, gap and characters would take with ABytes in a row, without
// touching the grid. FitBytesPerRow tries row lengths with it, so changes to the widths in
// UpdateLayout concern this method too.
int THexEditorCore::FitRowWidth(int ABytes) const
{
  const int w = FCharWidth;
  const qint64 blockDigits = 2 * qint64(FBytesPerBlock);
  int width = 0;
  for (int i = 0; i <= 2 * ABytes; ++i)
  {
    if (i == 2 * ABytes - 1)
    {
      width += 2 * w;
      continue;
    }
    int digit = i % FDigitsPerColumn == 1 ? 2 * w : w;
    if (FBytesPerBlock > 1 && i % blockDigits == 1)
      digit += w;
    width += digit;
  }
  const int chars = FUnicodeChars ? ABytes / 2 : ABytes;
  for (int k = 0; k < chars; ++k)
    width += CharColWidth(k);
  return width;
}

void THexEditorCore::FitBytesPerRow()
{
  if (!FAutoBytesPerRow)
    return;
  const int available = ClientWidth() - ColWidths(0) - ColWidths(1) - 8;
  // Tries even lengths from 2 to 256, so the result is valid in Unicode mode as well. A window too
  // narrow for two bytes still gets 2.
  int n = 2;
  while (n < 256 && FitRowWidth(n + 2) <= available)
    n += 2;
  FFittingBytesPerRow = true;
  // Lowered again even if SetBytesPerRow throws, so that later outside calls stay blocked in
  // automatic mode.
  const auto done = qScopeGuard([this] { FFittingBytesPerRow = false; });
  SetBytesPerRow(n);
}

// ---- Cells and positions ----------------------------------------------------------

int THexEditorCore::GetPosAtCursor(int AColumn, int ARow)
{
  // Also remembers which pane the cell is in; GetPositionAtCursor gives the same number without
  // that side effect.
  FPosInCharField = GetIsCharFieldCol(AColumn);
  return GetPositionAtCursor(AColumn, ARow);
}

// With 16 bytes per row, column 5 in row 3 gives (5 - 2) / 2 = 1 in the row plus 16, so position
// 17. Both digits of a byte give the same position. The calculation is 64-bit and limited to the
// int range, and fixed rows give at least 0.
int THexEditorCore::GetPositionAtCursor(int AColumn, int ARow) const
{
  qint64 index;
  if (GetIsCharFieldCol(AColumn))
    index = qint64(AColumn - FirstCharCol()) * (FUnicodeChars ? 2 : 1);
  else
    index = (AColumn - 2) / 2;
  const qint64 position = index + qint64(ARow - 2) * FBytesPerRow;
  return position < 0 ? 0 : int(qMin<qint64>(position, std::numeric_limits<int>::max()));
}

// The inverse for a byte's first digit: position 17 at 16 per row gives row 3 and column 4, or the
// second character column. A negative position, as empty data can produce, gives the first data
// cell.
TGridCoord THexEditorCore::GetCursorAtPos(int APosition, bool AChars) const
{
  if (APosition < 0)
    return {2, 2};
  const int inRow = APosition % FBytesPerRow;
  TGridCoord cell;
  cell.Y = APosition / FBytesPerRow + 2;
  cell.X = AChars ? FirstCharCol() + (FUnicodeChars ? inRow / 2 : inRow) : 2 * inRow + 2;
  return cell;
}

// From digits to characters both digits lead to one column, so going there and back ends on the
// first digit: column 7 leads to character 2, and that leads back to column 6. A Unicode character
// spans four digits. The bounds keep a switch from the gap or an edge inside the grid.
int THexEditorCore::OtherPaneColumn(int AColumn) const
{
  const int column = GetIsCharFieldCol(AColumn)
                       ? (FUnicodeChars ? 4 : 2) * (AColumn - FirstCharCol()) + 2
                       : FirstCharCol() + (AColumn - 2) / (FUnicodeChars ? 4 : 2);
  return qBound(2, column, ColCount() - 1);
}

// Unlike CaretPosition(), this is the index of an existing byte whenever there is data: the append
// position of insert mode is reported as the last byte.
int THexEditorCore::GetCursorPos() const
{
  if (DataSize() == 0)
    return 0;
  return qBound(0, CaretPosition(), DataSize() - 1);
}

void THexEditorCore::SetInCharField(bool AValue)
{
  if (AValue != InCharField())
    DoMoveColRow(OtherPaneColumn(Col()), Row(), true);
}

int THexEditorCore::CurrentValue() const
{
  const int position = CaretPosition();
  // -1 stands for no byte, at the append position or in empty data.
  return position < DataSize() ? GetDataAt(position) : -1;
}

int THexEditorCore::DisplayStart() const
{
  // -1 for empty data. The product is 64-bit because row number times row length can exceed an
  // int.
  return DataSize() == 0 ? -1 : int(qMin<qint64>(qint64(TopRow() - 2) * FBytesPerRow, DataSize() - 1));
}

int THexEditorCore::DisplayEnd() const
{
  if (DataSize() == 0)
    return -1;
  return int(qMin<qint64>(qint64(DisplayStart()) + qint64(VisibleRowCount()) * FBytesPerRow - 1, DataSize() - 1));
}

int THexEditorCore::GetTopLeftPosition(bool& AInCharField) const
{
  AInCharField = InCharField();
  // LeftCol() may be a margin column, which has no byte; column 2 is the first that has one.
  return GetPositionAtCursor(qMax(LeftCol(), 2), TopRow());
}

void THexEditorCore::SetTopLeftPosition(int APosition, bool AInCharField)
{
  const TGridCoord cell = GetCursorAtPos(APosition, AInCharField);
  SetTopRow(cell.Y);
  SetLeftCol(cell.X);
}

void THexEditorCore::CenterCursorPosition()
{
  // Puts the caret's row half a window below the top; the next line stops at both ends of the data
  // so that no empty rows are scrolled in.
  const int top = GetCursorPos() / FBytesPerRow + 2 - VisibleRowCount() / 2;
  SetTopRow(qMax(2, qMin(top, RowCount() - VisibleRowCount())));
}

void THexEditorCore::DoMoveColRow(int AColumn, int ARow, bool AShow)
{
  // Columns and rows 0 and 1 are margins, so the caret is kept at 2 or more. Callers can pass a
  // row or column past the edge.
  MoveColRow(qBound(2, AColumn, ColCount() - 1), qBound(2, ARow, RowCount() - 1), AShow);
}

// In insert mode the caret may stand after the last byte. With empty data in overwrite mode the
// result is -1, so callers have to allow for that.
int THexEditorCore::LastValidPosition() const
{
  return InsertMode() ? DataSize() : DataSize() - 1;
}

void THexEditorCore::MoveToPosition(int APosition, bool AInCharField)
{
  // Positions beyond the end go to the last valid one and negative ones to 0, so callers can pass
  // an unchecked sum.
  APosition = qMin(APosition, LastValidPosition());
  const TGridCoord cell = GetCursorAtPos(qMax(APosition, 0), AInCharField);
  DoMoveColRow(cell.X, cell.Y, true);
}

// ---- Characters -------------------------------------------------------------------

QChar THexEditorCore::TranslateToAnsiChar(quint8 AByte) const
{
  QChar c;
  switch (FTranslation)
  {
    case tkDos8:
      c = OemByteToChar(AByte);
      break;
    case tkASCII:
      // Bytes from 0x80 up are outside ASCII and show as the mask character.
      c = AByte >= 0x80 ? FMaskChar : OemByteToChar(AByte);
      break;
    case tkCustom:
      // Table 1 turns bytes into displayed characters; table 0, used by TranslateFromAnsiChar,
      // goes the other way.
      c = QChar(CustomTranslationTable()[1][AByte]);
      break;
    default:
      c = QChar(AByte);
      break;
  }
  // A mask character of 0 switches masking off for display.
  if (FMaskChar != QChar(0) && FMaskedChars.contains(c))
    c = FMaskChar;
  return c;
}

QChar THexEditorCore::DisplayedChar(int APosition) const
{
  if (!FUnicodeChars)
    return TranslateToAnsiChar(GetDataAt(APosition));
  // A code unit at the end of odd-sized data lacks its high byte.
  quint16 unit = GetDataAt(APosition);
  if (APosition + 1 < DataSize())
    unit = quint16(unit | (GetDataAt(APosition + 1) << 8));
  // The unit was put together with the low byte first. For the bytes 00 41 that gives 0x4100, and
  // swapping makes it 0x0041, the letter A.
  if (FUnicodeBigEndian)
    SwapWord(unit);
  const QChar c(unit);
  return FMaskChar != QChar(0) && FMaskedChars.contains(c) ? FMaskChar : c;
}

QChar THexEditorCore::TranslateFromAnsiChar(quint8 AByte) const
{
  switch (FTranslation)
  {
    case tkDos8:
      // Control characters give 0, which TypeInCharField rejects as long as 0 is among the masked
      // characters.
      return AByte > 31 ? CharToOemByte(AByte) : QChar(0);
    case tkASCII:
      return AByte > 31 && AByte < 128 ? CharToOemByte(AByte) : QChar(0);
    case tkCustom:
      return QChar(CustomTranslationTable()[0][AByte]);
    default:
      return QChar(AByte);
  }
}

// ---- Data -------------------------------------------------------------------------

quint8 THexEditorCore::GetDataAt(int AIndex) const
{
  return quint8(*FDataStorage.GetAddress(AIndex, 1));
}

// Writes straight to the storage, without undo or a change mark. Editing code goes through
// OverwriteByte, which records both.
void THexEditorCore::SetDataAt(int AIndex, quint8 AValue)
{
  *FDataStorage.GetAddress(AIndex, 1) = char(AValue);
  if (OnChange)
    OnChange(this);
}

void THexEditorCore::ReadBuffer(void* ABuffer, int AIndex, int ACount) const
{
  FDataStorage.ReadBufferAt(ABuffer, AIndex, ACount);
}

void THexEditorCore::WriteBuffer(const void* ABuffer, int AIndex, int ACount)
{
  FDataStorage.WriteBufferAt(ABuffer, AIndex, ACount);
  if (OnChange)
    OnChange(this);
}

char* THexEditorCore::GetFastPointer(int AIndex, int ACount)
{
  return FDataStorage.GetAddress(AIndex, ACount);
}

QByteArray THexEditorCore::BufferFromFile(int APosition, int& ACount) const
{
  // The start must be an existing byte, while a count that runs past the end is shortened and
  // handed back through ACount. The result is a copy, unaffected by later edits.
  if (APosition < 0 || APosition >= DataSize())
    throw EHexEditor(QString::fromLatin1(SInvalidBufferFromFile));
  if (qint64(APosition) + ACount > DataSize())
    ACount = DataSize() - APosition;
  if (ACount <= 0)
  {
    ACount = 0;
    return QByteArray();
  }
  return QByteArray(FDataStorage.GetAddress(APosition, ACount), ACount);
}

void THexEditorCore::CheckGrowth(qint64 AAdded) const
{
  // Added up in 64 bits, so a sum beyond the int range is caught here instead of wrapping. Editing
  // methods call this before they record undo.
  const qint64 size = qint64(DataSize()) + AAdded;
  if (size > HexEditorMaxDataSize)
    throw EHexEditor(QString::fromLatin1(SDataTooLarge).arg(size));
}

void THexEditorCore::CheckRange(int APosition, int ACount) const
{
  // Called for its range check alone; the address is not used. A count of 0 lets insertions name
  // the position after the last byte.
  FDataStorage.GetAddress(APosition, ACount);
}

void THexEditorCore::SetDataSize(int AValue)
{
  const int oldSize = DataSize();
  if (AValue == oldSize)
    return;
  if (AValue < 0)
    throw EHexEditor(QString::fromLatin1(SDataOutOfBounds));
  if (AValue != 0 && oldSize != 0 && IsSizeFixed())
    throw EHexEditor(QString::fromLatin1(SFixedFileSize));
  FSettingDataSize = true;
  // The guard clears the flag on every way out, including an exception from RecordUndo.
  const auto done = qScopeGuard([this] { FSettingDataSize = false; });
  // Shrinking is recorded as a removal of the tail and growing as an append, both before the
  // storage changes, so that the bytes to be lost can still be read.
  if (AValue < oldSize)
    RecordUndo(ufKindByteRemoved, AValue, oldSize - AValue);
  else
    RecordUndo(ufKindAppendBuffer, oldSize, AValue - oldSize);
  FDataStorage.SetSize(AValue);
  // Memory() is asked for after SetSize, because resizing may move the block. The old bytes stay
  // and the new tail is filled.
  if (AValue > oldSize)
    std::memset(FDataStorage.Memory() + oldSize, FSetDataSizeFillByte, std::size_t(AValue - oldSize));
  FModified = true;
  CalcSizes();
  // A caret that the data no longer reaches goes to its end.
  if (CaretPosition() > LastValidPosition())
  {
    ResetSelection(true);
    // Empty data in overwrite mode has no valid position, so the caret goes to the first cell of
    // its pane.
    if (AValue == 0 && !InsertMode())
      DoMoveColRow(InCharField() ? FirstCharCol() : 2, 2, true);
    else
      SeekToEOF();
  }
}

// ---- Changed-byte marks -----------------------------------------------------------

bool THexEditorCore::ByteChanged(int AIndex) const
{
  // Marks are ignored in insert mode, and the list reaches just as far as the highest marked byte,
  // so an index beyond it means unchanged.
  return !InsertMode() && AIndex >= 0 && std::size_t(AIndex) < FModifiedBytes.size()
      && FModifiedBytes[std::size_t(AIndex)];
}

void THexEditorCore::SetByteChanged(int AIndex, bool AValue)
{
  if (InsertMode())
    FModifiedBytes.clear();
  if (AIndex < 0)
    return;
  // The list grows for setting a mark, not for clearing one: a byte beyond its end is unmarked
  // already.
  if (AValue && std::size_t(AIndex) >= FModifiedBytes.size())
    FModifiedBytes.resize(std::size_t(AIndex) + 1);
  if (std::size_t(AIndex) < FModifiedBytes.size())
    FModifiedBytes[std::size_t(AIndex)] = AValue;
}

// Drops the marks from ASize on. Edits that shift bytes call it with the edit position, since the
// marks behind it would then belong to other bytes.
void THexEditorCore::CutModifiedBytes(int ASize)
{
  const std::size_t size = std::size_t(qMax(ASize, 0));
  if (FModifiedBytes.size() > size)
    FModifiedBytes.resize(size);
}

// ---- Selection --------------------------------------------------------------------

int THexEditorCore::SelectionStart() const
{
  return HasSelection() ? FSelPosition : GetCursorPos();
}

void THexEditorCore::SetSelectionStart(int AValue)
{
  AValue = qBound(0, AValue, qMax(DataSize() - 1, 0));
  // The old selection goes first, so the move starts from a clean state and the caret alone
  // defines the new start.
  ResetSelection(true);
  MoveToPosition(AValue, InCharField());
}

int THexEditorCore::SelectionEnd() const
{
  if (!HasSelection())
    return GetCursorPos();
  // FSelPosition is the end that was given first. If it is the upper end, the selection runs
  // backwards and its other end is FSelStart.
  return FSelPosition == FSelEnd ? FSelStart : FSelEnd;
}

void THexEditorCore::SetSelectionEnd(int AValue)
{
  // -1 removes the selection. DataSize() itself is accepted and ends at the last byte, because
  // SelectRange limits both ends.
  if (AValue < -1 || AValue > DataSize())
    throw EHexEditor(QString::fromLatin1(SInvalidSelectionEnd));
  // Read before the reset; the caret is the fixed end of the new selection.
  const int caret = GetCursorPos();
  ResetSelection(true);
  if (AValue >= 0 && DataSize() > 0)
  {
    SelectRange(caret, AValue);
    NotifySelectionChange();
  }
}

int THexEditorCore::SelectedCount() const
{
  return HasSelection() ? FSelEnd - FSelStart + 1 : 0;
}

void THexEditorCore::SetSelectedCount(int AValue)
{
  SetSelectionEnd(int(qMin<qint64>(qint64(SelectionStart()) + AValue - 1, DataSize() - 1)));
}

// Stores the three positions without moving the caret, repainting or notifying. Values outside the
// data are cut to the last byte or to -1, which means none.
void THexEditorCore::SetSelection(int ADataPosition, int AStartPosition, int AEndPosition)
{
  const int last = DataSize() - 1;
  FSelPosition = qBound(-1, ADataPosition, last);
  FSelStart = qBound(-1, AStartPosition, last);
  FSelEnd = qBound(-1, AEndPosition, last);
}

void THexEditorCore::RemoveSelection()
{
  FSelPosition = FSelStart = FSelEnd = -1;
}

void THexEditorCore::CutSelection()
{
  const int last = DataSize() - 1;
  if (!HasSelection() || FSelEnd <= last)
    return;
  // A selection wholly behind the new end disappears; one that crosses it is shortened, with its
  // fixed end pulled in as well.
  if (FSelStart > last)
    RemoveSelection();
  else
  {
    FSelEnd = last;
    FSelPosition = qMin(FSelPosition, last);
  }
}

// Also ends a selection in progress and forgets where it began. It repaints if something was
// selected and ADraw asks for it.
void THexEditorCore::ResetSelection(bool ADraw)
{
  const bool hadSelection = HasSelection();
  FSelecting = false;
  FBeginSelectPosition = -1;
  RemoveSelection();
  if (ADraw && hadSelection)
    Invalidate();
}

void THexEditorCore::SetSelecting(bool AValue, int ABeginPosition)
{
  FSelecting = AValue;
  FBeginSelectPosition = ABeginPosition;
}

void THexEditorCore::SelectAll()
{
  if (DataSize() == 0)
    return;
  // The caret moves first, since a move can clear the selection.
  MoveToPosition(LastValidPosition(), InCharField());
  SelectRange(0, DataSize() - 1);
}

// Widens a range to whole units and keeps its direction. With unit 4, the range 9 to 5 becomes 11
// to 4: 5 is rounded down to 4, and 9 goes up to the end of its unit. The upper end stops at the
// last byte, so a final unit may be incomplete.
void THexEditorCore::ExpandToUnits(int& AFrom, int& ATo) const
{
  int& lower = AFrom <= ATo ? AFrom : ATo;
  int& upper = AFrom <= ATo ? ATo : AFrom;
  lower = qMax(lower, 0);
  lower -= lower % FBytesPerUnit;
  upper = int(qMin<qint64>(qint64(upper) - upper % FBytesPerUnit + FBytesPerUnit - 1, DataSize() - 1));
}

// Selects from AFrom to ATo, in either direction and both included, without moving the caret. Ends
// outside the data are brought inside it.
void THexEditorCore::SelectRange(int AFrom, int ATo)
{
  if (DataSize() == 0)
  {
    ResetSelection(true);
    return;
  }
  const int last = DataSize() - 1;
  AFrom = qBound(0, AFrom, last);
  ATo = qBound(0, ATo, last);
  ExpandToUnits(AFrom, ATo);
  FSelPosition = AFrom;
  FSelStart = qMin(AFrom, ATo);
  FSelEnd = qMax(AFrom, ATo);
  Invalidate();
  NotifySelectionChange();
}

int THexEditorCore::Seek(int AOffset, int AOrigin)
{
  if (DataSize() == 0)
    return -1;
  qint64 position;
  switch (AOrigin)
  {
    case 0:
      position = AOffset;
      break;
    case 1:
      position = qint64(GetCursorPos()) + AOffset;
      break;
    case 2:
      // From the end, offset 0 is the last byte and -1 the one before it. An unknown origin keeps
      // the current position.
      position = qint64(DataSize()) - 1 + AOffset;
      break;
    default:
      position = GetCursorPos();
      break;
  }
  const int result = int(qBound(qint64(0), position, qint64(DataSize() - 1)));
  SetSelectionStart(result);
  return result;
}

void THexEditorCore::SeekToEOF()
{
  MoveToPosition(LastValidPosition(), InCharField());
}

// Decides whether the caret may enter a cell and updates the selection for the move. A false
// result comes after the caret has been sent to a better cell.
bool THexEditorCore::SelectCell(int ACol, int ARow)
{
  if (DataSize() == 0)
    return ARow == 2 && (ACol == 2 || ACol == FirstCharCol());
  // The moves made below lead back into this method; the flag lets them pass without handling the
  // selection twice.
  if (FInSelectCell)
    return true;
  FInSelectCell = true;
  const auto done = qScopeGuard([this] { FInSelectCell = false; });
  // An ordinary move drops the selection. With Shift or the left button held the move may extend
  // it.
  if (!ShiftOrLeftButtonDown())
    ResetSelection(true);
  const int position = GetPositionAtCursor(ACol, ARow);
  // The append position has no digits yet, so in the hex pane just its first digit column, which
  // is even, can be entered.
  const bool valid =
    position < DataSize() || (InsertMode() && position == DataSize() && (GetIsCharFieldCol(ACol) || ACol % 2 == 0));
  if (valid && ACol == GapCol())
  {
    // A click between the panes goes to the last digit of the row.
    if (IsKeyDown(Qt::LeftButton))
      MoveColRow(qMax(2, ACol - 1), ARow, true);
    return false;
  }
  if (!valid)
  {
    MoveToPosition(LastValidPosition(), InCharField());
    return false;
  }
  if (ACol != Col() || ARow != Row())
    Invalidate();
  if (FSelecting)
    ExtendSelection(position);
  else
    RemoveSelection();
  NotifySelectionChange();
  return true;
}

void THexEditorCore::ExtendSelection(int APosition)
{
  // The caret has not moved yet, so its position is where the selection begins.
  if (FBeginSelectPosition == -1)
    FBeginSelectPosition = CaretPosition();
  if (!InsertMode())
  {
    ExpandToUnits(FBeginSelectPosition, APosition);
    SelectRange(FBeginSelectPosition, APosition);
    return;
  }
  // In insert mode the caret stands between bytes: the byte after it is not selected.
  const int unit = FBytesPerUnit;
  // Both ends are rounded down to units. With unit 1, going from 5 to 8 selects bytes 5 to 7, and
  // going from 5 to 3 selects 4 down to 3; back at 5 nothing is selected.
  const int begin = FBeginSelectPosition - FBeginSelectPosition % unit;
  const int position = APosition - APosition % unit;
  FBeginSelectPosition = begin;
  if (position == begin)
  {
    RemoveSelection();
    Invalidate();
  }
  else if (position < begin)
    SelectRange(begin - unit, position);
  else
    SelectRange(begin, position - unit);
}

void THexEditorCore::TopLeftChanged()
{
  UpdateCaretPosition();
  if (OnTopLeftChanged)
    OnTopLeftChanged(this);
}

void THexEditorCore::SizeChanged()
{
  UpdateCaretPosition();
}

void THexEditorCore::CurrentCellChanged()
{
  UpdateCaretPosition();
}

// ---- Bookmarks --------------------------------------------------------------------

THexEditorBookmark THexEditorCore::Bookmark(int AIndex) const
{
  if (AIndex < 0 || AIndex > 9)
    throw EHexEditor(QString::fromLatin1(SInvalidBookmarkIndex));
  return FBookmarks[std::size_t(AIndex)];
}

void THexEditorCore::SetBookmark(int AIndex, const THexEditorBookmark& AValue)
{
  SetBookmarkValues(AIndex, AValue.Position, AValue.InCharField);
}

void THexEditorCore::SetBookmarkValues(int AIndex, int APosition, bool AInCharField)
{
  if (AIndex < 0 || AIndex > 9)
    throw EHexEditor(QString::fromLatin1(SInvalidBookmarkIndex));
  THexEditorBookmark& bookmark = FBookmarks[std::size_t(AIndex)];
  // Setting a bookmark again at the same position and in the same pane removes it, so one command
  // works as a switch.
  bookmark.Position = bookmark.Position == APosition && bookmark.InCharField == AInCharField ? -1 : APosition;
  bookmark.InCharField = AInCharField;
  Invalidate();
  BookmarkChanged();
}

bool THexEditorCore::GoToBookmark(int AIndex)
{
  const THexEditorBookmark bookmark = Bookmark(AIndex);
  if (bookmark.Position < 0)
    return false;
  ResetSelection(true);
  if (bookmark.Position > LastValidPosition())
  {
    // The data has become shorter than the bookmark's position, so the bookmark is removed instead
    // of leading somewhere else.
    SetBookmarkValues(AIndex, -1, false);
    return false;
  }
  MoveToPosition(bookmark.Position, bookmark.InCharField);
  return true;
}

void THexEditorCore::SyncView(THexEditorCore& ASource, int ASyncOffset)
{
  // Two editors that follow each other would call back and forth without end; an editor that is
  // already synchronising is left alone.
  if (FSyncingView || ASource.FSyncingView || &ASource == this)
    return;
  FSyncingView = true;
  const auto done = qScopeGuard([this] { FSyncingView = false; });
  const bool sameLayout = FBytesPerRow == ASource.FBytesPerRow && FDigitsPerColumn == ASource.FDigitsPerColumn
                       && FBytesPerUnit == ASource.FBytesPerUnit;
  const int sourcePosition = ASource.CaretPosition();
  const bool sourceInChars = ASource.InCharField();
  if (sameLayout && ASyncOffset == 0 && sourcePosition < DataSize())
  {
    // With equal layouts and no offset a cell means the same byte in both views, so scroll
    // position and caret are copied as they are, including the digit.
    SetTopRow(ASource.TopRow());
    SetLeftCol(ASource.LeftCol());
    MoveIfElsewhere(ASource.Col(), ASource.Row(), false);
  }
  else if (!ASource.CellRect(ASource.Col(), ASource.Row()).isEmpty())
  {
    SetLeftCol(ASource.LeftCol());
    // The layouts differ or an offset applies, so the caret goes through its byte position,
    // limited to this editor's data.
    const TGridCoord cell = GetCursorAtPos(ClampToData(qint64(sourcePosition) + ASyncOffset), sourceInChars);
    MoveIfElsewhere(cell.X, cell.Y, true);
  }
  else
  {
    // The source's caret is scrolled out of view, so its top left byte is matched instead, and the
    // caret keeps its row here.
    const qint64 topLeft = ASource.GetPositionAtCursor(ASource.LeftCol(), ASource.TopRow());
    const TGridCoord cell = GetCursorAtPos(ClampToData(topLeft + ASyncOffset), sourceInChars);
    SetLeftCol(ASource.LeftCol());
    SetTopRow(cell.Y);
    MoveIfElsewhere(cell.X, Row(), false);
  }
  if (ASource.HasSelection() && DataSize() > 0)
  {
    int from = ClampToData(qint64(ASource.FSelStart) + ASyncOffset);
    int to = ClampToData(qint64(ASource.FSelEnd) + ASyncOffset);
    ExpandToUnits(from, to);
    // The source range is first widened to this editor's units. An equal range is not selected
    // again, which saves a repaint and a notification.
    if (from != FSelStart || to != FSelEnd)
      SelectRange(from, to);
  }
  else if (HasSelection())
    ResetSelection(true);
}

// Staying put avoids a needless pass through SelectCell, which could drop the selection.
void THexEditorCore::MoveIfElsewhere(int AColumn, int ARow, bool AShow)
{
  if (AColumn != Col() || ARow != Row())
    DoMoveColRow(AColumn, ARow, AShow);
}

int THexEditorCore::ClampToData(qint64 APosition) const
{
  // Gives 0 for empty data, so the result has to be checked against DataSize() before a byte is
  // read.
  return int(qBound(qint64(0), APosition, qint64(qMax(DataSize() - 1, 0))));
}

void THexEditorCore::ClearBookmarks() noexcept
{
  for (THexEditorBookmark& bookmark : FBookmarks)
    bookmark.Position = -1;
}

bool THexEditorCore::BookmarksFound() const noexcept
{
  for (const THexEditorBookmark& bookmark : FBookmarks)
    if (bookmark.Position >= 0)
      return true;
  return false;
}

// Moves the bookmarks from AFrom on by AOffset: with AFrom 10 and AOffset -4, a bookmark at 12
// goes to 8 and one at 9 stays. Unset bookmarks are -1 and lie below any valid AFrom.
void THexEditorCore::AdjustBookmarks(int AFrom, int AOffset)
{
  if (AFrom < 0 || AOffset == 0)
    return;
  // Growth is added to the limit, so bookmarks near the end survive when the data has not been
  // enlarged yet.
  const qint64 limit = qint64(DataSize()) + qMax(AOffset, 0);
  bool moved = false;
  for (THexEditorBookmark& bookmark : FBookmarks)
  {
    if (bookmark.Position < AFrom)
      continue;
    const qint64 position = qint64(bookmark.Position) + AOffset;
    bookmark.Position = position < 0 || position > limit ? -1 : int(position);
    moved = true;
  }
  if (moved)
    BookmarkChanged();
}

void THexEditorCore::BookmarkChanged()
{
  if (OnBookmarkChanged)
    OnBookmarkChanged(this);
}

// ---- Keys and typing --------------------------------------------------------------

void THexEditorCore::KeyDown(int AKey, Qt::KeyboardModifiers AShift)
{
  // Drops the keypad flag and others, so that comparisons for exactly these modifiers work for
  // keypad keys too.
  const Qt::KeyboardModifiers modifiers =
    AShift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool none = modifiers == Qt::NoModifier;
  if (none && AKey != Qt::Key_Shift && !InsertMode())
    ResetSelection(true);
  switch (AKey)
  {
    case Qt::Key_Backspace:
      // In overwrite mode Backspace does not delete; it moves the caret as the Left key does.
      if (InsertMode() && !FReadOnlyView)
        HasSelection() ? DeleteSelection() : DeleteAtCaret(true);
      else if (!ctrl)
        MoveLeft();
      break;
    case Qt::Key_Left:
      ctrl ? DoMoveColRow(2, Row(), true) : MoveLeft();
      break;
    case Qt::Key_Right:
      ctrl ? DoMoveColRow(ColCount() - 1, Row(), true) : MoveRight();
      break;
    case Qt::Key_Up:
      if (!ctrl && Row() > 2)
        DoMoveColRow(Col(), Row() - 1, true);
      break;
    case Qt::Key_Down:
      if (!ctrl && Row() < RowCount() - 1)
        DoMoveColRow(Col(), Row() + 1, true);
      break;
    case Qt::Key_PageUp:
      if (ctrl)
        DoMoveColRow(Col(), TopRow(), true);
      else
      {
        // A page is one row less than the window shows, which keeps one row in common: with 20
        // rows visible, row 50 goes to 31. View and caret move by the same amount, so the caret
        // keeps its place in the window.
        const int row = qMax(2, Row() - VisibleRowCount() + 1);
        SetTopRow(qMax(2, TopRow() - VisibleRowCount() + 1));
        DoMoveColRow(Col(), row, true);
      }
      break;
    case Qt::Key_PageDown:
      KeyPageDown(ctrl);
      break;
    case Qt::Key_Home:
      DoMoveColRow(InCharField() ? FirstCharCol() : 2, ctrl ? 2 : Row(), true);
      break;
    case Qt::Key_End:
      KeyEnd(ctrl);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (none || modifiers == Qt::ShiftModifier)
        DoMoveColRow(OtherPaneColumn(Col()), Row(), true);
      break;
    case Qt::Key_T:
      if (ctrl)
        DoMoveColRow(OtherPaneColumn(Col()), Row(), true);
      break;
    case Qt::Key_Shift:
      // Holding Shift opens a selection; the moves that follow extend it through SelectCell.
      // FSelecting guards against key repeat, which would reset the starting position.
      if ((modifiers == Qt::ShiftModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) && !FSelecting)
        SetSelecting(true);
      break;
    case Qt::Key_Insert:
      if (none)
        SetInsertMode(!InsertMode());
      break;
    case Qt::Key_Delete:
      // In overwrite mode deletion changes the size, so it asks for Ctrl as well.
      if (!FReadOnlyView && (InsertMode() || modifiers == Qt::ControlModifier))
        HasSelection() ? DeleteSelection() : DeleteAtCaret(false);
      break;
    default:
      if (AKey >= Qt::Key_1 && AKey <= Qt::Key_9 && ctrl)
      {
        if (modifiers.testFlag(Qt::ShiftModifier))
          SetBookmarkValues(AKey - Qt::Key_1, CaretPosition(), InCharField());
        else
          GoToBookmark(AKey - Qt::Key_1);
      }
      break;
  }
}

void THexEditorCore::KeyPageDown(bool ACtrl)
{
  const int visible = VisibleRowCount();
  if (ACtrl)
  {
    DoMoveColRow(Col(), qMin(RowCount() - 1, TopRow() + visible - 1), true);
    return;
  }
  const int row = qMin(RowCount() - 1, Row() + visible - 1);
  // The top row stops where the last page fills the window, while the caret can go on to the last
  // row.
  SetTopRow(qMin(qMax(2, RowCount() - visible), TopRow() + visible - 1));
  DoMoveColRow(Col(), row, true);
}

void THexEditorCore::KeyEnd(bool ACtrl)
{
  const bool inCharField = InCharField();
  int position = LastValidPosition();
  // The last byte of the caret's row: row 2 at 16 per row gives 1 * 16 - 1 = 15. A short last row
  // ends at the last valid position instead.
  if (!ACtrl)
    position = int(qMin<qint64>(qint64(Row() - 1) * FBytesPerRow - 1, position));
  TGridCoord cell = GetCursorAtPos(qMax(position, 0), inCharField);
  // End goes to the second digit of that byte, while Ctrl+End stops at the first digit.
  if (!inCharField && !ACtrl)
    ++cell.X;
  DoMoveColRow(cell.X, cell.Y, true);
}

void THexEditorCore::MoveLeft()
{
  // Selections and Unicode characters move in whole units; in the hex pane the caret otherwise
  // goes digit by digit.
  const int step = FSelecting || (InCharField() && FUnicodeChars) ? FBytesPerUnit : 1;
  const int position = CaretPosition();
  if (InCharField())
    MoveToPosition(qMax(0, position - step), true);
  else if (FSelecting)
  {
    const int target = qMax(0, position - step);
    MoveToPosition(target - target % FBytesPerUnit, false);
  }
  else if ((Col() - 2) % 2 == 1)
    DoMoveColRow(Col() - 1, Row(), true);
  else if (position > 0)
  {
    // From a first digit the step leads to the second digit of the byte before, also across the
    // start of a row.
    const TGridCoord cell = GetCursorAtPos(position - 1, false);
    DoMoveColRow(cell.X + 1, cell.Y, true);
  }
}

void THexEditorCore::MoveRight()
{
  const int step = FSelecting || (InCharField() && FUnicodeChars) ? FBytesPerUnit : 1;
  const int position = CaretPosition();
  if (InCharField())
    MoveToPosition(position + step, true);
  else if (FSelecting)
  {
    const int target = position + step;
    MoveToPosition(target - target % FBytesPerUnit, false);
  }
  else if ((Col() - 2) % 2 == 0 && position != DataSize())
    DoMoveColRow(Col() + 1, Row(), true);
  else if (position + 1 < DataSize() || (InsertMode() && position + 1 == DataSize()))
    MoveToPosition(position + 1, false);
}

void THexEditorCore::TypeChar(QChar AChar)
{
  if (FReadOnlyView || FMaskedChars.contains(AChar))
    return;
  const int position = CaretPosition();
  if (position >= DataSize() && !InsertMode())
    return;
  const bool edited = InCharField() ? TypeInCharField(AChar, position) : TypeInHexField(AChar, position);
  // Advances by one digit or character as the Right key would. In insert mode this also leaves
  // behind the selection that InsertBuffer put on the new bytes.
  if (edited)
    KeyDown(Qt::Key_Right, Qt::NoModifier);
}

bool THexEditorCore::TypeInCharField(QChar AChar, int APosition)
{
  quint16 code = AChar.unicode();
  // Turns the typed character into the byte the current translation stores for it. Codes from 256
  // up have no entry in the tables and are handled below.
  if (code < 256)
    code = TranslateFromAnsiChar(quint8(code)).unicode();
  // Outside Unicode mode a character no byte stands for would leave its low byte: another
  // character altogether.
  if (code < 256 ? FMaskedChars.contains(QChar(code)) : !FUnicodeChars)
  {
    if (OnInvalidKey)
      OnInvalidKey(this);
    return false;
  }
  if (!InsertMode())
    ResetSelection(true);
  // Eight bytes hold the largest unit. The rest stays zero, so an insertion fills the whole unit
  // with the character first.
  char buffer[8] = {};
  if (FUnicodeChars)
  {
    quint16 word = code;
    if (FUnicodeBigEndian)
      SwapWord(word);
    qToLittleEndian<quint16>(word, buffer);
  }
  else
    buffer[0] = char(code & 0xFF);
  quint16 oldValue = 0;
  // At the end of the data a whole word may be missing; then 0 stands for the old value.
  if (FUnicodeChars)
    oldValue = qint64(APosition) + 2 <= DataSize() ? qFromLittleEndian<quint16>(GetFastPointer(APosition, 2)) : 0;
  else if (APosition < DataSize())
    oldValue = GetDataAt(APosition);
  if (InsertMode())
  {
    if (HasSelection())
      ReplaceSelection(buffer, FBytesPerUnit, QString(), false);
    else
    {
      if (APosition == DataSize())
        AppendBuffer(buffer, FBytesPerUnit, QString(), true);
      else if (APosition % FBytesPerUnit != 0)
        OverwriteByte(quint8(oldValue), quint8(buffer[0]), APosition);
      else
        InsertBuffer(buffer, FBytesPerUnit, APosition, QString(), false);
      FSelecting = false;
    }
  }
  else if (FUnicodeChars)
    OverwriteWord(oldValue, qFromLittleEndian<quint16>(buffer), APosition);
  else
    OverwriteByte(quint8(oldValue), quint8(buffer[0]), APosition);
  return true;
}

bool THexEditorCore::TypeInHexField(QChar AChar, int APosition)
{
  if (!IsHexDigit(AChar))
  {
    if (OnInvalidKey)
      OnInvalidKey(this);
    return false;
  }
  if (!InsertMode())
    ResetSelection(true);
  const int digit = HexValue(AChar);
  const quint8 oldByte = APosition < DataSize() ? GetDataAt(APosition) : 0;
  const bool firstDigitCol = (Col() - 2) % 2 == 0;
  // SwapNibbles exchanges the roles of the two digit columns: the first one then edits the low
  // half of the byte.
  const bool highNibble = firstDigitCol != FSwapNibbles;
  // Replaces one half and keeps the other: typing 2 over 0x4F gives 0x2F for the high half and
  // 0x42 for the low half.
  const quint8 newByte = highNibble ? quint8((oldByte & 0x0F) | (digit << 4)) : quint8((oldByte & 0xF0) | digit);
  const bool unitStart = (Col() - 2) % (2 * FBytesPerUnit) == 0;
  // Insert mode adds a new unit at a unit's first digit and overwrites at the other digits. With
  // unit 1, typing 4 and then 1 inserts 0x40 and turns it into 0x41.
  if (!InsertMode() || (!unitStart && !HasSelection()))
  {
    if (APosition >= DataSize())
      return false;
    OverwriteByte(oldByte, newByte, APosition);
  }
  else
  {
    char buffer[8] = {};
    buffer[0] = char(FSwapNibbles ? digit : digit << 4);
    if (DataSize() == 0)
      AppendBuffer(buffer, FBytesPerUnit, QString(), false);
    else if (HasSelection())
      ReplaceSelection(buffer, FBytesPerUnit, QString(), false);
    else
      InsertBuffer(buffer, FBytesPerUnit, APosition, QString(), false);
  }
  FSelecting = false;
  return true;
}

void THexEditorCore::DeleteAtCaret(bool ABackspace)
{
  const int unit = FBytesPerUnit;
  const int position = CaretPosition();
  const int unitStart = DataSize() == 0 ? 0 : GetCursorPos() - GetCursorPos() % unit;
  if (ABackspace)
  {
    int end = position;
    int length = unit;
    // A tail shorter than a unit is removed byte by byte; otherwise the whole unit before the
    // caret goes. With unit 2 and the caret at 5 of 8 bytes, bytes 2 and 3 are removed.
    if (end == DataSize() && DataSize() % unit != 0)
      length = 1;
    else
      end -= end % unit;
    if (end <= 0)
      return;
    length = qMin(length, end);
    RecordUndo(ufKindByteRemoved, end - length, length);
    InternalDelete(end - length, end, Col(), Row());
    if (unitStart == end)
      Seek(end - length, 0);
    else if (Col() + 1 < ColCount())
      DoMoveColRow(Col() + 1, Row(), true);
    Changed();
    return;
  }
  if (unitStart >= DataSize())
    return;
  // The last unit may be incomplete, so no more is deleted than is there.
  const int length = qMin(unit, DataSize() - unitStart);
  RecordUndo(ufKindByteRemoved, unitStart, length);
  InternalDelete(unitStart, unitStart + length, Col(), Row());
  Changed();
}

// ---- Editing ----------------------------------------------------------------------

void THexEditorCore::OverwriteByte(quint8 AOld, quint8 ANew, int APosition)
{
  if (AOld == ANew)
    return;
  // RecordUndo is given a position and a count but no bytes, so it has to run while the old byte
  // is still in place.
  RecordUndo(ufKindBytesChanged, APosition, 1);
  SetDataAt(APosition, ANew);
  if (!InsertMode())
    SetByteChanged(APosition, true);
  Invalidate();
  Changed();
}

void THexEditorCore::OverwriteWord(quint16 AOld, quint16 ANew, int APosition)
{
  if (AOld == ANew)
    return;
  // At the end of odd-sized data only the first byte of the word is there.
  if (qint64(APosition) + 2 > DataSize())
  {
    OverwriteByte(quint8(AOld), quint8(ANew), APosition);
    return;
  }
  RecordUndo(ufKindBytesChanged, APosition, 2);
  char bytes[2];
  qToLittleEndian<quint16>(ANew, bytes);
  WriteBuffer(bytes, APosition, 2);
  if (!InsertMode())
  {
    SetByteChanged(APosition, (AOld & 0xFF) != (ANew & 0xFF));
    SetByteChanged(APosition + 1, (AOld >> 8) != (ANew >> 8));
  }
  Invalidate();
  Changed();
}

// Does the bare insertion, without undo, change marks or Changed(). A null buffer inserts zeros,
// and APosition may equal the size, which appends.
void THexEditorCore::InternalInsertBuffer(const char* ABuffer, int ASize, int APosition)
{
  CheckRange(APosition, 0);
  if (ASize <= 0)
    return;
  const int oldSize = DataSize();
  // A buffer inside the data would move with it.
  QByteArray copy;
  if (Overlaps(ABuffer, FDataStorage.Memory(), oldSize))
  {
    copy = QByteArray(ABuffer, ASize);
    ABuffer = copy.constData();
  }
  if (oldSize == 0)
    FModifiedBytes.clear();
  FDataStorage.SetSize(qint64(oldSize) + ASize);
  // Fetched after SetSize, which may have moved the block. memmove is needed because source and
  // destination of the tail overlap.
  char* data = FDataStorage.Memory();
  if (APosition < oldSize)
    std::memmove(data + APosition + ASize, data + APosition, std::size_t(oldSize - APosition));
  if (ABuffer)
    std::memcpy(data + APosition, ABuffer, std::size_t(ASize));
  else
    std::memset(data + APosition, 0, std::size_t(ASize));
  CalcSizes();
}

void THexEditorCore::InternalAppendBuffer(const char* ABuffer, int ASize)
{
  InternalInsertBuffer(ABuffer, ASize, DataSize());
}

// Removes the bytes from AStartPosition up to but not including AEndPosition, then places the
// caret at the given cell; with AColumn -1 the caret stays. Undo and Changed() are left to the
// caller.
void THexEditorCore::InternalDelete(int AStartPosition, int AEndPosition, int AColumn, int ARow)
{
  CheckRange(AStartPosition, AEndPosition - AStartPosition);
  const int oldSize = DataSize();
  char* data = FDataStorage.Memory();
  if (AEndPosition < oldSize)
    std::memmove(data + AStartPosition, data + AEndPosition, std::size_t(oldSize - AEndPosition));
  // Position and pane are read before CalcSizes, which changes the grid the caret stands in.
  const int cellPosition = AColumn >= 0 ? GetPositionAtCursor(AColumn, ARow) : CaretPosition();
  const bool inCharField = InCharField();
  FDataStorage.SetSize(oldSize - (AEndPosition - AStartPosition));
  CalcSizes();
  if (DataSize() == 0)
    DoMoveColRow(inCharField ? FirstCharCol() : 2, 2, true);
  else if (cellPosition >= DataSize())
    MoveToPosition(LastValidPosition(), inCharField);
  else if (AColumn >= 0)
    DoMoveColRow(AColumn, ARow, true);
  RemoveSelection();
  Invalidate();
}

void THexEditorCore::InsertBuffer(const char* ABuffer, int ASize, int APosition, const QString& AUndoDesc,
                                  bool AMoveCursor)
{
  if (ASize <= 0)
    return;
  CheckRange(APosition, 0);
  CheckGrowth(ASize);
  RecordUndo(ufKindInsertBuffer, APosition, ASize, 0, AUndoDesc);
  InternalInsertBuffer(ABuffer, ASize, APosition);
  // The bytes from here on have moved, so their marks no longer fit.
  CutModifiedBytes(APosition);
  const int last = APosition + ASize - 1;
  SetSelection(APosition, APosition, last);
  if (AMoveCursor)
  {
    MoveToPosition(last, InCharField());
    // The move can clear the selection, so it is set again on the inserted bytes.
    SetSelection(APosition, APosition, last);
  }
  Invalidate();
  Changed();
}

void THexEditorCore::AppendBuffer(const char* ABuffer, int ASize, const QString& AUndoDesc, bool AMoveCursor)
{
  if (!ABuffer || ASize <= 0)
    return;
  CheckGrowth(ASize);
  const int oldSize = DataSize();
  RecordUndo(ufKindAppendBuffer, oldSize, ASize, 0, AUndoDesc);
  CutModifiedBytes(oldSize);
  InternalAppendBuffer(ABuffer, ASize);
  // The caret goes to the first of the new bytes, not to the last.
  if (AMoveCursor)
    MoveToPosition(oldSize, InCharField());
  SetSelection(oldSize, oldSize, oldSize + ASize - 1);
  Invalidate();
  Changed();
}

void THexEditorCore::ReplaceSelection(const char* ABuffer, int ASize, const QString& AUndoDesc, bool AMoveCursor)
{
  if (!HasSelection())
  {
    InsertBuffer(ABuffer, ASize, CaretPosition(), AUndoDesc, AMoveCursor);
    return;
  }
  ASize = qMax(ASize, 0);
  // With a fixed size as many bytes must come in as go out. A longer buffer is cut to the
  // selection, and a shorter one narrows it: 2 bytes for the selection 10 to 13 replace 10 and 11.
  if (IsSizeFixed())
  {
    if (ASize == 0)
      return;
    if (ASize > SelectedCount())
      ASize = SelectedCount();
    else if (ASize < SelectedCount())
    {
      const int lower = FSelStart;
      SetSelectionStart(lower);
      SetSelectionEnd(lower + ASize - 1);
    }
  }
  const int lower = FSelStart;
  const int selected = SelectedCount();
  const bool inCharField = InCharField();
  CheckGrowth(qint64(ASize) - selected);
  // The deletion below moves the data, so a buffer taken from it is copied beforehand.
  QByteArray copy;
  if (Overlaps(ABuffer, FDataStorage.Memory(), DataSize()))
  {
    copy = QByteArray(ABuffer, ASize);
    ABuffer = copy.constData();
  }
  // Recorded as one replacement; the internal delete and insert that follow record nothing, so one
  // undo step restores it all.
  RecordUndo(ufKindReplace, lower, ASize, selected, AUndoDesc);
  int start = 0;
  int end = 0;
  int column = 0;
  int row = 0;
  GetDeleteRange(start, end, column, row);
  InternalDelete(start, end, column, row);
  InternalInsertBuffer(ABuffer, ASize, lower);
  CutModifiedBytes(lower);
  if (AMoveCursor && ASize > 0)
  {
    const int last = lower + ASize - 1;
    MoveToPosition(last, inCharField);
    SetSelection(last, lower, last);
  }
  Invalidate();
  Changed();
}

// Replaces AOldCount bytes at APosition by ANewCount bytes and returns the number really used,
// which can be lower. A null buffer changes the size but writes no content.
int THexEditorCore::Replace(const char* ABuffer, int APosition, int AOldCount, int ANewCount, const QString& AUndoDesc,
                            bool AMoveCursor)
{
  if (APosition < 0 || APosition > DataSize() || AOldCount < 0 || ANewCount < 0)
    throw EHexEditor(QString::fromLatin1(SDataOutOfBounds));
  const int remaining = DataSize() - APosition;
  if (AOldCount > remaining)
  {
    // Overwriting with equal counts near the end is cut short instead of enlarging the data: 4 for
    // 4 at position 8 of 10 becomes 2 for 2.
    if (ANewCount == AOldCount)
      ANewCount = remaining;
    AOldCount = remaining;
  }
  if (IsSizeFixed())
    AOldCount = ANewCount = qMin(AOldCount, ANewCount);
  CheckGrowth(qint64(ANewCount) - AOldCount);
  QByteArray copy;
  if (Overlaps(ABuffer, FDataStorage.Memory(), DataSize()))
  {
    copy = QByteArray(ABuffer, ANewCount);
    ABuffer = copy.constData();
  }
  RecordUndo(ufKindReplace, APosition, ANewCount, AOldCount, AUndoDesc);
  if (!AMoveCursor && FUndoStorage->UpdateCount() == 0)
    FUndoStorage->AddSelection(APosition, AOldCount);
  // Just the difference is removed or inserted, then the new bytes are written over the rest: 3
  // for 5 deletes 2 bytes at APosition and overwrites 3.
  if (ANewCount < AOldCount)
    InternalDelete(APosition, APosition + AOldCount - ANewCount, Col(), Row());
  else if (ANewCount > AOldCount)
    InternalInsertBuffer(nullptr, ANewCount - AOldCount, APosition);
  if (ABuffer && ANewCount > 0)
    FDataStorage.WriteBufferAt(ABuffer, APosition, ANewCount);
  CutModifiedBytes(APosition);
  if (AMoveCursor)
    MoveToPosition(APosition, InCharField());
  Invalidate();
  Changed();
  return ANewCount;
}

// Gives the range as start and exclusive end, with the cell for the caret afterwards. Without a
// selection it is the byte at the caret. The change marks from the start on are dropped here too.
void THexEditorCore::GetDeleteRange(int& AStart, int& AEnd, int& AColumn, int& ARow)
{
  if (!HasSelection())
  {
    AStart = CaretPosition();
    AEnd = AStart + 1;
    AColumn = Col();
    ARow = Row();
  }
  else
  {
    AStart = FSelStart;
    AEnd = FSelEnd + 1;
    const TGridCoord cell = GetCursorAtPos(AStart, InCharField());
    AColumn = cell.X;
    ARow = cell.Y;
  }
  CutModifiedBytes(AStart);
}

void THexEditorCore::DeleteSelection(const QString& AUndoDesc)
{
  int start = 0;
  int end = 0;
  int column = 0;
  int row = 0;
  GetDeleteRange(start, end, column, row);
  // At the append position there is nothing to delete.
  if (start >= DataSize())
    return;
  RecordUndo(ufKindByteRemoved, start, end - start, 0, AUndoDesc);
  InternalDelete(start, end, column, row);
  Changed();
}

bool THexEditorCore::InsertNibble(int APosition, bool AHighNibble, const QString& AUndoDesc)
{
  // There is no byte to split, so a zero byte is appended and both of its nibbles are new.
  if (DataSize() == 0)
  {
    RemoveSelection();
    const char zero = 0;
    AppendBuffer(&zero, 1, AUndoDesc, true);
    return true;
  }
  if (APosition < 0 || APosition >= DataSize())
    return false;
  // Half a byte still makes the data one byte longer.
  CheckGrowth(1);
  RecordUndo(ufKindNibbleInsert, APosition, 0, 0, AUndoDesc);
  RemoveSelection();
  const bool result = InternalInsertNibble(APosition, AHighNibble);
  if (result)
    CutModifiedBytes(APosition);
  CalcSizes();
  Changed();
  return result;
}

bool THexEditorCore::DeleteNibble(int APosition, bool AHighNibble, const QString& AUndoDesc)
{
  if (APosition < 0 || APosition >= DataSize())
    return false;
  RecordUndo(ufKindNibbleDelete, APosition, 0, 0, AUndoDesc);
  RemoveSelection();
  const bool result = InternalDeleteNibble(APosition, AHighNibble);
  if (result)
    CutModifiedBytes(APosition);
  CalcSizes();
  Changed();
  return result;
}

// The data from APosition on moves one nibble to the right, in place: every byte takes
// the low nibble of the byte before it as its high nibble.
bool THexEditorCore::InternalInsertNibble(int APosition, bool AHighNibble)
{
  const int size = DataSize();
  if (size == 0 || APosition < 0 || APosition >= size)
    return false;
  TBusyCursor busy(*this);
  FDataStorage.SetSize(qint64(size) + 1);
  auto* data = reinterpret_cast<quint8*>(FDataStorage.Memory());
  const quint8 first = data[APosition];
  data[size] = quint8(data[size - 1] << 4);
  // Runs from the end to the front, so each byte is read before it is overwritten. Inserting
  // before the high nibble of AB CD gives 0A BC D0, and before the low nibble A0 BC D0.
  for (int i = size - 1; i > APosition; --i)
    data[i] = quint8((data[i - 1] << 4) | (data[i] >> 4));
  data[APosition] = AHighNibble ? quint8(first >> 4) : quint8(first & 0xF0);
  return true;
}

// The data after the removed nibble moves one nibble to the left, in place; a zero
// nibble comes in at the end, so the size stays.
bool THexEditorCore::InternalDeleteNibble(int APosition, bool AHighNibble)
{
  const int size = DataSize();
  if (size == 0 || APosition < 0 || APosition >= size)
    return false;
  TBusyCursor busy(*this);
  auto* data = reinterpret_cast<quint8*>(FDataStorage.Memory());
  const quint8 first = data[APosition];
  // Runs forwards, as each byte needs the next one unchanged. Removing the high nibble of AB CD
  // gives BC D0.
  for (int i = APosition; i < size - 1; ++i)
    data[i] = quint8((data[i] << 4) | (data[i + 1] >> 4));
  data[size - 1] = quint8(data[size - 1] << 4);
  // When the low nibble is removed, the high one has to stay, so it is put back from the saved
  // byte: AB CD gives AC D0.
  if (!AHighNibble)
    data[APosition] = quint8((first & 0xF0) | (data[APosition] & 0x0F));
  return true;
}

void THexEditorCore::ConvertRange(int AFrom, int ATo, THexEditorTranslationKind ATranslationFrom,
                                  THexEditorTranslationKind ATranslationTo, const QString& AUndoDesc)
{
  if (ATo < AFrom || ATranslationFrom == ATranslationTo || ATo >= DataSize() || AFrom < 0)
    return;
  const int count = ATo - AFrom + 1;
  RecordUndo(ufKindConvert, AFrom, count, 0, AUndoDesc);
  {
    // ANSI is the step in between: the bytes are decoded from one translation and then encoded in
    // the other. The inner scope restores the cursor before Changed() runs handlers.
    TBusyCursor busy(*this);
    FDataStorage.TranslateToAnsi(ATranslationFrom, AFrom, count);
    FDataStorage.TranslateFromAnsi(ATranslationTo, AFrom, count);
  }
  Invalidate();
  Changed();
}

// ---- Text and hex views -----------------------------------------------------------

QByteArray THexEditorCore::AsText() const
{
  return QByteArray(FDataStorage.Memory(), DataSize());
}

void THexEditorCore::SetAsText(const QByteArray& AValue)
{
  if (DataSize() > 0)
  {
    // Everything is selected first, so ReplaceSelection exchanges the whole content as one undo
    // step. Empty data skips this and gets an insertion.
    SetSelectionStart(0);
    SetSelectionEnd(DataSize() - 1);
  }
  QByteArray buffer = AValue;
  // Translates a private copy, so the caller's array stays as it is.
  TranslateBufferFromAnsi(FTranslation, buffer.constData(), buffer.data(), int(buffer.size()));
  ReplaceSelection(buffer.constData(), int(buffer.size()), QString(), true);
}

QString THexEditorCore::AsHex() const
{
  return FDataStorage.GetAsHex(0, DataSize(), FSwapNibbles);
}

void THexEditorCore::SetAsHex(const QString& AValue)
{
  if (DataSize() > 0)
  {
    SetSelectionStart(0);
    SetSelectionEnd(DataSize() - 1);
  }
  // Two digits make one byte; the extra byte leaves room for an odd digit. The real length comes
  // back in count.
  QByteArray bytes(AValue.size() / 2 + 1, Qt::Uninitialized);
  int count = 0;
  ConvertHexToBin(AValue.constData(), int(AValue.size()), FSwapNibbles, bytes.data(), count);
  ReplaceSelection(bytes.constData(), count, QString(), true);
}

QByteArray THexEditorCore::SelectionAsText() const
{
  if (DataSize() == 0 || !HasSelection())
    return QByteArray();
  return QByteArray(FDataStorage.GetAddress(FSelStart, SelectedCount()), SelectedCount());
}

void THexEditorCore::SetSelectionAsText(const QByteArray& AValue)
{
  if (AValue.isEmpty())
    return;
  // The bytes go in as they are; unlike SetAsText, no translation is applied.
  ReplaceSelection(AValue.constData(), int(AValue.size()), QString(), true);
}

QString THexEditorCore::SelectionAsHex() const
{
  if (DataSize() == 0 || !HasSelection())
    return QString();
  return FDataStorage.GetAsHex(FSelStart, SelectedCount(), FSwapNibbles);
}

void THexEditorCore::SetSelectionAsHex(const QString& AValue)
{
  if (AValue.isEmpty())
    return;
  QByteArray bytes(AValue.size() / 2 + 1, Qt::Uninitialized);
  int count = 0;
  ConvertHexToBin(AValue.constData(), int(AValue.size()), FSwapNibbles, bytes.data(), count);
  bytes.truncate(count);
  SetSelectionAsText(bytes);
}

// ---- Clipboard --------------------------------------------------------------------

void THexEditorCore::Copy()
{
  const QString text = SelectionAsHex();
  if (text.isEmpty())
    return;
  TBusyCursor busy(*this);
  HexEditorSetClipboardText(text);
}

void THexEditorCore::Cut()
{
  Copy();
  DeleteSelection();
}

void THexEditorCore::Paste()
{
  // The clipboard text is read as hex digits, the form that Copy writes; empty text changes
  // nothing.
  SetSelectionAsHex(HexEditorGetClipboardText());
}

// ---- Search -----------------------------------------------------------------------

const std::array<QChar, 256>& THexEditorCore::FindTable()
{
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> result;
    for (int i = 0; i < 256; ++i)
      result[std::size_t(i)] = QChar(i);
    return result;
  }();
  return table;
}

const std::array<QChar, 256>& THexEditorCore::FindTableI()
{
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> result;
    for (int i = 0; i < 256; ++i)
      result[std::size_t(i)] = QChar(i).toLower();
    return result;
  }();
  return table;
}

// AUntil is exclusive, and the range has to lie within the data. The pattern must not be empty
// and, for AIgnoreCase, must already be in lower case, as Find prepares it; just the data is
// folded here.
int THexEditorCore::FindBytes(const QByteArray& APattern, int AStart, int AUntil, bool AIgnoreCase) const
{
  const char* data = FDataStorage.Memory();
  const int count = int(APattern.size());
  if (!AIgnoreCase)
  {
    // An exact search can be left to memmem, which works on raw bytes and does not stop at zeros.
    const void* found = memmem(data + AStart, std::size_t(AUntil - AStart), APattern.constData(), std::size_t(count));
    return found ? int(static_cast<const char*>(found) - data) : -1;
  }
  const std::array<QChar, 256>& fold = FindTableI();
  const char first = APattern[0];
  for (int i = AStart; i + count <= AUntil; ++i)
  {
    if (char(fold[quint8(data[i])].unicode()) != first)
      continue;
    int j = 1;
    while (j < count && char(fold[quint8(data[i + j])].unicode()) == APattern[j])
      ++j;
    if (j == count)
      return i;
  }
  return -1;
}

int THexEditorCore::Find(const QChar* ABuffer, int ACount, int AStart, int AEnd, bool AIgnoreCase)
{
  // A handler replaces the built-in search entirely, and its result is returned without a check.
  if (OnFind)
  {
    int found = -1;
    OnFind(this, ABuffer, ACount, AStart, AEnd, AIgnoreCase, QChar(0), found);
    return found;
  }
  // AEnd is inclusive. A pattern longer than the remaining range returns -1 before any buffer is
  // prepared.
  const int last = qMin(AEnd, DataSize() - 1);
  const int start = qMax(AStart, 0);
  if (ACount <= 0 || qint64(start) + ACount > qint64(last) + 1)
    return -1;
  // The bytes map to characters below 256: a pattern character above that never matches.
  QByteArray pattern(ACount, Qt::Uninitialized);
  for (int i = 0; i < ACount; ++i)
  {
    const char16_t c = ABuffer[i].unicode();
    if (c > 255)
      return -1;
    pattern[i] = char(AIgnoreCase ? FindTableI()[c].unicode() : c);
  }
  TBusyCursor busy(*this);
  const bool progress = FFindProgress && OnProgress;
  // With progress the data is searched in about 500 steps, otherwise in one.
  const qint64 chunk = progress ? qMax(DataSize() / 500, 1) : qint64(last) - start + 1;
  for (qint64 from = start; from + ACount <= qint64(last) + 1; from += chunk)
  {
    if (progress)
    {
      bool cancel = false;
      OnProgress(this, pkFind, FFilename, quint8(Percent(from, DataSize())), cancel);
    }
    // A part reaches ACount - 1 bytes into the next, so a match across the border is found: with
    // steps of 10 and a pattern of 3, the first part ends before 12 and covers a match at 9.
    const int until = int(qMin<qint64>(from + chunk - 1 + ACount, qint64(last) + 1));
    const int found = FindBytes(pattern, int(from), until, AIgnoreCase);
    if (found >= 0)
      return found;
  }
  return -1;
}

// ---- Undo -------------------------------------------------------------------------

bool THexEditorCore::MayRecordUndo(THexEditorUndoFlag AKind, int ACount, int AReplaceCount)
{
  // Empty data has nothing to change or remove, so it accepts insertions and whole-data records
  // alone.
  bool allowed = DataSize() > 0 || AKind == ufKindInsertBuffer || AKind == ufKindAppendBuffer || AKind == ufKindAllData;
  if (allowed && IsSizeFixed())
  {
    switch (AKind)
    {
      case ufKindByteRemoved:
      case ufKindInsertBuffer:
      case ufKindAppendBuffer:
      case ufKindNibbleInsert:
      case ufKindNibbleDelete:
        allowed = false;
        break;
      case ufKindReplace:
        // A replacement is compatible with a fixed size when it puts in as many bytes as it takes
        // out.
        allowed = ACount == AReplaceCount;
        break;
      default:
        break;
    }
  }
  // Combining changes no bytes; it needs as many recorded steps as it is to join.
  if (!allowed && AKind == ufKindCombined)
    allowed = FUndoStorage->Count() >= ACount;
  return allowed;
}

void THexEditorCore::RecordUndo(THexEditorUndoFlag AKind, int APosition, int ACount, int AReplaceCount,
                                const QString& AUndoDesc)
{
  if (!MayRecordUndo(AKind, ACount, AReplaceCount))
    throw EHexEditor(QString::fromLatin1(SCannotUpdateUndo));
  // While updates are bracketed no single steps are stored, but the check above still applies and
  // the data still counts as modified.
  if (FUndoStorage->UpdateCount() == 0)
    FUndoStorage->CreateUndo(AKind, APosition, ACount, AReplaceCount, AUndoDesc);
  FModified = true;
}

bool THexEditorCore::Undo()
{
  return !FReadOnlyView && FUndoStorage->Undo();
}

bool THexEditorCore::Redo()
{
  return !FReadOnlyView && FUndoStorage->Redo();
}

int THexEditorCore::UndoBeginUpdate()
{
  return FUndoStorage->BeginUpdate();
}

int THexEditorCore::UndoEndUpdate()
{
  return FUndoStorage->EndUpdate();
}

void THexEditorCore::ResetUndo()
{
  FUndoStorage->Reset(true);
}

void THexEditorCore::CombineUndo(int ACount, const QString& ADesc)
{
  RecordUndo(ufKindCombined, 0, ACount, 0, ADesc);
}

void THexEditorCore::AddSelectionUndo(int AStart, int ACount)
{
  RecordUndo(ufKindSelection, AStart, ACount);
}

bool THexEditorCore::CanUndo() const
{
  return !FReadOnlyView && FUndoStorage->CanUndo();
}

bool THexEditorCore::CanRedo() const
{
  return !FReadOnlyView && FUndoStorage->CanRedo();
}

QString THexEditorCore::UndoDescription() const
{
  return CanUndo() ? FUndoStorage->Description() : QString::fromLatin1(SNoUndo);
}

bool THexEditorCore::Modified() const
{
  // Empty data without a file on disk has nothing to save, so it does not count as modified.
  return FModified && (DataSize() > 0 || QFile::exists(FFilename));
}

void THexEditorCore::SetModified(bool AValue)
{
  if (!AValue)
  {
    // Declaring the data unmodified also discards the undo history and the change marks.
    FUndoStorage->Reset(true);
    FModifiedBytes.clear();
    Invalidate();
  }
  FModified = AValue;
}

// ---- Files and streams ------------------------------------------------------------

QString THexEditorCore::ProgressName() const
{
  // FStreamName is set while LoadFromFile or SaveToFile runs, when FFilename may still be another
  // file's name.
  return FStreamName.isEmpty() ? FFilename : FStreamName;
}

void THexEditorCore::ReportProgress(THexEditorProgressKind AKind, const QString& AName, qint64 ACount,
                                    qint64 ARemaining, int& ALastPercent)
{
  const int percent = Percent(ACount - ARemaining, ACount);
  // Skips repeated percentages, except for the last block, which is reported as 100. The report
  // comes before the block is copied. For 100000 bytes the reports are 0 and 100.
  if (percent == ALastPercent && ARemaining > CopyBlockSize)
    return;
  ALastPercent = ARemaining <= CopyBlockSize ? 100 : percent;
  if (OnProgress)
  {
    bool cancel = false;
    OnProgress(this, AKind, AName, quint8(ALastPercent), cancel);
    // Cancelling leaves through an exception, so the load and save methods clean up as they do
    // after an error.
    if (cancel)
      throw EHexEditor(QString::fromLatin1(SOperationCancelled));
  }
}

void THexEditorCore::CopyToStore(QIODevice& ASource, qint64 ACount, const QString& AName)
{
  // A value no percentage can have, so the first block is reported.
  int lastPercent = 255;
  char* dest = FDataStorage.Memory();
  for (qint64 done = 0; done < ACount;)
  {
    ReportProgress(pkLoad, AName, ACount, ACount - done, lastPercent);
    const qint64 block = qMin(CopyBlockSize, ACount - done);
    qint64 got = 0;
    while (got < block)
    {
      // A device may deliver less than was asked for, so the block is filled in several reads. No
      // more bytes before the announced size count as an error.
      const qint64 read = ASource.read(dest + done + got, block - got);
      if (read <= 0)
        throw EReadError(ASource.errorString());
      got += read;
    }
    done += block;
  }
}

void THexEditorCore::CopyFromStore(QIODevice& ADestination, qint64 APosition, qint64 ACount,
                                   THexEditorProgressKind AKind)
{
  int lastPercent = 255;
  const QString name = ProgressName();
  // Read through the constant view: bytes shared with another holder are not copied for a save.
  const char* source = std::as_const(FDataStorage).Memory() + APosition;
  for (qint64 done = 0; done < ACount;)
  {
    ReportProgress(AKind, name, ACount, ACount - done, lastPercent);
    const qint64 block = qMin(CopyBlockSize, ACount - done);
    if (ADestination.write(source + done, block) != block)
      throw EWriteError(ADestination.errorString());
    done += block;
  }
}

void THexEditorCore::FinishLoad()
{
  // Inside a bracketed update the undo history belongs to the operation in progress and is kept.
  if (FUndoStorage->UpdateCount() == 0)
    FUndoStorage->Reset(true);
  FModifiedBytes.clear();
  CalcSizes();
  FModified = false;
  ResetSelection(false);
  DoMoveColRow(2, 2, true);
  Changed();
}

void THexEditorCore::LoadFromStream(QIODevice& AStream)
{
  FDataStorage.Clear();
  CalcSizes();
  TBusyCursor busy(*this);
  try
  {
    if (!AStream.isSequential())
      AStream.seek(0);
    // A sequential device has no total size and cannot go back, so what is available now is taken
    // as the content.
    const qint64 size = AStream.isSequential() ? AStream.bytesAvailable() : AStream.size();
    if (size > HexEditorMaxDataSize)
      throw EHexEditor(QString::fromLatin1(SDataTooLarge).arg(size));
    FDataStorage.SetSize(size);
    CopyToStore(AStream, size, ProgressName());
  }
  catch (...)
  {
    // A partly read file must not look like a document, so the editor is left empty and in a
    // consistent state before the exception goes on.
    FDataStorage.Clear();
    FUndoStorage->Reset(true);
    FHasFile = false;
    FinishLoad();
    throw;
  }
  FinishLoad();
}

// Takes the array by value and moves it into the storage, so a caller that gives up its own copy
// can avoid duplicating the data.
void THexEditorCore::LoadFromBytes(QByteArray ABytes)
{
  FDataStorage.Clear();
  try
  {
    FDataStorage.Assign(std::move(ABytes));
  }
  catch (...)
  {
    FUndoStorage->Reset(true);
    FHasFile = false;
    FinishLoad();
    throw;
  }
  FinishLoad();
}

void THexEditorCore::LoadFromFile(const QString& AFilename)
{
  if (AFilename.isEmpty())
    return;
  bool readOnly = true;
  QFile file(AFilename);
  if (!CanOpenFile(AFilename, readOnly) || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
  {
    // Opened once more to obtain an error text: CanOpenFile may have failed before this object had
    // tried to open anything.
    file.open(QIODevice::ReadOnly);
    throw EFOpenError(QString::fromLatin1(SCannotOpenFile).arg(AFilename, file.errorString()));
  }
  FReadOnlyFile = readOnly;
  FStreamName = AFilename;
  const auto done = qScopeGuard([this] { FStreamName.clear(); });
  try
  {
    LoadFromStream(file);
  }
  catch (...)
  {
    FHasFile = false;
    throw;
  }
  // The name is taken over after a successful load, so a failed one leaves FFilename as it was.
  FFilename = AFilename;
  FHasFile = true;
}

void THexEditorCore::SaveToStream(QIODevice& AStream)
{
  {
    TBusyCursor busy(*this);
    CopyFromStore(AStream, 0, DataSize(), pkSave);
  }
  Invalidate();
}

void THexEditorCore::SaveRangeToStream(QIODevice& AStream, int APosition, int ACount)
{
  // -1 means up to the end of the data. The range is checked after that, before any byte is
  // written.
  if (ACount == -1)
    ACount = DataSize() - APosition;
  CheckRange(APosition, ACount);
  {
    TBusyCursor busy(*this);
    CopyFromStore(AStream, APosition, ACount, pkSave);
  }
  Invalidate();
}

void THexEditorCore::EnsureFileWritable()
{
  if (FReadOnlyFile)
    throw EFOpenError(QString::fromLatin1(SReadOnlyFileSave).arg(FFilename));
}

void THexEditorCore::SaveToFile(const QString& AFilename, bool AUnModify)
{
  if (AFilename == FFilename)
    EnsureFileWritable();
  // The file is written beside the old one and takes its place only when complete, so
  // that a cancelled or failed save leaves the old file as it was.
  QSaveFile file(AFilename);
  // Where no new file can be created beside the target, Qt then writes to the target itself
  // instead of failing.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(AFilename, file.errorString());
  FStreamName = AFilename;
  const auto done = qScopeGuard([this] { FStreamName.clear(); });
  SaveToStream(file);
  if (!CommitWhole(file))
    throw EWriteError(file.errorString());
  FHasFile = true;
  // With AUnModify the document now belongs to this file: name, write permission and undo history
  // start afresh. Without it a copy is written and the document keeps its name and its modified
  // state.
  if (AUnModify)
  {
    FModifiedBytes.clear();
    FModified = false;
    FReadOnlyFile = false;
    FFilename = AFilename;
    FUndoStorage->Reset(true);
    Invalidate();
  }
}

void THexEditorCore::CreateEmptyFile(const QString& ATempName)
{
  FDataStorage.Clear();
  FFilename = ATempName.isEmpty() ? QString::fromLatin1(SUntitled) : ATempName;
  FUndoStorage->Reset(true);
  ResetSelection(false);
  FModifiedBytes.clear();
  CalcSizes();
  FModified = false;
  // Stops a save under the placeholder name, which EnsureFileWritable refuses. Saving under
  // another name with AUnModify clears the flag.
  FReadOnlyFile = true;
  FHasFile = false;
  DoMoveColRow(2, 2, true);
  Changed();
}

// ---- Notifications and view hooks -------------------------------------------------

void THexEditorCore::Changed()
{
  if (OnChange)
    OnChange(this);
  NotifySelectionChange();
}

void THexEditorCore::NotifySelectionChange()
{
  // Many changes in a row give one event: the first queues it and the others just count. Handlers
  // therefore run later from the event loop, when the edit is complete.
  if (FPendingSelectionChanges++ > 0)
    return;
  QMetaObject::invokeMethod(
    FNotifier.get(),
    [this] {
      const bool pending = FPendingSelectionChanges > 0;
      // Reset after the handler has run, so a selection change made inside it is counted but does
      // not queue another event.
      const auto reset = qScopeGuard([this] { FPendingSelectionChanges = 0; });
      if (pending && OnSelectionChanged)
        OnSelectionChanged(this);
    },
    Qt::QueuedConnection);
}

void THexEditorCore::Invalidate()
{
}

void THexEditorCore::UpdateCaretPosition()
{
}

void THexEditorCore::CaretShapeChanged()
{
}

bool THexEditorCore::ShiftOrLeftButtonDown() const
{
  // Tells SelectCell whether a move may extend the selection or has to drop it.
  return IsKeyDown(Qt::ShiftModifier) || IsKeyDown(Qt::LeftButton);
}

void THexEditorCore::PushBusyCursor()
{
  // Without a GUI application there is no cursor to set, and the editor can still work. Qt stacks
  // override cursors, so nested TBusyCursor objects are fine as long as each push has its pop.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void THexEditorCore::PopCursor()
{
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}
