#pragma once
// Stopping and starting another program's service: one interface, the systemd form (systemctl run with an
// argument list, never through a shell) and, in the tests, a double. The restart on top of it is bounded
// as a whole, so neither a service that never stops nor a manager that answers slowly hangs the window
// that asked.
#include <QString>
#include <QStringList>
#include <optional>

enum class SvcResult {
    Ok,
    NotInstalled,  // no such service
    Refused,       // the user lacks the rights (authorisation refused)
    Failed,        // any other failure (the manager not reachable, the call timed out...)
};

enum class SvcState { Stopped, StartPending, StopPending, Running, Other };

struct SvcStatus {
    SvcState state = SvcState::Other;
    int waitHintMs = 0;  // the service's own estimate of its next step; 0 when it gave none
};

// Each call is given up (Failed, or no status) once it has taken limitMs.
class IServiceManager
{
public:
    virtual ~IServiceManager() = default;
    // Whether the service can be controlled at all (installed, reachable).
    virtual SvcResult Open(const QString& service, int limitMs) = 0;
    // Its status now; none when the query failed.
    virtual std::optional<SvcStatus> QueryStatus(const QString& service, int limitMs) = 0;
    // Asks it to stop without waiting for the stop to complete.
    virtual SvcResult Stop(const QString& service, int limitMs) = 0;
    // Asks it to start without waiting for it to be ready.
    virtual SvcResult Start(const QString& service, int limitMs) = 0;
    // Sleeps between two status queries (tests move a fake clock instead).
    virtual void Pause(int ms) = 0;
    // What the manager said of the last call that failed, in its own words; empty when it said nothing.
    virtual QString LastFailure() const { return QString(); }
};

// The systemd form: the service is the unit "<service>.service", controlled with systemctl --no-block,
// its state read from ActiveState. The program path is a setting (VISTREL_SYSTEMCTL, default systemctl).
// A call never takes longer than callTimeoutMs, whatever limit it is given.
class CSystemdServiceManager : public IServiceManager
{
public:
    explicit CSystemdServiceManager(QString systemctl = DefaultProgram(), int callTimeoutMs = 10000);

    SvcResult Open(const QString& service, int limitMs) override;
    std::optional<SvcStatus> QueryStatus(const QString& service, int limitMs) override;
    SvcResult Stop(const QString& service, int limitMs) override;
    SvcResult Start(const QString& service, int limitMs) override;
    void Pause(int ms) override;
    // systemctl's own message (its error stream), or why it did not answer.
    QString LastFailure() const override { return m_lastFailure; }

    static QString DefaultProgram();
    const QString& Program() const { return m_program; }

private:
    struct Run {
        SvcResult result = SvcResult::Failed;
        QString out;
    };
    Run Call(const QStringList& args, int limitMs) const;

    QString m_program;
    int m_callTimeoutMs;
    mutable QString m_lastFailure;
};

// Bounds of the restart: a status query at most every minPollMs (however small the service's hint), at
// most maxPollMs apart; from the first call to the end of the start request at most maxTotalMs, of which
// the last startReserveMs are kept for the start, so a slow open, query or stop cannot leave it no time.
struct RestartLimits {
    int minPollMs = 100;
    int maxPollMs = 1000;
    int maxTotalMs = 15000;
    int startReserveMs = 2000;
};

struct RestartOutcome {
    enum Result {
        Started,       // the start was requested
        NotOpened,     // not installed or refused: no stop, no start
        StartFailed,   // stopped (or tried to), but the start request failed
    } result = NotOpened;
    SvcResult openResult = SvcResult::Ok;
    SvcResult startResult = SvcResult::Ok;
    QString openFailure, startFailure;  // the manager's words for them (LastFailure)
    bool stopTimedOut = false;  // not seen stopped within the bound; the start was requested all the same
    int waitedMs = 0;           // from the first call to the start request
    // A plain account of what happened, for the trace and the user.
    QString Describe(const QString& service) const;
};

// Stops the service when it is not stopped, waits for the stop within the limits, then starts it. Every
// step is traced. Measures the time on the program's clock (GetTickCount).
RestartOutcome RestartService(IServiceManager& manager, const QString& service, const RestartLimits& limits = {});
