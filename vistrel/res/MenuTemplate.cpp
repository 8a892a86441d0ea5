#include "vistrel/res/MenuTemplate.h"

#include "vistrel/res/ResRegistry.h"
#include "vistrel/res/ResTokens.h"

using vistrel::res::detail::Token;
using vistrel::res::detail::Tokenize;

bool ParseMenuTemplate(QByteArrayView text, CMenuTemplate& out, QString& error) {
  out = CMenuTemplate();
  const QStringList lines = QString::fromUtf8(text).split(u'\n');
  bool haveMenu = false;
  std::vector<std::vector<CMenuTemplateItem>*> open;  // the pop-ups being filled, innermost last
  for (int n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    if (line.endsWith(u'\r')) line.chop(1);
    std::vector<Token> toks;
    QString why;
    auto fail = [&](const QString& msg) {
      error = QStringLiteral("line %1: %2").arg(n + 1).arg(msg);
      return false;
    };
    if (!Tokenize(line, toks, why)) return fail(why);
    if (toks.empty()) continue;
    const QString head = toks[0].quoted ? QString() : toks[0].text.toUpper();
    if (head == u"MENU") {
      bool ok = false;
      if (haveMenu) return fail(QStringLiteral("second MENU line"));
      if (toks.size() != 2 || toks[1].quoted || (out.id = toks[1].text.toUInt(&ok)) == 0 || !ok)
        return fail(QStringLiteral("expected MENU <id>"));
      haveMenu = true;
      open.push_back(&out.items);
      continue;
    }
    if (!haveMenu) return fail(QStringLiteral("item before the MENU line"));
    if (open.empty()) return fail(QStringLiteral("item after the menu's last END"));
    if (head == u"END") {
      if (toks.size() != 1) return fail(QStringLiteral("END takes nothing"));
      if (open.size() == 1) return fail(QStringLiteral("END without POPUP"));
      open.pop_back();
      continue;
    }
    if (head == u"POPUP") {
      if (toks.size() != 2 || !toks[1].quoted) return fail(QStringLiteral("expected POPUP \"<text>\""));
      CMenuTemplateItem p;
      p.kind = CMenuTemplateItem::Popup;
      p.text = toks[1].text;
      open.back()->push_back(std::move(p));
      open.push_back(&open.back()->back().items);
      continue;
    }
    if (head == u"MENUITEM") {
      CMenuTemplateItem it;
      if (toks.size() == 2 && !toks[1].quoted && toks[1].text.toUpper() == u"SEPARATOR") {
        it.kind = CMenuTemplateItem::Separator;
        open.back()->push_back(std::move(it));
        continue;
      }
      bool ok = false;
      if (toks.size() < 3 || toks[1].quoted || !toks[2].quoted || (it.id = toks[1].text.toInt(&ok)) <= 0 || !ok)
        return fail(QStringLiteral("expected MENUITEM <id> \"<text>\" [grayed] [checked] or MENUITEM SEPARATOR"));
      it.text = toks[2].text;
      for (size_t i = 3; i < toks.size(); ++i) {
        QString w = toks[i].text.toLower();
        if (toks[i].quoted || (w != u"grayed" && w != u"checked"))
          return fail(QStringLiteral("unknown style %1").arg(toks[i].text));
        (w == u"grayed" ? it.grayed : it.checked) = true;
      }
      open.back()->push_back(std::move(it));
      continue;
    }
    return fail(QStringLiteral("unknown statement %1").arg(toks[0].text));
  }
  if (!haveMenu) {
    error = QStringLiteral("no MENU line");
    return false;
  }
  if (open.size() > 1) {
    error = QStringLiteral("POPUP without END");
    return false;
  }
  return true;
}

namespace {
const vistrel::res::detail::Registry<CMenuTemplate>& Menus() {
  static const auto reg = vistrel::res::detail::ParseEmbedded<CMenuTemplate>(
      vistrel::res::detail::MenuFiles(), ParseMenuTemplate, QLatin1String("menu"));
  return reg;
}
}  // namespace

const CMenuTemplate* FindMenuTemplate(unsigned id) {
  auto it = Menus().items.find(id);
  return it == Menus().items.end() ? nullptr : &it->second;
}

std::vector<unsigned> MenuTemplateIds() {
  std::vector<unsigned> ids;
  for (const auto& [id, m] : Menus().items) ids.push_back(id);
  return ids;
}

QStringList MenuTemplateErrors() { return Menus().errors; }
