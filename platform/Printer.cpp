#include "platform/Printer.h"

#include "platform/FileError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A name beside the file that no file has yet.
QString PartFileName(const QString& AFileName)
{
  QString name;
  do
    name = QStringLiteral("%1.%2.part").arg(AFileName).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  while (QFile::exists(name));
  return name;
}

} // namespace

TPrinter::TPrinter(QObject* AOwner) : QObject(AOwner), FDevice(std::make_unique<QPrinter>())
{
  Refresh();
}

TPrinter::~TPrinter()
{
  if (FCanvas)
    Abort();
}

void TPrinter::Refresh()
{
  FHasSystemPrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool TPrinter::HasPrinter() const
{
  return FHasSystemPrinter || !FDevice->outputFileName().isEmpty();
}

QString TPrinter::PrinterName() const
{
  if (!FTargetFileName.isEmpty())
    return FTargetFileName;
  return FDevice->outputFileName().isEmpty() ? FDevice->printerName() : FDevice->outputFileName();
}

void TPrinter::SetOutputFileName(const QString& AFileName)
{
  if (Printing())
    throw EPrinter(QStringLiteral("Printing in progress"));
  FDevice->setOutputFileName(AFileName);
  FDevice->setOutputFormat(AFileName.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

void TPrinter::BeginDoc()
{
  if (Printing())
    throw EPrinter(QStringLiteral("Printing in progress"));
  FAborted = false;
  FDevice->setDocName(FTitle);
  // A device or a pipe takes the document as it comes: a file put in its place would hide it.
  if (const QFileInfo target(FDevice->outputFileName());
      FDevice->outputFormat() == QPrinter::PdfFormat && !target.filePath().isEmpty() && (!target.exists() || target.isFile()))
  {
    FTargetFileName = FDevice->outputFileName();
    // Through a link, the file it points to is the one replaced.
    FReplacedFileName = target.exists() ? target.canonicalFilePath() : FTargetFileName;
    FPartFileName = PartFileName(FReplacedFileName);
    FDevice->setOutputFileName(FPartFileName);
  }
  auto canvas = std::make_unique<QPainter>();
  if (!canvas->begin(FDevice.get()))
  {
    EndPartFile();
    throw EPrinter(QStringLiteral("Printer is not ready"));
  }
  FCanvas = std::move(canvas);
}

void TPrinter::EndPartFile()
{
  if (FTargetFileName.isEmpty())
    return;
  QFile::remove(FPartFileName);
  FDevice->setOutputFileName(FTargetFileName);
  FTargetFileName.clear();
  FReplacedFileName.clear();
  FPartFileName.clear();
}

void TPrinter::CheckPrinting() const
{
  if (!Printing())
    throw EPrinter(QStringLiteral("Printer is not currently printing"));
}

void TPrinter::NewPage()
{
  CheckPrinting();
  if (!FDevice->newPage())
    throw EPrinter(QStringLiteral("Printer is not ready"));
}

void TPrinter::EndDoc()
{
  CheckPrinting();
  const bool ended = FCanvas->end();
  FCanvas.reset();
  const auto done = qScopeGuard([this] { EndPartFile(); });
  if (!ended)
    throw EPrinter(QStringLiteral("Printer is not ready"));
  if (FTargetFileName.isEmpty())
    return;
  if (QFile::exists(FReplacedFileName))
    QFile::setPermissions(FPartFileName, QFile::permissions(FReplacedFileName));
  // Replaces the file in one step, where QFile::rename would remove it first.
  if (std::rename(QFile::encodeName(FPartFileName).constData(), QFile::encodeName(FReplacedFileName).constData()) != 0)
    throw EFCreateError(FTargetFileName, QString::fromLocal8Bit(std::strerror(errno)));
}

// A PDF device cannot take a job back, so what it has written so far is removed: a
// cancelled job leaves no document behind, and the file it was for as it was.
void TPrinter::Abort()
{
  CheckPrinting();
  FDevice->abort();
  FCanvas->end();
  FCanvas.reset();
  FAborted = true;
  EndPartFile();
}

TPrinter* Printer()
{
  static QPointer<TPrinter> printer;
  if (!printer)
    printer = new TPrinter(QCoreApplication::instance());
  return printer;
}
