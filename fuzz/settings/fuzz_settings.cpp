// The files the framework reads that a user or another program can change: the settings store's value
// files and string tables (the language data files use the same format), and the resource text formats. Every value a line parses to
// must be written back to a line that parses to the same value.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "vistrel/framework/core/RegKey.h"
#include "vistrel/res/DialogTemplate.h"
#include "vistrel/res/MenuTemplate.h"
#include "vistrel/res/ResStrings.h"

namespace {
bool Same(const RegValue& a, const RegValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case RegType::String: return a.text == b.text;
    case RegType::String8: return a.bytes == b.bytes;
    case RegType::Dword: return a.dword == b.dword;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : bytes.toByteArray().split('\n')) {
    QString name;
    RegValue v;
    if (!ParseRegValueLine(QString::fromLatin1(line), name, v)) continue;
    QString again = FormatRegValueLine(name, v);
    QString name2;
    RegValue v2;
    if (!ParseRegValueLine(again, name2, v2) || name2 != name || !Same(v, v2)) std::abort();
  }
  (void)ParseStringTable(bytes);
  CDlgTemplate t;
  QString error;
  (void)ParseDialogTemplate(bytes, t, error);
  CMenuTemplate m;
  (void)ParseMenuTemplate(bytes, m, error);
  return 0;
}
