#pragma once

#include "monitor/PanelHost.h"
#include "monitor/PanelReadings.h"
#include "telemetry/Telemetry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// What the menu-bar panel's tests and pictures give it: a telemetry engine whose probes answer
// from the test's lists without leaving the machine, a host that records what the panel asks
// of the app and answers its question as told, and whole sets of readings.
namespace PanelFixture {

struct Machine {
    CoreSnap snap;
    QList<ProcInfo> processes;
    QList<BTDevice> bluetooth;
    std::optional<double> ping;
};

// A real engine over `machine`; nothing it asks goes to the network or a bus.
std::unique_ptr<Telemetry> engine(const Machine& machine);

// Records what the panel asks of the app; answers the question before a destructive action
// with `confirm` (true: the action's button, false: cancel). The time is `clock`, the memory in
// use `used`.
struct Host {
    int mainOpened = 0;
    int settingsOpened = 0;
    int quits = 0;
    QStringList asked; // "title | message | action"
    bool confirm = true;
    QDateTime clock = QDateTime::fromString(QStringLiteral("2026-12-16T10:00:00Z"), Qt::ISODate);
    // The memory in use, read by the panel from any thread.
    std::shared_ptr<std::atomic<quint64>> used = std::make_shared<std::atomic<quint64>>(8'000'000'000);

    // The panel's host; login item and eject stay the system's unless replaced after.
    [[nodiscard]] PanelHost make();
};

// Readings of a laptop at 74 % on battery with 40 % of its disk free, memory at 50 %, two
// volumes, a pair of earbuds with two levels and a Trash of `trash` bytes (nothing: not yet
// measured), last cleaned `days` days before `now` (nothing: never).
PanelReadings laptop(std::optional<qint64> trash, std::optional<qint64> days, const QDateTime& now);

} // namespace PanelFixture
