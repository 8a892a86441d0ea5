#pragma once
// Dialog templates as data. Every dialog is one text file vistrel/res/dialogs/<id>_<name>.dlg, embedded at
// build time (a new file needs no edit elsewhere; re-run the configure). Format, one statement a line:
//
//   # a comment (also after blanks); blank lines are ignored
//   DIALOG <id> "<caption>" <width> <height> [style ...]
//   <KIND> <id> "<text>" <x> <y> <width> <height> [style ...]
//
// Sizes and positions are dialog units (a quarter of the average character width, an eighth of the
// character height of the dialog font), x/y from the client area's top-left. Ids are numbers or IDOK,
// IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, IDC_STATIC (-1). Texts are in double quotes with the
// escapes \" \\ \n \t; "&" marks a mnemonic ("&&" is an ampersand). Controls are created, and get the
// focus in Tab order, in the order of the file.
//
// Kinds: LTEXT CTEXT RTEXT (static texts), EDITTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, RADIOBUTTON,
// GROUPBOX, COMBOBOX, LISTBOX, LISTVIEW (report view), TREEVIEW, PICTURE (text = bitmap/icon id or empty),
// PROGRESS, SCROLLBAR, SPIN (up-down; its buddy is the control before it), TAB, IPADDRESS, DATETIMEPICKER.
//
// Styles (words; unknown ones are an error so a typo shows):
//   dialog: popup (default) child caption sysmenu modalframe resizable minbox maxbox noborder visible center
//     vscroll hscroll (the window's own scroll bars, at its right and bottom edges)
//   all controls: group (starts a new group: radio buttons of one group exclude each other; the next
//     control with "group" ends it) disabled hidden border notabstop
//   EDITTEXT: multiline readonly password number autohscroll autovscroll wantreturn vscroll hscroll
//     limit=<n> right center uppercase
//   CHECKBOX: 3state pushlike   RADIOBUTTON: pushlike (a button that stays down while checked; a
//     push-like box has two states)   LTEXT..RTEXT: noprefix sunken centerimage pathellipsis (one line;
//     a path too long for it shows "..." before its last folder name)
//   COMBOBOX: dropdown (edit field; default) droplist simple sort vscroll
//   LISTBOX: sort multiple extended vscroll hscroll nointegralheight
//   LISTVIEW: report singlesel showselalways nosortheader noheader gridlines fullrowselect checkboxes
//   TREEVIEW: buttons lines linesatroot showselalways editlabels checkboxes
//   PICTURE: bitmap icon frame centerimage   PROGRESS: smooth vertical   SCROLLBAR: vertical horizontal
//   SPIN: arrowkeys setbuddyint alignright horizontal wrap   TAB: multiline buttons
//   DATETIMEPICKER: shortdate (default) longdate time updown
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

constexpr int IDC_STATIC = -1;

enum class CtlKind {
  Static, Edit, Button, DefButton, CheckBox, Radio, GroupBox, ComboBox, ListBox, ListView, TreeView,
  Picture, Progress, ScrollBar, Spin, Tab, IpAddress, DateTime
};

struct CDlgItemTemplate {
  CtlKind kind = CtlKind::Static;
  int id = IDC_STATIC;
  QString text;
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
  QSet<QString> styles;
  int align = 0;                      // statics: 0 left, 1 centre, 2 right
  int limit = 0;                      // EDITTEXT limit=<n>, 0 none
  int line = 0;                       // line in its file, for messages
  bool Has(const char* style) const { return styles.contains(QLatin1String(style)); }
};

struct CDlgTemplate {
  unsigned id = 0;
  QString caption;
  int cx = 0, cy = 0;                 // dialog units
  QSet<QString> styles;
  std::vector<CDlgItemTemplate> items;
  QString file;                       // the file it came from
  bool Has(const char* style) const { return styles.contains(QLatin1String(style)); }
  const CDlgItemTemplate* Item(int id) const;
};

// Parses one file; false with a message naming the line when it is malformed.
bool ParseDialogTemplate(QByteArrayView text, CDlgTemplate& out, QString& error);

// The embedded template of a dialog id, or null.
const CDlgTemplate* FindDialogTemplate(unsigned id);
// Ids of every embedded template, ascending.
std::vector<unsigned> DialogTemplateIds();
// Problems found in the embedded files (parse errors, duplicate ids); empty when all are well.
QStringList DialogTemplateErrors();
