// The leading decimal number of an attribute value, read as C's atoi reads it.
#include <gtest/gtest.h>

#include <climits>

#include "vistrel/model/CXmlStream.h"

TEST(XmlDecimal, ReadsTheLeadingNumberLikeAtoi) {
  const struct {
    const char16_t* text;
    int want;
  } cases[] = {
      {u"12", 12},
      {u"12abc", 12},  // what follows the digits counts for nothing
      {u"", 0},
      {u"abc", 0},
      {u"  \t\r\n7", 7},
      {u"-5", -5},
      {u"+5", 5},
      {u"- 5", 0},  // no blank between sign and digits
      {u"1 2", 1},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},  // held at the bounds
      {u"-2147483648", INT_MIN},
      {u"-99999999999999999999", INT_MIN},
      {u"\u0663", 0},  // only ASCII digits
  };
  for (const auto& c : cases)
    EXPECT_EQ(XmlDecimal(QStringView(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}
