#pragma once

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QPdfDocument;

// A PDF viewer: the pages one below the other, zoomed to their actual size, to the
// height or width of the view or by a percentage, each page rotated on its own, with a
// search over all pages whose matches are marked on the pages.
class TPdfView : public QAbstractScrollArea
{
public:
  enum TZoomMode
  {
    zmActualSize,
    zmFitHeight,
    zmFitWidth,
    zmPercent
  };

  explicit TPdfView(QWidget* AParent = nullptr);
  ~TPdfView() override;

  // Loads a document from its bytes; raises Exception with the reason when the bytes
  // hold no readable document (the view is then empty).
  void LoadFromData(const QByteArray& AData);
  int PageCount() const;
  // The page at the top of the view, from 0.
  int CurrentPage() const;
  void GotoPage(int APage);
  void NextPage();
  void PreviousPage();

  TZoomMode ZoomMode() const noexcept { return FZoomMode; }
  void SetZoomMode(TZoomMode AValue);
  int ZoomPercent() const noexcept { return FZoomPercent; }
  void SetZoomPercent(int AValue);
  // The scale from points to pixels the pages are shown at. It changes with the zoom, a
  // rotation and the view's size; the fit modes then fit the page at the top of the view.
  double Scale() const;

  // The current page turns by 90 degrees.
  void RotatePageClockwise();
  void RotatePageCounterClockwise();
  // 0, 90, 180 or 270.
  int PageRotation(int APage) const;

  bool HighlightAll() const noexcept { return FHighlightAll; }
  void SetHighlightAll(bool AValue);
  bool MatchCase() const noexcept { return FMatchCase; }
  void SetMatchCase(bool AValue) noexcept { FMatchCase = AValue; }
  bool WholeWords() const noexcept { return FWholeWords; }
  void SetWholeWords(bool AValue) noexcept { FWholeWords = AValue; }
  // Finds every match of AText on all pages and shows the first one.
  void SearchAll(const QString& AText);
  void FindNext();
  void FindPrevious();
  int MatchCount() const noexcept { return int(FMatches.size()); }
  // The index of the match shown; -1 without matches.
  int CurrentMatchIndex() const noexcept { return FCurrentMatch; }

  // The pages scrolled.
  std::function<void()> OnScroll;

  // The page rendered as the view shows it (for the given scale), through the document's
  // own renderer with the page's rotation.
  QImage RenderPage(int APage, double AScale);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

private:
  struct TMatch
  {
    int Page = 0;
    QList<QRectF> Bounds;
  };

  // A rendered page, whose rows [Top, Bottom) are laid on the white paper; the others are
  // as the library rendered them until they show.
  struct TPageImage
  {
    QImage Image;
    int Top = 0;
    int Bottom = 0;
    // Lays the rows [AFirst, AEnd) on paper, and those between them and the rows on it.
    void Spread(int AFirst, int AEnd);
  };

  void Relayout();
  // Relayout at the scale the zoom gives now.
  void RelayoutAtZoom();
  // The scale the zoom gives, fitting APage in the fit modes.
  double LayoutScale(int APage) const;
  // Page sizes are read from the document only for pages that show (reading them all
  // costs more than rendering a page); the layout takes the first page's size for the
  // others until they are read, and is redone, the top page kept in place, when one differs.
  QSizeF PointSize(int APage) const;
  QSizeF LayoutPointSize(int APage) const;
  QSizeF RotatedPointSize(int APage) const;
  QRect PageRect(int APage) const;
  // The last page whose top is at or above content height AY (0 above the first).
  int PageAt(int AY) const;
  // Reads the page's size if not yet read; true when it differs from its laid-out size.
  bool ReadPageSize(int APage);
  void RelayoutKeepingTopPage();
  void MeasureVisiblePages();
  void ShowMatch();
  // The page's image at AScale with its rows [AFirst, AEnd) on paper, rendered when it is
  // not kept; only rows on paper are fit to draw.
  const QImage& PageImageOnPaper(int APage, double AScale, int AFirst, int AEnd);
  QRectF ToView(int APage, const QRectF& APointRect) const;

  std::unique_ptr<QPdfDocument> FDocument;
  QBuffer FBuffer;
  QByteArray FData;
  TZoomMode FZoomMode = zmActualSize;
  int FZoomPercent = 100;
  double FScale = 1;
  QHash<int, int> FRotations;
  // Unrotated, in points; an invalid size for a page not read yet.
  mutable std::vector<QSizeF> FPointSizes;
  std::vector<int> FPageTops;
  int FContentWidth = 0;
  QHash<int, TPageImage> FImages;
  bool FHighlightAll = true;
  bool FMatchCase = false;
  bool FWholeWords = false;
  std::vector<TMatch> FMatches;
  int FCurrentMatch = -1;
};
