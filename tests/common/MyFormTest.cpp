/*
 * Checks that Escape, pressed in a child or on the form, does not close it, and which results
 * closing and done() give.
 */
#include "common/RoRuvazo.Types.h"
#include "platform/MessageDialog.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MyForm, EscapeLeavesTheFormOpenAndClosingMeansCancel)
{
  TMyForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new QLineEdit;
  layout->addWidget(edit);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::keyClick(edit, Qt::Key_Escape);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), mrCancel);

  // Queued first because ShowModal blocks; the timer fires in its event loop.
  QTimer::singleShot(0, &form, [&form] { form.done(mrYes); });
  EXPECT_EQ(form.ShowModal(), mrYes);
}
