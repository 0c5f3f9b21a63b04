#include "hexeditor/HexEditor.Editor.MemoryStream.h"

#include "hexeditor/HexEditor.Editor.Utils.h"

#include <cstring>

char* THexEditorMemoryStream::GetAddress(qint64 AIndex, qint64 ACount)
{
  return const_cast<char*>(std::as_const(*this).GetAddress(AIndex, ACount));
}

const char* THexEditorMemoryStream::GetAddress(qint64 AIndex, qint64 ACount) const
{
  if (AIndex < 0 || ACount < 0 || AIndex + ACount > Size())
    throw EHexEditor(QString::fromLatin1(SDataOutOfBounds));
  return Memory() + AIndex;
}

void THexEditorMemoryStream::SetSize(qint64 ANewSize)
{
  if (ANewSize > HexEditorMaxDataSize)
    throw EHexEditor(QString::fromLatin1(SDataTooLarge).arg(ANewSize));
  TMemoryStream::SetSize(ANewSize);
}

void THexEditorMemoryStream::ReadBufferAt(void* ABuffer, int APosition, int ACount) const
{
  const char* source = GetAddress(APosition, ACount);
  if (ACount > 0)
    std::memcpy(ABuffer, source, std::size_t(ACount));
}

void THexEditorMemoryStream::WriteBufferAt(const void* ABuffer, int APosition, int ACount)
{
  char* dest = GetAddress(APosition, ACount);
  if (ACount > 0)
    std::memcpy(dest, ABuffer, std::size_t(ACount));
}

void THexEditorMemoryStream::Move(int AFromPos, int AToPos, int ACount)
{
  const char* source = GetAddress(AFromPos, ACount);
  char* dest = GetAddress(AToPos, ACount);
  if (ACount > 0)
    std::memmove(dest, source, std::size_t(ACount));
}

QString THexEditorMemoryStream::GetAsHex(int APosition, int ACount, bool ASwapNibbles) const
{
  const char* source = GetAddress(APosition, ACount);
  if (ACount == 0)
    return QString();
  QString result(2 * qint64(ACount) + 1, Qt::Uninitialized);
  ConvertBinToHex(source, result.data(), ACount, ASwapNibbles);
  result.chop(1);
  return result;
}

void THexEditorMemoryStream::TranslateFromAnsi(THexEditorTranslationKind AToTranslation, int APosition, int ACount)
{
  if (AToTranslation == tkAsIs || ACount <= 0)
    return;
  char* data = GetAddress(APosition, ACount);
  TranslateBufferFromAnsi(AToTranslation, data, data, ACount);
}

void THexEditorMemoryStream::TranslateToAnsi(THexEditorTranslationKind AFromTranslation, int APosition, int ACount)
{
  if (AFromTranslation == tkAsIs || ACount <= 0)
    return;
  char* data = GetAddress(APosition, ACount);
  TranslateBufferToAnsi(AFromTranslation, data, data, ACount);
}
