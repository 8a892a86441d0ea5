#pragma once
// What a folder holds, every file below it with its bytes and rights: taken before a run of a tool, put
// back to run it again from the same files, and compared with what another run left.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>

#include "tests/support/TestDocs.h"

struct FolderState {
    struct File {
        QByteArray bytes;
        QFile::Permissions rights;
        bool operator==(const File&) const = default;
    };
    std::map<QString, File> files;  // by the path below the folder
    QStringList folders;            // the folders below it, sorted

    static FolderState Of(const QString& root)
    {
        FolderState state;
        const QDir dir(root);
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir())
                state.folders << dir.relativeFilePath(path);
            else
                state.files[dir.relativeFilePath(path)] = {ReadFileBytes(path), info.permissions()};
        }
        state.folders.sort();
        return state;
    }

    // The folder holds exactly this state again (the files rewritten, so they are new files to a reader).
    void Restore(const QString& root) const
    {
        QDir dir(root);
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QFileInfo info(dir.filePath(name));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        for (const QString& folder : folders)
            dir.mkpath(folder);
        for (const auto& [name, file] : files) {
            WriteFileBytes(dir.filePath(name), file.bytes);
            QFile::setPermissions(dir.filePath(name), file.rights);
        }
    }

    // Where another state differs from this one, empty when it does not: the first file (or folder)
    // that one of them lacks or holds otherwise.
    QString Difference(const FolderState& other) const
    {
        if (folders != other.folders)
            return QStringLiteral("folders \"%1\", the other's \"%2\"").arg(folders.join(u", "), other.folders.join(u", "));
        for (const auto& [name, file] : files) {
            const auto it = other.files.find(name);
            if (it == other.files.end())
                return name + QStringLiteral(": only here");
            if (it->second.rights != file.rights)
                return name + QStringLiteral(": rights %1, the other's %2").arg(int(file.rights), 0, 16).arg(int(it->second.rights), 0, 16);
            if (it->second.bytes != file.bytes) {
                auto text = [](const QByteArray& b) {
                    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
                };
                return name + QStringLiteral(": ") + FirstDifference(text(file.bytes), text(it->second.bytes));
            }
        }
        for (const auto& [name, file] : other.files)
            if (!files.count(name))
                return name + QStringLiteral(": only in the other");
        return {};
    }
};
