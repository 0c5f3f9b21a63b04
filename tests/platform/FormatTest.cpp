/*
 * Tests Format's specifiers, and that a wrong argument type, a missing argument or an unknown
 * specifier raises EConvertError.
 */
#include "platform/Convert.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

TEST(Format, Specifiers)
{
  // Precision pads numbers with zeros, a minus aligns left, and "6:" picks the argument by its
  // zero-based index, here "z".
  EXPECT_EQ(Format(QStringLiteral("%.4d-%.2d|%s|%5s|%-3s|%x|%%|%6:s"), {7, 3, QStringLiteral("a"), QStringLiteral("b"),
                                                                       QStringLiteral("c"), 255, QStringLiteral("z")}),
            QStringLiteral("0007-03|a|    b|c  |FF|%|z"));
  EXPECT_EQ(Format(QStringLiteral("%d%%"), {-5}), QStringLiteral("-5%"));
  EXPECT_EQ(Format(QStringLiteral("%.1f"), {2.25}), QStringLiteral("2.3"));
  EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), EConvertError);
  EXPECT_THROW(Format(QStringLiteral("%s %s"), {QStringLiteral("x")}), EConvertError);
  EXPECT_THROW(Format(QStringLiteral("%q"), {1}), EConvertError);
}
