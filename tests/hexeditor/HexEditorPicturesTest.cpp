/*
 * Puts the editor into typical states, grabs each as a PNG and then asserts one detail of it, such
 * as a pixel's colour, the caret's width or the number of columns. The tests set the state up
 * first, then call Save, then check.
 */
#include "tests/hexeditor/HexEditorWidgetUtils.h"

#include <QDir>

namespace
{

// Pictures of the main states, written to the temporary folder for a look; each also
// checks that the picture shows the editor's own colours where they belong.
class HexEditorPictures : public THexEditorWidgetTest
{
protected:
  void Save(const char* AName)
  {
    const QString file = QDir::temp().filePath(QStringLiteral("hexeditor-%1.png").arg(QLatin1String(AName)));
    Editor.grab().save(file);
  }

  // 59 characters of text, then 200 bytes in steps of 7 that wrap at 256: 37 * 7 = 259 gives byte
  // 3.
  QByteArray Sample() const
  {
    QByteArray data = "Hex editor sample: ASCII text, digits 0123456789 and bytes ";
    for (int i = 0; i < 200; ++i)
      data.append(char(i * 7));
    return data;
  }
};

}

TEST_F(HexEditorPictures, OverwriteMode)
{
  Load(Sample());
  CaretTo(21, true);
  Editor.SetDataAt(3, 0x41);
  Editor.SetByteChanged(3, true);
  Save("overwrite");
  const QImage picture = Picture();
  EXPECT_EQ(TextBackgroundAt(picture, Cell(21, true)), ToQColor(Editor.Colors().SelectedBackground()));
}

TEST_F(HexEditorPictures, InsertMode)
{
  Load(Sample());
  Editor.SetInsertMode(true);
  CaretTo(40);
  Save("insert");
  EXPECT_EQ(Editor.CaretRect().width(), 2);
}

TEST_F(HexEditorPictures, Selection)
{
  Load(Sample());
  CaretTo(5);
  Editor.SelectRange(5, 37);
  Save("selection");
  const QImage picture = Picture();
  // Byte 10 is on the caret's row and still has the selection's colour.
  EXPECT_EQ(FillAt(picture, Cell(10, false, true)), ToQColor(Editor.Colors().SelectionBackground()));
}

TEST_F(HexEditorPictures, UnicodeMode)
{
  QByteArray data;
  for (const QChar c : QStringLiteral("Unicode: Grüße, Ελληνικά, Русский, ∑ √ → ★ ☺ ﬁ and more text"))
  {
    // Low byte first, as in little-endian UTF-16: U+00FC becomes FC 00.
    data.append(char(c.unicode() & 0xFF));
    data.append(char(c.unicode() >> 8));
  }
  Load(data);
  Editor.SetBytesPerColumn(2);
  Editor.SetUnicodeChars(true);
  CaretTo(8, false, true);
  Save("unicode");
  // 32 digits, 8 characters of two bytes each, and 3 more columns: two before the digits and the
  // gap between the fields.
  EXPECT_EQ(Editor.ColCount(), 2 * 16 + 8 + 3);
}

TEST_F(HexEditorPictures, RulerWithBookmarks)
{
  Load(Sample());
  Editor.SetShowRuler(true);
  // Steps of 20 bytes, longer than a row of 16, give each bookmark a row of its own.
  for (int i = 0; i < 10; ++i)
    Editor.SetBookmarkValues(i, i * 20 + 3, false);
  CaretTo(50);
  Save("ruler");
  const QImage picture = Picture();
  // Above the ruler's bottom line.
  const QRect ruler = Editor.CellRect(Editor.Col(), 0);
  EXPECT_EQ(picture.pixelColor(ruler.left(), ruler.bottom() - 1), ToQColor(Editor.Colors().SelectedBackground()));
  EXPECT_EQ(picture.pixelColor(ruler.left(), ruler.bottom()), ToQColor(Editor.Colors().Grid()));
}
