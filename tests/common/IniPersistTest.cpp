/*
 * Checks how TIniPersist moves values between struct members and ini keys. Each sample struct
 * lists its members with a section, a key and a default text, and that list drives setting
 * defaults, loading and saving alike. TSample covers the types that convert, while TUnsupported
 * places one that does not between two that do. The file tests compare raw bytes, so the byte
 * order mark, line breaks and key order all count.
 */
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.IniPersist.h"
#include "tests/common/IniTestFiles.h"

#include <QPoint>
#include <gtest/gtest.h>

namespace {

enum TFruit { frApple, frPear, frPlum };

} // namespace

// The specialization has to stand at namespace scope outside the unnamed namespace, and before the
// member lists that use TFruit. The names follow the enum's order, so frPear, value 1, is the
// second text.
template <>
struct TIniEnumNames<TFruit>
{
  static QStringList Names() { return {QStringLiteral("frApple"), QStringLiteral("frPear"), QStringLiteral("frPlum")}; }
};

namespace {

struct TSample
{
  // Except for FieldFlag, each initial value differs from the ini default below, so a default that
  // is not applied shows up in the tests.
  bool Flag = false;
  int Number = 0;
  quint32 Count = 0;
  qint64 Big = 0;
  QString Text;
  QChar Letter;
  double Ratio = 0;
  TFruit Fruit = frApple;
  TSet<TFruit> Basket;
  int FieldNumber = 0;
  bool FieldFlag = false;

  static const TIniMembers& IniMembers()
  {
    // Built once, on the first call. FieldNumber is listed first on purpose: as a field it is
    // still saved after all the properties.
    static const TIniMembers members = {
      IniField(&TSample::FieldNumber, IniValueAttribute("S", "FieldNumber", "5")),
      IniProperty(&TSample::Flag, IniValueAttribute("S", "Flag", "True")),
      IniProperty(&TSample::Number, IniValueAttribute("S", "Number", "-3")),
      IniProperty(&TSample::Count, IniValueAttribute("S", "Count", "4000000000")),
      IniProperty(&TSample::Big, IniValueAttribute("S", "Big", "9000000000")),
      IniProperty(&TSample::Text, IniValueAttribute("S", "Text", "hello")),
      IniProperty(&TSample::Letter, IniValueAttribute("S", "Letter", "\"")),
      IniProperty(&TSample::Ratio, IniValueAttribute("S", "Ratio", "1.5")),
      IniProperty(&TSample::Fruit, IniValueAttribute("S", "Fruit", "frPear")),
      IniProperty(&TSample::Basket, IniValueAttribute("S", "Basket", "[frApple,frPlum]")),
      IniField(&TSample::FieldFlag, IniValueAttribute("S", "FieldFlag", "false")),
    };
    return members;
  }
};

struct TUnsupported
{
  int Before = 0;
  // Sits between two int members so a test can tell how far the walk got.
  QPoint Point;
  int After = 0;

  static const TIniMembers& IniMembers()
  {
    static const TIniMembers members = {
      IniProperty(&TUnsupported::Before, IniValueAttribute("S", "Before", "1")),
      IniProperty(&TUnsupported::Point, IniValueAttribute("S", "Point", "")),
      IniProperty(&TUnsupported::After, IniValueAttribute("S", "After", "2")),
    };
    return members;
  }
};

} // namespace

TEST(IniPersist, AttributeKnowsBooleanDefaults)
{
  // The result tells whether the default text is a Boolean word in any letter case, not which one:
  // "FALSE" gives true, "1" gives false.
  EXPECT_TRUE(IniValueAttribute("S", "K", "true").BooleanValue());
  EXPECT_TRUE(IniValueAttribute("S", "K", "FALSE").BooleanValue());
  EXPECT_FALSE(IniValueAttribute("S", "K", "1").BooleanValue());
}

TEST(IniPersist, NoIniFileSetsDefaults)
{
  TSample s;
  TIniPersist::NoIniFile(s);
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Number, -3);
  // Above 2147483647, so a conversion through a signed 32-bit int would not survive this check.
  EXPECT_EQ(s.Count, 4000000000u);
  EXPECT_EQ(s.Big, 9000000000);
  EXPECT_EQ(s.Text, QStringLiteral("hello"));
  EXPECT_EQ(s.Letter, QLatin1Char('"'));
  EXPECT_EQ(s.Fruit, frPear);
  EXPECT_EQ(s.Basket, (TSet<TFruit>{frApple, frPlum}));
  EXPECT_EQ(s.FieldNumber, 5);
  EXPECT_FALSE(s.FieldFlag);
}

TEST(IniPersist, SaveWritesPropertiesThenFieldsInOrder)
{
  TIniTestFolder folder;
  const QString name = folder.Path(QStringLiteral("p.ini"));
  TSample s;
  TIniPersist::NoIniFile(s);
  // Differs from the default 1.5, so the reload below proves that the value came from the file.
  // 0.25 is exact in binary, which allows an equality check.
  s.Ratio = 0.25;
  TIniPersist::Save(name, s);
  EXPECT_EQ(TIniTestFolder::Read(name),
            Utf8Bom("[S]\r\nFlag=True\r\nNumber=-3\r\nCount=4000000000\r\nBig=9000000000\r\nText=hello\r\nLetter=\"\r\n"
                    "Ratio=0.25\r\nFruit=frPear\r\nBasket=[frApple,frPlum]\r\nFieldNumber=5\r\nFieldFlag=False\r\n"));
  TSample back;
  EXPECT_TRUE(TIniPersist::Load(name, back).isEmpty());
  EXPECT_EQ(back.Ratio, 0.25);
  EXPECT_EQ(back.Basket, s.Basket);
}

TEST(IniPersist, LoadConvertsStoredTexts)
{
  TIniTestFolder folder;
  // Number=True becomes 1 and Count=False becomes 0; enum names match in any letter case, and
  // blanks inside the set brackets are ignored.
  const QString name = folder.Write(QStringLiteral("p.ini"),
                                    "[S]\r\nFlag=0\r\nNumber=True\r\nCount=False\r\nFruit=FRPLUM\r\nBasket=[ frPear ]\r\n"
                                    "FieldNumber=True\r\nLetter=x\r\n");
  TSample s;
  EXPECT_TRUE(TIniPersist::Load(name, s).isEmpty());
  EXPECT_FALSE(s.Flag) << "0 reads as False for a Boolean property";
  EXPECT_EQ(s.Number, 1);
  EXPECT_EQ(s.Count, 0u);
  EXPECT_EQ(s.Fruit, frPlum);
  EXPECT_EQ(s.Basket, TSet<TFruit>{frPear});
  EXPECT_EQ(s.FieldNumber, 1);
  EXPECT_EQ(s.Letter, QLatin1Char('x'));
  EXPECT_EQ(s.Text, QStringLiteral("hello")) << "a missing key gives the default";

  TIniFile(name).WriteString(QStringLiteral("S"), QStringLiteral("Flag"), QStringLiteral("TRUE"));
  TIniPersist::Load(name, s);
  EXPECT_TRUE(s.Flag);
}

TEST(IniPersist, UnreadableValuesFallBackToTheirDefaultsAndTheRestLoads)
{
  TIniTestFolder folder;
  const QString name = folder.Write(QStringLiteral("p.ini"),
                                    "[S]\r\nFlag=yes\r\nNumber=12a\r\nCount=-1\r\nLetter=ab\r\nFruit=frBanana\r\n"
                                    "Basket=[frKiwi]\r\nRatio=x\r\nText=kept\r\nFieldFlag=1\r\n");
  TSample s;
  const QStringList failed = TIniPersist::Load(name, s);
  // The names come in walk order, not file order: Ratio precedes Fruit although the file has it
  // after Basket. FieldNumber has no key in the file, and a missing key is not reported as a
  // failure.
  EXPECT_EQ(failed, (QStringList{"Flag", "Number", "Count", "Letter", "Ratio", "Fruit", "Basket", "FieldFlag"}));
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Number, -3);
  EXPECT_EQ(s.Count, 4000000000u);
  EXPECT_EQ(s.Letter, QLatin1Char('"'));
  EXPECT_EQ(s.Ratio, 1.5);
  EXPECT_EQ(s.Fruit, frPear);
  EXPECT_EQ(s.Text, QStringLiteral("kept"));
  EXPECT_FALSE(s.FieldFlag) << "fields get no 0/1 mapping";
}

TEST(IniPersist, UnsupportedTypeEndsTheWalk)
{
  TIniTestFolder folder;
  const QString name = folder.Path(QStringLiteral("p.ini"));
  TUnsupported u;
  try
  {
    TIniPersist::NoIniFile(u);
    FAIL() << "no error";
  }
  catch (const EIniPersist& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Type not Supported"));
  }
  EXPECT_EQ(u.Before, 1);
  // Still the initial 0 instead of the default 2, because the exception left the walk at Point.
  EXPECT_EQ(u.After, 0);
  EXPECT_THROW(TIniPersist::Save(name, u), EIniPersist);
  // The key written before the exception stays in the file.
  EXPECT_EQ(TIniTestFolder::Read(name), Utf8Bom("[S]\r\nBefore=1\r\n"));
}
