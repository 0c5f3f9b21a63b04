// TCustomRodizizi: loading the text from a file or stream, saving it back and keeping
// the file's name.
#include "rodizizi/control/Rodizizi.h"

#include "platform/FileError.h"
#include "platform/SaveFile.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Above this size the line store reports its progress and word wrap is not restored.
constexpr qint64 ProgressFileSize = 0x2800000;

}  // namespace

void TCustomRodizizi::LoadFromFile(const QString& AFileName, TEncoding* AEncoding)
{
  QFile file(AFileName);
  if (QFileInfo(AFileName).isDir())
    throw EFOpenError(AFileName, QStringLiteral("It is a folder."));
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(AFileName, file.errorString());
  LoadFromStream(&file, AEncoding);
}

void TCustomRodizizi::LoadFromStream(QIODevice* AStream, TEncoding* AEncoding)
{
  ResetCharacterCount();
  if (!AStream->isSequential() && AStream->size() > ProgressFileSize)
  {
    FLines->SetShowProgress(true);
    FLines->SetFileSize(AStream->size());
  }
  struct TProgressOff
  {
    TRodiziziLines* Lines;
    ~TProgressOff() { Lines->SetShowProgress(false); }
  } progressOff{FLines};

  const bool wordWrap = WordWrap()->Active();
  WordWrap()->SetActive(false);
  FLines->SetTrailingLineBreak(Options().Contains(eoTrailingLineBreak));
  const bool parented = parentWidget() != nullptr;
  if (parented)
  {
    ClearMatchingPair();
    ClearCodeFoldings();
    ClearBookmarks();
    // A text of one chunk is split in one go: a thread beside it would only wait.
    if (FLines->LoadTakesChunks(*AStream))
      BeginFoldScanBesideLoad();
  }
  try
  {
    FLines->LoadFromStream(*AStream, AEncoding);
    FLines->BesideLoad = {};
  }
  catch (...)
  {
    EndFoldScanBesideLoad();
    // Bytes the given encoding cannot decode: the editor stays usable on what was read.
    if (FLines->Count() == 0)
      FLines->Add(QString());
    if (parented)
      RebuildFoldingAndCaches();
    throw;
  }
  if (FLines->Count() == 0)
    FLines->Add(QString());
  if (!parented)
    return;
  RebuildFoldingAndCaches();
  if (wordWrap && !FLines->ShowProgress())
    WordWrap()->SetActive(true);
  SizeOrFontChanged(true);
  if (FHighlighter->BeforePrepare())
    FHighlighter->SetOption(hoExecuteBeforePrepare, true);
  FFile.Loaded = true;
}

// The file is replaced only once the whole text is written, so a failed save leaves the
// old file as it was.
bool TCustomRodizizi::SaveToFile(const QString& AFileName, TEncoding* AEncoding)
{
  TEncoding* encoding = AEncoding;
  bool cancel = false;
  if (OnBeforeSaveToFile)
    OnBeforeSaveToFile(this, AFileName, encoding, cancel);
  if (cancel)
    return false;
  // A code page writes "?" for the characters it lacks: the file keeps them in UTF-8.
  if (!FLines->FitsEncoding(encoding ? *encoding : *FLines->Encoding()))
    encoding = TEncoding::UTF8();
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(AFileName, file.errorString());
  WriteLines(file, encoding);
  if (!CommitWhole(file))
    throw EFCreateError(AFileName, file.errorString());
  TextSaved();
  return true;
}

void TCustomRodizizi::SaveToStream(QIODevice* AStream, TEncoding* AEncoding)
{
  WriteLines(*AStream, AEncoding);
  TextSaved();
}

void TCustomRodizizi::WriteLines(QIODevice& AStream, TEncoding* AEncoding)
{
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  FLines->SetTrailingLineBreak(Options().Contains(eoTrailingLineBreak));
  // The text loses its trailing blanks here, recorded as one step, so that undo after
  // the save gives them back.
  if (Options().Contains(eoTrimTrailingSpaces))
  {
    TRodiziziUndoBlock block(*FUndoList);
    TrimLinesRecorded(0, FLines->Count() - 1);
  }
  FLines->SetTrimTrailingSpaces(Options().Contains(eoTrimTrailingSpaces));
  FLines->SaveToStream(AStream, AEncoding);
}

void TCustomRodizizi::TextSaved()
{
  SetModified(false);
  FUndoList->SetChanged(false);
  if (!Undo()->Options().Contains(uoUndoAfterSave))
    FUndoList->Clear();
  FFile.Saved = true;
}

void TCustomRodizizi::SetFullFilename(const QString& AValue)
{
  const qsizetype slash = AValue.lastIndexOf(QLatin1Char('/'));
  FFile.FullName = AValue;
  FFile.Path = AValue.left(slash + 1);
  FFile.Name = AValue.mid(slash + 1);
}
