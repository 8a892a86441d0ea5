#pragma once
// The application's per-user profile: HKCU "Software\<registry key>\<program name>", one subkey per
// section, the unnamed section being that key itself. Integers are DWORD values, texts string values.
// Readers never create keys; writers create what is missing.
#include <QString>

#include "vistrel/framework/core/RegKey.h"

class CProfile {
 public:
  // registryKey as the application sets it (e.g. "Orvane\Quorvel"), programName the program file's name
  // without extension (e.g. "QVS Vistrel").
  void SetRegistryKey(const QString& registryKey, const QString& programName);
  // "Software\<registry key>\<program name>"; empty before SetRegistryKey.
  QString AppKeyPath() const { return m_appKey; }
  QString SectionKeyPath(const QString& section) const;

  // The stored integer, or def when the section, the entry or a DWORD value is missing.
  int GetProfileInt(const QString& section, const QString& entry, int def) const;
  // The stored text (even when empty), or def when missing or not a string.
  QString GetProfileString(const QString& section, const QString& entry, const QString& def = {}) const;
  bool WriteProfileInt(const QString& section, const QString& entry, int value);
  bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
  // Deletes an entry; a missing one is not an error.
  bool DeleteProfileEntry(const QString& section, const QString& entry);
  // Deletes a whole named section (not the unnamed one).
  bool DeleteProfileSection(const QString& section);

 private:
  QString m_appKey;
};

// The application's profile (Start-up sets its key).
CProfile& AppProfile();
