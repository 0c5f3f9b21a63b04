/*
 * Throws an Exception and checks that quotes, umlauts and a percent sign come back unchanged from
 * what() and Message().
 */
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(Exception, CarriesItsMessageUnchanged)
{
  try
  {
    throw Exception(QStringLiteral("Field \"ÄÖ\" is 100% wrong"));
  }
  catch (const std::exception& e)
  {
    EXPECT_STREQ(e.what(), "Field \"ÄÖ\" is 100% wrong");
    EXPECT_EQ(static_cast<const Exception&>(e).Message(), QStringLiteral("Field \"ÄÖ\" is 100% wrong"));
  }
}
