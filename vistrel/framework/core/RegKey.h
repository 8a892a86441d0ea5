#pragma once
// The settings store in place of the system registry: two roots, HKLM (machine-wide) and HKCU (per-user),
// each a folder (VISTREL_HKLM_DIR, default /var/lib/vistrel/hklm; VISTREL_HKCU_DIR, default
// $XDG_CONFIG_HOME/vistrel/hkcu or ~/.config/vistrel/hkcu). A key "A\B\C" is the folder A/B/C under its
// root (names are percent-escaped where the file system needs it), its values the file "%values" in that
// folder, one ASCII line per value. Writes replace the file atomically; every open reads it again, so a
// value written by another process (the elevated writer) is seen by the next open.
//
// Status codes are those of the system registry: 0 success, ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_ACCESS_DENIED when the folder cannot be written or the values cannot be read (also when
// their file is no regular file, or one far too large for values), ERROR_DISK_FULL when the disk has no room
// for the new values, ERROR_WRITE_FAULT when writing them failed otherwise (the old values stay).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_WRITE_FAULT = 29;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_DISK_FULL = 112;
constexpr long ERROR_UNSUPPORTED_TYPE = 1630;

enum class HKEY_ROOT { HKLM, HKCU };
constexpr HKEY_ROOT HKEY_LOCAL_MACHINE = HKEY_ROOT::HKLM;
constexpr HKEY_ROOT HKEY_CURRENT_USER = HKEY_ROOT::HKCU;

// The folder of a root as the environment sets it now.
QString RegRootDir(HKEY_ROOT root);

enum class RegType { String, String8, Dword };

struct RegValue {
  RegType type = RegType::String;
  QString text;      // String
  QByteArray bytes;  // String8: exactly the bytes written (a terminator only when the writer gave one)
  uint32_t dword = 0;
};

class CRegKey {
 public:
  CRegKey() = default;

  // Opens root\path; a missing key is ERROR_FILE_NOT_FOUND unless create is set (then it and its parents
  // are made). Path components are separated by backslashes; an empty path is the root itself.
  long Open(HKEY_ROOT root, const QString& path, bool create = false);
  long Create(HKEY_ROOT root, const QString& path) { return Open(root, path, true); }
  void Close();
  bool IsOpen() const { return m_open; }

  // Readers: ERROR_FILE_NOT_FOUND when the value is missing, ERROR_UNSUPPORTED_TYPE when it holds another
  // kind (a wide string read as 8-bit is converted to Windows-1252 and back, as the system does).
  long QueryString(const QString& name, QString& out) const;
  long QueryString8(const QString& name, QByteArray& out) const;
  long QueryDword(const QString& name, uint32_t& out) const;
  long QueryValue(const QString& name, RegValue& out) const;
  bool HasValue(const QString& name) const;
  QStringList ValueNames() const;
  QStringList SubKeyNames() const;

  long SetString(const QString& name, const QString& text);
  long SetString8(const QString& name, const QByteArray& bytes);
  long SetDword(const QString& name, uint32_t value);
  long SetValue(const QString& name, const RegValue& value);
  long DeleteValue(const QString& name);

  // Deletes root\path with all its subkeys and values; ERROR_FILE_NOT_FOUND when it does not exist.
  static long DeleteKey(HKEY_ROOT root, const QString& path);
  // True when root\path exists (opening it for reading would succeed).
  static bool KeyExists(HKEY_ROOT root, const QString& path);

 private:
  long Load(std::map<QString, std::pair<QString, RegValue>>& values) const;
  long Save(const std::map<QString, std::pair<QString, RegValue>>& values) const;
  long Modify(const QString& name, const std::optional<RegValue>& value);

  bool m_open = false;
  QString m_dir;
};

// One line of a key's value file: "<name>" sz "<text>" | "<name>" a <hex bytes> | "<name>" dword <decimal>,
// texts with \" \\ and \uXXXX escapes (the file is ASCII). Parsing fails on anything else.
QString FormatRegValueLine(const QString& name, const RegValue& value);
bool ParseRegValueLine(const QString& line, QString& name, RegValue& value);

// The folder of root\path, or empty when the path has an invalid component.
QString RegKeyDir(HKEY_ROOT root, const QString& path);
