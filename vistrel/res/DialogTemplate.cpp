#include "vistrel/res/DialogTemplate.h"

#include <QHash>

#include "vistrel/res/ResRegistry.h"
#include "vistrel/res/ResTokens.h"

namespace {

using vistrel::res::detail::Token;
using vistrel::res::detail::Tokenize;

bool ParseId(const Token& t, int& id) {
  static const QHash<QString, int> named = {
      {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
      {"IDYES", 6}, {"IDNO", 7}, {"IDC_STATIC", -1}};
  if (t.quoted) return false;
  auto it = named.constFind(t.text);
  if (it != named.constEnd()) { id = it.value(); return true; }
  bool ok = false;
  id = t.text.toInt(&ok, 10);
  return ok;
}

bool ParseInt(const Token& t, int& v) {
  bool ok = false;
  v = t.text.toInt(&ok, 10);
  return ok && !t.quoted;
}

struct KindInfo {
  CtlKind kind;
  int align;
  const char* styles;  // the styles of the kind beyond the common ones
};

const QHash<QString, KindInfo>& Kinds() {
  static const QHash<QString, KindInfo> kinds = {
      {"LTEXT", {CtlKind::Static, 0, "noprefix sunken centerimage pathellipsis"}},
      {"CTEXT", {CtlKind::Static, 1, "noprefix sunken centerimage pathellipsis"}},
      {"RTEXT", {CtlKind::Static, 2, "noprefix sunken centerimage pathellipsis"}},
      {"EDITTEXT", {CtlKind::Edit, 0,
                    "multiline readonly password number autohscroll autovscroll wantreturn vscroll hscroll right "
                    "center uppercase"}},
      {"PUSHBUTTON", {CtlKind::Button, 0, "multiline"}},
      {"DEFPUSHBUTTON", {CtlKind::DefButton, 0, "multiline"}},
      {"CHECKBOX", {CtlKind::CheckBox, 0, "3state pushlike"}},
      {"RADIOBUTTON", {CtlKind::Radio, 0, "pushlike"}},
      {"GROUPBOX", {CtlKind::GroupBox, 0, ""}},
      {"COMBOBOX", {CtlKind::ComboBox, 0, "dropdown droplist simple sort vscroll"}},
      {"LISTBOX", {CtlKind::ListBox, 0, "sort multiple extended vscroll hscroll nointegralheight"}},
      {"LISTVIEW", {CtlKind::ListView, 0,
                    "report singlesel showselalways nosortheader noheader gridlines fullrowselect checkboxes"}},
      {"TREEVIEW", {CtlKind::TreeView, 0, "buttons lines linesatroot showselalways editlabels checkboxes"}},
      {"PICTURE", {CtlKind::Picture, 0, "bitmap icon frame centerimage"}},
      {"PROGRESS", {CtlKind::Progress, 0, "smooth vertical"}},
      {"SCROLLBAR", {CtlKind::ScrollBar, 0, "vertical horizontal"}},
      {"SPIN", {CtlKind::Spin, 0, "arrowkeys setbuddyint alignright horizontal wrap"}},
      {"TAB", {CtlKind::Tab, 0, "multiline buttons"}},
      {"IPADDRESS", {CtlKind::IpAddress, 0, ""}},
      {"DATETIMEPICKER", {CtlKind::DateTime, 0, "shortdate longdate time updown"}},
  };
  return kinds;
}

QSet<QString> Words(const char* list) {
  QSet<QString> s;
  for (const QString& w : QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts)) s.insert(w);
  return s;
}

// The styles each kind takes: the common ones and its own (made once, not for every control).
const QHash<QString, QSet<QString>>& KindStyles() {
  static const QHash<QString, QSet<QString>> styles = [] {
    const QSet<QString> common = Words("group disabled hidden border notabstop");
    QHash<QString, QSet<QString>> all;
    for (auto it = Kinds().constBegin(); it != Kinds().constEnd(); ++it) all.insert(it.key(), common + Words(it->styles));
    return all;
  }();
  return styles;
}

bool TakeStyles(const std::vector<Token>& toks, size_t from, const QSet<QString>& allowed, QSet<QString>& styles,
                int* limit, QString& error) {
  for (size_t i = from; i < toks.size(); ++i) {
    const QString w = toks[i].text.toLower();
    if (toks[i].quoted) { error = QStringLiteral("unexpected text"); return false; }
    if (limit && w.startsWith(u"limit=")) {
      bool ok = false;
      *limit = w.mid(6).toInt(&ok);
      if (!ok || *limit <= 0) { error = QStringLiteral("bad limit"); return false; }
      continue;
    }
    if (!allowed.contains(w)) { error = QStringLiteral("unknown style %1").arg(toks[i].text); return false; }
    styles.insert(w);
  }
  return true;
}

}  // namespace

const CDlgItemTemplate* CDlgTemplate::Item(int itemId) const {
  for (const auto& it : items)
    if (it.id == itemId) return &it;
  return nullptr;
}

bool ParseDialogTemplate(QByteArrayView text, CDlgTemplate& out, QString& error) {
  out = CDlgTemplate();
  const QStringList lines = QString::fromUtf8(text).split(u'\n');
  bool haveDialog = false;
  static const QSet<QString> dialogStyles =
      Words("popup child caption sysmenu modalframe resizable minbox maxbox noborder visible center vscroll hscroll");
  std::vector<Token> toks;  // one line's, its room kept from line to line
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.endsWith(u'\r')) line.chop(1);
    QString why;
    auto fail = [&](const QString& msg) {
      error = QStringLiteral("line %1: %2").arg(n + 1).arg(msg);
      return false;
    };
    if (!Tokenize(line, toks, why)) return fail(why);
    if (toks.empty()) continue;
    const QString head = toks[0].text.toUpper();
    if (head == u"DIALOG") {
      if (haveDialog) return fail(QStringLiteral("second DIALOG line"));
      int id = 0;
      if (toks.size() < 5 || !ParseId(toks[1], id) || id <= 0 || !toks[2].quoted || !ParseInt(toks[3], out.cx) ||
          !ParseInt(toks[4], out.cy))
        return fail(QStringLiteral("expected DIALOG <id> \"<caption>\" <width> <height> [style...]"));
      out.id = unsigned(id);
      out.caption = toks[2].text;
      if (!TakeStyles(toks, 5, dialogStyles, out.styles, nullptr, why)) return fail(why);
      haveDialog = true;
      continue;
    }
    auto kind = Kinds().constFind(head);
    if (kind == Kinds().constEnd()) return fail(QStringLiteral("unknown kind %1").arg(toks[0].text));
    if (!haveDialog) return fail(QStringLiteral("control before the DIALOG line"));
    CDlgItemTemplate item;
    item.kind = kind->kind;
    item.align = kind->align;
    item.line = n + 1;
    if (toks.size() < 7 || !ParseId(toks[1], item.id) || !toks[2].quoted || !ParseInt(toks[3], item.x) ||
        !ParseInt(toks[4], item.y) || !ParseInt(toks[5], item.cx) || !ParseInt(toks[6], item.cy))
      return fail(QStringLiteral("expected <KIND> <id> \"<text>\" <x> <y> <width> <height> [style...]"));
    item.text = toks[2].text;
    const QSet<QString>& allowed = *KindStyles().constFind(head);
    if (!TakeStyles(toks, 7, allowed, item.styles, item.kind == CtlKind::Edit ? &item.limit : nullptr, why))
      return fail(why);
    if (item.id != IDC_STATIC && out.Item(item.id)) return fail(QStringLiteral("id %1 used twice").arg(item.id));
    if (item.kind == CtlKind::Spin && out.items.empty()) return fail(QStringLiteral("SPIN without a buddy before it"));
    out.items.push_back(std::move(item));
  }
  if (!haveDialog) {
    error = QStringLiteral("no DIALOG line");
    return false;
  }
  return true;
}

namespace {
const vistrel::res::detail::Registry<CDlgTemplate>& Templates() {
  static const auto reg = vistrel::res::detail::ParseEmbedded<CDlgTemplate>(
      vistrel::res::detail::DialogFiles(), ParseDialogTemplate, QLatin1String("dialog"));
  return reg;
}
}  // namespace

const CDlgTemplate* FindDialogTemplate(unsigned id) {
  const auto& t = Templates().items;
  auto it = t.find(id);
  return it == t.end() ? nullptr : &it->second;
}

std::vector<unsigned> DialogTemplateIds() {
  std::vector<unsigned> ids;
  for (const auto& [id, t] : Templates().items) ids.push_back(id);
  return ids;
}

QStringList DialogTemplateErrors() { return Templates().errors; }
