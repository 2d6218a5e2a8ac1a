#include "FanHelper.h"

#include "ConsoleUser.h"
#include "Log.h"
#include "RequestFile.h"
#include "StatusFile.h"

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

FanHelper::FanHelper(const HelperPaths& paths, const Platform::SmcSource& smcSource)
    : paths(paths)
    , smc(smcSource)
    , appleSilicon(Platform::isAppleSilicon(smcSource))
    , fans(smc, appleSilicon)
{ }

std::optional<int> FanHelper::start()
{
    if (::getuid() != 0) {
        Log::line(QStringLiteral("must run as root (installed by Halcyra as a LaunchDaemon)"));
        return 1;
    }
    if (!smc.isOpen()) {
        Log::line(QStringLiteral("AppleSMC not available"));
        StatusFile::write(paths, QStringLiteral("error"), QStringLiteral("smc"));
        return 1;
    }
    signalWatcher = new SignalWatcher({ SIGTERM, SIGINT, SIGHUP }, this);
    connect(signalWatcher, &SignalWatcher::received, this, &FanHelper::stop);
    Log::line(QStringLiteral("starting (fans: %1, apple silicon: %2)")
                  .arg(smc.fanCount())
                  .arg(appleSilicon ? QStringLiteral("true") : QStringLiteral("false")));
    returnToAuto({});
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (timer.interval() != 2000)
            timer.setInterval(2000); // the first cycle comes after one second, the rest every two
        step();
    });
    timer.start(1000);
    return std::nullopt;
}

void FanHelper::returnToAuto(const QString& detail)
{
    // The fans count as automatic only when every write went through; otherwise the status
    // must not say so, and the next cycle tries again.
    if (fans.setAuto())
        StatusFile::write(paths, QStringLiteral("auto"), detail);
    else
        StatusFile::write(paths, QStringLiteral("error"), detail.isEmpty() ? QStringLiteral("write failed") : detail);
}

void FanHelper::stop(int)
{
    timer.stop();
    // No later cycle will try again: a refused write gets a few more chances here, as the
    // switch to manual does on Apple silicon, and fans left manual show in the exit status.
    bool released = fans.setAuto();
    for (int attempt = 0; attempt < releaseRetries && !released; ++attempt) {
        QThread::msleep(500);
        released = fans.setAuto();
    }
    StatusFile::write(paths, released ? QStringLiteral("auto") : QStringLiteral("error"), QStringLiteral("stopped"));
    QCoreApplication::exit(released ? 0 : 1);
}

double FanHelper::hottestProcessor()
{
    double hottest = 0;
    for (const SMC::Sensor& sensor : smc.sensors()) {
        if (sensor.group == SMC::Sensor::Group::cpu && sensor.value > hottest)
            hottest = sensor.value;
    }
    return hottest;
}

std::optional<Request> FanHelper::readRequest() const
{
    const auto console = consoleUID(paths);
    if (!console || *console == 0) // nobody at the screen (the login window runs as root)
        return std::nullopt;
    return RequestFile::read(paths.requestDir, paths.requestName, *console);
}

void FanHelper::step()
{
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double hottest = hottestProcessor();
    const auto request = readRequest();
    if (request && request->isManual() && isFresh(request->beat, now)) {
        if (hottest >= hotLimit) {
            const bool ok = fans.setManual(1.0);
            StatusFile::write(paths, ok ? QStringLiteral("thermal") : QStringLiteral("error"), wholeDegrees(hottest));
        } else {
            const bool ok = fans.setManual(request->percent);
            StatusFile::write(paths, ok ? QStringLiteral("manual") : QStringLiteral("error"),
                ok ? QString() : QStringLiteral("write failed"));
        }
        return;
    }
    if (fans.manualActive())
        returnToAuto({});
    else
        StatusFile::write(paths, QStringLiteral("auto"));
}
