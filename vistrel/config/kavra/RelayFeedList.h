#pragma once
// The relay's feed list config.txt in <root>/GStreamer: one line per camera feed, "service,ip,10009,KV<s>_<a>".
// A Kavra page replaces its own service's lines and keeps every other line byte for byte; the relay reads
// the file only when it starts, so a rewrite is followed by a restart of the relay's service.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "vistrel/common/core/ServiceManager.h"

// The relay's service name (also its systemd unit's base name).
inline constexpr const char* kRelayServiceName = "KavraRTSPServer";
inline constexpr int kRelayFeedPort = 10009;

struct RelayFeedNode {
    int address = 0;  // 1..32
    uint32_t ip = 0;  // first octet in the high byte
};

// "<root>/GStreamer/config.txt".
QString RelayFeedListPath(const QString& rootDir);

// One line of the service's node, ended by CR LF.
QByteArray RelayFeedLine(int serviceNo, const RelayFeedNode& node);

// The new content: the old lines whose first field (up to the first comma, or the whole line) is not
// exactly the service number, unchanged and in their order, then one line per node in the order given;
// every line ended by CR LF. A CR before an LF belongs to the line end; a last line without one counts.
QByteArray RewriteRelayFeedList(const QByteArray& old, int serviceNo, const std::vector<RelayFeedNode>& nodes);

struct RelayFeedOutcome {
    enum File {
        NoFile,       // no config.txt: nothing created, nothing restarted
        ReadFailed,   // it exists but cannot be read: left alone, nothing restarted
        WriteFailed,  // the new list could not be written: the old one stands, nothing restarted
        Written,
    } file = NoFile;
    QString fileError;
    std::optional<RestartOutcome> restart;  // after Written only

    // True when the user should hear of it: the file could not be read or written, or the restart failed.
    bool Failed() const;
    QString Message() const;
};

// Rewrites the list for the service's nodes (the temporary file renamed over the old one, so a failed
// write never leaves a truncated list) and then restarts the relay through the manager. Call only once
// the configuration document itself has been written. Traces the outcome.
RelayFeedOutcome UpdateRelayFeedList(const QString& rootDir, int serviceNo, const std::vector<RelayFeedNode>& nodes,
                                     IServiceManager& manager, const RestartLimits& limits = {});

// A page with work to do once the configuration document has been written in full (Save and Restart,
// Archive): the Kavra page rewrites the feed list and restarts the relay.
class ICfigWrittenHook
{
public:
    virtual ~ICfigWrittenHook() = default;
    virtual void AfterDocumentWritten() = 0;
};

// The manager the program uses (systemd); tests install a double (not owned; null restores).
IServiceManager& RelayServiceManager();
void SetRelayServiceManager(IServiceManager* manager);
