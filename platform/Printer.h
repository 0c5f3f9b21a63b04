#pragma once

#include "platform/Exception.h"

#include <QObject>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

// Errors of the printer: a document begun twice, a page or an end without a document,
// a device that refuses to start.
class EPrinter : public Exception
{
public:
  using Exception::Exception;
};

// The program's printer: the current print device and its document cycle of begin,
// new page, end and abort, with the canvas that draws on the current page. The device
// is a system printer, or a PDF file once an output file name is set. A PDF document is
// written to a file of its own beside that file, which takes its place only when the
// document ends: a job that is cancelled or fails leaves an existing file as it was.
class TPrinter : public QObject
{
public:
  explicit TPrinter(QObject* AOwner = nullptr);
  ~TPrinter() override;

  // Reads the list of installed printers again.
  void Refresh();
  // Whether there is a device to print on: an installed printer or a PDF file.
  bool HasPrinter() const;
  // The device's name; the file name for PDF output.
  QString PrinterName() const;
  // An empty name goes back to the system's printer.
  void SetOutputFileName(const QString& AFileName);
  QPrinter& Device() const noexcept { return *FDevice; }

  const QString& Title() const noexcept { return FTitle; }
  void SetTitle(const QString& AValue) { FTitle = AValue; }

  // EPrinter "Printing in progress" when a document is open, "Printer is not ready"
  // when the device cannot start one.
  void BeginDoc();
  void NewPage();
  // EFCreateError when the PDF document cannot take the place of the file.
  void EndDoc();
  // Cancels the open document; the PDF document begun is removed.
  void Abort();
  bool Printing() const noexcept { return FCanvas != nullptr; }
  bool Aborted() const noexcept { return FAborted; }
  // The canvas of the open document; null when none is open.
  QPainter* Canvas() const noexcept { return FCanvas.get(); }

private:
  void CheckPrinting() const;
  // Points the device back at the file the user chose, once the document is closed.
  void EndPartFile();

  std::unique_ptr<QPrinter> FDevice;
  std::unique_ptr<QPainter> FCanvas;
  QString FTitle;
  // While a PDF document is open: the file it is for, the file that the document
  // replaces (where a link leads), and the file it is written to.
  QString FTargetFileName;
  QString FReplacedFileName;
  QString FPartFileName;
  bool FAborted = false;
  bool FHasSystemPrinter = false;
};

// The application's one printer, made on first use and freed with the application.
TPrinter* Printer();
