// The save of a configuration document: what keeps it from writing over another program's write or a
// file that could not be read, the copy kept of a damaged read, and the write itself with its rights.
#include "vistrel/model/CConfigDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

#include "vistrel/common/core/Globals.h"
#include "vistrel/framework/core/Clock.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/AccessAdvice.h"
#include "vistrel/model/CXmlStream.h"
#include "vistrel/model/CfigPages.h"
#include "vistrel/model/DocAccess.h"
#include "vistrel/model/SaveCheck.h"

bool CConfigDoc::ChangedSinceRead(const QString& path) const
{
    if (!m_readStamp.known || !IsOwnDoc(path))
        return false;
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;  // gone since: nothing of another program's would be lost
    if (!m_readStamp.present)
        return true;
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (st.st_dev != m_readStamp.dev || st.st_ino != m_readStamp.ino || qint64(st.st_size) != m_readStamp.size ||
        mtimeNs != m_readStamp.mtimeNs)
        return true;
    // Rewritten with its size and time kept (a copy that keeps times): the bytes tell.
    const FileRead now = ReadFileChecked(path);
    return !now.Ok() || now.stamp.digest != m_readStamp.digest;
}

bool CConfigDoc::ConfirmOverwriteChanged(const QString& path, QString* why)
{
    (void)path;
    *why = QStringLiteral("it was changed on disk since it was read; it is left as it is.");
    return false;
}

QString CConfigDoc::FreeKeptCopyPath() const
{
    // Named as Archive names its copies, by the minute; a copy already there keeps its name. A sound file
    // in another encoding is named for what it is.
    const QDir folder = QFileInfo(m_damagedDoc).absoluteDir();
    const QString stem = (m_keptDamaged ? QStringLiteral("QV damaged ") : QStringLiteral("QV as read ")) +
                         CurrentLocalTime().toString(QStringLiteral("yyyyMMdd_HHmm"));
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".xml") : QStringLiteral("%1 (%2).xml").arg(stem).arg(n);
        const QFileInfo at(folder.filePath(name));
        if (!at.exists() && !at.isSymLink())
            return at.filePath();
    }
}

bool CConfigDoc::KeepDamagedDoc(const ServiceDocRights& rights, QString* why)
{
    // The copy holds the same configuration: never wider than the document as it stands, nor than the
    // document this save writes.
    struct stat st{};
    const bool standing = ::stat(QFile::encodeName(m_damagedDoc).constData(), &st) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString copy = FreeKeptCopyPath();
        CFileWriter file(copy, CFileWriter::Target::NoReplace);
        file.SetRightsFrom(m_damagedDoc);
        GiveServiceRights(file, rights, standing ? std::optional<mode_t>(st.st_mode & 07777) : std::nullopt);
        if (file.Open() && file.write(m_damagedBytes) == m_damagedBytes.size() && file.Commit()) {
            m_keptCopy = copy;
            return true;
        }
        // A file that took the name since it was chosen is never written over: the next free name.
        if (file.Error() != EEXIST) {
            *why = QStringLiteral("the document as read could not be kept beside it: %1").arg(file.Reason());
            return false;
        }
    }
    *why = QStringLiteral("no free name beside it for the document as read");
    return false;
}

void CConfigDoc::WriteDocument(CXmlStream& xml)
{
    xml.StartTag(u"QV_Serv");
    const QString typeText = NetTypeDocText(m_netType);
    if (!typeText.isEmpty())
        xml.Attr(u"type", typeText);
    if (m_disable)
        xml.Attr(u"disable", u"yes");
    xml.Attr(u"ver", g_VersionText);
    xml.EndStartTag();
    for (CCfigTab* page : m_fixed)
        if (page)
            page->WriteXml(xml);
    if (m_pNetTab)
        m_pNetTab->WriteXml(xml);
    if (m_pNodeTab)
        m_pNodeTab->WriteXml(xml);
    xml.EndTag(u"QV_Serv");
}

bool CConfigDoc::WritesBackAsRead(CSaveCheckSink& sink)
{
    sink.open(QIODevice::WriteOnly);
    {
        CXmlStream xml(&sink, XMLSTREAM_WRITE);
        WriteDocument(xml);
        xml.Flush();
    }
    return sink.Same();
}

bool CConfigDoc::PagesWriteBack() const
{
    for (const CCfigTab* page : m_fixed)
        if (page && !page->WritesBackWhatItReads())
            return false;
    return (!m_pNetTab || m_pNetTab->WritesBackWhatItReads()) && (!m_pNodeTab || m_pNodeTab->WritesBackWhatItReads());
}

bool CConfigDoc::WriteConfigFile(const QString& path, QString* error)
{
    m_keptCopy.clear();
    m_rightsProblem.clear();
    // Where the rights refuse this user, the refusal says whose the folder or file is, its rights, and
    // what an administrator does about it.
    auto withAdvice = [&](const QString& text, AccessUse use) { return WithAccessAdvice(text, path, use); };
    auto fail = [&](const QString& why, AccessUse use = AccessUse::Save) {
        if (error)
            *error = withAdvice(
                QStringLiteral("The configuration could not be written to %1: %2").arg(QDir::toNativeSeparators(path), why),
                use);
        return false;
    };
    // A folder that takes no file is named as the folder, not as the file it would not take.
    auto failWrite = [&](const QString& why, AccessUse use = AccessUse::Save) {
        int folderError = 0;
        QString refused;
        if (!error || CFileWriter::FolderTakesFiles(path, &folderError, &refused))
            return fail(why, use);
        *error = withAdvice(
            QStringLiteral("The configuration could not be written to %1: the folder %2 cannot be written to: %3")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                     refused.isEmpty() ? CFileWriter::ErrorText(folderError) : refused),
            AccessUse::Save);
        return false;
    };
    // A file whose read could not take all it holds is not written over, nor is the own document then.
    if (!m_saveRefused.isEmpty() && (IsOwnDoc(path) || SameFile(path, m_refusedPath)))
        return failWrite(m_saveRefused, AccessUse::Read);
    // Nor another service's document that could not be read (an Archive chosen over it).
    for (int n = 1; n <= 10; ++n)
        if (!m_peerRefused[size_t(n - 1)].isEmpty() && SameFile(path, ServiceDocPath(n)))
            return failWrite(RefusedWriteReason(m_peerRefused[size_t(n - 1)]), AccessUse::Read);
    // Another program's write since the read is not lost without a word.
    if (ChangedSinceRead(path)) {
        QString why;
        if (!ConfirmOverwriteChanged(path, &why)) {
            if (why.isEmpty()) {
                if (error)
                    error->clear();
                return false;
            }
            return failWrite(why);
        }
    }
    // Save never loses what a damaged read found: the file as read is on the disk beside it before it is
    // replaced, and nothing is kept for a save that cannot happen.
    const bool keep = !m_damagedDoc.isEmpty() && SameFile(path, m_damagedDoc);
    // The rights the service's account needs, and no more, from the first instant the file has its name.
    const ServiceDocRights rights = ServiceDocumentRights(path);
    if (!rights.refusal.isEmpty())
        return fail(rights.refusal);
    if (keep) {
        QString why;
        if (!CFileWriter::CheckReplaceable(path, &why) || !KeepDamagedDoc(rights, &why))
            return failWrite(why);
    }
    CFileWriter file(path);
    GiveServiceRights(file, rights);
    bool written = file.Open();
    if (written) {
        CXmlStream xml(&file, XMLSTREAM_WRITE);
        WriteDocument(xml);
        written = xml.Flush() && !xml.HasWriteError();
    }
    written = written && file.Commit();
    // The stamp is what this write put there, never a read after it that could take another program's
    // write for its own; also when only the folder's sync failed, as the file stands replaced.
    if (file.Replaced() && IsOwnDoc(path))
        m_readStamp = file.Written();
    if (!written) {
        const QString why = file.Error() ? file.Reason() : CFileWriter::ErrorText(EIO);
        file.close();
        if (keep && !file.Replaced()) {
            // The document keeps its bytes: the copy would stand for a save that did not happen.
            CFileWriter::RemoveFile(m_keptCopy);
            m_keptCopy.clear();
        } else if (keep) {
            // Only the folder's sync failed: the document has its new bytes, and the copy is all that
            // is left of the file as read.
            m_damagedDoc.clear();
            m_damagedBytes.clear();
        }
        return failWrite(why);
    }
    if (keep) {
        // Kept once: a later write goes over what this one wrote.
        m_damagedDoc.clear();
        m_damagedBytes.clear();
    }
    m_rightsProblem = rights.problem;
    return true;
}
