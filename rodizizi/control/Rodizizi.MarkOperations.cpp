// TCustomRodizizi: emptying the bookmark and mark lists, and the margin's menu that
// places a bookmark of a chosen colour.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.InternalImage.h"
#include "rodizizi/control/Rodizizi.Marks.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace {

// The cells of the bookmark strip that the colours show, in the order of the menu.
const int FirstColorImage = 9;
const int BookmarkImageCount = 14;

}  // namespace

void TCustomRodizizi::ClearBookmarks()
{
  while (FBookmarkList->Count() > 0)
    DeleteBookmark(FBookmarkList->First());
}

// A handler that keeps a mark from being deleted ends the clearing there.
void TCustomRodizizi::ClearMarks()
{
  for (int count = FMarkList->Count(); count > 0; count = FMarkList->Count())
  {
    DeleteMark(FMarkList->First());
    if (FMarkList->Count() == count)
      break;
  }
}

void TCustomRodizizi::ShowBookmarkColorsPopup(int X, int Y)
{
  if (!FImagesBookmark)
    FImagesBookmark = std::make_unique<TRodiziziInternalImage>(QStringLiteral("RODIZIZIBOOKMARKIMAGES"),
                                                               BookmarkImageCount);
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QStringList captions{QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Green"),
                             QStringLiteral("Blue"), QStringLiteral("Purple")};
  for (int i = 0; i < captions.size(); ++i)
  {
    const int image = FirstColorImage + i;
    const QIcon icon(QPixmap::fromImage(FImagesBookmark->GetBitmap(image, Colors()->LeftMarginBackground())));
    QAction* action = menu->addAction(icon, captions.at(i));
    connect(action, &QAction::triggered, this, [this, image] { DoToggleBookmark(image); });
  }
  menu->popup(viewport()->mapToGlobal(QPoint(X, Y)));
}
