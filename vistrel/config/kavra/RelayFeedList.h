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
        ReadFailed,   // it exists but cannot be read whole: left alone, nothing restarted
        WriteFailed,  // the new list could not be written: nothing restarted
        Written,
    } file = NoFile;
    QString path;  // the list's file, named in the messages
    QString fileError;
    bool inPlace = false;                   // written over the old file: its folder allows no new file
    std::optional<RestartOutcome> restart;  // after Written only

    // True when the user should hear of it: the file could not be read or written, or the restart failed.
    bool Failed() const;
    QString Message() const;
};

// The feed list's file operations, so that a test can stand for a disk or a folder that refuses.
class IFeedListFiles
{
public:
    enum class Replaced { Done, NoTemporary, Failed };
    virtual ~IFeedListFiles() = default;
    virtual bool Exists(const QString& path) = 0;
    // The whole file; none when it cannot be opened or a read fails part way.
    virtual std::optional<QByteArray> Read(const QString& path, QString& error) = 0;
    // Through a new file beside it, renamed over it with the old one's rights; NoTemporary when the
    // folder allows no new file (nothing was written).
    virtual Replaced Replace(const QString& path, const QByteArray& bytes, QString& error) = 0;
    // Over the file itself, truncating it.
    virtual bool Overwrite(const QString& path, const QByteArray& bytes, QString& error) = 0;
};

// The files themselves.
class CFeedListFiles : public IFeedListFiles
{
public:
    bool Exists(const QString& path) override;
    std::optional<QByteArray> Read(const QString& path, QString& error) override;
    Replaced Replace(const QString& path, const QByteArray& bytes, QString& error) override;
    bool Overwrite(const QString& path, const QByteArray& bytes, QString& error) override;
};

// The list under the root folder, whole: none when there is none (outcome NoFile) or it cannot be read
// (ReadFailed). Traces the outcome.
std::optional<QByteArray> ReadRelayFeedList(const QString& rootDir, IFeedListFiles& files, RelayFeedOutcome& outcome);

// Writes the list read before, rewritten for the service's nodes, and then restarts the relay through
// the manager. A temporary file renamed over the old one, so a failed write never leaves a truncated
// list; where the folder allows no new file but the list itself is writable, the list is written in
// place. Call only once the configuration document itself has been written. Traces the outcome.
void SaveRelayFeedList(const QString& rootDir, const QByteArray& old, int serviceNo,
                       const std::vector<RelayFeedNode>& nodes, IFeedListFiles& files, IServiceManager& manager,
                       RelayFeedOutcome& outcome, const RestartLimits& limits = {});

// A page with work to do once the configuration document has been written in full (Save and Restart,
// Archive, the document tool): the Kavra page rewrites the feed list and restarts the relay.
class ICfigWrittenHook
{
public:
    virtual ~ICfigWrittenHook() = default;
    // False when the work failed; the user was told.
    virtual bool AfterDocumentWritten() = 0;
};

// The manager and the files the program uses (systemd, the files themselves); tests install doubles
// (not owned; null restores).
IServiceManager& RelayServiceManager();
void SetRelayServiceManager(IServiceManager* manager);
IFeedListFiles& RelayFeedListFiles();
void SetRelayFeedListFiles(IFeedListFiles* files);
