#include "fanhelper/FanHelper.h"

#include "fanhelper/ConsoleUser.h"
#include "fanhelper/Log.h"
#include "fanhelper/RequestFile.h"
#include "fanhelper/StatusFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <charconv>
#include <csignal>
#include <unistd.h>

namespace {

// printf's "%.0f": rounded to a whole number, no decimals.
QString wholeDegrees(double celsius)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, celsius, std::chars_format::fixed, 0);
    return QString::fromLatin1(text, end.ptr - text);
}

} // namespace

FanHelper::FanHelper(const HelperPaths& paths, const Platform::SMCSource& smcSource)
    : m_paths(paths)
    , m_smc(smcSource)
    , m_appleSilicon(Platform::isAppleSilicon(smcSource))
    , m_fans(m_smc, m_appleSilicon)
{ }

std::optional<int> FanHelper::start()
{
    if (::getuid() != 0) {
        Log::line(QStringLiteral("must run as root (installed by Halcyra as a LaunchDaemon)"));
        return 1;
    }
    if (!m_smc.isOpen()) {
        Log::line(QStringLiteral("AppleSMC not available"));
        StatusFile::write(m_paths, QStringLiteral("error"), QStringLiteral("smc"));
        return 1;
    }
    m_signalWatcher = new SignalWatcher({ SIGTERM, SIGINT, SIGHUP }, this);
    connect(m_signalWatcher, &SignalWatcher::received, this, &FanHelper::stop);
    Log::line(QStringLiteral("starting (fans: %1, apple silicon: %2)")
                  .arg(m_smc.fanCount())
                  .arg(m_appleSilicon ? QStringLiteral("true") : QStringLiteral("false")));
    returnToAuto({});
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_timer.interval() != 2000)
            m_timer.setInterval(2000); // the first cycle comes after one second, the rest every two
        step();
    });
    m_timer.start(1000);
    return std::nullopt;
}

void FanHelper::returnToAuto(const QString& detail)
{
    // The fans count as automatic only when every write went through; otherwise the status
    // must not say so, and the next cycle tries again.
    if (m_fans.setAuto())
        StatusFile::write(m_paths, QStringLiteral("auto"), detail);
    else
        StatusFile::write(m_paths, QStringLiteral("error"), detail.isEmpty() ? QStringLiteral("write failed") : detail);
}

void FanHelper::stop(int)
{
    m_timer.stop();
    // No later cycle will try again: a refused write gets a few more chances here, as the
    // switch to manual does on Apple silicon, and fans left manual show in the exit status.
    bool released = m_fans.setAuto();
    for (int attempt = 0; attempt < releaseRetries && !released; ++attempt) {
        QThread::msleep(500);
        released = m_fans.setAuto();
    }
    StatusFile::write(m_paths, released ? QStringLiteral("auto") : QStringLiteral("error"), QStringLiteral("stopped"));
    QCoreApplication::exit(released ? 0 : 1);
}

double FanHelper::hottestProcessor()
{
    double hottest = 0;
    for (const SMC::Sensor& sensor : m_smc.sensors()) {
        if (sensor.group == SMC::Sensor::Group::cpu && sensor.value > hottest)
            hottest = sensor.value;
    }
    return hottest;
}

std::optional<Request> FanHelper::readRequest() const
{
    const auto console = consoleUID(m_paths);
    if (!console || *console == 0) // nobody at the screen (the login window runs as root)
        return std::nullopt;
    return RequestFile::read(m_paths.requestDir, m_paths.requestName, *console);
}

void FanHelper::step()
{
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double hottest = hottestProcessor();
    const auto request = readRequest();
    if (request && request->isManual() && isFresh(request->beat, now)) {
        if (hottest >= hotLimit) {
            const bool ok = m_fans.setManual(1.0);
            StatusFile::write(m_paths, ok ? QStringLiteral("thermal") : QStringLiteral("error"), wholeDegrees(hottest));
        } else {
            const bool ok = m_fans.setManual(request->percent);
            StatusFile::write(m_paths, ok ? QStringLiteral("manual") : QStringLiteral("error"),
                ok ? QString() : QStringLiteral("write failed"));
        }
        return;
    }
    if (m_fans.manualActive())
        returnToAuto({});
    else
        StatusFile::write(m_paths, QStringLiteral("auto"));
}
