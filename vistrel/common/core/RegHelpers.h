#pragma once
#include "vistrel/framework/core/RegKey.h"

#include <QByteArray>
#include <QString>

// Settings directly under the application key g_RegKeyPath. None of these creates the key.

// An 8-bit string value under HKLM, up to its terminator; empty when the key or the value is missing.
QByteArray ReadHklmValueA(const QByteArray& valueName);
void ReadHklmValueA(QByteArray& out, const QByteArray& valueName);

// A string value under HKCU, up to its terminator; the default when the key or the value is missing.
// A value stored as an empty string gives the empty text, not the default.
QString ReadHkcuValue(const QString& valueName, const QString& defaultText);
void ReadHkcuValue(QString& out, const QString& valueName, const QString& defaultText);

// Writes a string value under root's application key, or deletes it when the text is empty.
// Returns the store's status (0 on success; ERROR_FILE_NOT_FOUND when the key or, on delete, the value
// is missing).
long WriteRegValue(HKEY_ROOT root, const QString& valueName, const QString& text);
