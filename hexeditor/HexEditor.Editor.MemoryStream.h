#pragma once

#include "hexeditor/HexEditor.Types.h"
#include "platform/MemoryStream.h"

// The bytes of a hex editor, positions 0 .. Size - 1, with bounds-checked access by
// position. Every range operation checks its range first and touches nothing when the
// range lies outside the data.
class THexEditorMemoryStream : public TMemoryStream
{
public:
  // Raises "Data position/length out of data bounds" unless AIndex >= 0 and
  // AIndex + ACount <= Size (a count of 0 at Size is valid).
  char* GetAddress(qint64 AIndex, qint64 ACount);
  const char* GetAddress(qint64 AIndex, qint64 ACount) const;
  // Sizes of 2^31 bytes and more are refused with EHexEditor: positions are 32-bit.
  void SetSize(qint64 ANewSize);
  int DataSize() const noexcept { return int(Size()); }

  void ReadBufferAt(void* ABuffer, int APosition, int ACount) const;
  void WriteBufferAt(const void* ABuffer, int APosition, int ACount);
  // Copies ACount bytes inside the data; the ranges may overlap.
  void Move(int AFromPos, int AToPos, int ACount);
  // Two upper-case hex digits per byte; empty for ACount 0.
  QString GetAsHex(int APosition, int ACount, bool ASwapNibbles) const;
  void TranslateFromAnsi(THexEditorTranslationKind AToTranslation, int APosition, int ACount);
  void TranslateToAnsi(THexEditorTranslationKind AFromTranslation, int APosition, int ACount);
};
