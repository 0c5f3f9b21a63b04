#pragma once

#include <QString>

class QIODevice;

// Prints the HTML on A4 portrait pages with margins of 2 cm left and 1 cm elsewhere,
// laid out as a screen shows it, each page scaled to fit its widest table or line to the
// page width (most keep the normal size; one scaled down holds as much more of the
// report as it is smaller, so that it fills the paper), each page footed
// "Page i/N" in the middle. The report is laid out a few sections at a time, about
// AChunkSize characters of it, so that the memory used does not grow with its length;
// the pages come out as one layout of the whole report would give them.
void WriteDocumentPDF(const QString& AHtml, QIODevice& ADevice, qsizetype AChunkSize = 64 * 1024);
