#pragma once

#include <QString>

class QIODevice;

// Prints the HTML on A4 portrait pages with margins of 2 cm left and 1 cm elsewhere,
// laid out as a screen shows it and scaled to the page width, each page footed
// "Page i/N" in the middle.
void WriteDocumentPDF(const QString& AHtml, QIODevice& ADevice);
