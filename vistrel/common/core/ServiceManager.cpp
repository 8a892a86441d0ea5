#include "vistrel/common/core/ServiceManager.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>

#include "vistrel/common/core/Trace.h"
#include "vistrel/framework/core/Clock.h"

namespace {

QString UnitName(const QString& service) { return service + QStringLiteral(".service"); }

const char* ResultText(SvcResult r)
{
    switch (r) {
    case SvcResult::Ok: return "ok";
    case SvcResult::NotInstalled: return "not installed";
    case SvcResult::Refused: return "access refused";
    case SvcResult::Failed: return "failed";
    }
    return "failed";
}

}  // namespace

CSystemdServiceManager::CSystemdServiceManager(QString systemctl, int callTimeoutMs)
    : m_program(std::move(systemctl)), m_callTimeoutMs(callTimeoutMs)
{
}

QString CSystemdServiceManager::DefaultProgram()
{
    const QString v = qEnvironmentVariable("VISTREL_SYSTEMCTL");
    return v.isEmpty() ? QStringLiteral("systemctl") : v;
}

CSystemdServiceManager::Run CSystemdServiceManager::Call(const QStringList& args, int limitMs) const
{
    Run run;
    m_lastFailure.clear();
    // One deadline for the whole call: starting the program counts against it too.
    const QDeadlineTimer deadline(std::clamp(limitMs, 0, m_callTimeoutMs));
    if (deadline.hasExpired()) {
        m_lastFailure = QStringLiteral("no time was left to run %1").arg(m_program);
        return run;
    }
    QProcess p;
    p.setProgram(m_program);
    // Never wait for a password prompt: a refusal must come back as a refusal.
    p.setArguments(QStringList{QStringLiteral("--no-ask-password")} + args);
    p.start();
    if (!p.waitForStarted(int(deadline.remainingTime()))) {
        m_lastFailure = p.error() == QProcess::FailedToStart
                            ? QStringLiteral("%1 could not be run (%2)").arg(m_program, p.errorString())
                            : QStringLiteral("%1 did not start in time").arg(m_program);
        p.kill();
        p.waitForFinished(1000);
        return run;
    }
    if (!p.waitForFinished(int(deadline.remainingTime()))) {
        m_lastFailure = QStringLiteral("%1 did not answer in time").arg(m_program);
        p.kill();
        p.waitForFinished(1000);
        return run;
    }
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Its own lines, as one (it says "Failed to connect to bus" and why, where no manager runs).
        m_lastFailure = err.simplified();
        if (m_lastFailure.isEmpty())
            m_lastFailure = p.exitStatus() == QProcess::NormalExit
                                ? QStringLiteral("%1 ended with status %2").arg(m_program).arg(p.exitCode())
                                : QStringLiteral("%1 ended abnormally").arg(m_program);
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        run.result = SvcResult::Ok;
    } else if (err.contains(QStringLiteral("Access denied"), Qt::CaseInsensitive) ||
               err.contains(QStringLiteral("authentication required"), Qt::CaseInsensitive) ||
               err.contains(QStringLiteral("not authorized"), Qt::CaseInsensitive)) {
        run.result = SvcResult::Refused;
    } else if (err.contains(QStringLiteral("not found"), Qt::CaseInsensitive) ||
               err.contains(QStringLiteral("not loaded"), Qt::CaseInsensitive)) {
        run.result = SvcResult::NotInstalled;
    }
    return run;
}

SvcResult CSystemdServiceManager::Open(const QString& service, int limitMs)
{
    const Run run = Call({QStringLiteral("show"), QStringLiteral("--property=LoadState"), QStringLiteral("--value"),
                          UnitName(service)},
                         limitMs);
    if (run.result != SvcResult::Ok)
        return run.result;
    if (run.out == QLatin1String("loaded"))
        return SvcResult::Ok;
    if (run.out == QLatin1String("not-found") || run.out.isEmpty())
        return SvcResult::NotInstalled;
    m_lastFailure = QStringLiteral("its unit is %1").arg(run.out);
    return SvcResult::Failed;
}

std::optional<SvcStatus> CSystemdServiceManager::QueryStatus(const QString& service, int limitMs)
{
    const Run run = Call({QStringLiteral("show"), QStringLiteral("--property=ActiveState"), QStringLiteral("--value"),
                          UnitName(service)},
                         limitMs);
    if (run.result != SvcResult::Ok || run.out.isEmpty())
        return std::nullopt;
    SvcStatus status;
    if (run.out == QLatin1String("inactive") || run.out == QLatin1String("failed"))
        status.state = SvcState::Stopped;
    else if (run.out == QLatin1String("active") || run.out == QLatin1String("reloading"))
        status.state = SvcState::Running;
    else if (run.out == QLatin1String("activating"))
        status.state = SvcState::StartPending;
    else if (run.out == QLatin1String("deactivating"))
        status.state = SvcState::StopPending;
    return status;
}

SvcResult CSystemdServiceManager::Stop(const QString& service, int limitMs)
{
    return Call({QStringLiteral("--no-block"), QStringLiteral("stop"), UnitName(service)}, limitMs).result;
}

SvcResult CSystemdServiceManager::Start(const QString& service, int limitMs)
{
    return Call({QStringLiteral("--no-block"), QStringLiteral("start"), UnitName(service)}, limitMs).result;
}

void CSystemdServiceManager::Pause(int ms) { QThread::msleep(ulong(std::max(ms, 0))); }

namespace {

// "failed", or "failed: <the manager's words>".
QString ResultWithFailure(SvcResult result, const QString& failure)
{
    QString text = QString::fromLatin1(ResultText(result));
    QString words = failure.trimmed();
    while (words.endsWith(u'.'))
        words.chop(1);
    return words.isEmpty() ? text : text + QStringLiteral(": ") + words;
}

}  // namespace

QString RestartOutcome::Describe(const QString& service) const
{
    switch (result) {
    case NotOpened:
        return QStringLiteral("The service %1 cannot be opened (%2); it was not restarted.")
            .arg(service, ResultWithFailure(openResult, openFailure));
    case StartFailed:
        return QStringLiteral("The service %1 could not be started (%2).")
            .arg(service, ResultWithFailure(startResult, startFailure));
    case Started:
        if (stopTimedOut)
            return QStringLiteral("The service %1 did not stop within %2 s; it was started all the same.")
                .arg(service)
                .arg(waitedMs / 1000.0, 0, 'f', 1);
        return QStringLiteral("The service %1 was restarted.").arg(service);
    }
    return {};
}

RestartOutcome RestartService(IServiceManager& manager, const QString& service, const RestartLimits& limits)
{
    RestartOutcome outcome;
    const QByteArray name = service.toUtf8();
    const uint32_t begin = GetTickCount();
    // What is left of the bound: for a step before the start (keeping the start's reserve), or for the start.
    const auto left = [&](int reserve) { return std::max(0, limits.maxTotalMs - reserve - int(GetTickCount() - begin)); };
    const auto beforeStart = [&] { return left(limits.startReserveMs); };
    const auto query = [&]() -> std::optional<SvcStatus> {
        return beforeStart() > 0 ? manager.QueryStatus(service, beforeStart()) : std::nullopt;
    };

    outcome.openResult = manager.Open(service, beforeStart());
    if (outcome.openResult != SvcResult::Ok) {
        outcome.openFailure = manager.LastFailure();
        TracePrint("Can't open service %s: %s %s", name, ResultText(outcome.openResult), outcome.openFailure);
        return outcome;
    }
    const std::optional<SvcStatus> before = query();
    const SvcResult stop = beforeStart() > 0 ? manager.Stop(service, beforeStart()) : SvcResult::Failed;
    if (stop == SvcResult::Refused || stop == SvcResult::NotInstalled) {
        // The stop is the first call that needs the rights: a refusal here is the open failing.
        outcome.openResult = stop;
        outcome.openFailure = manager.LastFailure();
        TracePrint("Can't stop service %s: %s %s", name, ResultText(stop), outcome.openFailure);
        return outcome;
    }
    if (stop != SvcResult::Ok)
        TracePrint("Stop of service %s failed", name);

    std::optional<SvcStatus> status = before || stop == SvcResult::Ok ? query() : std::nullopt;
    while (status && status->state != SvcState::Stopped && beforeStart() > 0) {
        const int pause = std::clamp(status->waitHintMs, limits.minPollMs, limits.maxPollMs);
        manager.Pause(std::min(pause, beforeStart()));
        status = query();
        if (!status)
            TracePrint("Status query of service %s failed or ran out of time; starting it", name);
    }
    outcome.stopTimedOut = !(status && status->state == SvcState::Stopped) && beforeStart() <= 0;
    outcome.waitedMs = int(GetTickCount() - begin);
    if (outcome.stopTimedOut)
        TracePrint("Service %s not seen stopped within %d ms", name, outcome.waitedMs);

    outcome.startResult = manager.Start(service, left(0));
    if (outcome.startResult != SvcResult::Ok)
        outcome.startFailure = manager.LastFailure();
    outcome.result = outcome.startResult == SvcResult::Ok ? RestartOutcome::Started : RestartOutcome::StartFailed;
    TracePrint("Service %s start: %s (%d ms after the first call)", name, ResultText(outcome.startResult),
               outcome.waitedMs);
    return outcome;
}
