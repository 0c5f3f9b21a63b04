/*
 * Exercises the options container against real settings and snippets files in a temporary folder,
 * checking defaults, fallbacks, range limits, the snippets format and a few derived values. The
 * fixture points the global startup settings at that folder, so a plain ReadIniFile or
 * WriteIniFile finds reredure.ini and the snippets file beside it. Most tests write a file byte
 * for byte, read it into a fresh container and compare the result. What the container tells the
 * user is collected by a TMessageCapture, which must exist before the call that reports. Snippets
 * have to be read before WriteSnippets does anything, so the snippet tests start with ReadIniFile.
 */
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "tests/common/IniTestFiles.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <algorithm>
#include <utility>
#include <gtest/gtest.h>

namespace {

// Settings files in a folder of their own, given as on the command line.
class OptionsContainerTest : public ::testing::Test
{
protected:
  // Copies the global startup settings before the body changes them. The destructor puts the copy
  // back, so a later test in the same process doesn't look in a folder that belonged to this one.
  OptionsContainerTest() : FSaved(StartupSettings())
  {
    StartupSettings().IniPath = FFolder.Path(QString());
    StartupSettings().IniFileName = QStringLiteral("reredure");
  }
  ~OptionsContainerTest() override { StartupSettings() = FSaved; }

  QString IniFile() const { return FFolder.Path(QStringLiteral("reredure.ini")); }
  QString SnippetsFile() const { return FFolder.Path(QStringLiteral("reredure.snippets")); }

  // Builds the bytes of a UTF-16 file: the mark FF FE, then each code unit as two bytes in memory
  // order, which matches the mark on a little-endian machine. A caller looking for text inside a
  // file has to cut the mark off again with mid(2).
  QByteArray Utf16(const QString& AText) const
  {
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
  }

  TIniTestFolder FFolder;
  TStartupSettings FSaved;
};

} // namespace

TEST_F(OptionsContainerTest, NewSettingsFileHoldsEveryKeyInOrderWithItsDefault)
{
  TOptionsContainer options;
  EXPECT_FALSE(options.ShowCaret()) << "created with every setting zero, false or empty";
  EXPECT_EQ(options.TabWidth(), 0);
  // No settings file exists yet, so loading puts the default into each member. Without this step
  // the zeros and empty texts checked above would be written instead.
  TIniPersist::Load(IniFile(), options);
  options.WriteIniFile();
  // Compares the whole file, so a new, renamed or moved key, or a changed default, needs the same
  // change in OptionsDefaults.ini. The number of keys is also repeated in
  // SaveChangesOnlyWhatDiffers.
  EXPECT_EQ(TIniTestFolder::Read(IniFile()), TIniTestFolder::Read(TestDataPath(QStringLiteral("OptionsDefaults.ini"))));
  EXPECT_EQ(TOptionsContainer::IniMembers().size(), 425u);
}

TEST_F(OptionsContainerTest, ReadIniFileFillsDefaultsAndLocaleFormats)
{
  TOptionsContainer options;
  options.ReadIniFile();
  EXPECT_TRUE(options.ShowCaret());
  EXPECT_EQ(options.TabWidth(), 2);
  EXPECT_EQ(options.CompletionProposalShortcut(), QStringLiteral("Ctrl+Space"));
  EXPECT_EQ(options.SearchSearchOnTypingDelayInterval(), 300u);
  EXPECT_EQ(options.CSVSeparator(), QLatin1Char(';'));
  EXPECT_EQ(options.CSVQuote(), QLatin1Char('"'));
  EXPECT_EQ(options.DBGridsDateFormat(), LocaleShortDateFormat());
  EXPECT_FALSE(options.DBGridsTimeFormat().isEmpty());
  EXPECT_FALSE(options.DBGridsTimeFormat().contains(QLatin1Char('m')));
  EXPECT_EQ(options.DefaultLineBreak(), lbCRLF);
  // Stops the test here if there is no list, because the next line dereferences the pointer. With
  // no snippets file, reading still yields a list, an empty one.
  ASSERT_NE(options.SnippetList(), nullptr);
  EXPECT_TRUE(options.SnippetList()->empty());
  EXPECT_FALSE(QFile::exists(IniFile())) << "reading writes nothing";
}

TEST_F(OptionsContainerTest, KeysThatDifferFromTheirProperties)
{
  // Two properties get both spellings with contradicting values, which shows the key that counts:
  // MinimapChecked=True wins over MinimapVisible=False, and FoldingGuideLineHighlightStyle=2 over
  // the longer name with 1. Renaming these keys to match their properties would lose settings
  // already stored. The value 1 also shows that a boolean may be given as a number.
  FFolder.Write(QStringLiteral("reredure.ini"),
                "[Options]\r\nMinimapChecked=True\r\nMinimapVisible=False\r\nFilerEnlargeActiveTab=1\r\n"
                "FoldingGuideLineHighlightStyle=2\r\nCodeFoldingGuideLineHighlightStyle=1\r\n");
  TOptionsContainer options;
  options.ReadIniFile();
  EXPECT_TRUE(options.MinimapVisible());
  EXPECT_TRUE(options.FileEnlargeActiveTab());
  EXPECT_EQ(options.CodeFoldingGuideLineHighlightStyle(), 2);
}

TEST_F(OptionsContainerTest, UnreadableValueFallsBackAndIsReported)
{
  // TabWidth=wide is no number and CSVQuote='' gives no usable character, so both take their
  // defaults, 2 and the double quote. The readable keys around them keep their stored values, and
  // one message names both failures in file order.
  FFolder.Write(QStringLiteral("reredure.ini"),
                "[Options]\r\nShowCaret=False\r\nTabWidth=wide\r\nCSVQuote=''\r\nRulerHeight=30\r\n");
  TMessageCapture capture;
  TOptionsContainer options;
  options.ReadIniFile();
  EXPECT_FALSE(options.ShowCaret());
  EXPECT_EQ(options.TabWidth(), 2);
  EXPECT_EQ(options.CSVQuote(), QLatin1Char('"'));
  EXPECT_EQ(options.RulerHeight(), 30) << "the keys after an unreadable one still load";
  EXPECT_TRUE(capture.OnlyText().endsWith(QStringLiteral(": TabWidth, CSVQuote"))) << capture.OnlyText().toStdString();
}

TEST_F(OptionsContainerTest, ANumberOutsideWhatItsPageTakesOrAFontWithoutNameTakesItsDefaultAndIsReported)
{
  // Stored is the text in the file, and Read is the text the member gives back afterwards. Where
  // the two are equal the value was accepted and nothing may be reported; otherwise Read is the
  // default. The rows probe both sides of a limit: RulerFontSize=512 stays, while FileFontSize=513
  // becomes 8. A font name of two blanks counts as missing, and DBGridsColumnViewWidth shows that
  // a negative number can be valid.
  const struct
  {
    const char* Key;
    const char* Stored;
    const char* Read;
  } cases[] = {
    {"TextFontSize", "0", "9"},          {"LineNumbersFontSize", "-4", "8"}, {"MinimapFontSize", "1", "1"},
    {"FileFontSize", "500", "500"},      {"TextFontName", "", "Consolas"},   {"RulerFontName", "  ", "Consolas"},
    {"FileFontName", "Courier", "Courier"}, {"LineSpacing", "-30", "0"},     {"LineSpacing", "0", "0"},
    {"EditorBorderWidth", "-5", "0"},    {"LeftMarginWidth", "-50", "57"},  {"LeftMarginWidth", "1", "1"},
    {"TabWidth", "0", "2"},              {"RulerHeight", "-18", "18"},      {"MinimapWidth", "0", "100"},
    {"RightMarginPosition", "-1", "80"}, {"ConnectionTabHeight", "0", "26"}, {"FileTabSpacing", "-1", "6"},
    {"FileUseSystemFontSize", "False", "False"}, {"AlphaBlendValue", "50", "50"},
    {"IconBlend", "256", "222"},         {"PrintMarginTop", "0", "18"},     {"ScrollBarSize", "37", "12"},
    {"ArrowButtonsSize", "36", "36"},    {"CodeFoldingDelayInterval", "4294967295", "300"},
    {"DBGridsColumnViewWidth", "-5", "-5"}, {"TextFontSize", "100000", "9"}, {"FileFontSize", "513", "8"},
    {"RulerFontSize", "512", "512"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Stored);
    FFolder.Write(QStringLiteral("reredure.ini"), QByteArray("[Options]\r\n") + c.Key + '=' + c.Stored + "\r\n");
    // A new capture and container for each row keep the messages and values of one case out of the
    // next.
    TMessageCapture capture;
    TOptionsContainer options;
    options.ReadIniFile();
    // The result is dereferenced without a check for the end, so each Key in the table must be the
    // exact attribute name of a member.
    const TIniMember& member = *std::find_if(TOptionsContainer::IniMembers().begin(), TOptionsContainer::IniMembers().end(),
                                             [&c](const TIniMember& m) { return m.Attribute.Name() == QLatin1String(c.Key); });
    EXPECT_EQ(member.Get(&options), QLatin1String(c.Read));
    // LineSpacing shows why the texts are compared rather than the result alone: -30 and 0 both
    // read as 0, but just the first is a fallback and has to be reported.
    if (qstrcmp(c.Stored, c.Read) == 0)
      EXPECT_TRUE(capture.Messages().empty());
    else
      EXPECT_TRUE(capture.OnlyText().endsWith(QLatin1String(": ") + QLatin1String(c.Key))) << capture.OnlyText().toStdString();
  }
}

// A window fully transparent could not be found again to undo it.
TEST_F(OptionsContainerTest, ATransparencyOutsideWhatItsPageTakesIsTakenAsTheNearestLimit)
{
  // Unlike the ranges tested above, this one clamps and stays silent: 0 and 49 become 50, 256
  // becomes 255, and 100 is left alone. The first pair is spelled out because the element type of
  // the list is deduced from it; the bare braces after it then convert to that type.
  for (const auto& [stored, read] : {std::pair{"0", "50"}, {"49", "50"}, {"256", "255"}, {"100", "100"}})
  {
    FFolder.Write(QStringLiteral("reredure.ini"), QByteArray("[Options]\r\nAlphaBlendValue=") + stored + "\r\n");
    TMessageCapture capture;
    TOptionsContainer options;
    options.ReadIniFile();
    EXPECT_EQ(options.AlphaBlendValue(), QByteArray(read).toInt()) << stored;
    EXPECT_TRUE(capture.Messages().empty()) << stored;
  }
}

TEST_F(OptionsContainerTest, EveryRangeHoldsItsDefault)
{
  // A value outside its range is replaced by the default, so a default outside its own range would
  // be refused when it is read back from a saved file. Members with no entry in OptionRanges are
  // skipped.
  for (const TIniMember& member : TOptionsContainer::IniMembers())
  {
    const auto range = OptionRanges().constFind(member.Attribute.Name());
    if (range == OptionRanges().cend())
      continue;
    const int value = member.Attribute.DefaultValue().toInt();
    EXPECT_TRUE(value >= range->Minimum && value <= range->Maximum) << member.Attribute.Name().toStdString();
  }
}

TEST_F(OptionsContainerTest, SaveChangesOnlyWhatDiffers)
{
  TOptionsContainer options;
  options.ReadIniFile();
  // Brings the file in line with the container, so that the two setters below make the only
  // differences before the next save.
  options.WriteIniFile();
  options.SetTabWidth(8);
  options.SetHintTemplate(QStringLiteral("  padded  "));
  // Saving to another file comes between the changes and the normal save on purpose. The copy must
  // get all 425 keys, not just the two changed ones, and writing it must not make the container
  // regard its own file as up to date, or TabWidth=8 would be missing when it is read back.
  options.WriteIniFile(FFolder.Path(QStringLiteral("copy.ini")));
  options.WriteIniFile();
  TOptionsContainer back;
  back.ReadIniFile();
  EXPECT_EQ(back.TabWidth(), 8);
  // The blanks at both ends have to survive the file, although an ini reader commonly trims
  // values.
  EXPECT_EQ(back.HintTemplate(), QStringLiteral("  padded  "));
  TIniFile copy(FFolder.Path(QStringLiteral("copy.ini")));
  EXPECT_EQ(copy.SectionItemCount(QStringLiteral("Options")), 425);
}

TEST_F(OptionsContainerTest, ReadsSnippetsUpToTheFirstMissingSection)
{
  // Sections are read by counting up from Snippet0 until a number is missing. Snippet2 isn't
  // there, so Snippet3 is never reached and the list has two entries. Inside a section, the keys
  // Snippet0 and Snippet1 are the lines of the text, not further snippets.
  FFolder.Write(QStringLiteral("reredure.snippets"),
                Utf16(QStringLiteral("[Snippet0]\r\nDescription=Select\r\nExecuteWith=0\r\nGroupName=DML\r\nKeyword=sel\r\n"
                                     "ShortCut=Shift+Ctrl+S\r\nPositionActive=True\r\nPositionColumn=8\r\nPositionRow=2\r\n"
                                     "SnippetCount=2\r\nSnippet0=SELECT *\r\nSnippet1=\t  FROM\r\n"
                                     "[Snippet1]\r\nKeyword=two\r\n[Snippet3]\r\nKeyword=four\r\n")));
  TOptionsContainer options;
  options.ReadIniFile();
  ASSERT_EQ(options.SnippetList()->size(), 2u);
  const TSnippetRecord& first = options.SnippetList()->at(0);
  EXPECT_EQ(first.Description, QStringLiteral("Select"));
  EXPECT_EQ(first.ExecuteWith, 0);
  EXPECT_EQ(first.GroupName, QStringLiteral("DML"));
  EXPECT_EQ(first.ShortCut, TShortCut(scShift | scCtrl | 'S'));
  EXPECT_TRUE(first.PositionActive);
  // The column comes first in a view position: PositionColumn=8 and PositionRow=2 give {8, 2}.
  EXPECT_EQ(first.Position, (TRodiziziViewPosition{8, 2}));
  EXPECT_EQ(first.Snippet, (QStringList{"SELECT *", "  FROM"})) << "a leading tab is lost, blanks stay";
  // This section holds just a keyword, so the checks below pin what missing keys become: -1 for
  // ExecuteWith, no shortcut, positions at column 1 and row 1, and no text because there is no
  // SnippetCount.
  const TSnippetRecord& second = options.SnippetList()->at(1);
  EXPECT_EQ(second.ExecuteWith, -1);
  EXPECT_EQ(second.ShortCut, scNone);
  EXPECT_FALSE(second.SelectionActive);
  EXPECT_EQ(second.SelectionTo, (TRodiziziViewPosition{1, 1}));
  EXPECT_TRUE(second.Snippet.isEmpty());
}

TEST_F(OptionsContainerTest, WritesTheWholeSnippetsFileOnce)
{
  FFolder.Write(QStringLiteral("reredure.snippets"),
                Utf16(QStringLiteral("[Snippet0]\r\nKeyword=a\r\n[Snippet1]\r\nKeyword=b\r\n[Snippet2]\r\nKeyword=c\r\n")));
  TOptionsContainer options;
  // Called before any read, this must leave the file alone. If an unread list were treated as an
  // empty one, the user's snippets would be deleted.
  options.WriteSnippets();
  EXPECT_TRUE(QFile::exists(SnippetsFile())) << "nothing is written before the snippets were read";
  options.ReadIniFile();
  // Leaves one snippet of three. The save rewrites the file as a whole, so the sections Snippet1
  // and Snippet2 must be gone from it afterwards.
  options.SnippetList()->erase(options.SnippetList()->begin() + 1, options.SnippetList()->end());
  TSnippetRecord& r = options.SnippetList()->at(0);
  r.Description = QStringLiteral("d");
  r.SelectionActive = true;
  r.SelectionFrom = {2, 3};
  r.SelectionTo = {4, 5};
  r.ShortCut = TShortCut(scCtrl | vkSpace);
  r.Snippet = {QStringLiteral("x"), QStringLiteral("y")};
  options.WriteSnippets();
  const QString expected = QStringLiteral(
    "[Snippet0]\r\nDescription=d\r\nExecuteWith=-1\r\nGroupName=\r\nKeyword=a\r\nShortCut=Ctrl+Space\r\n"
    "PositionActive=False\r\nPositionColumn=1\r\nPositionRow=1\r\nSelectionActive=True\r\nSelectionFromColumn=2\r\n"
    "SelectionFromRow=3\r\nSelectionToColumn=4\r\nSelectionToRow=5\r\nSnippetCount=2\r\nSnippet0=x\r\nSnippet1=y\r\n");
  EXPECT_EQ(TIniTestFolder::Read(SnippetsFile()), Utf16(expected));
  // The save may leave no other file behind in the folder, such as a temporary one or a settings
  // file.
  EXPECT_EQ(FFolder.Files(), QStringList{QStringLiteral("reredure.snippets")});

  options.ClearSnippetList();
  options.WriteSnippets();
  EXPECT_FALSE(QFile::exists(SnippetsFile())) << "an empty list leaves no snippets file";
}

// A long snippet, a script pasted as one, is written and read back whole in about the
// time its size takes: looked up key by key, each of its lines searched all the lines
// before it, and the program stood still for minutes at start and on every OK.
TEST_F(OptionsContainerTest, ALongSnippetIsWrittenAndReadWithoutWaiting)
{
  TOptionsContainer options;
  options.ReadIniFile();
  TSnippetRecord r;
  r.Keyword = QStringLiteral("long");
  // Each line starts with blanks and has an equals sign, a semicolon and dashes in its text, so
  // the value must be split from its key at the first equals sign and taken literally from there.
  for (int i = 0; i < 60000; ++i)
    r.Snippet.append(QStringLiteral("  SELECT %1 FROM RDB$DATABASE; -- a=b").arg(i));
  // An empty last line is easily dropped in a round trip. The count written has to be 60001 for it
  // to come back.
  r.Snippet.append(QString());
  options.SnippetList()->push_back(r);
  QElapsedTimer clock;
  clock.start();
  options.WriteSnippets();
  TOptionsContainer back;
  back.ReadIniFile();
  // The clock covers the save and the read together, in milliseconds. The limit is generous so
  // that a slow machine passes, while time growing with the square of the line count should not.
  EXPECT_LT(clock.elapsed(), 20000);
  ASSERT_EQ(back.SnippetList()->size(), 1u);
  EXPECT_EQ(back.SnippetList()->at(0).Snippet, r.Snippet);
  EXPECT_EQ(back.SnippetList()->at(0).Keyword, r.Keyword);
}

// The text is read as the ini file reads each key: the first line of a name counts, and
// names match in any letter case.
TEST_F(OptionsContainerTest, ASnippetTextIsReadAsItsKeysSay)
{
  // In the first section SNIPPET0 comes before Snippet0, so the text starts with "first". Snippet1
  // is missing but lies within the count of 3, so it gives an empty line and keeps Snippet2 in its
  // place. The second section claims 9 lines but has three keys, so its text is cut to three. This
  // bound keeps a wrong count from growing the list without limit.
  FFolder.Write(QStringLiteral("reredure.snippets"),
                Utf16(QStringLiteral("[Snippet0]\r\nKeyword=k\r\nsnippetcount=3\r\nSNIPPET0=first\r\nSnippet0=second\r\n"
                                     "Snippet2=a=b\r\n[Snippet1]\r\nKeyword=m\r\nSnippetCount=9\r\nSnippet0=x\r\n")));
  TOptionsContainer options;
  options.ReadIniFile();
  ASSERT_EQ(options.SnippetList()->size(), 2u);
  EXPECT_EQ(options.SnippetList()->at(0).Snippet, (QStringList{"first", "", "a=b"}));
  EXPECT_EQ(options.SnippetList()->at(1).Snippet, (QStringList{"x", "", ""})) << "no more lines than the section has";
}

// A snippets file from which no snippet can be read, here one that another editor saved in
// UTF-8, is said so and kept as it is until the user saves snippets over it.
TEST_F(OptionsContainerTest, ASnippetsFileWithoutAReadableSnippetIsSaidSoAndKept)
{
  const QByteArray utf8 = "\xEF\xBB\xBF[Snippet0]\r\nKeyword=sel\r\nSnippetCount=1\r\nSnippet0=SELECT 1\r\n";
  FFolder.Write(QStringLiteral("reredure.snippets"), utf8);
  TMessageCapture capture;
  TOptionsContainer options;
  options.ReadIniFile();
  EXPECT_TRUE(options.SnippetList()->empty());
  EXPECT_EQ(capture.OnlyText().toStdString(),
            QStringLiteral("No snippet could be read from \"%1\". The file is kept as it is until snippets are saved.")
              .arg(QDir::toNativeSeparators(SnippetsFile()))
              .toStdString());
  // The list is empty, which in WritesTheWholeSnippetsFileOnce removes the file. After a failed
  // read, an empty list means the content is unknown, so the file must stay byte for byte.
  options.WriteSnippets();
  EXPECT_EQ(TIniTestFolder::Read(SnippetsFile()), utf8);

  TSnippetRecord added;
  added.Keyword = QStringLiteral("new");
  options.SnippetList()->push_back(added);
  options.WriteSnippets();
  // One added snippet is enough to replace the unreadable file. The new file is UTF-16, and the
  // mark is cut from the searched text because it occurs at the start of the file, not before the
  // keyword.
  EXPECT_TRUE(TIniTestFolder::Read(SnippetsFile()).contains(Utf16(QStringLiteral("Keyword=new")).mid(2)));
}

TEST_F(OptionsContainerTest, DerivedValues)
{
  TOptionsContainer options;
  options.ReadIniFile();
  // The set is put together from separate boolean options. By default the Unicode text and grid
  // data flags are on; the setters below swap grid data for XML.
  EXPECT_EQ(options.GetDBGridsClipboardFormats(), (TGridClipboardFormats{gcfUnicodeText, gcfGridData}));
  options.SetDBGridsClipboardFormatXML(true);
  options.SetDBGridsClipboardFormatGridData(false);
  EXPECT_EQ(options.GetDBGridsClipboardFormats(), (TGridClipboardFormats{gcfUnicodeText, gcfXML}));

  options.SetConnectionDefaultLatestDirectory(QStringLiteral("/latest"));
  options.SetConnectionDefaultCustomDirectory(QStringLiteral("/custom"));
  // The latest directory is the default choice. Turning that off falls back to the custom one, and
  // the current directory option then takes precedence over the custom path still stored.
  EXPECT_EQ(options.GetConnectionDefaultDirectory(), QStringLiteral("/latest"));
  options.SetConnectionDefaultDirectoryLatest(false);
  EXPECT_EQ(options.GetConnectionDefaultDirectory(), QStringLiteral("/custom"));
  options.SetConnectionDefaultDirectoryCurrentWindows(true);
  EXPECT_EQ(options.GetConnectionDefaultDirectory(), QDir::currentPath());
}

TEST_F(OptionsContainerTest, SingletonAndConnectionOptions)
{
  TOptionsContainer* options = OptionsContainer();
  EXPECT_EQ(OptionsContainer(), options);
  // New takes its start values from the shared container, and UseSelection is the opposite of this
  // option: true gives false, and false gives true further down.
  options->SetDefaultConnectionUseFirst(true);
  const TConnectionOptions o = TConnectionOptions::New();
  EXPECT_FALSE(o.UseSelection);
  EXPECT_EQ(o.SQLDialect, -1);
  EXPECT_TRUE(o.Visible);
  EXPECT_FALSE(o.TryToConnect);
  EXPECT_TRUE(o.Database.isEmpty());
  options->SetDefaultConnectionUseFirst(false);
  EXPECT_TRUE(TConnectionOptions::New().UseSelection);
  // Releases the shared container so its changed option doesn't reach later tests. The pointer
  // held above must not be used after this.
  FreeOptionsContainer();
}

// Settings read again, as "Open..." of the options window does, keep the snippets whose
// save was refused: the snippets file still holds the older ones, which would have
// taken their place without a word.
TEST_F(OptionsContainerTest, SnippetsWhoseSaveFailedAreKeptWhenTheSettingsAreReadAgain)
{
  FFolder.Write(QStringLiteral("reredure.snippets"), Utf16(QStringLiteral("[Snippet0]\r\nKeyword=a\r\n")));
  TOptionsContainer options;
  options.ReadIniFile();
  TSnippetRecord added;
  added.Keyword = QStringLiteral("b");
  options.SnippetList()->push_back(added);
  // Looks the list up through the container on each call, so it shows the list as it stands after
  // a read has replaced it.
  const auto keywords = [&options] {
    QStringList list;
    for (const TSnippetRecord& r : *options.SnippetList())
      list << r.Keyword;
    return list;
  };
  TMessageCapture capture;
  {
    // The limit lasts until the end of this block. The save inside it fails, and the later one can
    // succeed.
    const TFileSizeLimit limit(40);
    options.WriteSnippets();
  }
  ASSERT_EQ(capture.Messages().size(), 1u) << "the refused save is told";
  // The file still has just "a", so reading it here would lose "b". The container has to remember
  // the failed save and keep its own list while the other settings are read again.
  options.ReadIniFile(IniFile());
  EXPECT_EQ(keywords(), (QStringList{"a", "b"}));

  options.WriteSnippets();
  TOptionsContainer back;
  back.ReadIniFile();
  EXPECT_EQ(back.SnippetList()->size(), 2u);
  // Changes the file behind the container's back. Getting "c" proves that the successful save
  // ended the protection; if it stayed on, later changes to the file would be ignored.
  FFolder.Write(QStringLiteral("reredure.snippets"), Utf16(QStringLiteral("[Snippet0]\r\nKeyword=c\r\n")));
  options.ReadIniFile(IniFile());
  EXPECT_EQ(keywords(), QStringList{"c"}) << "after a save that worked, the file is read again";
}
