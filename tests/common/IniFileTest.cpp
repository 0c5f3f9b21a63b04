/*
 * Checks how TIniFile parses, edits and saves ini text by letting it work on real files and
 * comparing its answers, and often the bytes left on disk, with literal expectations. A typical
 * test puts a text into the fixture's folder with File, changes it through one object, then reads
 * the result back with Lines or TIniTestFolder::Read. Where no UpdateFile or FlushBuffers is
 * called, the end of the object's block is the step that saves. Tests of failing saves catch the
 * messages in a TMessageCapture and change folder rights, the file system user or the file size
 * limit while the save runs.
 */
#include "common/RoRuvazo.IniFile.h"
#include "platform/FileError.h"
#include "tests/common/IniTestFiles.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every line in its written form.
QStringList Lines(TIniFile& AIni)
{
  // Reads what is on disk, not what AIni holds in memory, so changes must be saved or flushed
  // before the call.
  const QByteArray bytes = TIniTestFolder::Read(AIni.FileName());
  // A file TIniFile has saved may begin with the three bytes of the UTF-8 byte-order mark; they
  // are cut off so that the first line compares as plain text.
  const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
  // Splits at CR LF alone, so any other line end left in a written file shows up inside a line.
  // The CR LF after the last line yields one empty piece, and just that piece is dropped:
  // "[S]\r\n" gives one line, while "[S]\r\n\r\n" keeps its blank line as a second, empty one.
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// Gives each test a folder of its own, since googletest builds a new fixture object per test, and
// can prepare a subfolder that takes no new files for the tests of saving in place.
class IniFileTest : public ::testing::Test
{
protected:
  // Returns the full path of the written file. Without AName a second call in one test writes to
  // the same test.ini, which suits loops over cases; files needed side by side must be given
  // names.
  QString File(const QByteArray& AText, const QString& AName = QStringLiteral("test.ini"))
  {
    return FFolder.Write(AName, AText);
  }

  // Root may write anywhere: files that are to be written in place belong to another
  // user, and the saves run as that user.
  static uid_t LockedFileUser() { return geteuid() == 0 ? 65534 : geteuid(); }

  // Files their user may write, in a folder that takes no new file from that user.
  QStringList LockedFiles(const QList<QByteArray>& ATexts)
  {
    // The order of the steps matters: the folder is made and filled first, while its owner may
    // still write to it, and its write right is taken away at the very end.
    EXPECT_TRUE(QDir().mkdir(LockedFolder()));
    QStringList names;
    for (const QByteArray& text : ATexts)
    {
      // The number is the count of names so far, so the files are settings0.ini, settings1.ini and
      // so on, in the order of ATexts.
      names << File(text, QStringLiteral("locked/settings%1.ini").arg(names.size()));
      // A group of -1 leaves the file's group as it is. Without root rights the new owner is the
      // present one, so the call changes nothing and still succeeds.
      EXPECT_EQ(::chown(QFile::encodeName(names.back()).constData(), LockedFileUser(), gid_t(-1)), 0);
    }
    // The other user has to pass through the outer folder to reach the locked one, so everyone may
    // enter it; its owner keeps the right to write.
    EXPECT_TRUE(QFile::setPermissions(FFolder.Path(QString()), ReadOnly() | QFileDevice::WriteOwner));
    // No write right is left, not even for the owner. Root would pass over that, which is why the
    // saves run under LockedFileUser.
    EXPECT_TRUE(QFile::setPermissions(LockedFolder(), ReadOnly()));
    return names;
  }

  // Gives the owner the write right back after the test, also when an expectation failed, because
  // files cannot be deleted by an ordinary user from a folder that user may not write to. Tests
  // that made no locked folder skip this.
  void TearDown() override
  {
    if (QFileInfo::exists(LockedFolder()))
      QFile::setPermissions(LockedFolder(), ReadOnly() | QFileDevice::WriteOwner);
  }

  // Lives as long as the fixture object, so it is still there when TearDown runs and goes only
  // afterwards.
  TIniTestFolder FFolder;

private:
  QString LockedFolder() const { return FFolder.Path(QStringLiteral("locked")); }

  // Reading and entering for owner, group and others, with no write right for anyone. Callers add
  // WriteOwner where the owner must still be able to make or delete files.
  static QFileDevice::Permissions ReadOnly()
  {
    return QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
           QFileDevice::ReadOther | QFileDevice::ExeOther;
  }
};

// The files are reached as the given user while the object lives.
class TFileSystemUser
{
public:
  // setfsuid changes just the user that Linux checks file access against, for the calling thread,
  // and returns the one before. The process stays root otherwise, so it can switch back. Leaving
  // user 0 this way also drops root's power to pass over file rights, without which a locked
  // folder would refuse nothing.
  explicit TFileSystemUser(uid_t AUser) : FPrevious(::setfsuid(AUser)) {}
  ~TFileSystemUser() { ::setfsuid(uid_t(FPrevious)); }
  // A copy would switch the user back a second time, at the end of its own life, while the first
  // object may still count on the other user.
  TFileSystemUser(const TFileSystemUser&) = delete;
  TFileSystemUser& operator=(const TFileSystemUser&) = delete;

private:
  // Kept as int because that is what setfsuid returns; the destructor casts it back to uid_t.
  int FPrevious;
};

} // namespace

// Uses one object per block, as each object's end is what would save: the first only reads and
// must leave no file, the second writes one key and must leave exactly one file.
TEST_F(IniFileTest, MissingFileReadsEmptyAndOneWriteCreatesItByteExact)
{
  const QString name = FFolder.Path(QStringLiteral("new.ini"));
  {
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.Count(), 0);
  }
  EXPECT_FALSE(QFile::exists(name)) << "reading alone must not create the file";
  {
    TIniFile ini(name);
    // No UpdateFile follows: the end of the block saves.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  }
  // Pins the form of a new file made without a given encoding: UTF-8 with byte-order mark, CR LF
  // after every line, no blank line before the first section.
  EXPECT_EQ(TIniTestFolder::Read(name), Utf8Bom("[S]\r\nk=v\r\n"));
  // The mask drops Qt's Owner flags and keeps those for the current user, the group and others, so
  // a right given to group or others makes the comparison fail.
  EXPECT_EQ(QFile::permissions(name) & 0x0FFF, QFile::ReadUser | QFile::WriteUser) << "readable by its owner only";
  EXPECT_EQ(FFolder.Files(), QStringList{QStringLiteral("new.ini")}) << "no temporary file is left behind";
}

// Pins the line rules through what the file writes back. A CR or LF takes a CR or LF right behind
// it into the same line end: "\n\n" is one end, so no blank line remains, while "\r\n\r\n" and
// "\r\r\r\r" are two ends with one blank line between them.
TEST_F(IniFileTest, ParsesLineEndsBlanksHeadersAndValues)
{
  struct TCase
  {
    const char* Text;
    QStringList Written;  // the lines as the file writes them back
  };
  // Blanks before a line go and those after it stay, which is why "[S] " is not a header: its last
  // character is a space, not "]". Blanks inside the brackets are trimmed from the section name,
  // so "[ S\t]" is written back as "[S]".
  const TCase cases[] = {
    {"[S]\n\nk=v", {"[S]", "k=v"}},                             // LF LF ends one line
    {"[S]\r\n\r\nk=v", {"[S]", "", "k=v"}},                     // CR LF CR LF keeps one blank
    {"[S]\n\r\n\rk=v", {"[S]", "", "k=v"}},                     // LF CR, then LF CR
    {"[S]\r\r\r\rk=v", {"[S]", "", "k=v"}},                     // CR CR twice
    {"  \t[S]\r\n   \r\n\tk=v  ", {"[S]", "", "k=v  "}},         // leading blanks go, trailing stay
    {"[ S\t]\r\n", {"[S]"}},                                     // the section name is trimmed
    {"[S] \r\nk=v", {"[S] ", "k=v"}},                            // text after "]" makes no header
    {"k=v\r\n[S]", {"k=v", "[S]"}},                              // a key before any section
    {"\x01\x02", {""}},                                          // only control characters: blank
    {"[", {"["}},
    {"[]\r\n=", {"[]", "="}},
  };
  for (const TCase& c : cases)
  {
    TIniFile ini(File(c.Text));
    // Called for its effect alone: the file is read at the first access, not in the constructor.
    ini.Count();
    // Nothing was modified, so UpdateFile would leave the file alone. The second argument has it
    // written all the same, the first asks for no sorting.
    ini.FlushBuffers(false, true);
    EXPECT_EQ(Lines(ini), c.Written) << c.Text;
  }
}

// The text ends for the reader at the first NUL, so the section behind it does not exist for
// lookups. That such a file is then not written back is checked in
// FileReadOnlyInPartIsNeverOverwritten.
TEST_F(IniFileTest, StopsAtNulInTheMiddleOfTheText)
{
  static const char text[] = "[S]\r\nk=v\0[T]\r\nx=y";
  // The length is given because a QByteArray made from the bare pointer would itself end at the
  // NUL. One byte is taken off for the literal's own terminator.
  TIniFile ini(File(QByteArray(text, sizeof(text) - 1)));
  // Count takes in the header line: "[S]" and "k=v" make 2.
  EXPECT_EQ(ini.Count(), 2);
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("T")));
}

// A line is split at its first "=". The name loses the blanks around it; the value keeps its
// spaces but loses tabs at its ends, so "name  =  value  " gives "name" and "  value  ", while
// "tab=\tx\t" gives "x".
TEST_F(IniFileTest, SplitsNamesAndValuesWhenReached)
{
  TIniFile ini(File("[S]\r\nname  =  value  \r\ntab=\tx\t\r\n=lonely\r\nbare word\r\ndup=first\r\ndup=second\r\nempty=\r\n"));
  const QString s = QStringLiteral("S");
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("name"), QString()), QStringLiteral("  value  "));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("NAME"), QString()), QStringLiteral("  value  "));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("tab"), QString()), QStringLiteral("x"));
  // An empty name is a key like any other and finds the line "=lonely".
  EXPECT_EQ(ini.ReadString(s, QString(), QStringLiteral("d")), QStringLiteral("lonely"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("dup"), QString()), QStringLiteral("first"));
  // A key that is there with nothing behind its "=" gives an empty text, not the default. The next
  // line shows the other case: a line without "=" is no key, so the default comes back.
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("empty"), QStringLiteral("d")), QString());
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("bare word"), QStringLiteral("d")), QStringLiteral("d"));
  // Counts lines with "=", repeated names and the empty name included: name, tab, "", dup, dup,
  // empty. "bare word" is left out.
  EXPECT_EQ(ini.SectionItemCount(s), 6);
  EXPECT_EQ(ini.SectionItemCount(QStringLiteral("none")), 0);
  TStringList values;
  // The list form gives a repeated name the value a lookup finds, the first one, so "dup=first"
  // stands there twice. The visitor form below goes line by line and does see "dup|second".
  ini.ReadSectionValues(s, values);
  EXPECT_EQ(values.ToStringList(), (QStringList{"name=  value  ", "tab=x", "=lonely", "dup=first", "dup=first",
                                                "empty="}));
  QStringList visited;
  ini.ReadSectionValues(s, [&](QStringView AName, QStringView AValue) {
    visited << AName.toString() + QLatin1Char('|') + AValue.toString();
  });
  EXPECT_EQ(visited, (QStringList{"name|  value  ", "tab|x", "|lonely", "dup|first", "dup|second", "empty|"}));
  ini.WriteString(s, QStringLiteral("name"), QStringLiteral("  value  "));
  EXPECT_FALSE(ini.Modified()) << "the same value marks nothing";
  // The forced write shows the lines after splitting: the blanks around the name and the tabs
  // around the value are gone, while "bare word" and the second dup are kept.
  ini.FlushBuffers(false, true);
  EXPECT_EQ(Lines(ini), (QStringList{"[S]", "name=  value  ", "tab=x", "=lonely", "bare word", "dup=first",
                                     "dup=second", "empty="}));
}

// Sections whose names differ only in case count as the same name, and a lookup takes the last of
// them. [A] and [a] both match "A", so k reads 3 and the new key n goes into [a].
TEST_F(IniFileTest, RepeatedSectionsResolveToTheLastOne)
{
  TIniFile ini(File("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("3"));
  ini.WriteString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("4"));
  TStringList sections;
  ini.ReadSections(sections);
  // Listing, unlike lookup, gives every header, repeated ones included, as the file spells them.
  EXPECT_EQ(sections.ToStringList(), (QStringList{"A", "B", "a"}));
  // Erases just the section a lookup finds, the last one, and n=4 with it. The next lookup of "A"
  // then has to fall back to the first section, where k is 1.
  ini.EraseSection(QStringLiteral("a"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));
  ini.UpdateFile();
  EXPECT_EQ(Lines(ini), (QStringList{"[A]", "k=1", "[B]", "k=2"}));
}

// A new key goes behind the last line of its section that is not blank, comments included, so the
// blank line before the next header stays where it is. In [S] that is after "; comment". In [T],
// which holds one blank line and nothing else, it is right after the header.
TEST_F(IniFileTest, InsertsNewKeysAfterTheLastKeyOfTheirSection)
{
  TIniFile ini(File("[S]\r\nk=1\r\n; comment\r\n\r\n[T]\r\n\r\n[Empty]\r\n[U]\r\nu=1\r\n"));
  // The name is trimmed before it is stored, so the later write of "n" finds this key and turns 2
  // into 6 instead of adding a second line.
  ini.WriteString(QStringLiteral("S"), QStringLiteral("  n  "), QStringLiteral("2"));
  ini.WriteString(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("3"));
  ini.WriteString(QStringLiteral("Empty"), QStringLiteral("e"), QStringLiteral("4"));
  // A section that is not there is added at the end of the file, with a blank line before it.
  ini.WriteString(QStringLiteral("New"), QStringLiteral("x"), QStringLiteral("5"));
  ini.WriteString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("6"));
  // Four lines were put in before or around [U] by now; the lookup must follow the lines that
  // moved.
  EXPECT_EQ(ini.ReadString(QStringLiteral("U"), QStringLiteral("u"), QString()), QStringLiteral("1"));
  EXPECT_TRUE(ini.Modified());
  ini.UpdateFile();
  // A save clears the mark, so a second UpdateFile or the object's end has nothing left to write.
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(Lines(ini), (QStringList{"[S]", "k=1", "; comment", "n=6", "", "[T]", "t=3", "", "[Empty]", "e=4", "[U]",
                                     "u=1", "", "[New]", "x=5"}));
}

// Each case runs one operation on a fresh copy of the same three sections and checks three things:
// the returned value, a lookup afterwards and the lines written.
TEST_F(IniFileTest, SectionOperations)
{
  const QByteArray text = "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=1\r\n";
  struct TCase
  {
    const char* Name;
    // Operations that return nothing report true by themselves, so Result says something just for
    // those that do return a value.
    std::function<bool(TIniFile&)> Run;  // its result
    bool Result;
    QStringList Written;
  };
  // Erasing takes the section's blank line along, clearing keeps it. InsertSection refuses
  // ipBeforeIdent, puts the new section at the end when the anchor is missing, and returns true
  // without moving anything when the new name is already there. RenameSection fails on "c" because
  // [C] counts as the same name.
  const TCase cases[] = {
    {"erase", [](TIniFile& i) { i.EraseSection("B"); return true; }, true, {"[A]", "a=1", "", "[C]", "c=1"}},
    {"clear keeps one blank", [](TIniFile& i) { i.ClearSection("B"); return true; }, true,
     {"[A]", "a=1", "", "[B]", "", "[C]", "c=1"}},
    {"clear last", [](TIniFile& i) { i.ClearSection("C"); return true; }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]"}},
    {"delete key", [](TIniFile& i) { i.DeleteKey("B", "b"); return true; }, true,
     {"[A]", "a=1", "", "[B]", "b2=2", "", "[C]", "c=1"}},
    {"append existing", [](TIniFile& i) { return i.AppendSection("b"); }, false,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"append", [](TIniFile& i) { return i.AppendSection("D"); }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1", "", "[D]"}},
    {"before section", [](TIniFile& i) { return i.InsertSection("B", "N", ipBeforeSection); }, true,
     {"[A]", "a=1", "", "[N]", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"after section", [](TIniFile& i) { return i.InsertSection("B", "N", ipAfterSection); }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[N]", "", "[C]", "c=1"}},
    {"after last section", [](TIniFile& i) { return i.InsertSection("C", "N", ipAfterSection); }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1", "", "[N]"}},
    {"before ident", [](TIniFile& i) { return i.InsertSection("B", "N", ipBeforeIdent); }, false,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"missing anchor", [](TIniFile& i) { return i.InsertSection("X", "N", ipBeforeSection); }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1", "", "[N]"}},
    {"new exists", [](TIniFile& i) { return i.InsertSection("A", "C", ipBeforeSection); }, true,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"rename", [](TIniFile& i) { return i.RenameSection("B", "R"); }, true,
     {"[A]", "a=1", "", "[R]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"rename onto existing", [](TIniFile& i) { return i.RenameSection("B", "c"); }, false,
     {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
    {"write values anew at the end",
     [](TIniFile& i) {
       TStringList values;
       // " y =a=b" becomes y with the value "a=b": the first "=" splits and the name is trimmed.
       // The text without "=" is left out. The old [B] goes and the new one stands at the end,
       // spelled as the caller gave it.
       values.AddStrings(QStringList{"x=1", " y =a=b", "no separator", "b=again"});
       i.WriteSectionValues("b", values);
       return true;
     },
     true, {"[A]", "a=1", "", "[C]", "c=1", "", "[b]", "x=1", "y=a=b", "b=again"}},
    {"write values of a new section",
     [](TIniFile& i) {
       TStringList values;
       values.Add("n=1");
       i.WriteSectionValues("N", values);
       return true;
     },
     true, {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1", "", "[N]", "n=1"}},
    {"a value a line cannot hold leaves the old section",
     [](TIniFile& i) {
       TStringList values;
       // The NUL sits in the second item, behind a good one, so a check made item by item while
       // writing would already have removed the old section. The expected lines show [B] whole.
       values.AddStrings(QStringList{"x=1", QStringLiteral("y=a") + QChar(0) + QStringLiteral("b")});
       try
       {
         i.WriteSectionValues("B", values);
       }
       catch (const EArgumentException&)
       {
         // Turns the exception into the case's expected result false; a write that goes through
         // returns true and fails the case.
         return false;
       }
       return true;
     },
     false, {"[A]", "a=1", "", "[B]", "b=1", "b2=2", "", "[C]", "c=1"}},
  };
  for (const TCase& c : cases)
  {
    TIniFile ini(File(text));
    EXPECT_EQ(c.Run(ini), c.Result) << c.Name;
    // A lookup after the operation, before anything is read anew, shows that sections are still
    // found after others were removed, added or renamed.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("a"), QString()), QStringLiteral("1")) << c.Name;
    ini.FlushBuffers(false, true);
    EXPECT_EQ(Lines(ini), c.Written) << c.Name;
  }
  // Chains the changes on one object: N is placed by the name R that the rename has just given,
  // and a key is then written into N. Each step relies on lookups kept up to date by the one
  // before.
  TIniFile ini(File(text));
  ini.RenameSection(QStringLiteral("B"), QStringLiteral("R"));
  ini.InsertSection(QStringLiteral("R"), QStringLiteral("N"), ipBeforeSection);
  ini.WriteString(QStringLiteral("N"), QStringLiteral("n"), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("R"), QStringLiteral("b2"), QString()), QStringLiteral("2"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("n"), QString()), QStringLiteral("1"));
}

// Modified decides whether a save touches the file, so each case checks the mark and then the
// bytes on disk.
TEST_F(IniFileTest, OnlyARealChangeMarksTheFileModified)
{
  const QByteArray text = "[A]\r\na=1\r\n";
  struct TCase
  {
    const char* Name;
    std::function<void(TIniFile&)> Run;
    bool Modified;
  };
  // Writing an empty value to an empty key erases the section, and for the missing X that is no
  // change. Writing " a =1" back to [A] is none either, as the trimmed name and the value match
  // what is there. A new section without values is a change, because its header is added.
  const TCase cases[] = {
    {"erase a missing section", [](TIniFile& i) { i.EraseSection("X"); }, false},
    {"clear a missing section", [](TIniFile& i) { i.ClearSection("X"); }, false},
    {"delete a missing key", [](TIniFile& i) { i.DeleteKey("A", "x"); }, false},
    {"erase through an empty key", [](TIniFile& i) { i.WriteString("X", "", ""); }, false},
    {"erase a section", [](TIniFile& i) { i.EraseSection("a"); }, true},
    {"write the values of a new section",
     [](TIniFile& i) {
       TStringList values;
       values.Add("n=1");
       i.WriteSectionValues("N", values);
     },
     true},
    {"write an empty new section", [](TIniFile& i) { i.WriteSectionValues("N", TStringList()); }, true},
    {"write the same values back", [](TIniFile& i) { i.WriteSectionValues("a", TStringList(QStringList{" a =1"})); }, false},
    {"write a changed value", [](TIniFile& i) { i.WriteSectionValues("A", TStringList(QStringList{"a=2"})); }, true},
    {"write a value more", [](TIniFile& i) { i.WriteSectionValues("A", TStringList(QStringList{"a=1", "b=1"})); }, true},
    {"write no values", [](TIniFile& i) { i.WriteSectionValues("A", TStringList()); }, true},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString name = File(text);
    TIniFile ini(name);
    c.Run(ini);
    EXPECT_EQ(ini.Modified(), c.Modified);
    ini.UpdateFile();
    // The text has no byte-order mark and a save would add one, so even a save of the very same
    // lines would show here as a difference.
    EXPECT_EQ(TIniTestFolder::Read(name) == text, !c.Modified);
  }
}

TEST_F(IniFileTest, TypedValues)
{
  TIniFile ini(File("[S]\r\nt=true\r\nT=True\r\none=1\r\nzero=0\r\nhex=0x1F\r\nbad=12a\r\nbig=99999999999\r\n"
                    "date=2026-12-14T10:20:30.456Z\r\nlocal=2026-12-14T10:20:30\r\nbaddate=yesterday\r\n"));
  const QString s = QStringLiteral("S");
  TIniFile cs(File("[S]\r\nb=true\r\nB=True\r\none=1\r\nzero=0\r\n", QStringLiteral("cs.ini")));
  // With case counting, b and B are two keys, and the value's case counts too: "true" is not
  // "True".
  cs.SetCaseSensitive(true);
  // The default is true, yet false comes back: a value that is present but not recognised reads as
  // false, and the default is for a missing key, as the check of "missing" shows.
  EXPECT_FALSE(cs.ReadBoolean(s, QStringLiteral("b"), true));
  EXPECT_TRUE(cs.ReadBoolean(s, QStringLiteral("B"), false));
  EXPECT_TRUE(cs.ReadBoolean(s, QStringLiteral("one"), false));
  EXPECT_FALSE(cs.ReadBoolean(s, QStringLiteral("zero"), true));
  EXPECT_TRUE(cs.ReadBoolean(s, QStringLiteral("missing"), true));
  // 0x1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("hex"), 0), 31);
  // Text that is no number as a whole gives the default, not the 12 at its start. So does a number
  // beyond the range of int, as in the next check.
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("bad"), 7), 7);
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("big"), 7), 7);
  EXPECT_EQ(ini.ReadDateTime(s, QStringLiteral("date"), QDateTime()),
            QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30, 456), Qt::UTC));
  // A time without a zone mark is taken as UTC, not as local time, so the result does not depend
  // on the machine's zone.
  EXPECT_EQ(ini.ReadDateTime(s, QStringLiteral("local"), QDateTime()),
            QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30), Qt::UTC));
  const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  EXPECT_EQ(ini.ReadDateTime(s, QStringLiteral("baddate"), fallback), fallback);
  EXPECT_EQ(ini.ReadDateTime(s, QStringLiteral("missing"), fallback), fallback);
  // Year 7 and 7 milliseconds show the padding: four digits for the year, three for the
  // milliseconds.
  ini.WriteDateTime(s, QStringLiteral("w"), QDateTime(QDate(7, 2, 3), QTime(4, 5, 6, 7), Qt::UTC));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("w"), QString()), QStringLiteral("0007-02-03T04:05:06.007Z"));
  ini.WriteBoolean(s, QStringLiteral("wb"), true);
  ini.WriteInteger(s, QStringLiteral("wi"), -5);
  // Booleans are written as "True", the spelling ReadBoolean also takes when case counts.
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("wb"), QString()), QStringLiteral("True"));
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("wi"), QString()), QStringLiteral("-5"));
  EXPECT_TRUE(ini.ValueExists(s, QStringLiteral("HEX")));
  EXPECT_TRUE(ini.ValueExist(s, QStringLiteral("HEX")));
  EXPECT_FALSE(ini.ValueExist(s, QStringLiteral("nothing")));
}

// A list is kept as one key for the count and one per item: the prefix "List" gives ListCount,
// List0, List1. Writing compares with the stored list first, and an equal one changes nothing.
TEST_F(IniFileTest, StringListsAndUnchangedLists)
{
  const QString name = File("[S]\r\nListCount=2\r\nList0=a\r\nList1=b\r\nother=x\r\n");
  const QByteArray before = TIniTestFolder::Read(name);
  {
    TIniFile ini(name);
    TStringList same(QStringList{"a", "b"});
    ini.WriteStrings(QStringLiteral("S"), QStringLiteral("List"), same);
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_EQ(TIniTestFolder::Read(name), before) << "an unchanged list leaves the file alone";
  {
    TIniFile ini(name);
    // Replaces two items by one. ListCount keeps its line, the old List0 and List1 go, and the new
    // List0 is added after the section's last key, hence behind "other=x" below.
    ini.WriteStrings(QStringLiteral("S"), QStringLiteral("List"), TStringList(QStringList{"c"}));
    EXPECT_TRUE(ini.Modified());
  }
  TIniFile ini(name);
  TStringList list;
  ini.ReadStrings(QStringLiteral("S"), QStringLiteral("List"), list);
  EXPECT_EQ(list.ToStringList(), QStringList{"c"});
  EXPECT_EQ(Lines(ini), (QStringList{"[S]", "ListCount=1", "other=x", "List0=c"}));

  // The section has two keys, ListCount and List0, so at most two items are read: "a", and an
  // empty text for the List1 that is not there. The "c" left in the list from the read above is
  // gone, so ReadStrings replaces what the list held.
  TIniFile huge(File("[S]\r\nListCount=2000000000\r\nList0=a\r\n"));
  huge.ReadStrings(QStringLiteral("S"), QStringLiteral("List"), list);
  EXPECT_EQ(list.ToStringList(), (QStringList{"a", ""})) << "a hand-edited count is bounded by the section";
}

// Where the keys of a written list stand: a key that is there keeps its line, one
// written anew goes after the section's last key, and only the first line of each old
// item goes.
TEST_F(IniFileTest, WrittenListsKeepTheirPlaceInTheFile)
{
  struct TCase
  {
    const char* Name;
    const char* Text;
    QStringList Values;
    QStringList Written;
  };
  // The stored count says how many old items are removed. With ListCount=1 just List0 goes and
  // comes back behind "; note", while List1 and List2 are found and changed in place. With no
  // count nothing is removed, so List0 is changed where it stands, and List1=b stays although the
  // new list has one item. With repeated keys list0=a goes and LIST0 becomes the item; List01 and
  // List are other names and stay.
  const TCase cases[] = {
    {"new section", "[A]\r\na=1\r\n", {"x", "y"}, {"[A]", "a=1", "", "[S]", "ListCount=2", "List0=x", "List1=y"}},
    {"longer list among other keys", "[S]\r\nListCount=2\r\nList0=a\r\nother=x\r\nList1=b\r\n\r\n[T]\r\nt=1\r\n",
     {"a", "b", "c"}, {"[S]", "ListCount=3", "other=x", "List0=a", "List1=b", "List2=c", "", "[T]", "t=1"}},
    {"shorter list", "[S]\r\nListCount=3\r\nList0=a\r\nList1=b\r\nList2=c\r\nother=x\r\n", {"z"},
     {"[S]", "ListCount=1", "other=x", "List0=z"}},
    {"keys beyond a hand-edited count", "[S]\r\nListCount=1\r\nList0=a\r\nList1=b\r\nList2=c\r\n; note\r\n",
     {"p", "q", "r"}, {"[S]", "ListCount=3", "List1=q", "List2=r", "; note", "List0=p"}},
    {"repeated keys and other cases", "[S]\r\nlist0=a\r\nLIST0=b\r\nListCount=2\r\nList01=c\r\nList1=d\r\nList=e\r\n",
     {"1", "2", "3"}, {"[S]", "LIST0=1", "ListCount=3", "List01=c", "List=e", "List1=2", "List2=3"}},
    {"no count", "[S]\r\nList0=a\r\nList1=b\r\n\r\n", {"n"}, {"[S]", "List0=n", "List1=b", "ListCount=1", ""}},
    {"empty list", "[S]\r\nListCount=2\r\nList0=a\r\nList1=b\r\nk=v\r\n", {}, {"[S]", "ListCount=0", "k=v"}},
    {"empty section", "[S]\r\n\r\n[T]\r\n", {"e"}, {"[S]", "ListCount=1", "List0=e", "", "[T]"}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString name = File(c.Text);
    {
      TIniFile ini(name);
      ini.WriteStrings(QStringLiteral("S"), QStringLiteral("List"), TStringList(c.Values));
      ini.FlushBuffers(false, true);
      EXPECT_EQ(Lines(ini), c.Written);
    }
    // A second object reads from disk, so the list has to come back from the file itself, whatever
    // lines the old list left behind.
    TIniFile ini(name);
    TStringList read;
    ini.ReadStrings(QStringLiteral("S"), QStringLiteral("List"), read);
    EXPECT_EQ(read.ToStringList(), c.Values);
  }
}

// A long list comes back whole, in the file's own form. How fast (a search per item once
// took minutes) is measured beside a plain read in the benchmarks, not here.
TEST_F(IniFileTest, LongListsAreWrittenAndReadWhole)
{
  const int count = 100000;
  // Each value holds "=" and brackets, so splitting a line anywhere but at its first "=" would
  // show in the values read back.
  const auto list = [](int AFirst, int ACount) {
    QStringList values;
    for (int i = AFirst; i < AFirst + ACount; ++i)
      values << QStringLiteral("select %1 from rdb$database where a = '[x]'").arg(i);
    return values;
  };
  // Builds the expected file by hand, count first and then the items in order, so the whole
  // content is compared byte for byte.
  const auto bytes = [](const QStringList& AValues) {
    QByteArray text = "[History]\r\nSQLCount=" + QByteArray::number(AValues.size()) + "\r\n";
    for (int i = 0; i < AValues.size(); ++i)
      text += "SQL" + QByteArray::number(i) + '=' + AValues.at(i).toUtf8() + "\r\n";
    return Utf8Bom(text);
  };
  const QString name = FFolder.Path(QStringLiteral("history.ini"));
  // Written anew, then moved on by one as the history is when a statement is added.
  for (const QStringList& values : {list(0, count), list(1, count)})
  {
    {
      // In the first round there is no file yet. In the second the item with number i changes from
      // statement i to statement i + 1, so not one of the items keeps its value.
      TIniFile ini(name);
      ini.WriteStrings(QStringLiteral("History"), QStringLiteral("SQL"), TStringList(values));
    }
    // Stops the test at the first difference, as the read below would just repeat the failure.
    ASSERT_EQ(TIniTestFolder::Read(name), bytes(values));
    TIniFile ini(name);
    TStringList read;
    ini.ReadStrings(QStringLiteral("History"), QStringLiteral("SQL"), read);
    EXPECT_EQ(read.ToStringList(), values);
  }
}

TEST_F(IniFileTest, CompareStringLists)
{
  // Comparing lists needs no file, hence the empty name. The braces matter: with QString() the
  // line would declare a function instead of an object.
  TIniFile ini(QString{});
  const TStringList ab(QStringList{"a", "b"});
  // Where the shared items are equal the length decides: 1 when the first list is longer, -1 when
  // it is shorter. In lists of the same length the first differing item decides, case included, so
  // "b" comes after "B".
  EXPECT_EQ(ini.CompareStringLists(ab, TStringList(QStringList{"a"})), 1);
  EXPECT_EQ(ini.CompareStringLists(ab, TStringList(QStringList{"a", "b", "c"})), -1);
  EXPECT_EQ(ini.CompareStringLists(ab, TStringList(QStringList{"a", "B"})), 1);
  EXPECT_EQ(ini.CompareStringLists(ab, TStringList(QStringList{"a", "c"})), -1);
  EXPECT_EQ(ini.CompareStringLists(ab, ab), 0);
}

// Names are found by hash and comparison, and both must fold case alike: a name equal by
// comparison but with another hash would not be found. Each change of the rules comes after
// lookups under the old ones, so what was built for those must not be used any more.
TEST_F(IniFileTest, CaseRulesChooseCompareAndHashTogether)
{
  const QString name = File("[Sect]\r\nKey=1\r\n[\xC3\x84rger]\r\n\xC3\xB6l=2\r\n");
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString(QStringLiteral("sect"), QStringLiteral("key"), QString()), QStringLiteral("1"));
  // The file spells the section with a capital U+00C4 and the key with a small U+00F6; both are
  // asked for in the other case and found by default.
  EXPECT_EQ(ini.ReadString(QStringLiteral("\u00E4RGER"), QStringLiteral("\u00D6L"), QString()), QStringLiteral("2"));
  ini.SetUseAnsiCompare(false);
  EXPECT_EQ(ini.ReadString(QStringLiteral("sect"), QStringLiteral("KEY"), QString()), QStringLiteral("1"));
  // Now only the letters A to Z are folded. The key is spelled as in the file, so it is the
  // section's first letter that no longer matches.
  EXPECT_EQ(ini.ReadString(QStringLiteral("\u00E4RGER"), QStringLiteral("\u00F6l"), QStringLiteral("-")), QStringLiteral("-"));
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString(QStringLiteral("sect"), QStringLiteral("Key"), QStringLiteral("-")), QStringLiteral("-"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Sect"), QStringLiteral("Key"), QStringLiteral("-")), QStringLiteral("1"));
}

TEST_F(IniFileTest, SortedFlushRewritesSectionsAndKeysInOrder)
{
  // The two lines before the first header and the comment inside [B] are there to be dropped: a
  // sorted write keeps sections and their keys, nothing else.
  TIniFile ini(File("; head\r\nx=0\r\n[B]\r\nz=1\r\n;c\r\na=2\r\n[A]\r\nk=3\r\n"));
  ini.FlushBuffers(true, true);
  // Each section is followed by a blank line, the last one too. Lines takes off one empty piece,
  // so the "" at the end stands for a real blank line.
  EXPECT_EQ(Lines(ini), (QStringList{"[A]", "k=3", "", "[B]", "a=2", "z=1", ""}));
}

TEST_F(IniFileTest, EncodingsAndByteOrderMarks)
{
  const QString name = FFolder.Path(QStringLiteral("u16.ini"));
  {
    TIniFile ini(name, TEncoding::Unicode());
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("\u20AC"));
  }
  // The expected UTF-16 bytes, low byte first, behind the mark FF FE: U+20AC is AC 20. The last
  // "\0" belongs to the line feed, so just the literal's own terminator is taken off below.
  static const char expected[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0";
  EXPECT_EQ(TIniTestFolder::Read(name), QByteArray(expected, sizeof(expected) - 1));
  {
    // With nullptr for the encoding the object finds it by itself, here from the byte-order mark.
    TIniFile detected(name, nullptr);
    EXPECT_EQ(detected.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("\u20AC"));
  }
  // No mark, and the bytes are not valid UTF-8, so each is read as one Windows-1252 character: 80
  // is U+20AC and E9 is U+00E9. Saving keeps that encoding and adds no mark, so U+0153 is written
  // as the single byte 9C.
  TIniFile ansi(File("[S]\r\nk=\x80\xE9\r\n", QStringLiteral("ansi.ini")), nullptr);
  EXPECT_EQ(ansi.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("\u20AC\u00E9"));
  ansi.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("\u0153"));
  ansi.UpdateFile();
  EXPECT_EQ(TIniTestFolder::Read(ansi.FileName()), QByteArray("[S]\r\nk=\x9C\r\n"));
}

TEST_F(IniFileTest, UndecodableFileIsReportedOnceAndNeverOverwritten)
{
  // E9 would start a character of three bytes in UTF-8, but a line end follows, so the text cannot
  // be decoded in the default encoding.
  const QByteArray latin1 = "[S]\r\nk=caf\xE9\r\n";
  const QString name = File(latin1);
  // The user is told which file, why, and that nothing of it is lost.
  const auto unreadable = [](const QString& AFileName) {
    return QStringLiteral("The file \"%1\" cannot be read: No mapping for the Unicode character exists in the target "
                          "multi-byte code page. It is left as it is, and what is changed in it is not saved.")
      .arg(QDir::toNativeSeparators(AFileName))
      .toStdString();
  };
  // Lives across all the objects below, so the count covers every opening of the file and not just
  // one object's.
  TMessageCapture capture;
  {
    TIniFile ini(name);
    // The read gives the default and a message rather than an exception, so callers go on as if
    // the file were empty.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(capture.Messages()[0].Text.toStdString(), unreadable(name));
    // This change is given up when the object ends: the object never read the old text, and saving
    // would replace it.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("other"), QStringLiteral("1"));
  }
  // The settings file is opened many times in a run: each opening would show one more box.
  for (int i = 0; i < 3; ++i)
  {
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("other"), QStringLiteral("1"));
  }
  // Reading by sections takes part in the same bookkeeping: the file was already told of by a
  // whole read, so there is no second message.
  TIniFile sections(name);
  sections.LoadSections({QStringLiteral("S")});
  EXPECT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(TIniTestFolder::Read(name), latin1);

  const QString other = File(latin1, QStringLiteral("other.ini"));
  TIniFile otherIni(other);
  // Here LoadSections is the first to meet the file, so it must tell of it by itself.
  otherIni.LoadSections({QStringLiteral("S")});
  ASSERT_EQ(capture.Messages().size(), 2u) << "another file is told of on its own";
  EXPECT_EQ(capture.Messages()[1].Text.toStdString(), unreadable(other));
}

TEST_F(IniFileTest, FileReadOnlyInPartIsNeverOverwritten)
{
  const QString text = QStringLiteral("[S]\r\nk=v\r\n[T]\r\nx=y\r\n");
  // The raw UTF-16 units without a mark. Every character here is below 128, so every second byte
  // is a NUL and a reading as UTF-8 stops almost at once.
  QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  struct TCase
  {
    const char* Name;
    QByteArray Bytes;
    bool Saved;
  };
  // The lengths are given because the NULs would otherwise end the arrays early. In the last case
  // nothing but NULs follows the first one, so a save cuts nothing off and is allowed.
  const TCase cases[] = {
    {"a NUL inside", QByteArray("[S]\r\nk=v\0[T]\r\nx=y\r\n", 19), false},
    {"a NUL at the start", QByteArray("\0[S]\r\nk=v\r\n", 12), false},
    {"UTF-16 without byte-order mark", utf16, false},
    {"NUL padding after the text", QByteArray("[S]\r\nk=v\r\n\0\0\0", 13), true},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString name = File(c.Bytes, QLatin1String(c.Name) + QStringLiteral(".ini"));
    TMessageCapture capture;
    // Two objects in turn change the file, yet OnlyText below expects a single message: a refusal
    // is told once, not at every save.
    for (int i = 0; i < 2; ++i)
    {
      TIniFile ini(name);
      ini.WriteString(QStringLiteral("S"), QStringLiteral("other"), QStringLiteral("1"));
    }
    if (c.Saved)
    {
      EXPECT_TRUE(capture.Messages().empty());
      // The new key goes before that blank line, not after it, by the rule for new keys. The
      // second object writes the same value and changes nothing.
      EXPECT_EQ(TIniTestFolder::Read(name), Utf8Bom("[S]\r\nk=v\r\nother=1\r\n\r\n")) << "the NUL ends a blank line";
      continue;
    }
    EXPECT_EQ(capture.OnlyText().toStdString(),
              QStringLiteral("The file \"%1\" was not saved: it was read only up to a NUL character, "
                             "and saving would have cut off what follows it.")
                .arg(QDir::toNativeSeparators(name))
                .toStdString());
    EXPECT_EQ(TIniTestFolder::Read(name), c.Bytes);
  }
}

// LoadSections picks named sections out of a file without keeping the rest. What it takes for a
// header must match a whole read, and as the object then knows just a part, saving would lose the
// others and is refused with a message.
TEST_F(IniFileTest, LoadSectionsReadsOnlyTheNamedSectionsAndNeverSaves)
{
  // Near misses stand among the real headers: a value that ends in "[Size]", a "[Size" that is not
  // closed, and "[Other] " with a blank behind the bracket. "[ items ]" and "\t[ITEMS]" are real
  // ones and must be found under the name "Items".
  const QByteArray text = Utf8Bom("[Size]\r\nWidth=7\r\n[Rows]\r\nProfile1=caf\xC3\xA9 [Size]\r\n[Size\r\n  [ items ]\n0=a\r\n"
                                  "[Rows]\r\nProfile2=x\r\n\t[ITEMS]\r\n1=b\r\n[Other] \r\nk=in other\r\n");
  const QString name = File(text);
  TMessageCapture capture;
  {
    TIniFile ini(name);
    ini.LoadSections({QStringLiteral("size"), QStringLiteral("Items")});
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Size"), QStringLiteral("Width"), 0), 7);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.ToStringList(), (QStringList{"Size", "items", "ITEMS"}))
      << "a header with a blank after its bracket is no header, as in a whole read";
    // Both parts are loaded, and as with a whole read the last one answers.
    EXPECT_EQ(ini.ReadString(QStringLiteral("items"), QStringLiteral("1"), QString()), QStringLiteral("b"));
    // "[Other] " does not end the section before it, so its key k belongs to ITEMS.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ITEMS"), QStringLiteral("k"), QString()), QStringLiteral("in other"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Rows")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Size"), QStringLiteral("Profile1")))
      << "a line that only ends in a header's brackets is no header";
    // Changing a loaded section works in memory; the refusal comes when the object ends.
    ini.WriteString(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("8"));
  }
  EXPECT_TRUE(capture.OnlyText().contains(QStringLiteral("only some of its sections were read"))) << capture.OnlyText().toStdString();
  EXPECT_EQ(TIniTestFolder::Read(name), text);

  for (const char* ends : {"\r", "\n"})
  {
    SCOPED_TRACE(ends);
    // Each "|" becomes a single CR or a single LF, to show that headers are also found where lines
    // do not end in CR LF.
    QByteArray lines = "[Rows]|k=1|[Size]|Width=3|[Rows]|k=2";
    TIniFile ini(File(lines.replace('|', ends), QStringLiteral("ends.ini")));
    ini.LoadSections({QStringLiteral("Size")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("Size"), QStringLiteral("Width"), QString()), QStringLiteral("3"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Rows")));
  }

  // Bytes below 128 may be half of a UTF-16 character: such a file is read whole.
  const QString wide = FFolder.Path(QStringLiteral("wide.ini"));
  {
    TIniFile ini(wide, TEncoding::Unicode());
    ini.WriteString(QStringLiteral("Rows"), QStringLiteral("k"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("9"));
  }
  TIniFile ini(wide, TEncoding::Unicode());
  ini.LoadSections({QStringLiteral("Size")});
  EXPECT_EQ(ini.ReadString(QStringLiteral("Size"), QStringLiteral("Width"), QString()), QStringLiteral("9"));
  // Rows was not asked for and is there all the same, which shows that the whole file was read.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Rows"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

TEST_F(IniFileTest, RefusesTextsTheFileCannotHold)
{
  using namespace std::string_view_literals;
  const QString s = QStringLiteral("S");
  // String views carry their length, so a text may hold a NUL. That needs the literals ending in
  // sv, as a plain literal would stop at the NUL.
  struct TCase
  {
    std::u16string_view Section;
    std::u16string_view Ident;
    std::u16string_view Value;
    std::u16string_view Message;
  };
  // Each text would come back from the file as something else: a line break in a value starts a
  // new line, "=" in a key ends it early, and the key "[k" with the value "v]" makes the line
  // "[k=v]", which has the form of a header. Line breaks and NULs in names appear as \n and \0 in
  // the message.
  const TCase cases[] = {
    {u"Conn", u"Name", u"x\r\n[Options]\r\nInjected=True",
     u"Cannot write the key \"Name\" of section \"Conn\": its value holds a line break, which an ini file cannot hold"},
    {u"S", u"k", u"a\nb", u"Cannot write the key \"k\" of section \"S\": its value holds a line break, which an ini file cannot hold"},
    {u"S", u"k", u"a\rb", u"Cannot write the key \"k\" of section \"S\": its value holds a line break, which an ini file cannot hold"},
    {u"S", u"k", u"a\0b"sv, u"Cannot write the key \"k\" of section \"S\": its value holds a NUL character, which an ini file cannot hold"},
    {u"S", u"a=b", u"v", u"Cannot write the key \"a=b\" of section \"S\": the key holds \"=\", which would end it on reading"},
    {u"S", u"a\nb", u"v", u"Cannot write the key \"a\\nb\" of section \"S\": the key holds a line break, which an ini file cannot hold"},
    {u"S", u"a\0"sv, u"v", u"Cannot write the key \"a\\0\" of section \"S\": the key holds a NUL character, which an ini file cannot hold"},
    {u"S", u"[k", u"v]", u"Cannot write the key \"[k\" of section \"S\": its line would read back as a section header"},
    {u"A]\r\n[B", u"k", u"v",
     u"Cannot write the section \"A]\\r\\n[B\": its name holds a line break, which an ini file cannot hold"},
  };
  const QByteArray before = "[S]\r\nk=1\r\n";
  const QString name = File(before);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(QStringView(c.Message).toString().toStdString());
    TIniFile ini(name);
    const auto error = [&]() -> QString {
      try
      {
        ini.WriteString(QStringView(c.Section).toString(), QStringView(c.Ident).toString(), QStringView(c.Value).toString());
      }
      catch (const EArgumentException& e)
      {
        return e.Message();
      }
      return QStringLiteral("<no error>");
    }();
    EXPECT_EQ(error.toStdString(), QStringView(c.Message).toString().toStdString());
    // A refused write must leave no trace in memory either, or the next save would write it.
    EXPECT_FALSE(ini.Modified());
  }
  TIniFile ini(name);
  TStringList list;
  // The good item comes first: the list has to be checked whole before any of it is written.
  list.Add(QStringLiteral("fine"));
  list.Add(QStringLiteral("line\nbreak"));
  EXPECT_THROW(ini.WriteStrings(s, QStringLiteral("item"), list), EArgumentException);
  // Refused although there are no items, as the prefix is also part of the key that holds the
  // count.
  EXPECT_THROW(ini.WriteStrings(s, QStringLiteral("a=b"), TStringList()), EArgumentException);
  EXPECT_THROW(ini.AppendSection(QStringLiteral("x\ny")), EArgumentException);
  EXPECT_THROW(ini.InsertSection(s, QStringLiteral("x\ny"), ipBeforeSection), EArgumentException);
  EXPECT_THROW(ini.RenameSection(s, QStringLiteral("x\ry")), EArgumentException);
  EXPECT_FALSE(ini.Modified());
  ini.UpdateFile();
  EXPECT_EQ(TIniTestFolder::Read(name), before) << "nothing of a refused write reaches the file";
}

// The counterpart of the refusals: texts that look risky but come back unchanged must be accepted.
// "[open=value" only begins like a header and "close]=value]" only ends like one, a key may start
// with ";", and U+2028 is no line end here.
TEST_F(IniFileTest, KeepsEveryTextTheFileCanHold)
{
  const std::pair<QString, QString> pairs[] = {
    {QStringLiteral("equals"), QStringLiteral("a=b==c")},
    {QStringLiteral("header"), QStringLiteral("[Options]")},
    {QStringLiteral("[open"), QStringLiteral("value")},
    {QStringLiteral("close]"), QStringLiteral("value]")},
    {QStringLiteral("blanks"), QStringLiteral("  both ends  ")},
    {QStringLiteral("; not a comment"), QStringLiteral("# nor this")},
    {QStringLiteral("unicode \u00E9\U0001F600"), QStringLiteral("\u20AC \u2028 \U0001F600")},
    {QStringLiteral("empty"), QString()},
  };
  const QString name = FFolder.Path(QStringLiteral("kept.ini"));
  {
    TIniFile ini(name);
    for (const auto& [ident, value] : pairs)
      ini.WriteString(QStringLiteral("S"), ident, value);
  }
  TIniFile ini(name);
  // The default "<missing>" tells a lost key from one whose value is empty, which the last pair
  // needs.
  for (const auto& [ident, value] : pairs)
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), ident, QStringLiteral("<missing>")).toStdString(), value.toStdString());
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.ToStringList(), QStringList{QStringLiteral("S")});
}

TEST_F(IniFileTest, FailuresToOpenOrSave)
{
  QDir(FFolder.Path(QString())).mkdir(QStringLiteral("folder.ini"));
  TIniFile folder(FFolder.Path(QStringLiteral("folder.ini")));
  // The constructor has accepted the path; the error comes as an exception at the first read, when
  // the file is opened.
  EXPECT_THROW(folder.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), EFOpenError);

  TMessageCapture capture;
  TIniFile missing(FFolder.Path(QStringLiteral("no/such/folder.ini")));
  // A missing file counts as empty even where its folders are missing too, so the write works in
  // memory and the trouble shows at the save.
  missing.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  missing.UpdateFile();
  EXPECT_EQ(capture.OnlyText().toStdString(), QStringLiteral("Cannot create file \"%1\". No such file or directory")
                                                .arg(QDir::toNativeSeparators(missing.FileName()))
                                                .toStdString());
  // A failed save clears the mark as a good one does, while the value stays readable from memory.
  EXPECT_FALSE(missing.Modified());
  EXPECT_EQ(missing.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

TEST_F(IniFileTest, FailedSaveNamesTheFileAndTheReason)
{
  FFolder.Write(QStringLiteral("plain"), "x");
  struct TCase
  {
    QString FileName;
    QString Reason;
    int Keys;
    qint64 FileSizeLimit;  // bytes a process may write to a file, 0 for no limit
  };
  // Each of the ten keys takes 47 bytes ("key0=", 40 letters, CR LF), so small.ini comes to about
  // 480 bytes against a limit of 64. The 2000 keys of large.ini come to nearly 99000 bytes against
  // 50000.
  const TCase cases[] = {
    {FFolder.Path(QStringLiteral("plain/below.ini")), QStringLiteral("Not a directory"), 1, 0},
    {FFolder.Path(QStringLiteral("folder.ini")), QStringLiteral("Is a directory"), 1, 0},  // a folder took its place
    {FFolder.Path(QStringLiteral("small.ini")), QStringLiteral("File too large"), 10, 64},       // fails as it is flushed
    {FFolder.Path(QStringLiteral("large.ini")), QStringLiteral("File too large"), 2000, 50000},  // fails as it is written
    {QString(), QStringLiteral("The file has no name"), 1, 0},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.FileName.toStdString());
    TMessageCapture capture;
    TIniFile ini(c.FileName);
    for (int i = 0; i < c.Keys; ++i)
      ini.WriteString(QStringLiteral("S"), QStringLiteral("key%1").arg(i), QString(40, u'v'));
    // Made after the writes on purpose: the first access must find no file. Had the folder been
    // there from the start, reading would have thrown before any save.
    if (c.FileName.endsWith(QStringLiteral("folder.ini")))
      QDir(FFolder.Path(QString())).mkdir(QStringLiteral("folder.ini"));
    {
      // The block ends right after the save, so the limit does not touch anything else the test
      // does.
      TFileSizeLimit limit(c.FileSizeLimit);
      ini.UpdateFile();
    }
    EXPECT_TRUE(ini.SaveFailed());
    EXPECT_EQ(capture.OnlyText().toStdString(),
              QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(c.FileName), c.Reason).toStdString());
  }
  EXPECT_EQ(FFolder.Files(), QStringList{QStringLiteral("plain")}) << "no temporary file is left behind";
}

// The settings file is saved by many objects in a run, at every close of a dialog: a save
// that fails is told once for each reason, and again only after a save that worked.
TEST_F(IniFileTest, AFailedSaveIsToldOncePerFileAndReason)
{
  const QString name = FFolder.Path(QStringLiteral("settings/test.ini"));
  const QString other = FFolder.Path(QStringLiteral("settings/other.ini"));
  // The object ends with the call, so each call is one save by an object of its own. What was
  // already told must therefore be remembered outside the objects.
  const auto save = [](const QString& AName, int AValue) {
    TIniFile ini(AName);
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), AValue);
  };
  const auto reason = [](const QString& AName, const char* AReason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(AName), QLatin1String(AReason));
  };
  TMessageCapture capture;
  // The folder settings does not exist yet. The first save tells, the second has the same reason
  // and is silent, and the other file is told of on its own.
  save(name, 1);
  save(name, 2);
  save(other, 1);
  // A plain file with the folder's name changes the reason for the same path, so the next save
  // speaks again and the one after it is silent.
  FFolder.Write(QStringLiteral("settings"), "a file where the folder was");
  save(name, 3);
  save(name, 4);
  QFile::remove(FFolder.Path(QStringLiteral("settings")));
  ASSERT_TRUE(QDir().mkdir(FFolder.Path(QStringLiteral("settings"))));
  // This save works and clears what was remembered. Once the folder is gone again, the last save
  // tells a reason that was told before.
  save(name, 5);
  ASSERT_TRUE(QDir(FFolder.Path(QStringLiteral("settings"))).removeRecursively());
  save(name, 6);
  QStringList texts;
  for (const auto& message : capture.Messages())
    texts << message.Text;
  EXPECT_EQ(texts, (QStringList{reason(name, "No such file or directory"), reason(other, "No such file or directory"),
                                reason(name, "Not a directory"), reason(name, "No such file or directory")}));
}

// A settings file kept elsewhere and linked into the settings folder: a save writes the
// file the link names, and the link stays a link.
TEST_F(IniFileTest, SaveThroughALinkWritesTheLinkedFile)
{
  QDir(FFolder.Path(QString())).mkdir(QStringLiteral("kept"));
  struct TCase
  {
    QString Link;
    QByteArray Target;  // as the link names it
    QString Kept;
  };
  // The second and third link both end at kept/r.ini, the third by way of the second. A relative
  // target counts from the folder the link is in, not from the working folder.
  const TCase cases[] = {
    {QStringLiteral("absolute.ini"), QFile::encodeName(FFolder.Path(QStringLiteral("kept/a.ini"))), QStringLiteral("kept/a.ini")},
    {QStringLiteral("relative.ini"), "kept/r.ini", QStringLiteral("kept/r.ini")},
    {QStringLiteral("twice.ini"), "relative.ini", QStringLiteral("kept/r.ini")},
    {QStringLiteral("new.ini"), "kept/n.ini", QStringLiteral("kept/n.ini")},  // names a file not made yet
  };
  File("[S]\r\nk=old\r\n", QStringLiteral("kept/a.ini"));
  File("[S]\r\nk=old\r\n", QStringLiteral("kept/r.ini"));
  for (const TCase& c : cases)
    ASSERT_EQ(::symlink(c.Target.constData(), QFile::encodeName(FFolder.Path(c.Link)).constData()), 0);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Link.toStdString());
    TMessageCapture capture;
    {
      TIniFile ini(FFolder.Path(c.Link));
      // The value is the link's own name, so for the two links that lead to one file it shows
      // which save wrote it last.
      ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), c.Link);
    }
    EXPECT_TRUE(capture.Messages().empty());
    // Moving a finished new file onto the link's name would replace the link by a plain file; this
    // check would catch that.
    EXPECT_TRUE(QFileInfo(FFolder.Path(c.Link)).isSymLink());
    EXPECT_EQ(TIniTestFolder::Read(FFolder.Path(c.Kept)), Utf8Bom("[S]\r\nk=" + c.Link.toUtf8() + "\r\n"));
  }
}

// A settings file its user may write, in a folder that takes no new file from that user:
// the file is written in place.
TEST_F(IniFileTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
  const QString name = LockedFiles({"[S]\r\nk=old\r\n"}).front();
  TMessageCapture capture;
  {
    // Declared before the ini object, so that it outlives it: whatever the object does at its end
    // still runs as the other user.
    const TFileSystemUser asUser(LockedFileUser());
    TIniFile ini(name);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
    ini.UpdateFile();
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages().front().Text.toStdString();
  EXPECT_EQ(TIniTestFolder::Read(name), Utf8Bom("[S]\r\nk=new\r\n"));
}

// A save written in place that the disk cannot take whole is told, and the file keeps
// every setting it had; a shorter content leaves nothing of the longer one behind.
TEST_F(IniFileTest, AnInPlaceSaveThatFailsKeepsTheFileAsItWas)
{
  // Comes to 125 bytes: 3 for the mark, 5 for "[S]", 104 for k and 13 for [T] with its key, line
  // ends included. The section after k shows whether the end of the file survives.
  const QByteArray old = Utf8Bom("[S]\r\nk=" + QByteArray(100, 'o') + "\r\n[T]\r\nkept=1\r\n");
  struct TCase
  {
    int ValueLength;
    qint64 FileSizeLimit;  // bytes a process may write to a file, 0 for no limit
    QByteArray Saved;      // the file afterwards
    QString Reason;        // the message's reason, empty for none
  };
  // A value of 300 letters makes 325 bytes. The limits of 145 and 125 let the write get a little
  // beyond the old length or just up to it before it fails, and both leave room for the old 125
  // bytes. The third case writes 28 bytes, so the file has to be cut to its new length.
  const TCase cases[] = {
    {300, old.size() + 20, old, QStringLiteral("File too large")},
    {300, old.size(), old, QStringLiteral("File too large")},
    {3, 0, Utf8Bom("[S]\r\nk=nnn\r\n[T]\r\nkept=1\r\n"), QString()},
  };
  // One file per case: the first two fail for the same reason, and on a shared file the second
  // would tell nothing.
  const QStringList names = LockedFiles(QList<QByteArray>(std::size(cases), old));
  for (std::size_t i = 0; i < std::size(cases); ++i)
  {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.ValueLength);
    TMessageCapture capture;
    {
      const TFileSystemUser asUser(LockedFileUser());
      TIniFile ini(names[int(i)]);
      ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QString(c.ValueLength, u'n'));
      // Set after the write to memory and declared last, so it is lifted before the ini object and
      // the user go.
      const TFileSizeLimit limit(c.FileSizeLimit);
      ini.UpdateFile();
      EXPECT_EQ(ini.SaveFailed(), !c.Reason.isEmpty());
    }
    QStringList texts;
    for (const auto& message : capture.Messages())
      texts << message.Text;
    const QStringList told = c.Reason.isEmpty() ? QStringList()
                                                : QStringList{QStringLiteral("Cannot create file \"%1\". %2")
                                                                .arg(QDir::toNativeSeparators(names[int(i)]), c.Reason)};
    EXPECT_EQ(texts, told);
    EXPECT_EQ(TIniTestFolder::Read(names[int(i)]).toStdString(), c.Saved.toStdString());
  }
}

// A file whose size the system gives otherwise than what it holds (the system's own
// files under /proc are such), in a folder that takes no new file, cannot be written in
// place: its old content could not be written back. The message names the file and
// says why, and the file keeps what it held.
TEST_F(IniFileTest, AnInPlaceSaveOfAFileThatCannotBeReadWholeSaysWhy)
{
  // The system gives this file's size as 0, yet a read returns the process's name. That makes the
  // size and the bytes read disagree without any preparation.
  const QString name = QStringLiteral("/proc/self/comm");
  const QByteArray before = TIniTestFolder::Read(name);
  // With nothing to read the two sizes would agree and the test would prove nothing.
  ASSERT_FALSE(before.isEmpty());
  TMessageCapture capture;
  {
    TIniFile ini(name);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ini.UpdateFile();
    EXPECT_TRUE(ini.SaveFailed());
  }
  QStringList texts;
  for (const auto& message : capture.Messages())
    texts << message.Text;
  EXPECT_EQ(texts, QStringList{QStringLiteral("Cannot create file \"%1\". What it holds could not be read whole, to be "
                                              "written back should the save fail (the system gives its size as 0 bytes, "
                                              "and %2 bytes were read). It is left as it was.")
                                 .arg(name)
                                 .arg(before.size())});
  EXPECT_EQ(TIniTestFolder::Read(name), before);
}

TEST_F(IniFileTest, ReleaseAndRename)
{
  const QString name = File("[S]\r\nk=1\r\n");
  TIniFile ini(name);
  ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
  ini.Release();
  // Also proves that Release saved the change: had the file still held k=1, there would be no
  // "k=2" to replace and the next read would give 1.
  FFolder.Write(QStringLiteral("test.ini"), TIniTestFolder::Read(name).replace("k=2", "k=3"));
  // Release has let go of the loaded text, so this read opens the file again and sees what was put
  // there from outside.
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("3"));
  const QString other = FFolder.Write(QStringLiteral("other.ini"), "[S]\r\nk=9\r\n");
  // After the rename with true the object answers from the other file's content, not from what it
  // had loaded before.
  ini.Rename(other, true);
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("9"));
}

TEST_F(IniFileTest, WriteStringWithEmptyIdent)
{
  TIniFile ini(File("[S]\r\nk=1\r\n[T]\r\nt=1\r\n"));
  // A value without a key has nowhere to go and is ignored; with both empty, as in the next write,
  // the section is erased.
  ini.WriteString(QStringLiteral("S"), QString(), QStringLiteral("value"));
  EXPECT_FALSE(ini.Modified());
  ini.WriteString(QStringLiteral("S"), QString(), QString());
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("S")));
  // After the call with three empty texts nothing is marked as modified, and Lines finds [S] gone
  // from the disk although the test calls no UpdateFile.
  ini.WriteString(QString(), QString(), QString());
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(Lines(ini), (QStringList{"[T]", "t=1"}));
}

// The texts a TIniFile or TIniItems gives out must hold their characters themselves. If they only
// pointed into the object's text, the checks after the block would read memory that is already
// gone.
TEST_F(IniFileTest, TextsHandedOutOutliveTheObject)
{
  QString value;
  QString line;
  TStringList names;
  TStringList values;
  {
    TIniFile ini(File("[S]\r\nname=value\r\nbare\r\n"));
    value = ini.ReadString(QStringLiteral("S"), QStringLiteral("name"), QString());
    ini.ReadSection(QStringLiteral("S"), names);
    ini.ReadSectionValues(QStringLiteral("S"), values);
    // The same question for the line store on its own: it dies at the end of the block too, after
    // giving out a raw line, a name and a value.
    TIniItems items;
    items.SetStrings(QStringLiteral("raw line\r\nk=v"));
    line = items.Strings(0);
    names.Add(items.Names(1));
    values.Add(items.Values(1));
  }
  EXPECT_EQ(value, QStringLiteral("value"));
  EXPECT_EQ(line, QStringLiteral("raw line"));
  EXPECT_EQ(names.ToStringList(), (QStringList{"name", "k"}));
  EXPECT_EQ(values.ToStringList(), (QStringList{"name=value", "v"}));
}
