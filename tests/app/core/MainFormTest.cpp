#include "app/core/Reredure.Form.Main.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MainForm, ShowsItsTitleAndCloses)
{
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Reredure"));
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
}
