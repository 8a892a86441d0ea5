#pragma once
// Password scramblers of the configuration and simulation locks and of the HTTP password.
#include <QByteArray>
#include <QString>

// One byte per typed character: (key[i mod k] | 0x80) ^ typed[i], low bytes only.
void ScramblePassword(QByteArray& out, const QString& key, const QString& typed);

// Symmetric: (key[i mod 12] | 0x100) ^ text[i]; applied twice gives the text back.
void ScrambleHttpPswd(QString& out, const QString& in, const QString& key);
// The same with the installation's HTTP key.
void ScrambleHttpPswd(QString& out, const QString& in);

// The installation's keys: HKLM values under the application key, with the shipped keys as defaults.
QString ScrambleKeyCfig();
QString ScrambleKeySimul();
QString ScrambleKeyHttp();

// Names of the HKLM values that hold the keys, and their defaults.
inline constexpr const char* kScrambleKeyCfigValue = "ScrambleKey_Cfig";
inline constexpr const char* kScrambleKeySimulValue = "ScrambleKey_Simul";
inline constexpr const char* kScrambleKeyHttpValue = "ScrambleKey_Http";
inline constexpr const char16_t* kDefaultKeyCfig = u"QvCfigLock";     // 10 letters
inline constexpr const char16_t* kDefaultKeySimul = u"QvSimulLock";   // 11 letters
inline constexpr const char16_t* kDefaultKeyHttp = u"QvHttpPasswd";   // 12 letters
