#include "app/workspace/Reredure.Workspace.Images.h"

#include "common/Reredure.Types.h"
#include "platform/ImageList.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace {

constexpr int ImageCount = 105;
constexpr int Side = 16;

// The letters and colours of the object kinds, by kind code.
struct TKindGlyph
{
  const char* Letters;
  QRgb Color;
};
const TKindGlyph KindGlyphs[] = {
  {"T", 0x2f6fb5}, {"V", 0x3c9a5f}, {"P", 0x8a4fb0}, {"F", 0xb0572f}, {"K", 0x6b6b2f}, {"Tr", 0xc0392b}, {"S", 0x16a085},
  {"E", 0xd35400}, {"R", 0x7f8c8d}, {"D", 0x2c3e50}, {"I", 0x2980b9}, {"C", 0x8e44ad}, {"U", 0x9c640c}, {"Co", 0x117864}};

QIcon Glyph(const QString& ALetters, const QColor& AColor)
{
  return PaintedIcon(QSize(Side, Side), [ALetters, AColor](QPainter& APainter, QIcon::Mode) {
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColor);
    APainter.drawRoundedRect(QRectF(0.5, 0.5, Side - 1, Side - 1), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(ALetters.size() > 1 ? 8 : 10);
    font.setBold(true);
    APainter.setFont(font);
    APainter.setPen(Qt::white);
    APainter.drawText(QRect(0, 0, Side, Side), Qt::AlignCenter, ALetters);
  });
}

// A grey between the light and the dark skins' backgrounds, so that the symbol shows on
// both; disabled, it fades towards either, which the style's own greying does not do on
// a dark skin.
QIcon Symbol(const QString& AText)
{
  const auto paint = [AText](QPainter& APainter, QIcon::Mode AMode) {
    APainter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    APainter.setFont(font);
    APainter.setOpacity(AMode == QIcon::Disabled ? 0.35 : 1.0);
    APainter.setPen(QColor(0x8c, 0x8c, 0x8c));
    APainter.drawText(QRect(0, 0, Side, Side), Qt::AlignCenter, AText);
  };
  return PaintedIcon(QSize(Side, Side), paint, true);
}

// A database: a blue cylinder.
QIcon DatabaseImage()
{
  return PaintedIcon(QSize(Side, Side), [](QPainter& APainter, QIcon::Mode) {
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1));
    APainter.setBrush(QColor(0x4a, 0x86, 0xd0));
    const QRectF body(2.5, 3.5, Side - 5, Side - 6);
    APainter.drawRect(body.adjusted(0, 0, 0, -1));
    APainter.drawEllipse(QRectF(body.left(), body.bottom() - 4, body.width(), 4));
    APainter.setPen(Qt::NoPen);
    APainter.drawRect(body.adjusted(0.5, 0, -0.5, -2));
    APainter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1));
    APainter.setBrush(QColor(0x9c, 0xc3, 0xf0));
    APainter.drawEllipse(QRectF(body.left(), 1.5, body.width(), 4));
  });
}

// A script file: a page with a folded corner and lines of text.
QIcon ScriptImage()
{
  return PaintedIcon(QSize(Side, Side), [](QPainter& APainter, QIcon::Mode) {
    APainter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    APainter.setPen(QPen(QColor(0x6b, 0x6b, 0x6b), 1));
    APainter.setBrush(QColor(0xf4, 0xf4, 0xf4));
    APainter.drawPath(page);
    APainter.setPen(QPen(QColor(0xd3, 0x54, 0x00), 1));
    for (const qreal y : {6.5, 9.0, 11.5})
      APainter.drawLine(QPointF(5.5, y), QPointF(10.5, y));
  });
}

QIcon KindImage(int AKind, bool ASystem, bool ABand)
{
  const TKindGlyph& glyph = KindGlyphs[AKind];
  QColor color = QColor::fromRgb(glyph.Color);
  if (ASystem)
    color = ABand ? color.darker(140) : QColor::fromHsv(color.hsvHue(), 40, 140);
  return Glyph(QString::fromLatin1(glyph.Letters), color);
}

} // namespace

TCustomImageList& VirtualImageListSmall()
{
  static TCustomImageList* list = [] {
    std::vector<QIcon> images(ImageCount);
    // The open and close buttons of the side bars.
    images[7] = Symbol(QStringLiteral("«"));
    images[8] = Symbol(QStringLiteral("»"));
    images[11] = Symbol(QStringLiteral("⌨"));
    images[14] = Symbol(QStringLiteral("⌕"));
    images[17] = Symbol(QStringLiteral("▲"));
    images[18] = Symbol(QStringLiteral("▼"));
    images[37] = Symbol(QStringLiteral("✕"));
    images[39] = Symbol(QStringLiteral("↻"));
    // The connection tabs and their new-connection tab, and the SQL editor's file tabs.
    images[1] = Symbol(QStringLiteral("+"));
    images[6] = DatabaseImage();
    images[35] = Glyph(QStringLiteral("+"), QColor(0x3c, 0x9a, 0x5f));
    images[46] = ScriptImage();
    for (int kind = 0; kind < 14; ++kind)
    {
      images[21 + kind] = KindImage(kind, false, false);
      images[77 + kind] = KindImage(kind, true, false);
      images[77 + 14 + kind] = KindImage(kind, true, true);
    }
    images[68] = Glyph(QStringLiteral("G"), QColor(0x5d, 0x8a, 0xc8));
    // The object search's columns and source texts.
    images[43] = Glyph(QStringLiteral("c"), QColor(0x5d, 0x8a, 0xc8));
    images[44] = Glyph(QStringLiteral("Ps"), QColor::fromRgb(KindGlyphs[otProcedure].Color).lighter(125));
    images[45] = Glyph(QStringLiteral("Ts"), QColor::fromRgb(KindGlyphs[otTrigger].Color).lighter(125));
    auto* result = new TCustomImageList(nullptr, QSize(Side, Side));
    for (const QIcon& image : images)
      result->Add(image);
    return result;
  }();
  return *list;
}

QIcon WorkspaceSymbol(const QString& AText)
{
  // Every data page asks for the same few symbols, and painting one takes a text layout.
  static QHash<QString, QIcon> symbols;
  auto at = symbols.find(AText);
  if (at == symbols.end())
    at = symbols.insert(AText, Symbol(AText));
  return *at;
}
