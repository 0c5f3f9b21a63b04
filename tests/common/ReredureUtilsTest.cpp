/*
 * Checks helpers that prepare and describe dataset fields, phrase record counts, shorten tab
 * captions, format GUIDs, write skin sections and restyle group boxes. The database tests share a
 * fixture that opens an embedded connection and fills a small table, on which they run their own
 * queries. The others work on a memory table, byte arrays or widgets. SetGroupBoxCaptionStyle is
 * given just the form, yet follows the TSkinManager that its test creates. The caption test
 * switches an option in the shared OptionsContainer() and leaves it at false when it ends.
 */
#include "tests/platform/FirebirdTestConnection.h"

#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "platform/Convert.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"

#include <QGroupBox>

#include <gtest/gtest.h>

namespace {

class ReredureUtilsTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    // The base set-up has to come first, as Database() is asked for on the next line.
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
    // The column order matters: GetFieldTypeNameNamesTheFirebirdTypes selects * and compares by
    // position, so a column added or moved here needs the same change in its list.
    ExecuteCommitted(*FConnection, QStringLiteral("create table t (id integer not null primary key, small smallint, big bigint, "
                                                  "name varchar(20), code char(3), amount numeric(9, 2), ratio double precision, "
                                                  "created timestamp, born date, at_time time, flag boolean, "
                                                  "data blob sub_type 0, note blob sub_type 1, raw char(8) character set octets)"));
    // Row 1 leaves data and note null. The blob test relies on that for its first expected text,
    // and the record count test counts this row among its five.
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, name, born) values (1, 'Ada', '1815-12-10')"));
  }
  void TearDown() override
  {
    // The connection goes before the base class tears down, the reverse of SetUp, so it is no
    // longer open on the database by then. Queries are locals of the test bodies and are already
    // destroyed.
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // Owned here; queries get the bare pointer and must not outlive it.
  std::unique_ptr<TIBCConnection> FConnection;
};

} // namespace

TEST_F(ReredureUtilsTest, CreateMissingFieldsLetsAQuerysFieldsBeSetUpBeforeItOpens)
{
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select id, name, born from t"));
  int opens = 0;
  // The handler runs inside Open, before there is a cursor, so labels and formats set here are in
  // place when the first row is shown.
  query.BeforeOpen = [&](TDataSet& ADataSet) {
    ++opens;
    CreateMissingFields(ADataSet);
    ADataSet.FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Name"));
    // NAME is in both statements of this test, BORN in the first alone, so the second open gets
    // null here.
    if (TField* born = ADataSet.FindField(QStringLiteral("BORN")))
      born->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
  };
  query.Open();
  ASSERT_EQ(query.FieldCount(), 3);
  for (int i = 0; i < query.FieldCount(); ++i)
    EXPECT_TRUE(query.Fields(i).Persistent()) << i;
  EXPECT_EQ(query.FieldByName(QStringLiteral("NAME")).DisplayName(), QStringLiteral("Name"));
  EXPECT_EQ(query.FieldByName(QStringLiteral("BORN")).DisplayText(), QStringLiteral("10.12.1815"));
  // The query is open now, and fields can be created just while it is closed.
  EXPECT_THROW(CreateMissingFields(query), EDatabaseError);

  // Each open builds them again from the statement as it is then.
  query.Close();
  // Closing does not drop the created fields; the three stay until the next open replaces them.
  EXPECT_EQ(query.FieldCount(), 3);
  query.SetSQL(QStringLiteral("select name from t"));
  query.Open();
  // Two opens, two runs of the handler. The single field below shows that the three of the first
  // statement were not kept beside the new one.
  EXPECT_EQ(opens, 2);
  ASSERT_EQ(query.FieldCount(), 1);
  EXPECT_EQ(query.Fields(0).AsString(), QStringLiteral("Ada"));
}

TEST_F(ReredureUtilsTest, GetFieldTypeNameNamesTheFirebirdTypes)
{
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select * from t"));
  query.Open();
  // One entry for each column of t, in table order. Both numeric(9, 2) and double precision read
  // DECIMAL, and the char column of octets has no name, so its entry is empty.
  const char* const expected[] = {"INTEGER", "SMALLINT", "BIGINT",    "VARCHAR(20)", "CHAR(3)",     "DECIMAL",   "DECIMAL",
                                  "TIMESTAMP", "DATE",   "TIME",      "BOOLEAN",     "BLOB BINARY", "BLOB TEXT", ""};
  ASSERT_EQ(query.FieldCount(), int(std::size(expected)));
  for (int i = 0; i < query.FieldCount(); ++i)
    EXPECT_EQ(GetFieldTypeName(query.Fields(i)), QLatin1String(expected[i])) << query.Fields(i).FieldName().toStdString();
}

TEST_F(ReredureUtilsTest, GetBlobFieldTextDecodesTheBytesInTheirEncoding)
{
  // The data bytes are a UTF-8 byte-order mark followed by ABC.
  ExecuteCommitted(*FConnection, QString::fromUtf8("insert into t (id, data, note) values (2, x'EFBBBF414243', 'Grüße')"));
  // FF FE marks little-endian UTF-16, so 41 00 42 00 reads as AB.
  ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, data) values (3, x'FFFE41004200')"));
  // A lone E9 at the end is not valid UTF-8, so the bytes have to be read in a single-byte
  // encoding, where E9 is é.
  ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, data) values (4, x'436166E9')"));
  ExecuteCommitted(*FConnection, QString::fromUtf8("insert into t (id, data) values (5, '€ 5')"));
  ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id, data) values (6, x'')"));
  TIBCQuery query(FConnection.get());
  // The order by clause ties the rows to the expected texts: row 1 with its null blob comes first,
  // row 6 with its empty blob last. Both compare equal to an empty QString.
  query.SetSQL(QStringLiteral("select id, data, note from t order by id"));
  query.Open();
  // The byte-order mark stays in the text.
  const QString bom(QChar(0xFEFF));
  const QString expected[] = {QString(), bom + QStringLiteral("ABC"), bom + QStringLiteral("AB"),
                              QString::fromUtf8("Café"), QString::fromUtf8("€ 5"), QString()};
  for (const QString& text : expected)
  {
    // Stops the test if rows run out, instead of comparing the last row again.
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(GetBlobFieldText(query.FieldByName(QStringLiteral("DATA"))), text) << query.Fields(0).AsInteger();
    query.Next();
  }
  // Back to the first row and one on: row 2, the one whose note was filled.
  query.First();
  query.Next();
  EXPECT_EQ(GetBlobFieldText(query.FieldByName(QStringLiteral("NOTE"))), QString::fromUtf8("Grüße"));
}

TEST_F(ReredureUtilsTest, GetRecordCountTextTellsRecordsFromFetchedRows)
{
  // Together with row 1 of the fixture this makes five records.
  for (int id = 2; id <= 5; ++id)
    ExecuteCommitted(*FConnection, QStringLiteral("insert into t (id) values (%1)").arg(id));
  TIBCQuery query(FConnection.get());
  query.SetSQL(QStringLiteral("select id from t"));
  query.SetFetchAll(true);
  query.Open();
  ASSERT_EQ(query.RecordCount(), 5);
  // All records fetched: the count, whatever the total says.
  EXPECT_EQ(GetRecordCountText(query, 5), QStringLiteral("Record count: 5"));
  EXPECT_EQ(GetRecordCountText(query, 7), QStringLiteral("Record count: 5"));
  // Leaves ids 3, 4 and 5. The total of 5 then appears as "3 of 5", while a total of 3 equals the
  // count and is left out.
  query.SetFilter(QStringLiteral("ID > 2"));
  query.SetFiltered(true);
  ASSERT_EQ(query.RecordCount(), 3);
  EXPECT_EQ(GetRecordCountText(query, 5), QStringLiteral("Record count: 3 of 5"));
  EXPECT_EQ(GetRecordCountText(query, 3), QStringLiteral("Record count: 3"));
  query.Close();

  query.SetFiltered(false);
  query.SetFetchAll(false);
  // Opening now reads two of the five rows. The wording changes to "Fetch count" while the given
  // total is larger than that; a total of 2 or 1 gives the plain count.
  query.SetFetchRows(2);
  query.Open();
  ASSERT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(GetRecordCountText(query, 5), QStringLiteral("Fetch count: 2 of 5"));
  EXPECT_EQ(GetRecordCountText(query, 2), QStringLiteral("Record count: 2"));
  EXPECT_EQ(GetRecordCountText(query, 1), QStringLiteral("Record count: 2"));
}

TEST(ReredureUtils, GetRecordCountTextCountsAMemoryTableWhole)
{
  TMemTable table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.CreateDataSet();
  for (int id = 1; id <= 3; ++id)
  {
    table.Append();
    table.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
    table.Post();
  }
  // The total of 10 is ignored, because a memory table has no rows left to fetch.
  EXPECT_EQ(GetRecordCountText(table, 10), QStringLiteral("Record count: 3"));
}

TEST(ReredureUtils, GetFileTabCaptionTrimsAndMarksTheName)
{
  // Blanks and control characters go from both ends, then one trailing tilde, then the extension
  // if it is hidden; a modified file gets a tilde at the end. So "script.sql~~", unmodified,
  // becomes "script.sql~" with the extension and "script" without it. A dot in a folder name
  // starts no extension.
  struct
  {
    const char* Name;
    bool Modified;
    const char* Caption;
    const char* WithExtension;
  } const cases[] = {
    {"script.sql", false, "script", "script.sql"},
    {"script.sql", true, "script~", "script.sql~"},
    {"script.sql~", true, "script~", "script.sql~"},
    {"script.sql~~", false, "script", "script.sql~"},
    {"  script.sql \t", false, "script", "script.sql"},
    {"\x01script.sql\x1F", false, "script", "script.sql"},
    {"a\tb.sql", false, "a\tb", "a\tb.sql"},
    {"archive.tar.gz", false, "archive.tar", "archive.tar.gz"},
    {"folder.d/script", false, "folder.d/script", "folder.d/script"},
    {"Untitled 1", true, "Untitled 1~", "Untitled 1~"},
    {".sql", false, "", ".sql"},
    {"", false, "", ""},
    {"", true, "~", "~"},
    {"~", false, "", ""},
    {"~", true, "~", "~"},
  };
  for (bool withExtension : {false, true})
  {
    OptionsContainer()->SetFileShowFileExtension(withExtension);
    for (const auto& c : cases)
      EXPECT_EQ(GetFileTabCaption(QLatin1String(c.Name), c.Modified), QLatin1String(withExtension ? c.WithExtension : c.Caption))
        << c.Name << " " << c.Modified << " " << withExtension;
  }
  OptionsContainer()->SetFileShowFileExtension(false);
}

TEST(ReredureUtils, OctetsToGUIDStringReversesTheFirstThreeGroups)
{
  QByteArray sixteen;
  for (int i = 0; i < 16; ++i)
    sixteen.append(char(i));
  // The first three groups are stored low byte first: 78 56 34 12 becomes 12345678 and cd ab
  // becomes ABCD, while the last eight octets keep their order. The octets of FF make sure that a
  // signed char is not widened into extra digits.
  struct
  {
    QByteArray Octets;
    const char* Text;
  } const cases[] = {
    {QByteArray(), ""},
    {sixteen, "03020100-0504-0706-0809-0A0B0C0D0E0F"},
    {QByteArray::fromHex("78563412cdab01efa0b1c2d3e4f5a6b7"), "12345678-ABCD-EF01-A0B1-C2D3E4F5A6B7"},
    {QByteArray(16, char(0xFF)), "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
    // Fewer octets than a GUID has give no text; more give the GUID of the first sixteen.
    {QByteArray(1, 'x'), ""},
    {sixteen.left(15), ""},
    {sixteen + QByteArray("\x10", 1), "03020100-0504-0706-0809-0A0B0C0D0E0F"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OctetsToGUIDString(c.Octets), QLatin1String(c.Text)) << c.Octets.toHex().toStdString();
}

namespace {

// Line ends are CR LF and a blank line follows the last section too. The values 65280 and 8388608
// are clLime and clNavy, the colours passed as texts.
const char ExpectedMainPatchFromTexts[] =
  "[HLTAB_NOBORDER]\r\n"
  "PARENTCLASS=TABTOP\r\n"
  "BORDERSMASK=NA\r\n"
  "BORDERWIDTH=0\r\n"
  "\r\n"
  "[LBTN]\r\n"
  "PARENTCLASS=TOOLBUTTON\r\n"
  "HOTTRANSPARENCY=50\r\n"
  "USESTATE2=1\r\n"
  "TRANSPARENCY2=80\r\n"
  "COLOR2=0\r\n"
  "\r\n"
  "[SELBTN_LIGHT]\r\n"
  "PARENTCLASS=TOOLBUTTON\r\n"
  "TRANSPARENCY=90\r\n"
  "STATES=1\r\n"
  "COLOR=0\r\n"
  "\r\n"
  "[SELBTN_DARK]\r\n"
  "PARENTCLASS=TOOLBUTTON\r\n"
  "TRANSPARENCY=60\r\n"
  "STATES=1\r\n"
  "COLOR=0\r\n"
  "\r\n"
  "[ACCESS_BUTTON]\r\n"
  "PARENTCLASS=TOOLBUTTON\r\n"
  "COLOR2=65280\r\n"
  "FONTCOLOR=8388608\r\n"
  "HOTFONTCOLOR=8388608\r\n"
  "\r\n"
  "[MAINPANEL]\r\n"
  "PARENTCLASS=FORM\r\n"
  "BORDERSMASK=N/A\r\n"
  "\r\n"
  "[HLSPLITTERMAIN]\r\n"
  "PARENTCLASS=SPLITTER\r\n"
  "TRANSPARENCY=0\r\n"
  "GRADIENTPERCENT=0\r\n"
  "HOTGRADIENTPERCENT=0\r\n"
  "BORDERWIDTH=0\r\n"
  "HOTCOLOR=65280\r\n"
  "COLOR=-16777211\r\n"
  "COLOR2=65280\r\n"
  "OUTERMASK=NA\r\n"
  "OUTOPACITY=40\r\n"
  "HOTTRANSPARENCY=0\r\n"
  "\r\n";

} // namespace

TEST(ReredureUtils, GetMainSkinPatchSectionsWritesTheSectionsByteForByte)
{
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Fluent Night"));
  EXPECT_EQ(GetMainSkinPatchSections(skin, false, QStringLiteral("clLime"), QStringLiteral("clNavy")),
            QLatin1String(ExpectedMainPatchFromTexts));

  // The expected text for the skin's own colours is the same text with three values exchanged, so
  // the sections differ in nothing else. The empty colour texts passed with true do no harm.
  QString expected = QLatin1String(ExpectedMainPatchFromTexts);
  expected.replace(QStringLiteral("=65280"), QStringLiteral("=%1").arg(skin.GetHighLightColor()));
  expected.replace(QStringLiteral("=8388608"), QStringLiteral("=%1").arg(skin.GetHighLightFontColor()));
  expected.replace(QStringLiteral("=-16777211"), QStringLiteral("=%1").arg(skin.GetActiveEditColor()));
  EXPECT_EQ(GetMainSkinPatchSections(skin, true, QString(), QString()), expected);

  EXPECT_THROW(GetMainSkinPatchSections(skin, false, QStringLiteral("clLime"), QStringLiteral("$GGGGGGGG")), EConvertError);
}

TEST(ReredureUtils, SetGroupBoxCaptionStyleFollowsTheSkinsGroupBoxStyle)
{
  TSkinManager skin;
  QWidget form;
  auto* outer = new QGroupBox(QStringLiteral("  Connection\t"), &form);
  // The plain panel puts the inner box two levels below the outer one, so the function has to
  // search deeper than the form's direct children.
  auto* panel = new QWidget(outer);
  auto* inner = new QGroupBox(QStringLiteral("Options"), panel);

  // Without an active skin the classic caption: padded with a blank at each end.
  skin.SetGroupBoxStyle(gsCard);
  SetGroupBoxCaptionStyle(form);
  EXPECT_EQ(outer->title(), QStringLiteral(" Connection "));
  EXPECT_EQ(inner->title(), QStringLiteral(" Options "));
  EXPECT_TRUE(inner->styleSheet().contains(QStringLiteral("padding: 2px 4px 2px 4px;")));
  EXPECT_FALSE(inner->styleSheet().contains(QStringLiteral("background-color")));
  // Twice gives the same caption.
  SetGroupBoxCaptionStyle(form);
  EXPECT_EQ(outer->title(), QStringLiteral(" Connection "));

  // With the skin active, the card style set earlier takes effect: the blanks are trimmed off and
  // the padding is zero.
  skin.SetSkinName(QStringLiteral("Windows 11"));
  skin.SetActive(true);
  SetGroupBoxCaptionStyle(form);
  EXPECT_EQ(outer->title(), QStringLiteral("Connection"));
  EXPECT_EQ(inner->styleSheet(), QStringLiteral("QGroupBox::title { padding: 0px 0px 0px 0px; }"));

  // The standard style brings the padded caption back, now on the colour of the skin's PANEL
  // section.
  skin.SetGroupBoxStyle(gsStandard);
  SetGroupBoxCaptionStyle(form);
  EXPECT_EQ(inner->title(), QStringLiteral(" Options "));
  const QColor panelColor = skin.SectionColors(QStringLiteral("PANEL")).Color;
  EXPECT_TRUE(inner->styleSheet().contains(
    QStringLiteral("background-color: rgba(%1, %2, %3, 255)").arg(panelColor.red()).arg(panelColor.green()).arg(panelColor.blue())));

  // The skin's scale applies to the margins.
  skin.SetScaleMode(smCustomPPI);
  // 192 is twice 96 pixels per inch, so margins of 2 and 4 become 4 and 8.
  skin.SetPixelsPerInch(192);
  SetGroupBoxCaptionStyle(form);
  EXPECT_TRUE(inner->styleSheet().contains(QStringLiteral("padding: 4px 8px 4px 8px;")));
}
