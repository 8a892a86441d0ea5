#include "vistrel/config/kavra/RelayFeedList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "vistrel/common/core/Trace.h"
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
        return QStringLiteral("The relay feed list cannot be read (%1); it was left unchanged and the relay was not "
                              "restarted.")
            .arg(fileError);
    case WriteFailed:
        return QStringLiteral("The relay feed list cannot be written (%1); it was left unchanged and the relay was "
                              "not restarted.")
            .arg(fileError);
    case Written:
        break;
    }
    const QString restarted = restart ? restart->Describe(service) : QString();
    return QStringLiteral("The relay feed list was updated. %1").arg(restarted);
}

namespace {

IServiceManager* g_relayManager = nullptr;

}  // namespace

IServiceManager& RelayServiceManager()
{
    if (g_relayManager)
        return *g_relayManager;
    static CSystemdServiceManager systemd;
    return systemd;
}

void SetRelayServiceManager(IServiceManager* manager) { g_relayManager = manager; }

RelayFeedOutcome UpdateRelayFeedList(const QString& rootDir, int serviceNo, const std::vector<RelayFeedNode>& nodes,
                                     IServiceManager& manager, const RestartLimits& limits)
{
    RelayFeedOutcome outcome;
    const QString path = RelayFeedListPath(rootDir);
    const QByteArray pathText = path.toUtf8();
    QFile in(path);
    if (!QFileInfo::exists(path)) {
        TracePrint("No relay feed list %s; relay not restarted", pathText);
        return outcome;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        outcome.file = RelayFeedOutcome::ReadFailed;
        outcome.fileError = in.errorString();
        TracePrint("Can't read relay feed list %s: %s", pathText, outcome.fileError);
        return outcome;
    }
    const QByteArray old = in.readAll();
    in.close();

    QSaveFile out(path);
    const QByteArray text = RewriteRelayFeedList(old, serviceNo, nodes);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        outcome.file = RelayFeedOutcome::WriteFailed;
        outcome.fileError = out.errorString();
        out.cancelWriting();
        TracePrint("Can't write relay feed list %s: %s", pathText, outcome.fileError);
        return outcome;
    }
    outcome.file = RelayFeedOutcome::Written;
    TracePrint("Relay feed list %s: %d lines of service %d", pathText, int(nodes.size()), serviceNo);
    outcome.restart = RestartService(manager, QString::fromLatin1(kRelayServiceName), limits);
    return outcome;
}
