/*
 * Checks small pictures painted on a QImage: glyphs with a built-in or user bitmap, image strips
 * cut into cells, and the word wrap indicator. Drawing is judged by reading single pixels back or
 * by comparing the whole canvas with a fresh white one. Strips are shared by name and counted
 * across the process, so the strip tests depend on earlier images having been released. Scaling
 * goes by whole multiples, and change handlers record which setters and copies notify.
 */
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.InternalImage.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// The canvas is filled because a new QImage has uninitialised pixels. A second call with the same
// size gives an equal image, which lets tests compare against it to show that nothing was drawn.
QImage Canvas(int AWidth, int AHeight)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QImage Solid(int AWidth, int AHeight, Qt::GlobalColor AColor)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(AColor);
  return image;
}

} // namespace

TEST(GlyphTest, BuiltInPicturesHaveTheirSizes)
{
  struct TCase
  {
    const char* Name;
    int Width;
    int Height;
  };
  // The bookmark strip is 14 cells of 14 pixels, 196 in all. An unknown name gives an empty glyph
  // of size 0 instead of failing.
  const TCase cases[] = {{"RODIZIZIACTIVELINE", 16, 16}, {"RodiziziMouseMoveScroll", 22, 22},
                         {"RODIZIZISYNCEDIT", 16, 16}, {"RODIZIZIBOOKMARKIMAGES", 196, 14}, {"NOSUCHBITMAP", 0, 0}};
  for (const TCase& c : cases)
  {
    TRodiziziGlyph glyph(QLatin1String(c.Name), clFuchsia);
    EXPECT_EQ(glyph.Width(), c.Width) << c.Name;
    EXPECT_EQ(glyph.Height(), c.Height) << c.Name;
  }
}

TEST(GlyphTest, DrawsTheUsersBitmapTransparentlyAndCentredOnTheLine)
{
  TRodiziziGlyph empty;
  QImage canvas = Canvas(20, 20);
  {
    // The inner block ends the painter before the canvas is read or compared. The other drawing
    // tests do the same.
    QPainter painter(&canvas);
    empty.Draw(painter, 0, 0, 0);
  }
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(canvas, Canvas(20, 20)) << "nothing to draw";

  TRodiziziGlyph glyph;
  QImage bitmap = Solid(4, 4, Qt::red);
  // One corner pixel gets the mask colour and the rest stays red, so a single drawing shows both
  // what is painted and what is left out.
  bitmap.setPixel(0, 0, qRgb(0, 0, 255));
  glyph.SetBitmap(bitmap);
  glyph.SetMaskColor(clBlue);
  {
    QPainter painter(&canvas);
    glyph.Draw(painter, 2, 1, 10);
  }
  EXPECT_EQ(canvas.pixel(3, 4), qRgb(255, 0, 0)) << "moved down by (10 - 4) / 2";
  EXPECT_EQ(canvas.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(2, 4), qRgb(255, 255, 255)) << "the mask colour stays transparent";
}

TEST(GlyphTest, BuiltInPictureDropsFuchsia)
{
  TRodiziziGlyph glyph(QStringLiteral("RODIZIZIACTIVELINE"), clFuchsia);
  QImage canvas = Canvas(16, 16);
  {
    QPainter painter(&canvas);
    glyph.Draw(painter, 0, 0);
  }
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_NE(canvas, Canvas(16, 16));
}

TEST(GlyphTest, ScalesByWholeMultiplesOnly)
{
  struct TCase
  {
    int Multiplier;
    int Size;
  };
  // The factor is cut down to a whole number: 144 / 96 = 1.5 gives 1 and keeps 16 pixels, while
  // 240 / 96 = 2.5 gives 2 and 32 pixels.
  const TCase cases[] = {{144, 16}, {192, 32}, {240, 32}, {96, 16}};
  for (const TCase& c : cases)
  {
    TRodiziziGlyph glyph(QStringLiteral("RODIZIZISYNCEDIT"), clFuchsia);
    glyph.ChangeScale(c.Multiplier, 96);
    EXPECT_EQ(glyph.Width(), c.Size) << c.Multiplier;
    // The user's bitmap arrives after the first scaling and keeps its 5 pixels until the second
    // call, so it is scaled once: at 240 it becomes 10 wide.
    glyph.SetBitmap(Solid(5, 3, Qt::red));
    glyph.ChangeScale(c.Multiplier, 96);
    EXPECT_EQ(glyph.Bitmap().width(), 5 * (c.Size / 16)) << c.Multiplier;
  }
}

TEST(GlyphTest, SettersNotifyOnChangeAndAssignCopies)
{
  TRodiziziGlyph glyph(QStringLiteral("RODIZIZIACTIVELINE"), clFuchsia);
  int calls = 0;
  glyph.OnChange = [&](TPersistent*) { ++calls; };
  // These values are the ones the glyph already holds, so the setters stay silent. The mask
  // property starts at clNone even though the constructor was given fuchsia for the built-in
  // picture. SetBitmap makes no call even for a new bitmap.
  glyph.SetLeft(2);
  glyph.SetVisible(true);
  glyph.SetMaskColor(clNone);
  glyph.SetBitmap(Solid(2, 2, Qt::red));
  EXPECT_EQ(calls, 0);
  glyph.SetLeft(3);
  glyph.SetMaskColor(clRed);
  glyph.SetVisible(false);
  EXPECT_EQ(calls, 3);

  TRodiziziGlyph plain;
  int plainCalls = 0;
  plain.OnChange = [&](TPersistent*) { ++plainCalls; };
  plain.Assign(glyph);
  EXPECT_EQ(plainCalls, 1);
  EXPECT_EQ(plain.Left(), 3);
  EXPECT_EQ(plain.MaskColor(), clRed);
  EXPECT_FALSE(plain.Visible());
  EXPECT_EQ(plain.Width(), 2);
  // The width of 2 came from the copied user bitmap. With that removed, the built-in picture of
  // the source would show through if Assign had taken it over.
  plain.SetBitmap(QImage());
  EXPECT_EQ(plain.Width(), 0) << "a glyph without a picture of its own does not take one over";
}

TEST(InternalImageTest, StripsAreSharedByNameWhateverTheCase)
{
  // The count is kept per strip name for the whole process, so this needs every earlier user of
  // the strip to be gone, including the glyphs of other tests.
  EXPECT_EQ(TRodiziziInternalImage::UsageCount(QStringLiteral("RODIZIZIBOOKMARKIMAGES")), 0);
  // Held by pointers so that each can be destroyed on its own and the count watched falling from 2
  // to 1 to 0.
  auto first = std::make_unique<TRodiziziInternalImage>(QStringLiteral("RODIZIZIBOOKMARKIMAGES"), 14);
  auto second = std::make_unique<TRodiziziInternalImage>(QStringLiteral("RodiziziBookmarkImages"), 14);
  EXPECT_EQ(TRodiziziInternalImage::UsageCount(QStringLiteral("rodizizibookmarkimages")), 2);
  EXPECT_EQ(first->Width, 14);
  EXPECT_EQ(first->Height, 14);
  first.reset();
  EXPECT_EQ(TRodiziziInternalImage::UsageCount(QStringLiteral("RODIZIZIBOOKMARKIMAGES")), 1);
  second.reset();
  EXPECT_EQ(TRodiziziInternalImage::UsageCount(QStringLiteral("RODIZIZIBOOKMARKIMAGES")), 0);
}

TEST(InternalImageTest, CellWidthRoundsAndCellsOutOfRangeDrawNothing)
{
  TRodiziziInternalImage image(QStringLiteral("RODIZIZIACTIVELINE"), 3);
  EXPECT_EQ(image.Width, 5) << "(16 + 1) div 3";
  TRodiziziInternalImage strip(QStringLiteral("RODIZIZIBOOKMARKIMAGES"), 14);
  // The strip has cells 0 to 13, so these are the nearest indexes outside it on either side.
  for (int cell : {-1, 14})
  {
    QImage canvas = Canvas(20, 20);
    {
      QPainter painter(&canvas);
      strip.Draw(painter, cell, 0, 0, 14, clNone);
    }
    EXPECT_EQ(canvas, Canvas(20, 20)) << cell;
  }
  QImage canvas = Canvas(20, 20);
  {
    QPainter painter(&canvas);
    painter.setBrush(Qt::green);
    // With a line height of 18 the 14-pixel cell moves down (18 - 14) / 2 = 2 rows: row 2 has its
    // first pixels and row 1 is still canvas.
    strip.Draw(painter, 9, 0, 0, 18, clFuchsia);
  }
  EXPECT_EQ(canvas.pixel(0, 2), qRgb(0, 255, 0)) << "fuchsia becomes the brush; centred 2 pixels down";
  EXPECT_EQ(canvas.pixel(0, 1), qRgb(255, 255, 255));
  // GetBitmap fills the cell's background with the given colour, so the corner is yellow and the
  // middle belongs to the picture.
  const QImage cell = strip.GetBitmap(9, clYellow);
  EXPECT_EQ(cell.size(), QSize(14, 14));
  EXPECT_EQ(cell.pixel(0, 0), qRgb(255, 255, 0));
  EXPECT_NE(cell.pixel(6, 6), qRgb(255, 255, 0));
}

TEST(InternalImageTest, ScalingResizesTheSharedStripByWholeMultiples)
{
  TRodiziziInternalImage image(QStringLiteral("RODIZIZIBOOKMARKIMAGES"), 14);
  image.ChangeScale(144, 96);
  EXPECT_EQ(image.Width, 14);
  image.ChangeScale(192, 96);
  EXPECT_EQ(image.Width, 28);
  EXPECT_EQ(image.Height, 28);
  // Made while the first image still holds the strip, which is now 392 pixels wide: 392 / 14 = 28
  // per cell.
  TRodiziziInternalImage later(QStringLiteral("RODIZIZIBOOKMARKIMAGES"), 14);
  EXPECT_EQ(later.Width, 28) << "an image made later reads the resized strip";
}

TEST(WordWrapTest, DefaultsAssignAndTheIndicatorBitmap)
{
  TRodiziziWordWrap wrap;
  EXPECT_FALSE(wrap.Active());
  EXPECT_EQ(wrap.Width(), wwwPage);
  EXPECT_EQ(wrap.Indicator()->Width(), 0);
  // The senders are kept in order, not just counted, because the indicator's changes arrive
  // through the same handler as those of the wrap object itself.
  QList<TPersistent*> senders;
  wrap.SetOnChange([&](TPersistent* ASender) { senders << ASender; });

  // The background is fuchsia, which also becomes the mask colour. Setting that mask is what
  // notifies; storing the bitmap does not.
  wrap.CreateIndicatorBitmap(clRed, clBlue);
  const QImage& bitmap = wrap.Indicator()->Bitmap();
  ASSERT_EQ(bitmap.size(), QSize(15, 14));
  EXPECT_EQ(bitmap.pixel(6, 4), qRgb(255, 0, 0));
  EXPECT_EQ(bitmap.pixel(12, 4), qRgb(255, 0, 0));
  EXPECT_EQ(bitmap.pixel(13, 4), qRgb(255, 0, 255)) << "a line stops short of its second point";
  EXPECT_EQ(bitmap.pixel(2, 6), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 255));
  EXPECT_EQ(wrap.Indicator()->MaskColor(), clFuchsia);
  EXPECT_EQ(senders, QList<TPersistent*>{wrap.Indicator()}) << "the new mask colour";

  wrap.CreateIndicatorBitmap(clGreen, clGreen);
  EXPECT_EQ(wrap.Indicator()->Bitmap().pixel(2, 6), qRgb(0, 0, 255)) << "drawn once";
  // An existing bitmap is kept whatever colours are passed, so a change of colours takes effect
  // after the old one is freed.
  wrap.FreeIndicatorBitmap();
  wrap.CreateIndicatorBitmap(clGreen, clGreen);
  EXPECT_EQ(wrap.Indicator()->Bitmap().pixel(2, 6), qRgb(0, 128, 0)) << "drawn again in the new colours";

  wrap.SetActive(true);
  wrap.SetWidth(wwwRightMargin);
  // One notice came from the first indicator mask, then one each from SetActive and SetWidth.
  // Freeing and redrawing added none, as the mask was already fuchsia.
  EXPECT_EQ(senders.size(), 3);
  TRodiziziWordWrap copy;
  senders.clear();
  copy.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  copy.Assign(wrap);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.Width(), wwwRightMargin);
  EXPECT_EQ(copy.Indicator()->Width(), 15);
  // Assign copies the indicator first, which reports itself, and then notifies once for the whole
  // object instead of once per property.
  EXPECT_EQ(senders, (QList<TPersistent*>{copy.Indicator(), &copy}));
}
