#include <gtest/gtest.h>

#include "vistrel/res/DialogTemplate.h"

// Every dialog file in the resource folder must parse, and no id may be used twice.
TEST(DialogTemplates, EveryEmbeddedFileParses) {
  EXPECT_TRUE(DialogTemplateErrors().isEmpty()) << DialogTemplateErrors().join("\n").toStdString();
  for (unsigned id : DialogTemplateIds()) EXPECT_NE(FindDialogTemplate(id), nullptr);
}

TEST(DialogTemplates, ParserReportsTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* error;  // empty: parses
  } cases[] = {
      {"DIALOG 5 \"A \\\"q\\\"\" 10 20 caption\nLTEXT IDC_STATIC \"x\" 1 2 3 4 # note\n", ""},
      {"LTEXT 1 \"x\" 1 2 3 4\n", "line 1: control before the DIALOG line"},
      {"DIALOG 5 \"A\" 10 20\nBUTTONX 1 \"x\" 1 2 3 4\n", "line 2: unknown kind BUTTONX"},
      {"DIALOG 5 \"A\" 10 20\nEDITTEXT 1 \"x\" 1 2 3 4 multilin\n", "line 2: unknown style multilin"},
      {"DIALOG 5 \"A\" 10 20\nEDITTEXT 1 \"x\" 1 2 3\n", "line 2: expected <KIND> <id> \"<text>\" <x> <y> <width> <height> [style...]"},
      {"DIALOG 5 \"A\" 10 20\nEDITTEXT 1 \"x\" 1 2 3 4\nLTEXT 1 \"y\" 1 2 3 4\n", "line 3: id 1 used twice"},
      {"DIALOG 5 \"A 10 20\n", "line 1: unterminated text"},
      {"DIALOG 5 \"A\" 10 20\nSPIN 1 \"\" 1 2 3 4\n", "line 2: SPIN without a buddy before it"},
      {"# nothing\n", "no DIALOG line"},
  };
  for (const auto& c : cases) {
    CDlgTemplate t;
    QString error;
    bool ok = ParseDialogTemplate(c.text, t, error);
    EXPECT_EQ(ok, *c.error == 0) << c.text;
    EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.text;
  }
  CDlgTemplate t;
  QString error;
  ASSERT_TRUE(ParseDialogTemplate("DIALOG 7 \"T\" 10 20\nEDITTEXT 9 \"a\\tb\" 1 2 3 4 limit=64 PASSWORD\n", t, error));
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].text, "a\tb");
  EXPECT_EQ(t.items[0].limit, 64);
  EXPECT_TRUE(t.items[0].Has("password"));
}
