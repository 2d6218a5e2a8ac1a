#pragma once

#include "fanhelper/FanDriver.h"
#include "fanhelper/HelperPaths.h"
#include "fanhelper/Request.h"
#include "fanhelper/SignalWatcher.h"
#include "smc/SMC.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The daemon: every two seconds it looks at the hottest processor sensor and the app's
// latest request, drives the fans accordingly and reports in the status file. It returns
// the fans to automatic control whenever no fresh manual request is in force and on
// SIGTERM, SIGINT and SIGHUP; when they cannot be returned on the way out, it leaves with
// status 1.
class FanHelper : public QObject {
    Q_OBJECT

public:
    static constexpr double hotLimit = 92.0;
    // How long a request counts, and how far ahead its beat may lie (both bounds excluded).
    static constexpr double freshFor = 30.0;
    static constexpr double aheadBy = 60.0;
    // On the way out, a refused return to automatic is tried again this many times, half a
    // second apart, before the daemon gives up and leaves with status 1.
    static constexpr int releaseRetries = 10;

    FanHelper(const HelperPaths& paths, const Platform::SMCSource& smcSource);

    // A beat less than 30 s old and less than 60 s ahead of `now` (clocks can disagree).
    [[nodiscard]] static bool isFresh(double beat, double now)
    {
        return now - beat < freshFor && now - beat > -aheadBy;
    }

    // Starts the daemon; an exit status when it cannot run, nothing once its cycle is set up.
    [[nodiscard]] std::optional<int> start();

    // One control cycle.
    void step();

private:
    void stop(int signalNumber);
    [[nodiscard]] std::optional<Request> readRequest() const;
    [[nodiscard]] double hottestProcessor();
    // Gives the fans back to automatic control and says so in the status file.
    void returnToAuto(const QString& detail);

    HelperPaths m_paths;
    SMC m_smc;
    bool m_appleSilicon;
    FanDriver m_fans;
    SignalWatcher* m_signalWatcher = nullptr;
    QTimer m_timer;
};
