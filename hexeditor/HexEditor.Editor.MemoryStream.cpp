#include "hexeditor/HexEditor.Editor.MemoryStream.h"

#include "hexeditor/HexEditor.Editor.Utils.h"

#include <cstring>
#include <new>

namespace {

constexpr qint64 MemoryGranule = 64 * 1024;
// Spare room is given back when the bytes shrink below half of it and it is above this;
// bytes that grow again soon then reuse memory already touched.
constexpr qint64 MemorySpareLimit = 16 * 1024 * 1024;

void CheckDataSize(qint64 ASize)
{
  if (ASize > HexEditorMaxDataSize)
    throw EHexEditor(QString::fromLatin1(SDataTooLarge).arg(ASize));
}

} // namespace

// The range is checked before shared bytes are copied to be written.
char* THexEditorMemoryStream::GetAddress(qint64 AIndex, qint64 ACount)
{
  std::as_const(*this).GetAddress(AIndex, ACount);
  return Memory() + AIndex;
}

const char* THexEditorMemoryStream::GetAddress(qint64 AIndex, qint64 ACount) const
{
  if (AIndex < 0 || ACount < 0 || AIndex + ACount > Size())
    throw EHexEditor(QString::fromLatin1(SDataOutOfBounds));
  return Memory() + AIndex;
}

void THexEditorMemoryStream::Assign(QByteArray ABytes)
{
  CheckDataSize(ABytes.size());
  FBytes = std::move(ABytes);
}

// The room grows to what is needed, rounded up to 64 KiB, never by doubling: a block of
// hundreds of megabytes is not reserved twice over, and the allocator remaps it when it
// grows instead of copying it.
void THexEditorMemoryStream::SetSize(qint64 ANewSize)
{
  CheckDataSize(ANewSize);
  if (ANewSize < 0)
    throw std::bad_alloc();
  if (ANewSize == 0)
  {
    Clear();
    return;
  }
  if (ANewSize > FBytes.capacity())
    FBytes.reserve((ANewSize + MemoryGranule - 1) / MemoryGranule * MemoryGranule);
  FBytes.resize(ANewSize);
  if (FBytes.capacity() - ANewSize > qMax(MemorySpareLimit, ANewSize))
    FBytes.squeeze();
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
