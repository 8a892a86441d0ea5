#include "vistrel/framework/core/Profile.h"

void CProfile::SetRegistryKey(const QString& registryKey, const QString& programName) {
  m_appKey = QStringLiteral("Software\\") + registryKey + u'\\' + programName;
}

QString CProfile::SectionKeyPath(const QString& section) const {
  return section.isEmpty() ? m_appKey : m_appKey + u'\\' + section;
}

int CProfile::GetProfileInt(const QString& section, const QString& entry, int def) const {
  if (m_appKey.isEmpty()) return def;
  CRegKey key;
  uint32_t v = 0;
  if (key.Open(HKEY_CURRENT_USER, SectionKeyPath(section)) != ERROR_SUCCESS) return def;
  if (key.QueryDword(entry, v) != ERROR_SUCCESS) return def;
  return static_cast<int>(v);
}

QString CProfile::GetProfileString(const QString& section, const QString& entry, const QString& def) const {
  if (m_appKey.isEmpty()) return def;
  CRegKey key;
  QString v;
  if (key.Open(HKEY_CURRENT_USER, SectionKeyPath(section)) != ERROR_SUCCESS) return def;
  RegValue raw;
  if (key.QueryValue(entry, raw) != ERROR_SUCCESS || raw.type != RegType::String) return def;
  return raw.text;
}

bool CProfile::WriteProfileInt(const QString& section, const QString& entry, int value) {
  if (m_appKey.isEmpty()) return false;
  CRegKey key;
  if (key.Create(HKEY_CURRENT_USER, SectionKeyPath(section)) != ERROR_SUCCESS) return false;
  return key.SetDword(entry, static_cast<uint32_t>(value)) == ERROR_SUCCESS;
}

bool CProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  if (m_appKey.isEmpty()) return false;
  CRegKey key;
  if (key.Create(HKEY_CURRENT_USER, SectionKeyPath(section)) != ERROR_SUCCESS) return false;
  return key.SetString(entry, value) == ERROR_SUCCESS;
}

bool CProfile::DeleteProfileEntry(const QString& section, const QString& entry) {
  CRegKey key;
  if (m_appKey.isEmpty() || key.Open(HKEY_CURRENT_USER, SectionKeyPath(section)) != ERROR_SUCCESS) return true;
  long rc = key.DeleteValue(entry);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool CProfile::DeleteProfileSection(const QString& section) {
  if (m_appKey.isEmpty() || section.isEmpty()) return false;
  long rc = CRegKey::DeleteKey(HKEY_CURRENT_USER, SectionKeyPath(section));
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

CProfile& AppProfile() {
  static CProfile profile;
  return profile;
}
