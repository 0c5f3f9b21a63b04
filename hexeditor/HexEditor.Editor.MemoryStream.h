#pragma once

#include "hexeditor/HexEditor.Types.h"

#include <QByteArray>

// The bytes of a hex editor, positions 0 .. Size - 1, with bounds-checked access by
// position. Every range operation checks its range first and touches nothing when the
// range lies outside the data. The bytes are held in a QByteArray, so that bytes read
// elsewhere (a BLOB, say) are taken over without a copy; they are copied only when they
// are written to while still shared.
class THexEditorMemoryStream
{
public:
  // The writable bytes; shared bytes are made this stream's own first.
  char* Memory() { return FBytes.data(); }
  const char* Memory() const noexcept { return FBytes.constData(); }
  qint64 Size() const noexcept { return FBytes.size(); }
  int DataSize() const noexcept { return int(FBytes.size()); }
  const QByteArray& Bytes() const noexcept { return FBytes; }
  // Takes the bytes as they are; sizes of 2^31 bytes and more are refused with EHexEditor.
  void Assign(QByteArray ABytes);
  // Bytes added by growing are not initialised; sizes of 2^31 bytes and more are refused
  // with EHexEditor: positions are 32-bit.
  void SetSize(qint64 ANewSize);
  void Clear() noexcept { FBytes = QByteArray(); }

  // Raises "Data position/length out of data bounds" unless AIndex >= 0 and
  // AIndex + ACount <= Size (a count of 0 at Size is valid).
  char* GetAddress(qint64 AIndex, qint64 ACount);
  const char* GetAddress(qint64 AIndex, qint64 ACount) const;

  void ReadBufferAt(void* ABuffer, int APosition, int ACount) const;
  void WriteBufferAt(const void* ABuffer, int APosition, int ACount);
  // Copies ACount bytes inside the data; the ranges may overlap.
  void Move(int AFromPos, int AToPos, int ACount);
  // Two upper-case hex digits per byte; empty for ACount 0.
  QString GetAsHex(int APosition, int ACount, bool ASwapNibbles) const;
  void TranslateFromAnsi(THexEditorTranslationKind AToTranslation, int APosition, int ACount);
  void TranslateToAnsi(THexEditorTranslationKind AFromTranslation, int APosition, int ACount);

private:
  QByteArray FBytes;
};
