#pragma once
// Reads the line log that the stand-in programs append to, waiting for lines to appear.
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

inline QStringList ReadLog(const QString& path) {
  QFile f(path);
  QStringList lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.isEmpty()) lines << QString::fromLocal8Bit(l);
  return lines;
}

// Waits (up to 10 s: the stand-ins are outside processes) until a line starts with prefix.
inline QString WaitForLine(const QString& path, const QString& prefix) {
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    for (const QString& l : ReadLog(path))
      if (l.startsWith(prefix)) return l;
    QThread::msleep(5);
  }
  return {};
}

inline int CountLines(const QString& path, const QString& prefix) {
  int n = 0;
  for (const QString& l : ReadLog(path)) n += l.startsWith(prefix) ? 1 : 0;
  return n;
}
