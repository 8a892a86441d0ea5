#include "vistrel/config/kavra/RelayFeedList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/core/FileReader.h"
#include "vistrel/framework/core/FileWriter.h"
#include "vistrel/model/CNetDesc.h"

QString RelayFeedListPath(const QString& rootDir)
{
    return QDir(QDir(rootDir).filePath(QStringLiteral("GStreamer"))).filePath(QStringLiteral("config.txt"));
}

QByteArray RelayFeedLine(int serviceNo, const RelayFeedNode& node)
{
    return QByteArray::number(serviceNo) + ',' + IpDwordToText(node.ip).toLatin1() + ',' +
           QByteArray::number(kRelayFeedPort) + ",KV" + QByteArray::number(serviceNo) + '_' +
           QByteArray::number(node.address) + "\r\n";
}

QByteArray RewriteRelayFeedList(const QByteArray& old, int serviceNo, const std::vector<RelayFeedNode>& nodes)
{
    const QByteArray own = QByteArray::number(serviceNo);
    QByteArray out;
    qsizetype pos = 0;
    while (pos < old.size()) {
        qsizetype end = old.indexOf('\n', pos);
        const qsizetype next = end < 0 ? old.size() : end + 1;
        if (end < 0)
            end = old.size();
        else if (end > pos && old[end - 1] == '\r')
            --end;
        const QByteArray line = old.mid(pos, end - pos);
        pos = next;
        const qsizetype comma = line.indexOf(',');
        if ((comma < 0 ? line : line.left(comma)) == own)
            continue;  // one of this service's old lines
        out += line;
        out += "\r\n";
    }
    std::vector<RelayFeedNode> sorted = nodes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RelayFeedNode& a, const RelayFeedNode& b) { return a.address < b.address; });
    for (const RelayFeedNode& node : sorted)
        out += RelayFeedLine(serviceNo, node);
    return out;
}

bool RelayFeedOutcome::Failed() const
{
    if (file == ReadFailed || file == WriteFailed)
        return true;
    return restart && (restart->result != RestartOutcome::Started || restart->stopTimedOut);
}

QString RelayFeedOutcome::Message() const
{
    const QString service = QString::fromLatin1(kRelayServiceName);
    switch (file) {
    case NoFile:
        return QStringLiteral("There is no relay feed list; the relay was not restarted.");
    case ReadFailed:
        return QStringLiteral("The relay feed list %1 cannot be read (%2); it was left unchanged and the relay was "
                              "not restarted.")
            .arg(QDir::toNativeSeparators(path), fileError);
    case WriteFailed:
        if (inPlace)
            return QStringLiteral("The relay feed list %1 cannot be written (%2); it may be incomplete and the relay "
                                  "was not restarted.")
                .arg(QDir::toNativeSeparators(path), fileError);
        return QStringLiteral("The relay feed list %1 cannot be written (%2); it was left unchanged and the relay "
                              "was not restarted.")
            .arg(QDir::toNativeSeparators(path), fileError);
    case Written:
        break;
    }
    const QString restarted = restart ? restart->Describe(service) : QString();
    return QStringLiteral("The relay feed list was updated. %1").arg(restarted);
}

bool CFeedListFiles::Exists(const QString& path) { return QFileInfo::exists(path); }

std::optional<QByteArray> CFeedListFiles::Read(const QString& path, QString& error)
{
    // A read that stopped part way, or took the relay's list half rewritten by another program, gives a
    // shorter or mixed list: the other services' lines would be lost by the rewrite.
    FileRead read = ReadFileChecked(path);
    if (!read.Ok()) {
        error = read.Reason();
        return std::nullopt;
    }
    return std::move(read.bytes);
}

IFeedListFiles::Replaced CFeedListFiles::Replace(const QString& path, const QByteArray& bytes, QString& error)
{
    CFileWriter out(path);
    if (!out.Open()) {
        error = out.Reason();
        // Only a folder that allows no new file leads to writing in place; a read-only list stays as it is.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        return ::access(folder.constData(), W_OK | X_OK) != 0 ? Replaced::NoTemporary : Replaced::Failed;
    }
    if (out.write(bytes) != bytes.size() || !out.Commit()) {
        error = out.Reason();
        return Replaced::Failed;
    }
    return Replaced::Done;
}

bool CFeedListFiles::Overwrite(const QString& path, const QByteArray& bytes, QString& error)
{
    // Only an existing list: a path that went meanwhile is not created.
    return CFileWriter::WriteInPlace(path, bytes, &error);
}

namespace {

IServiceManager* g_relayManager = nullptr;
IFeedListFiles* g_relayFiles = nullptr;

// The double a test installed, or the program's own.
template <class Real, class Interface>
Interface& Installed(Interface* installed)
{
    static Real real;
    return installed ? *installed : real;
}

}  // namespace

IServiceManager& RelayServiceManager() { return Installed<CSystemdServiceManager>(g_relayManager); }
void SetRelayServiceManager(IServiceManager* manager) { g_relayManager = manager; }
IFeedListFiles& RelayFeedListFiles() { return Installed<CFeedListFiles>(g_relayFiles); }
void SetRelayFeedListFiles(IFeedListFiles* files) { g_relayFiles = files; }

std::optional<QByteArray> ReadRelayFeedList(const QString& rootDir, IFeedListFiles& files, RelayFeedOutcome& outcome)
{
    outcome = RelayFeedOutcome{};
    const QString path = RelayFeedListPath(rootDir);
    outcome.path = path;
    const QByteArray pathText = path.toUtf8();
    if (!files.Exists(path)) {
        TracePrint("No relay feed list %s; relay not restarted", pathText);
        return std::nullopt;
    }
    std::optional<QByteArray> old = files.Read(path, outcome.fileError);
    if (!old) {
        outcome.file = RelayFeedOutcome::ReadFailed;
        TracePrint("Can't read relay feed list %s: %s", pathText, outcome.fileError);
    }
    return old;
}

void SaveRelayFeedList(const QString& rootDir, const QByteArray& old, int serviceNo,
                       const std::vector<RelayFeedNode>& nodes, IFeedListFiles& files, IServiceManager& manager,
                       RelayFeedOutcome& outcome, const RestartLimits& limits)
{
    const QString path = RelayFeedListPath(rootDir);
    outcome.path = path;
    const QByteArray pathText = path.toUtf8();
    const QByteArray text = RewriteRelayFeedList(old, serviceNo, nodes);
    IFeedListFiles::Replaced replaced = files.Replace(path, text, outcome.fileError);
    if (replaced == IFeedListFiles::Replaced::NoTemporary) {
        // A site may grant write access to the one file only: the relay must still get the new list.
        TracePrint("No temporary file beside %s (%s); writing it in place", pathText, outcome.fileError);
        outcome.inPlace = true;
        replaced = files.Overwrite(path, text, outcome.fileError) ? IFeedListFiles::Replaced::Done
                                                                  : IFeedListFiles::Replaced::Failed;
    }
    if (replaced != IFeedListFiles::Replaced::Done) {
        outcome.file = RelayFeedOutcome::WriteFailed;
        TracePrint("Can't write relay feed list %s: %s", pathText, outcome.fileError);
        return;
    }
    outcome.file = RelayFeedOutcome::Written;
    outcome.fileError.clear();
    TracePrint("Relay feed list %s: %d lines of service %d", pathText, int(nodes.size()), serviceNo);
    outcome.restart = RestartService(manager, QString::fromLatin1(kRelayServiceName), limits);
}
