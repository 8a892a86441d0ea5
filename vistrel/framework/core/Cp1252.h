#pragma once
// The one 8-bit code page of the program: Windows-1252. Bytes without a character (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same number, so every byte survives a round trip.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString FromCp1252(QByteArrayView bytes);
// Characters without a byte in the code page become the replacement; never fails.
QByteArray ToCp1252(QStringView text, char replacement = '?');
