#pragma once

#include <QByteArray>
#include <QString>

class TEncoding;

// Plain routines the editor component shares.

// A character is blank when its code is below 33; code 26, the stored NUL, never is.
QString TextTrim(const QString& S);
QString TextTrimLeft(const QString& S);
QString TextTrimRight(const QString& S);

// Every TAB replaced by spaces: up to the next multiple of ATabWidth with AColumns,
// else ATabWidth spaces each. AHasTabs tells whether there was any.
QString ConvertTabs(const QString& S, int ATabWidth, bool& AHasTabs, bool AColumns);

// Whether the buffer starts like UTF-8: a byte-order mark, or a well-formed first
// multi-byte sequence. Plain 7-bit text answers false.
bool IsUTF8Buffer(const QByteArray& ABuffer, bool& AWithBOM);
// Whether every byte of the buffer belongs to a well-formed UTF-8 sequence.
bool IsValidUTF8(const char* AData, qsizetype ASize) noexcept;
// The encoding of a text file's bytes: UTF-8 (with or without its mark) when the
// buffer starts like UTF-8 and is valid UTF-8 throughout, else the encoding of its
// UTF-16 mark, else ANSI. A file that only starts like UTF-8 reads as ANSI, so that
// writing it back gives the same bytes.
TEncoding* DetectBufferEncoding(const QByteArray& ABuffer);

// The case functions of highlighter ranges. A case-sensitive range compares characters
// as they are; a case-insensitive one folds single characters with CaseUpper (ASCII
// letters and the Turkish letters that have dotted and dotless forms) and whole
// symbols with the locale-independent upper case of each code unit.
QChar CaseNone(QChar Ch);
QString CaseStringNone(const QString& S);
QChar CaseUpper(QChar Ch);
QString CaseStringUpper(const QString& S);
