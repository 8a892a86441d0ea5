#pragma once
// A file's permission bits, or mode_t(-1) where there is no such file.
#include <sys/stat.h>

#include <QFile>
#include <QString>

inline mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}
