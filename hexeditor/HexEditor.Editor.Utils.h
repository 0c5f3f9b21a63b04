#pragma once

#include "hexeditor/HexEditor.Types.h"
#include "platform/Color.h"

#include <QChar>
#include <QString>
#include <array>

// The process-wide tables of the custom translation: row 0 maps a typed character code
// to a data byte, row 1 a data byte to the character shown. Both start as the identity.
using THexEditorTranslationTable = std::array<std::array<char16_t, 256>, 2>;
THexEditorTranslationTable& CustomTranslationTable();

// Copy ACount bytes from ASource to ADest (which may be the same block); tkCustom maps
// each byte through row 0 (from ANSI) or row 1 (to ANSI) of the custom table, the other
// kinds copy unchanged.
void TranslateBufferFromAnsi(THexEditorTranslationKind AKind, const char* ASource, char* ADest, int ACount);
void TranslateBufferToAnsi(THexEditorTranslationKind AKind, const char* ASource, char* ADest, int ACount);

// The OEM code page (437) and back: the character a byte stands for, and the byte of a
// character code, "?" for a character the code page does not hold.
QChar OemByteToChar(quint8 AByte);
QChar CharToOemByte(quint8 AByte);

// Hexadecimal digits to bytes: characters that are no hex digit are skipped, each pair
// of digits gives a byte (nibbles exchanged with ASwapNibbles), an unpaired last digit is
// dropped. ADest needs room for ACount / 2 bytes; ADestCount receives the byte count.
char* ConvertHexToBin(const QChar* AText, int ACount, bool ASwapNibbles, char* ADest, int& ADestCount);
// Bytes to 2 * ACount upper-case hex digits and a terminating #0.
QChar* ConvertBinToHex(const char* ASource, QChar* ADest, int ACount, bool ASwapNibbles);

// AValue (>= 0) in base ARadix (2..16) with upper-case digits, padded with "0" to AMinLength.
QString IntToRadix(qint64 AValue, int ARadix, int AMinLength = 0);
// The text read in base ARadix; "Invalid character %s, cannot convert using radix %xh"
// for a character that is no digit of the radix.
int RadixToInt(const QString& AText, int ARadix);

void SwapWord(quint16& AWord);
// The grey of the colour's luminance: (R * 74 + G * 146 + B * 36) shr 8.
TColor ColorToGray(TColor AColor);

// Whether the modifier key or the mouse button is held now; false without a GUI.
bool IsKeyDown(Qt::KeyboardModifier AKey);
bool IsKeyDown(Qt::MouseButton AButton);

// False when the file cannot be opened for reading; AReadOnly is false only when it can
// also be opened for writing.
bool CanOpenFile(const QString& AFileName, bool& AReadOnly);

// The clipboard's text; nothing is put there for an empty text.
void HexEditorSetClipboardText(const QString& AText);
QString HexEditorGetClipboardText();
