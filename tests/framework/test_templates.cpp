#include <gtest/gtest.h>

#include "vistrel/res/DialogTemplate.h"
#include "vistrel/res/MenuTemplate.h"
#include "vistrel/res/ResRegistry.h"

// Every dialog file in the resource folder must parse, and no id may be used twice.
TEST(DialogTemplates, EveryEmbeddedFileParses) {
  EXPECT_TRUE(DialogTemplateErrors().isEmpty()) << DialogTemplateErrors().join("\n").toStdString();
  for (unsigned id : DialogTemplateIds()) EXPECT_NE(FindDialogTemplate(id), nullptr);
  EXPECT_TRUE(MenuTemplateErrors().isEmpty()) << MenuTemplateErrors().join("\n").toStdString();
  for (unsigned id : MenuTemplateIds()) EXPECT_NE(FindMenuTemplate(id), nullptr);
}

// A file that does not parse, or that repeats an id, is left out and named in an error; the first stays.
TEST(ResourceRegistry, RefusesBrokenFilesAndRepeatedIds) {
  const char a[] = "MENU 5\nMENUITEM 1 \"x\"\n", b[] = "MENU 6\n", c[] = "MENU 5\n", d[] = "nonsense\n";
  auto bytes = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
  const vistrel::res::detail::EmbeddedFile files[] = {{"a.menu", bytes(a), sizeof a - 1}, {"b.menu", bytes(b), sizeof b - 1},
                                                      {"c.menu", bytes(c), sizeof c - 1}, {"d.menu", bytes(d), sizeof d - 1},
                                                      {nullptr, nullptr, 0}};
  auto r = vistrel::res::detail::ParseEmbedded<CMenuTemplate>(files, ParseMenuTemplate, QLatin1String("menu"));
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(r.items.at(5).file, "a.menu");
  EXPECT_EQ(r.items.at(5).items.size(), 1u);
  EXPECT_EQ(r.items.at(6).file, "b.menu");
  ASSERT_EQ(r.errors.size(), 2);
  EXPECT_EQ(r.errors[0], "c.menu: menu 5 also in a.menu");
  EXPECT_TRUE(r.errors[1].startsWith("d.menu: line 1: ")) << r.errors[1].toStdString();
}

TEST(MenuTemplates, NestedPopupsAndMistakes) {
  CMenuTemplate m;
  QString error;
  ASSERT_TRUE(ParseMenuTemplate("MENU 128\nMENUITEM 32778 \"Connect\"\nPOPUP \"&Tools\"\n"
                                "  POPUP \"Language\"\n    MENUITEM 32796 \"Windows Default\" checked\n  END\n"
                                "  MENUITEM SEPARATOR\n  MENUITEM 32781 \"QVS Trace...\\tF2\" grayed\nEND\n",
                                m, error)) << error.toStdString();
  ASSERT_EQ(m.items.size(), 2u);
  const auto& tools = m.items[1];
  EXPECT_EQ(tools.kind, CMenuTemplateItem::Popup);
  ASSERT_EQ(tools.items.size(), 3u);
  EXPECT_TRUE(tools.items[0].items[0].checked);
  EXPECT_EQ(tools.items[1].kind, CMenuTemplateItem::Separator);
  EXPECT_EQ(tools.items[2].text, "QVS Trace...\tF2");
  EXPECT_TRUE(tools.items[2].grayed);
  struct Case { const char* text; const char* error; } cases[] = {
      {"MENUITEM 1 \"x\"\n", "line 1: item before the MENU line"},
      {"MENU 5\nPOPUP \"a\"\n", "POPUP without END"},
      {"MENU 5\nEND\n", "line 2: END without POPUP"},
      {"MENU 5\nMENUITEM 0 \"x\"\n", "line 2: expected MENUITEM <id> \"<text>\" [grayed] [checked] or MENUITEM SEPARATOR"},
      {"MENU 5\nMENUITEM 3 \"x\" bold\n", "line 2: unknown style bold"},
      {"MENU 5\nITEM 3\n", "line 2: unknown statement ITEM"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseMenuTemplate(c.text, m, error)) << c.text;
    EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.text;
  }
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
  ASSERT_TRUE(ParseDialogTemplate("DIALOG 7 \"T \\\"q\\\" \\\\ x\\n\" 10 20\nEDITTEXT 9 \"a\\tb\" 1 2 3 4 limit=64 PASSWORD\n", t,
                                  error));
  EXPECT_EQ(t.caption, "T \"q\" \\ x\n");
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].text, "a\tb");
  EXPECT_EQ(t.items[0].limit, 64);
  EXPECT_TRUE(t.items[0].Has("password"));
}
