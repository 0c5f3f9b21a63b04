#pragma once

#include "platform/Printer.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QPdfSelection>
#include <algorithm>
#include <vector>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points the application's printer at a PDF file in a folder of its own, as an A4
// printer of 300 pixels per inch, and back to the system's printer afterwards.
class TPdfOutput
{
public:
  TPdfOutput()
  {
    FileName = Folder.filePath(QStringLiteral("printed.pdf"));
    Printer()->SetOutputFileName(FileName);
    QPrinter& device = Printer()->Device();
    device.setResolution(300);
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    device.setCopyCount(1);
    device.setPrintRange(QPrinter::AllPages);
  }
  ~TPdfOutput() { Printer()->SetOutputFileName(QString()); }
  TPdfOutput(const TPdfOutput&) = delete;
  TPdfOutput& operator=(const TPdfOutput&) = delete;

  // The rows of each page, rebuilt from where the reader finds each character: the
  // reader's own line breaks follow the glyphs' ink boxes, which stray between rows.
  // The text is monospaced: the blanks between two characters follow from how many
  // cells apart they stand.
  QList<QStringList> PageRows() const
  {
    QPdfDocument document;
    QList<QStringList> pages;
    if (document.load(FileName) != QPdfDocument::Error::None)
      return pages;
    for (int page = 0; page < document.pageCount(); ++page)
      pages << Rows(document, page);
    return pages;
  }

  // The page count, and the rows of one page alone: the reader finds the characters one
  // call at a time, which takes seconds for a full page.
  int PageCount() const
  {
    QPdfDocument document;
    return document.load(FileName) == QPdfDocument::Error::None ? document.pageCount() : 0;
  }

  QStringList PageRows(int APage) const
  {
    QPdfDocument document;
    if (document.load(FileName) != QPdfDocument::Error::None || APage >= document.pageCount())
      return {};
    return Rows(document, APage);
  }

private:
  struct TChar
  {
    QChar Char;
    QRectF Box;
    int Index;
  };

  static QStringList Rows(QPdfDocument& ADocument, int APage)
  {
    std::vector<TChar> chars;
    const qsizetype count = ADocument.getAllText(APage).text().size();
    for (int i = 0; i < count; ++i)
    {
      const QPdfSelection selection = ADocument.getSelectionAtIndex(APage, i, 1);
      const QRectF box = selection.boundingRectangle();
      if (selection.text().size() == 1 && !selection.text()[0].isSpace() && box.height() > 0)
      {
        chars.push_back({selection.text()[0], box, i});
      }
    }
    // std::sort with the index as tie-break: the editor's tests replace the allocator
    // that std::stable_sort's buffer needs.
    std::sort(chars.begin(), chars.end(), [](const TChar& A, const TChar& B) {
      return std::pair(A.Box.bottom(), A.Index) < std::pair(B.Box.bottom(), B.Index);
    });
    std::vector<std::vector<TChar>> rows;
    for (const TChar& c : chars)
    {
      if (rows.empty() ||
          c.Box.bottom() - rows.back().front().Box.bottom() > std::min(rows.back().front().Box.height(), c.Box.height()) * 0.6)
        rows.emplace_back();
      rows.back().push_back(c);
    }
    QStringList result;
    for (auto& row : rows)
    {
      std::sort(row.begin(), row.end(), [](const TChar& A, const TChar& B) {
        return std::pair(A.Box.left(), A.Index) < std::pair(B.Box.left(), B.Index);
      });
      std::vector<qreal> steps;
      for (std::size_t i = 1; i < row.size(); ++i)
        steps.push_back(row[i].Box.left() - row[i - 1].Box.left());
      std::sort(steps.begin(), steps.end());
      const qreal cell = steps.empty() ? 1 : steps[steps.size() / 2];
      QString text;
      for (std::size_t i = 0; i < row.size(); ++i)
      {
        if (i > 0)
          text += QString(std::max(0, qRound((row[i].Box.left() - row[i - 1].Box.left()) / cell) - 1), QLatin1Char(' '));
        text += row[i].Char;
      }
      result << text;
    }
    return result;
  }

public:
  QTemporaryDir Folder;
  QString FileName;
};
