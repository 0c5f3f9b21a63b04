/*
 * Lays out and draws the header and footer sections of printed pages, and reads and writes their
 * settings as binary records. A section owns text items, each with a row, a font and an alignment.
 * InitPrint sorts the items into rows, numbers the rows without gaps and measures them; Print then
 * draws one page at a time from those measurements. InitPrint therefore has to run before the
 * first page and again after items, fonts or margins change. For each row, PrintRow expands the
 * macros in the texts, shares out the width and draws on a common baseline.
 */
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"

#include "rodizizi/model/Rodizizi.Print.Margins.h"
#include "rodizizi/model/Rodizizi.Print.Stream.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QTime>
#include <algorithm>
#include <array>

namespace {

// The terms follow the fields of an item record: text, row, font and alignment. A field added to
// the record has to be added here too, since LoadFromStream passes this size along when it reads
// the item count.
constexpr int ItemRecordMinSize = 4 + 4 + PrintFontRecordMinSize + 1;

QString PageNumberText(int AValue, bool ARoman)
{
  return ARoman ? IntToRoman(AValue) : QString::number(AValue);
}

void SetCanvasFont(QPainter* ACanvas, const TFont& AFont)
{
  ACanvas->setFont(AFont.ToQFont());
}

// Section texts print in black, whatever the colour of their fonts.
void SetItemFont(QPainter* ACanvas, const TFont& AFont)
{
  // Works on a copy, so the font stored in the item keeps its own colour for saving and assigning.
  TFont font;
  font.Assign(AFont);
  font.SetColor(clBlack);
  SetCanvasFont(ACanvas, font);
  ACanvas->setPen(ColorToQColor(clBlack));
}

// How wide the texts of one row may print, by alignment, from the widest text of each
// alignment (0 for none) and the width of the text area. Texts that fit side by side,
// AGap apart, keep their widths; where they would run into each other, the longer
// gives way, down to an equal share of the row.
std::array<int, 3> RowRoom(const std::array<int, 3>& AWidths, int AArea, int AGap)
{
  const int left = AWidths[taLeftJustify];
  const int right = AWidths[taRightJustify];
  const int centre = AWidths[taCenter];
  const int sides = std::max(left, right);
  std::array<int, 3> room{AArea, AArea, AArea};
  // Both sides get the same room, taken from the wider one, so the centred text stays in the
  // middle. With an area of 1000, a gap of 10, a centre of 600 and sides of 400, the centre gets
  // max(180, 326) = 326 and each side 674 / 2 - 10 = 327. With a centre of 300 and sides of 200
  // all texts fit, and the centre keeps its 300.
  if (centre > 0 && sides > 0)
  {
    room[taCenter] = std::min(centre, std::max(AArea - 2 * (sides + AGap), (AArea - 2 * AGap) / 3));
    room[taLeftJustify] = room[taRightJustify] = (AArea - room[taCenter]) / 2 - AGap;
  }
  else if (left > 0 && right > 0 && left + AGap + right > AArea)
  {
    // The shorter text keeps its width up to half the row and the longer gets the rest. With an
    // area of 1000, a gap of 10, a left text of 200 and a right text of 900, the left keeps 200
    // and the right gets 790.
    const int kept = std::min(std::min(left, right), (AArea - AGap) / 2);
    room[taLeftJustify] = left <= right ? kept : AArea - AGap - kept;
    room[taRightJustify] = left <= right ? AArea - AGap - kept : kept;
  }
  // In a very narrow area the gaps alone can exceed the width, which would give negative room.
  for (int& width : room)
    width = std::max(width, 0);
  return room;
}

}  // namespace

// TRodiziziSectionItem

TRodiziziSectionItem::TRodiziziSectionItem() : FFont(std::make_unique<TFont>())
{
}

// Copies the text from left to right and replaces each known $NAME$ with its value. Values are not
// scanned again, so a title that contains $DATE$ prints as it is. A text of blanks only gives an
// empty string.
QString TRodiziziSectionItem::GetText(int ANumberOfPages, int APageNumber, bool ARoman, const QString& ATitle,
                                      const QString& ATime, const QString& ADate) const
{
  if (TextTrim(FText).isEmpty())
    return QString();
  // Returns false and leaves AValue alone for a name that is not a macro, which tells the loop to
  // keep the text as typed.
  const auto macroValue = [&](const QString& AName, QString& AValue) {
    if (AName == QLatin1String("$PAGENUM$"))
      AValue = PageNumberText(APageNumber, ARoman);
    else if (AName == QLatin1String("$PAGECOUNT$"))
      AValue = PageNumberText(ANumberOfPages, ARoman);
    else if (AName == QLatin1String("$TITLE$"))
      AValue = ATitle;
    else if (AName == QLatin1String("$DATE$"))
      AValue = ADate;
    else if (AName == QLatin1String("$TIME$"))
      AValue = ATime;
    else if (AName == QLatin1String("$DATETIME$"))
      AValue = ADate + QLatin1Char(' ') + ATime;
    else if (AName == QLatin1String("$TIMEDATE$"))
      AValue = ATime + QLatin1Char(' ') + ADate;
    else
      return false;
    return true;
  };
  const QLocale locale;
  QString result;
  qsizetype i = 0;
  while (i < FText.size())
  {
    if (FText[i] != QLatin1Char('$'))
    {
      result += FText[i++];
      continue;
    }
    // Without a second dollar sign no macro can follow, so the rest is copied as it stands: "Price
    // $5" stays "Price $5".
    const qsizetype close = FText.indexOf(QLatin1Char('$'), i + 1);
    if (close < 0)
    {
      result += QStringView(FText).mid(i);
      break;
    }
    QString value;
    // The piece looked up includes both dollar signs. In "$5 $PAGENUM$" the first piece is "$5 $",
    // which is no macro, so "$5 " is copied and the search resumes at the second dollar sign,
    // where $PAGENUM$ is found.
    if (macroValue(locale.toUpper(FText.mid(i, close - i + 1)), value))
    {
      result += value;
      i = close + 1;
    }
    else
    {
      // The closing dollar sign may open the next macro.
      result += QStringView(FText).mid(i, close - i);
      i = close;
    }
  }
  return result;
}

// Reads the fields in the order in which SaveToStream writes them; the two must change together.
void TRodiziziSectionItem::LoadFromStream(QIODevice* AStream)
{
  TRodiziziPrintStreamReader reader(AStream);
  FText = reader.ReadString("item text");
  FLineNumber = reader.ReadInteger("item row");
  reader.ReadFont(*FFont, "item font");
  const quint8 alignment = reader.ReadByte("item alignment");
  // The alignment later indexes arrays of three in PrintRow and RowRoom, so a larger byte must not
  // get past this point.
  if (alignment > taCenter)
    throw ERodiziziPrintSettingsError(QStringLiteral("Print settings: invalid item alignment (%1)").arg(alignment));
  FAlignment = TAlignment(alignment);
}

void TRodiziziSectionItem::SaveToStream(QIODevice* AStream) const
{
  TRodiziziPrintStreamWriter writer(AStream);
  writer.WriteString(FText);
  writer.WriteInteger(FLineNumber);
  writer.WriteFont(*FFont);
  writer.WriteByte(quint8(FAlignment));
}

// TRodiziziSection

TRodiziziSection::TRodiziziSection() : FDefaultFont(std::make_unique<TFont>())
{
  FDefaultFont->SetName(QStringLiteral("Courier New"));
  FDefaultFont->SetSize(9);
  FDefaultFont->SetColor(clBlack);
}

TRodiziziSection::~TRodiziziSection() = default;

// A null AFont selects the default font. The result is the position in the list, which holds only
// until SortByRow moves items.
int TRodiziziSection::Add(const QString& AText, const TFont* AFont, TAlignment AAlignment, int ALineNumber)
{
  auto item = std::make_unique<TRodiziziSectionItem>();
  item->SetFont(AFont ? *AFont : *FDefaultFont);
  item->SetAlignment(AAlignment);
  item->SetLineNumber(ALineNumber);
  item->SetIndex(Count());
  item->SetText(AText);
  FItems.push_back(std::move(item));
  return Count() - 1;
}

TRodiziziSectionItem* TRodiziziSection::Get(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return FItems[AIndex].get();
}

// Looks for the stored Index and not the list position, because SortByRow may have moved the item
// since it was added. An unknown index does nothing.
void TRodiziziSection::Delete(int AIndex)
{
  const auto found = std::find_if(FItems.begin(), FItems.end(), [AIndex](const auto& AItem) {
    return AItem->Index() == AIndex;
  });
  if (found != FItems.end())
    FItems.erase(found);
}

void TRodiziziSection::Clear()
{
  FItems.clear();
}

void TRodiziziSection::Assign(const TRodiziziSection& ASource)
{
  // Clear below would otherwise empty the source before its items are copied.
  if (&ASource == this)
    return;
  Clear();
  FSectionType = ASource.FSectionType;
  FFrameTypes = ASource.FFrameTypes;
  FShadedColor = ASource.FShadedColor;
  FLineColor = ASource.FLineColor;
  // Add creates new items, so the sections share none, and the copies are indexed by their present
  // order. The row measurements are not copied; InitPrint makes them anew.
  for (const auto& item : ASource.FItems)
    Add(item->Text(), item->Font(), item->Alignment(), item->LineNumber());
  FDefaultFont->Assign(*ASource.FDefaultFont);
  FRomanNumbers = ASource.FRomanNumbers;
  FMirrorPosition = ASource.FMirrorPosition;
}

// Row heights are measured with these fonts, so the resolution has to be set before InitPrint.
void TRodiziziSection::SetPixelsPerInch(int AValue)
{
  for (const auto& item : FItems)
    item->Font()->SetPixelsPerInch(AValue);
}

// A stable insertion sort: sections hold a few items, and items on one row keep their
// order.
void TRodiziziSection::SortByRow()
{
  for (std::size_t i = 1; i < FItems.size(); ++i)
    for (std::size_t j = i; j > 0 && FItems[j]->LineNumber() < FItems[j - 1]->LineNumber(); --j)
      std::swap(FItems[j], FItems[j - 1]);
}

// An item on row 0 or below would have no row of its own: it joins row 1.
void TRodiziziSection::FixLines()
{
  // Needs the items sorted by row, since a new row starts wherever the number differs from the one
  // before. Rows 3, 3 and 7 become 1, 1 and 2, and FLineInfo ends up with one entry per row.
  FLineInfo.clear();
  int previous = 0;
  for (const auto& item : FItems)
  {
    const int row = std::max(1, item->LineNumber());
    if (row != previous)
    {
      FLineInfo.emplace_back();
      previous = row;
    }
    item->SetLineNumber(int(FLineInfo.size()));
  }
}

// Date and time are taken once here, so all pages of a print run show the same values even if it
// passes midnight. AMargins is kept as a pointer and has to stay alive as long as Print is called.
void TRodiziziSection::InitPrint(QPainter* ACanvas, int ANumberOfPages, const QString& ATitle,
                                 TRodiziziPrintMargins* AMargins)
{
  ACanvas->save();
  const QLocale locale;
  FDate = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
  FTime = locale.toString(QTime::currentTime(), QLocale::LongFormat);
  FNumberOfPages = ANumberOfPages;
  FMargins = AMargins;
  FTitle = ATitle;
  // The order matters: FixLines expects sorted items, and CalculateHeight uses the new row numbers
  // to index FLineInfo.
  SortByRow();
  FixLines();
  CalculateHeight(ACanvas);
  ACanvas->restore();
}

// Adds up the tallest item of each row, plus the internal margin above and below. Heights of 12
// and 15 in row 1 and 12 in row 2 give 15 + 12 = 27, and with a margin of 5 the frame is 37 high.
void TRodiziziSection::CalculateHeight(QPainter* ACanvas)
{
  if (FItems.empty())
  {
    FFrameHeight = -1;
    return;
  }
  FFrameHeight = 0;
  int row = 0;
  int rowTop = 0;
  for (const auto& item : FItems)
  {
    SetCanvasFont(ACanvas, *item->Font());
    const QFontMetrics metrics = ACanvas->fontMetrics();
    if (item->LineNumber() != row)
    {
      row = item->LineNumber();
      // At the first item of a row the height so far is the bottom of the rows above, so it
      // becomes the top of this one.
      rowTop = FFrameHeight;
    }
    TRodiziziLineInfo& info = FLineInfo[row - 1];
    info.LineHeight = std::max(info.LineHeight, metrics.height());
    // The largest ascent in the row sets the baseline on which fonts of different sizes line up.
    info.MaxBaseDistance = std::max(info.MaxBaseDistance, metrics.ascent());
    FFrameHeight = std::max(FFrameHeight, rowTop + metrics.height());
  }
  FFrameHeight += 2 * FMargins->PixelInternalMargin();
}

void TRodiziziSection::DrawFrame(QPainter* ACanvas)
{
  if (FFrameTypes.IsEmpty())
    return;
  const int left = FMargins->PixelLeft();
  const int right = FMargins->PixelRight();
  if (FFrameTypes.Contains(ftBox) || FFrameTypes.Contains(ftShaded))
  {
    // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the scaling. Shading without a
    // box needs NoPen, or the rectangle would get an outline.
    ACanvas->setPen(FFrameTypes.Contains(ftBox) ? QPen(ColorToQColor(FLineColor), 0) : QPen(Qt::NoPen));
    ACanvas->setBrush(FFrameTypes.Contains(ftShaded) ? QBrush(ColorToQColor(FShadedColor)) : QBrush(Qt::NoBrush));
    // A header grows upwards from its margin line and a footer downwards, so the frame stays on
    // the side away from the page text.
    const int top = FSectionType == stHeader ? FMargins->PixelHeader() - FFrameHeight : FMargins->PixelFooter();
    ACanvas->drawRect(QRect(left, top, right - left, FFrameHeight));
  }
  if (FFrameTypes.Contains(ftLine))
  {
    // The box step may have left NoPen behind, so the line sets its own pen.
    ACanvas->setPen(QPen(ColorToQColor(FLineColor), 0));
    const int y = FSectionType == stHeader ? FMargins->PixelHeader() : FMargins->PixelFooter();
    ACanvas->drawLine(left, y, right, y);
  }
}

// With mirrored positions left and right change places on even pages: a left item prints on the
// right on page 2 and on the left again on page 3.
TAlignment TRodiziziSection::ItemAlignment(const TRodiziziSectionItem& AItem, int APageNum) const
{
  if (!FMirrorPosition || APageNum % 2 != 0)
    return AItem.Alignment();
  switch (AItem.Alignment())
  {
    case taLeftJustify: return taRightJustify;
    case taRightJustify: return taLeftJustify;
    case taCenter: break;
  }
  return taCenter;
}

void TRodiziziSection::Print(QPainter* ACanvas, int APageNum)
{
  // The margins are unknown until InitPrint has run, and every position below depends on them.
  if (!FMargins)
    return;
  ACanvas->save();
  DrawFrame(ACanvas);
  // DrawFrame may have left the shading brush on the canvas.
  ACanvas->setBrush(Qt::NoBrush);
  int y = (FSectionType == stFooter ? FMargins->PixelFooter() : FMargins->PixelHeader() - FFrameHeight) +
          FMargins->PixelInternalMargin();
  // Items added after the last layout have no measured row yet.
  const auto info = [this](int ARow) {
    return ARow >= 1 && ARow <= int(FLineInfo.size()) ? FLineInfo[ARow - 1] : TRodiziziLineInfo();
  };
  int row = 1;
  for (std::size_t first = 0, end = 0; first < FItems.size(); first = end)
  {
    const int itemRow = FItems[first]->LineNumber();
    // Items of one row stand next to each other after SortByRow, so a row ends at the first item
    // with another number. The item at first never matches, so end moves on by at least one.
    end = std::size_t(std::find_if(FItems.begin() + std::ptrdiff_t(first), FItems.end(),
                                   [itemRow](const auto& AItem) { return AItem->LineNumber() != itemRow; }) -
                      FItems.begin());
    if (itemRow != row)
    {
      // Moves down by the height of the row just left, not of the one that begins.
      y += info(row).LineHeight;
      row = itemRow;
    }
    PrintRow(ACanvas, first, end, APageNum, y + info(row).MaxBaseDistance);
  }
  ACanvas->restore();
}

// Works in two passes, because the room for one text depends on the widths of the others: the
// first expands and measures all texts, the second shortens and draws them.
void TRodiziziSection::PrintRow(QPainter* ACanvas, std::size_t AFirst, std::size_t AEnd, int APageNum, int ABaseline) const
{
  struct TRowText
  {
    const TRodiziziSectionItem* Item;
    TAlignment Alignment;
    QString Text;
    int Width;
  };
  std::vector<TRowText> texts;
  std::array<int, 3> widths{};
  int gap = 0;
  for (std::size_t i = AFirst; i < AEnd; ++i)
  {
    const TRodiziziSectionItem& item = *FItems[i];
    SetItemFont(ACanvas, *item.Font());
    const QFontMetrics metrics = ACanvas->fontMetrics();
    const QString text = item.GetText(FNumberOfPages, APageNum, FRomanNumbers, FTitle, FTime, FDate);
    texts.push_back({&item, ItemAlignment(item, APageNum), text, metrics.horizontalAdvance(text)});
    widths[texts.back().Alignment] = std::max(widths[texts.back().Alignment], texts.back().Width);
    // The widest space among the fonts of the row separates neighbouring texts.
    gap = std::max(gap, metrics.horizontalAdvance(QLatin1Char(' ')));
  }
  const int left = FMargins->PixelLeftTextIndent();
  const int right = FMargins->PixelRightTextIndent();
  const std::array<int, 3> room = RowRoom(widths, right - left, gap);
  for (TRowText& text : texts)
  {
    // The first pass left the font of the last item set, and both shortening and drawing use the
    // current font.
    SetItemFont(ACanvas, *text.Item->Font());
    if (text.Width > room[text.Alignment])
    {
      // The middle goes: a path keeps its beginning and its file name.
      text.Text = ACanvas->fontMetrics().elidedText(text.Text, Qt::ElideMiddle, room[text.Alignment]);
      // Measured again so that a shortened text still ends at the right edge or sits in the
      // middle.
      text.Width = ACanvas->fontMetrics().horizontalAdvance(text.Text);
    }
    int x = left;
    switch (text.Alignment)
    {
      case taRightJustify: x = right - text.Width; break;
      case taCenter: x = (left + right - text.Width) / 2; break;
      case taLeftJustify: break;
    }
    // drawText with a point takes the y value as the baseline, which is why callers pass a
    // baseline and not the top of the row.
    ACanvas->drawText(QPoint(x, ABaseline), text.Text);
  }
}

// Reads the fields in the order of SaveToStream and adds the items after those already in the
// section. The section type is not in the record and stays as it is.
void TRodiziziSection::LoadFromStream(QIODevice* AStream)
{
  TRodiziziPrintStreamReader reader(AStream);
  FFrameTypes.Clear();
  const quint8 frameTypes = reader.ReadByte("section frame types");
  // Each frame type has the bit of its enum value, so the value 2 is stored as 4. Reordering the
  // enum would change the meaning of saved settings; other bits are ignored.
  for (TRodiziziFrameType type : {ftLine, ftBox, ftShaded})
    if (frameTypes & (1 << int(type)))
      FFrameTypes.Include(type);
  FShadedColor = TColor(reader.ReadInteger("section shaded colour"));
  FLineColor = TColor(reader.ReadInteger("section line colour"));
  FRomanNumbers = reader.ReadBoolean("section roman numbers");
  FMirrorPosition = reader.ReadBoolean("section mirror position");
  reader.ReadFont(*FDefaultFont, "section default font");
  const int count = reader.ReadCount("section item count", ItemRecordMinSize);
  for (int i = 0; i < count; ++i)
  {
    // Adds a provisional item whose text, row, font and alignment the next line overwrites; its
    // Index stays. If reading the item throws, that item remains in the list.
    Add(QString(), FDefaultFont.get(), taLeftJustify, 1);
    FItems.back()->LoadFromStream(AStream);
  }
}

void TRodiziziSection::SaveToStream(QIODevice* AStream) const
{
  TRodiziziPrintStreamWriter writer(AStream);
  quint8 frameTypes = 0;
  for (TRodiziziFrameType type : {ftLine, ftBox, ftShaded})
    if (FFrameTypes.Contains(type))
      frameTypes |= quint8(1 << int(type));
  writer.WriteByte(frameTypes);
  writer.WriteInteger(qint32(FShadedColor));
  writer.WriteInteger(qint32(FLineColor));
  writer.WriteBoolean(FRomanNumbers);
  writer.WriteBoolean(FMirrorPosition);
  writer.WriteFont(*FDefaultFont);
  // The count goes before the items, since the reader needs it to know how many records follow.
  writer.WriteInteger(Count());
  for (const auto& item : FItems)
    item->SaveToStream(AStream);
}
