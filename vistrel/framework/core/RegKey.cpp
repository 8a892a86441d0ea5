#include "vistrel/framework/core/RegKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "vistrel/framework/core/Cp1252.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kValuesFile[] = "%values";

// Key names may hold any character but the backslash; '%', '/' and a leading '.' are escaped so that no
// name becomes "." / ".." or a nested folder, and none can be the values file.
QString EscapeComponent(const QString& name) {
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    QChar c = name[i];
    if (c == u'%' || c == u'/' || c == QChar(0) || (i == 0 && c == u'.'))
      out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
    else
      out += c;
  }
  return out;
}

QString UnescapeComponent(const QString& name) {
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] == u'%' && i + 2 < name.size()) {
      bool ok = false;
      int v = name.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) { out += QChar(v); i += 2; continue; }
    }
    out += name[i];
  }
  return out;
}

QString EscapeText(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (QChar c : s) {
    char16_t u = c.unicode();
    if (u == u'"' || u == u'\\') {
      out += u'\\';
      out += c;
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      out += QStringLiteral("\\u%1").arg(u, 4, 16, QChar(u'0'));
    }
  }
  out += u'"';
  return out;
}

// Reads a quoted text at pos; false on a malformed one.
bool ParseText(const QString& line, qsizetype& pos, QString& out) {
  if (pos >= line.size() || line[pos] != u'"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    QChar c = line[pos++];
    if (c == u'"') return true;
    if (c != u'\\') { out += c; continue; }
    if (pos >= line.size()) return false;
    QChar e = line[pos++];
    if (e == u'u') {
      if (pos + 4 > line.size()) return false;
      bool ok = false;
      uint v = line.mid(pos, 4).toUInt(&ok, 16);
      if (!ok) return false;
      out += QChar(char16_t(v));
      pos += 4;
    } else {
      out += e;
    }
  }
  return false;
}

QString ValueLineImpl(const QString& name, const RegValue& v) {
  QString line = EscapeText(name);
  switch (v.type) {
    case RegType::String: line += QStringLiteral(" sz ") + EscapeText(v.text); break;
    case RegType::String8: line += QStringLiteral(" a ") + QString::fromLatin1(v.bytes.toHex()); break;
    case RegType::Dword: line += QStringLiteral(" dword ") + QString::number(v.dword); break;
  }
  return line;
}

bool ParseValueLineImpl(const QString& line, QString& name, RegValue& v) {
  qsizetype pos = 0;
  if (!ParseText(line, pos, name)) return false;
  qsizetype sp = line.indexOf(u' ', pos + 1);
  if (pos >= line.size() || line[pos] != u' ' || sp < 0) return false;
  QString type = line.mid(pos + 1, sp - pos - 1);
  qsizetype dataPos = sp + 1;
  if (type == u"sz") {
    v.type = RegType::String;
    return ParseText(line, dataPos, v.text) && dataPos == line.size();
  }
  if (type == u"a") {
    v.type = RegType::String8;
    QByteArray hex = line.mid(dataPos).toLatin1();
    if (hex.size() % 2) return false;
    v.bytes = QByteArray::fromHex(hex);
    return v.bytes.size() * 2 == hex.size();
  }
  if (type == u"dword") {
    v.type = RegType::Dword;
    bool ok = false;
    v.dword = line.mid(dataPos).toUInt(&ok, 10);
    return ok;
  }
  return false;
}

// The rights of what is made in the folder: its own mode; for a file, read and write where the folder
// gives them.
mode_t FolderMode(const QString& dir) {
  struct stat st {};
  return ::stat(QFile::encodeName(dir).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : mode_t(0700);
}

// The keys in a key's folder, by name, never listed through a link.
QStringList KeyFolderNames(const QString& dir) {
  std::vector<std::string> found;
  QStringList names;
  if (!ListSafeFolders(QFile::encodeName(dir).toStdString(), found)) return names;
  for (const std::string& name : found) names << QFile::decodeName(QByteArray::fromStdString(name));
  names.sort();
  return names;
}

QString EnvDir(const char* var, const QString& fallback) {
  QString v = qEnvironmentVariable(var);
  return v.isEmpty() ? fallback : v;
}

}  // namespace

namespace {

// The settings folders are written by every operator: no key or value is reached through a link.
void SettingsFoldersGuarded(std::vector<std::string>& folders) {
  folders.push_back(QFile::encodeName(RegRootDir(HKEY_ROOT::HKLM)).toStdString());
  folders.push_back(QFile::encodeName(RegRootDir(HKEY_ROOT::HKCU)).toStdString());
}

const bool g_settingsFoldersGuarded = (AddGuardedFolders(&SettingsFoldersGuarded), true);

}  // namespace

QString FormatRegValueLine(const QString& name, const RegValue& value) { return ValueLineImpl(name, value); }
bool ParseRegValueLine(const QString& line, QString& name, RegValue& value) { return ParseValueLineImpl(line, name, value); }

QString RegRootDir(HKEY_ROOT root) {
  if (root == HKEY_ROOT::HKLM) return EnvDir("VISTREL_HKLM_DIR", QStringLiteral("/var/lib/vistrel/hklm"));
  QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.config");
  return EnvDir("VISTREL_HKCU_DIR", xdg + QStringLiteral("/vistrel/hkcu"));
}

QString RegKeyDir(HKEY_ROOT root, const QString& path) {
  QString dir = RegRootDir(root);
  if (path.isEmpty()) return dir;
  const QStringList parts = path.split(u'\\');
  for (const QString& p : parts) {
    if (p.isEmpty()) return {};
    QString name = EscapeComponent(p);
    // Key names ignore case: an existing key spelt otherwise is the same key.
    if (!QFileInfo(dir + u'/' + name).isDir()) {
      for (const QString& e : KeyFolderNames(dir)) {
        if (UnescapeComponent(e).compare(p, Qt::CaseInsensitive) == 0) {
          name = e;
          break;
        }
      }
    }
    dir += u'/' + name;
  }
  return dir;
}

long CRegKey::Open(HKEY_ROOT root, const QString& path, bool create) {
  Close();
  QString dir = RegKeyDir(root, path);
  if (dir.isEmpty()) return ERROR_INVALID_PARAMETER;
  if (!QFileInfo(dir).isDir()) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    // The root as the user's umask makes it (the package makes the machine's). A key takes the rights
    // of the key it is made in, whatever the umask of the program that makes it: the machine settings
    // folder is the site's operators' (2770 with their group), so every key in it is theirs to change
    // whoever made it. Each is made in the one above, held open, never through a link.
    const QString top = RegRootDir(root);
    if (!QFileInfo(top).isDir() && !QDir().mkpath(top)) return ERROR_ACCESS_DENIED;
    if (!OpenSafeFolder(QFile::encodeName(dir).toStdString(), true, kMakeLikeParent).Ok()) return ERROR_ACCESS_DENIED;
  }
  m_dir = dir;
  m_open = true;
  return ERROR_SUCCESS;
}

void CRegKey::Close() {
  m_open = false;
  m_dir.clear();
}

long CRegKey::Load(std::map<QString, std::pair<QString, RegValue>>& values) const {
  values.clear();
  if (!m_open) return ERROR_INVALID_HANDLE;
  // The store's folders are the operators' to write: a FIFO or a device there must not hold the program.
  QFile f;
  FileRead::Result result = FileRead::Failed;
  if (!OpenFileForReading(f, m_dir + u'/' + QLatin1String(kValuesFile), nullptr, &result))
    return result == FileRead::Missing ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (const QByteArray& raw : lines) {
    QString line = QString::fromLatin1(raw.endsWith('\r') ? raw.chopped(1) : raw);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    QString name;
    RegValue v;
    if (ParseRegValueLine(line, name, v)) values[name.toLower()] = {name, v};  // a damaged line is skipped
  }
  return ERROR_SUCCESS;
}

long CRegKey::Save(const std::map<QString, std::pair<QString, RegValue>>& values) const {
  QByteArray data;
  for (const auto& [key, nv] : values) data += FormatRegValueLine(nv.first, nv.second).toLatin1() + '\n';
  CFileWriter f(m_dir + u'/' + QLatin1String(kValuesFile));
  // Whoever may change the key may change its values; the group is the folder's (set-group folders).
  f.SetRights(FolderMode(m_dir) & 0666, std::nullopt);
  if (f.Open() && f.write(data) == data.size() && f.Commit()) return ERROR_SUCCESS;
  // The old values stay as they were; the status says why.
  switch (f.Error()) {
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
  }
}

long CRegKey::Modify(const QString& name, const std::optional<RegValue>& value) {
  if (!m_open) return ERROR_INVALID_HANDLE;
  if (!QFileInfo(m_dir).isDir()) return ERROR_FILE_NOT_FOUND;  // deleted while open
  std::map<QString, std::pair<QString, RegValue>> values;
  if (long rc = Load(values)) return rc;
  if (value) {
    values[name.toLower()] = {name, *value};
  } else {
    if (!values.erase(name.toLower())) return ERROR_FILE_NOT_FOUND;
  }
  return Save(values);
}

long CRegKey::QueryValue(const QString& name, RegValue& out) const {
  std::map<QString, std::pair<QString, RegValue>> values;
  if (long rc = Load(values)) return rc;
  auto it = values.find(name.toLower());
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  out = it->second.second;
  return ERROR_SUCCESS;
}

long CRegKey::QueryString(const QString& name, QString& out) const {
  RegValue v;
  if (long rc = QueryValue(name, v)) return rc;
  if (v.type == RegType::String) out = v.text;
  else if (v.type == RegType::String8) out = FromCp1252(v.bytes);
  else return ERROR_UNSUPPORTED_TYPE;
  return ERROR_SUCCESS;
}

long CRegKey::QueryString8(const QString& name, QByteArray& out) const {
  RegValue v;
  if (long rc = QueryValue(name, v)) return rc;
  if (v.type == RegType::String8) out = v.bytes;
  else if (v.type == RegType::String) out = ToCp1252(v.text);
  else return ERROR_UNSUPPORTED_TYPE;
  return ERROR_SUCCESS;
}

long CRegKey::QueryDword(const QString& name, uint32_t& out) const {
  RegValue v;
  if (long rc = QueryValue(name, v)) return rc;
  if (v.type != RegType::Dword) return ERROR_UNSUPPORTED_TYPE;
  out = v.dword;
  return ERROR_SUCCESS;
}

bool CRegKey::HasValue(const QString& name) const {
  RegValue v;
  return QueryValue(name, v) == ERROR_SUCCESS;
}

QStringList CRegKey::ValueNames() const {
  std::map<QString, std::pair<QString, RegValue>> values;
  QStringList names;
  if (Load(values) == ERROR_SUCCESS)
    for (const auto& [key, nv] : values) names << nv.first;
  return names;
}

QStringList CRegKey::SubKeyNames() const {
  QStringList names;
  if (!m_open) return names;
  for (const QString& d : KeyFolderNames(m_dir)) names << UnescapeComponent(d);
  return names;
}

long CRegKey::SetString(const QString& name, const QString& text) {
  RegValue v;
  v.type = RegType::String;
  v.text = text;
  return Modify(name, v);
}

long CRegKey::SetString8(const QString& name, const QByteArray& bytes) {
  RegValue v;
  v.type = RegType::String8;
  v.bytes = bytes;
  return Modify(name, v);
}

long CRegKey::SetDword(const QString& name, uint32_t value) {
  RegValue v;
  v.type = RegType::Dword;
  v.dword = value;
  return Modify(name, v);
}

long CRegKey::SetValue(const QString& name, const RegValue& value) { return Modify(name, value); }

long CRegKey::DeleteValue(const QString& name) { return Modify(name, std::nullopt); }

long CRegKey::DeleteKey(HKEY_ROOT root, const QString& path) {
  if (path.isEmpty()) return ERROR_INVALID_PARAMETER;  // never the whole root
  QString dir = RegKeyDir(root, path);
  if (dir.isEmpty()) return ERROR_INVALID_PARAMETER;
  if (!QFileInfo(dir).isDir()) return ERROR_FILE_NOT_FOUND;
  // Never what a link on the way, or at the key, names.
  if (!OpenSafeFolder(QFile::encodeName(dir).toStdString(), true).Ok()) return ERROR_ACCESS_DENIED;
  return QDir(dir).removeRecursively() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool CRegKey::KeyExists(HKEY_ROOT root, const QString& path) {
  QString dir = RegKeyDir(root, path);
  return !dir.isEmpty() && QFileInfo(dir).isDir();
}
