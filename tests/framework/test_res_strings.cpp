#include <gtest/gtest.h>

#include "vistrel/res/ResStrings.h"

TEST(BuiltInStrings, TableTextsWithEscapesAndMissingIds) {
  QString s;
  EXPECT_TRUE(FindBuiltInString(100, &s));
  EXPECT_EQ(s, u"Windows sockets initialization failed.");
  EXPECT_EQ(BuiltInString(99), u"2,6,0,4");
  EXPECT_EQ(BuiltInString(124), u" ");
  // "\n" in the table is a line break in the text.
  EXPECT_EQ(BuiltInString(151), u"Closing dialog will terminate simulation\n\nDo you want to close dialog and stop simulation");
  EXPECT_EQ(BuiltInString(580), QString::fromUtf8("I²C Bus Fault"));
  s = u"kept"_qs;
  EXPECT_FALSE(FindBuiltInString(1, &s));
  EXPECT_EQ(s, u"kept");
  EXPECT_TRUE(BuiltInString(65535).isEmpty());
}

TEST(BuiltInStrings, ParserSkipsBadLinesAndHandlesCrLf) {
  auto t = ParseStringTable("# comment\r\n10\ta\\tb\r\nx\tbad\n\n\t no id\n11\tback\\\\slash \\q\n10\tlater");
  EXPECT_EQ(t.size(), 2);
  EXPECT_EQ(t.value(10), u"later");
  EXPECT_EQ(t.value(11), u"back\\slash \\q");
  EXPECT_EQ(ParseStringTable("5\tx\\ty\r\n").value(5), u"x\ty");
}
