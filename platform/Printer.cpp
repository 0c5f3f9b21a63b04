#include "platform/Printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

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
  auto canvas = std::make_unique<QPainter>();
  if (!canvas->begin(FDevice.get()))
    throw EPrinter(QStringLiteral("Printer is not ready"));
  FCanvas = std::move(canvas);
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
  if (!ended)
    throw EPrinter(QStringLiteral("Printer is not ready"));
}

// A PDF device cannot take a job back, so what it has written so far is removed: a
// cancelled job leaves no document behind.
void TPrinter::Abort()
{
  CheckPrinting();
  FDevice->abort();
  FCanvas->end();
  FCanvas.reset();
  FAborted = true;
  if (!FDevice->outputFileName().isEmpty())
    QFile::remove(FDevice->outputFileName());
}

TPrinter* Printer()
{
  static QPointer<TPrinter> printer;
  if (!printer)
    printer = new TPrinter(QCoreApplication::instance());
  return printer;
}
