#include "common/RoRuvazo.FormSettings.h"

#include "common/RoRuvazo.IniFile.h"
#include "tests/common/IniTestFiles.h"

#include <QComboBox>
#include <gtest/gtest.h>

// A recent list written back as it was read leaves the file unwritten: a settings folder
// that cannot be written then shows no error at every close of a dialog.
TEST(FormSettings, ARecentListIsWrittenOnlyWhenItChanged)
{
  TIniTestFolder folder;
  const QByteArray text = "[Other]\r\nx=1\r\n\r\n[ServerItems]\r\n0=alpha\r\n1=beta\r\n\r\n[Last]\r\ny=2\r\n";
  const struct
  {
    const char* Name;
    QStringList Items;
    bool Modified;
    QStringList Stored;
  } cases[] = {
    {"the same list", {"alpha", "beta"}, false, {"0=alpha", "1=beta"}},
    {"another order", {"beta", "alpha"}, true, {"0=beta", "1=alpha"}},
    {"an item more", {"alpha", "beta", "gamma"}, true, {"0=alpha", "1=beta", "2=gamma"}},
    {"no items", {}, true, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    const QString name = folder.Write(QStringLiteral("settings.ini"), text);
    QComboBox combo;
    combo.addItems(c.Items);
    TIniFile ini(name);
    WriteRecentList(ini, QStringLiteral("ServerItems"), combo, false);
    EXPECT_EQ(ini.Modified(), c.Modified);
    TStringList stored;
    ini.ReadSectionValues(QStringLiteral("ServerItems"), stored);
    EXPECT_EQ(stored.ToStringList(), c.Stored);
    EXPECT_EQ(ini.SectionExists(QStringLiteral("ServerItems")), !c.Items.isEmpty());
  }
}
