/*
 * Turns field metadata, BLOB bytes, record counts and file names into text for the views, and fits
 * grids, group boxes and skin sections to the current options and skin. The routines keep no state
 * between calls: what varies comes from the arguments, the application's options and the default
 * skin manager. Both BLOB readers end in the same encoding detection, so a shortened read is first
 * cut where it splits no UTF-8 character.
 */
#include "common/Reredure.Utils.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Encoding.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.Query.h"
#include "platform/Font.h"
#include "platform/Skin.h"
#include "platform/SkinSections.h"
#include "platform/Trim.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMargins>
#include <QUuid>
#include <algorithm>
#include <vector>

void CreateMissingFields(TDataSet& ADataSet)
{
  // The old fields must go first: the loop passes over a definition whose name already has a
  // field, so a field left here would keep its old type.
  ADataSet.ClearFields();
  ADataSet.InitFieldDefs();
  const TFieldDefs& defs = ADataSet.FieldDefs();
  for (int i = 0; i < defs.Count(); ++i)
    if (defs.Items(i).DataType != ftUnknown && !ADataSet.FindField(defs.Items(i).Name))
      ADataSet.CreatePersistentField(defs.Items(i));
}

QString GetFieldTypeName(const TField& AField)
{
  switch (AField.DataType())
  {
  case ftFixedChar: return QStringLiteral("CHAR(%1)").arg(AField.Size());
  case ftString:
  case ftWideString: return QStringLiteral("VARCHAR(%1)").arg(AField.Size());
  case ftSmallint: return QStringLiteral("SMALLINT");
  case ftInteger: return QStringLiteral("INTEGER");
  case ftBoolean: return QStringLiteral("BOOLEAN");
  case ftFloat:
  case ftBCD:
  // No precision or scale is added, unlike the size of the character types above.
  case ftFMTBcd: return QStringLiteral("DECIMAL");
  case ftDate: return QStringLiteral("DATE");
  case ftTime: return QStringLiteral("TIME");
  case ftDateTime: return QStringLiteral("TIMESTAMP");
  case ftBlob: return QStringLiteral("BLOB BINARY");
  case ftMemo: return QStringLiteral("BLOB TEXT");
  case ftLargeint: return QStringLiteral("BIGINT");
  default: return QString();
  }
}

void AutoSizeDBGridColumns(TDBGrid& AGrid, bool AMeasureAllFields)
{
  // This runs before the option is tested, so titles become buttons even when automatic sizing is
  // off.
  for (const auto& column : AGrid.Columns())
    column->Title().SetTitleButton(true);
  const TOptionsContainer& options = *OptionsContainer();
  if (!options.DBGridsAutosize())
    return;
  AGrid.BeginLayout();
  const QFontMetrics metrics(AGrid.font());
  // With an "X" 8 pixels wide the allowance is 24. A 40-pixel title with a 16-pixel glyph then
  // needs 80, a 70-pixel text needs 94, and a grid 160 pixels wide caps the column at 80.
  const int allowance = 3 * metrics.horizontalAdvance(QLatin1Char('X'));
  const TSkinManager* skin = TSkinManager::Default();
  // Without a skin manager the glyph keeps its unscaled 16 pixels; without a filter row it takes
  // no room.
  const int glyph = AGrid.FilterRowVisible() ? (skin ? skin->ScaleInt(16) : 16) : 0;
  std::vector<int> widths;
  // Hidden columns get a 0 entry rather than none, because the vector is read by column index
  // further down.
  for (const auto& column : AGrid.Columns())
    widths.push_back(column->Visible() ? TextWidth(AGrid.font(), column->Title().Caption()) + allowance + glyph : 0);
  const TDataSet* dataSet = AGrid.DataSet();
  // With no data set, or a closed one, the titles alone decide the widths.
  if (dataSet && dataSet->Active())
  {
    const int rows = std::min(options.DBGridsAutosizeMaxRows(), dataSet->DisplayRowCount());
    for (const auto& column : AGrid.Columns())
    {
      if (!column->Visible() || (!AMeasureAllFields && column->Field()->IsBlob()))
        continue;
      int& width = widths[size_t(column->Index())];
      for (int row = 0; row < rows; ++row)
      {
        try
        {
          // The width can only grow from the title's. Cell texts get the allowance but no glyph,
          // which belongs to the title.
          width = std::max(width, TextWidth(AGrid.font(), column->EditText(row).trimmed()) + allowance);
        }
        catch (const Exception&)
        {
          // A value that cannot be read has no width to fit.
          continue;
        }
      }
    }
  }
  // A grid less than two pixels wide gives a limit of 0, which is taken as no limit; otherwise its
  // columns would shrink to nothing.
  const int limit = AGrid.width() / 2;
  for (const auto& column : AGrid.Columns())
    if (column->Visible())
      column->SetWidth(limit > 0 ? std::min(widths[size_t(column->Index())], limit) : widths[size_t(column->Index())]);
  AGrid.EndLayout();
}

namespace {

QString BytesText(QByteArray ABytes)
{
  // The buffer refers to the parameter's own copy without owning it. Detection reads through the
  // buffer, while the decoding takes the whole array, so the position detection leaves behind does
  // not matter.
  QBuffer buffer(&ABytes);
  buffer.open(QIODevice::ReadOnly);
  return DetectStreamEncoding(buffer)->GetString(ABytes);
}

// The first ASize bytes less a UTF-8 sequence that a cut after them splits: a sequence
// cut short would have the bytes read in another encoding.
qsizetype WholeCharactersEnd(const QByteArray& ABytes, qsizetype ASize)
{
  // UTF-8 continuation bytes have the bit form 10xxxxxx; a byte from 0xC0 up starts a sequence.
  const auto continuation = [&ABytes](qsizetype AIndex) { return (quint8(ABytes.at(AIndex)) & 0xC0) == 0x80; };
  qsizetype end = ASize;
  // Three steps back are enough, since a UTF-8 character has at most three continuation bytes. For
  // 61 62 E2 82 with a cut at 4, the loop stops at 3, finds the lead byte E2 before it and the
  // result is 2, which leaves "ab".
  while (end > 0 && ASize - end < 3 && continuation(end - 1))
    --end;
  return end > 0 && quint8(ABytes.at(end - 1)) >= 0xC0 ? end - 1 : ASize;
}

} // namespace

QString GetBlobFieldText(const TField& AField)
{
  return BytesText(AField.AsBytes());
}

QString GetBlobRecordText(const TDataSet& ADataSet, int ARow, const TField& AField, qsizetype ALength)
{
  // A memo's value is taken as text already, so its length needs no conversion to bytes and no
  // encoding is detected.
  if (AField.DataType() == ftMemo)
    return ADataSet.RecordValue(ARow, AField.Index(), ALength).toString();
  // No character takes more than four bytes in the encodings that bytes are read in;
  // one byte more tells whether the BLOB goes on past them.
  const qsizetype size = ALength * 4;
  QByteArray bytes = ADataSet.RecordValue(ARow, AField.Index(), size + 1).toByteArray();
  // For ALength 100 up to 401 bytes are asked for. If 401 come, they are cut to about 400; 400 or
  // fewer are the whole BLOB and must stay uncut.
  if (bytes.size() > size)
    bytes.truncate(WholeCharactersEnd(bytes, size));
  return BytesText(bytes);
}

QString GetMainSkinPatchSections(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& ABackgroundColor,
                                 const QString& AFontColor)
{
  // The colour texts are converted only when the skin's colours are not wanted, so with
  // AUseSkinColors an invalid text does no harm. Colours enter the sections as decimal numbers.
  const QString light = QString::number(AUseSkinColors ? ASkinManager.GetHighLightColor() : StringToColor(ABackgroundColor));
  const QString font = QString::number(AUseSkinColors ? ASkinManager.GetHighLightFontColor() : StringToColor(AFontColor));
  const QString edit = QString::number(AUseSkinColors ? ASkinManager.GetActiveEditColor() : clWindow);
  return FormatSkinSections({
           {QStringLiteral("HLTAB_NOBORDER"), {QStringLiteral("PARENTCLASS=TABTOP"), QStringLiteral("BORDERSMASK=NA"), QStringLiteral("BORDERWIDTH=0")}},
           {QStringLiteral("LBTN"),
            {QStringLiteral("PARENTCLASS=TOOLBUTTON"), QStringLiteral("HOTTRANSPARENCY=50"), QStringLiteral("USESTATE2=1"),
             QStringLiteral("TRANSPARENCY2=80"), QStringLiteral("COLOR2=0")}},
           {QStringLiteral("SELBTN_LIGHT"),
            {QStringLiteral("PARENTCLASS=TOOLBUTTON"), QStringLiteral("TRANSPARENCY=90"), QStringLiteral("STATES=1"), QStringLiteral("COLOR=0")}},
           {QStringLiteral("SELBTN_DARK"),
            {QStringLiteral("PARENTCLASS=TOOLBUTTON"), QStringLiteral("TRANSPARENCY=60"), QStringLiteral("STATES=1"), QStringLiteral("COLOR=0")}},
           {QStringLiteral("ACCESS_BUTTON"),
            {QStringLiteral("PARENTCLASS=TOOLBUTTON"), QStringLiteral("COLOR2=") + light, QStringLiteral("FONTCOLOR=") + font,
             QStringLiteral("HOTFONTCOLOR=") + font}},
           {QStringLiteral("MAINPANEL"), {QStringLiteral("PARENTCLASS=FORM"), QStringLiteral("BORDERSMASK=N/A")}},
           {QStringLiteral("HLSPLITTERMAIN"),
            {QStringLiteral("PARENTCLASS=SPLITTER"), QStringLiteral("TRANSPARENCY=0"), QStringLiteral("GRADIENTPERCENT=0"),
             QStringLiteral("HOTGRADIENTPERCENT=0"), QStringLiteral("BORDERWIDTH=0"), QStringLiteral("HOTCOLOR=") + light,
             QStringLiteral("COLOR=") + edit, QStringLiteral("COLOR2=") + light, QStringLiteral("OUTERMASK=NA"),
             QStringLiteral("OUTOPACITY=40"), QStringLiteral("HOTTRANSPARENCY=0")}},
         }) +
         QStringLiteral("\r\n");
}

QString GetFileTabCaption(const QString& AFileName, bool AModified)
{
  QString caption = Trim(AFileName);
  // The mark goes before a new one is added, so a caption can be passed in again: "query.sql~",
  // still modified, gives "query.sql~" and not two marks.
  if (caption.endsWith(QLatin1Char('~')))
    caption.chop(1);
  if (!OptionsContainer()->FileShowFileExtension())
  {
    const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder, so "/my.dir/readme" keeps its full text.
    if (dot >= 0 && dot > caption.lastIndexOf(QLatin1Char('/')))
      caption.truncate(dot);
  }
  if (AModified)
    caption += QLatin1Char('~');
  return caption;
}

QString GetRecordCountText(const TDataSet& ADataSet, qint64 ATotal)
{
  const int count = ADataSet.RecordCount();
  // Data sets other than queries hold all their records.
  const auto* query = dynamic_cast<const TIBCQuery*>(&ADataSet);
  const bool fetchesAll = !query || query->FetchAll();
  // The filter is tested first, since a filtered count below the total does not mean that rows are
  // still to be fetched. With 50 of 1200 records, a filtered set reads "Record count: 50 of 1200",
  // and an unfiltered query that fetches in parts reads "Fetch count: 50 of 1200".
  if (ADataSet.Filtered() && count < ATotal)
    return QStringLiteral("Record count: %1 of %2").arg(count).arg(ATotal);
  if (fetchesAll || count >= ATotal)
    return QStringLiteral("Record count: %1").arg(count);
  return QStringLiteral("Fetch count: %1 of %2").arg(count).arg(ATotal);
}

QString OctetsToGUIDString(const QByteArray& AOctets)
{
  constexpr int GUIDSize = 16;
  // Octets beyond the sixteenth are ignored.
  if (AOctets.size() < GUIDSize)
    return QString();
  // The first three groups of a stored GUID are little-endian.
  constexpr int Order[GUIDSize] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  QByteArray bytes(GUIDSize, Qt::Uninitialized);
  for (int i = 0; i < GUIDSize; ++i)
    bytes[i] = AOctets.at(Order[i]);
  // The RFC 4122 reader expects big-endian groups, which is why the octets are reordered first.
  return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}

void SetGroupBoxCaptionStyle(QWidget& AContainer)
{
  const TSkinManager* skin = TSkinManager::Default();
  const bool card = skin && skin->Active() && skin->GroupBoxStyle() == gsCard;
  // The search is recursive, so boxes nested inside other boxes are styled too.
  for (QGroupBox* box : AContainer.findChildren<QGroupBox*>())
  {
    // Trimming first lets the routine run again after a skin change without the padding blanks
    // piling up.
    const QString caption = Trim(box->title());
    if (card)
    {
      box->setTitle(caption);
      SetGroupBoxCaptionSkin(*box, QString(), QMargins(0, 0, 0, 0));
    }
    else
    {
      box->setTitle(QLatin1Char(' ') + caption + QLatin1Char(' '));
      SetGroupBoxCaptionSkin(*box, QStringLiteral("PANEL"), QMargins(4, 2, 4, 2));
    }
  }
}
