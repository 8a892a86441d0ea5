#pragma once
// Menus as data: one file per menu, vistrel/res/menus/<id>_<name>.menu, embedded at build time. Lines:
//
//   MENU <id>
//   MENUITEM <id> "<text>" [grayed] [checked]     a command; "\t" in the text puts its key on the right
//   MENUITEM SEPARATOR
//   POPUP "<text>"                                 a pop-up, up to its END; pop-ups nest
//   END
//
// Texts use the escapes of the dialog templates; "&" marks the mnemonic. A menu bar may hold commands
// and pop-ups side by side; a context menu is a MENU whose pop-up is shown (by index).
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

struct CMenuTemplateItem {
  enum Kind { Command, Separator, Popup } kind = Command;
  int id = 0;
  QString text;
  bool grayed = false;
  bool checked = false;
  std::vector<CMenuTemplateItem> items;  // of a pop-up
};

struct CMenuTemplate {
  unsigned id = 0;
  std::vector<CMenuTemplateItem> items;
  QString file;
};

bool ParseMenuTemplate(QByteArrayView text, CMenuTemplate& out, QString& error);
const CMenuTemplate* FindMenuTemplate(unsigned id);
std::vector<unsigned> MenuTemplateIds();
QStringList MenuTemplateErrors();
