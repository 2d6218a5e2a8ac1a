#pragma once

#include "core/Lang.h"
#include "telemetry/BTDevice.h"
#include "telemetry/ProcInfo.h"
#include "telemetry/SystemMonitor.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the menu-bar panel makes of its readings: how overdue a cleaning is and the sky that
// says so, the dial's colours, the energy row, the busiest process, the rows' details. Texts
// come in the interface language (or the one given); names from the system (networks,
// processes, devices, volumes) are passed through as they are, to be shown as plain text. In a
// right-to-left language every figure a detail sets beside words or other figures is isolated
// (Bidi), so it reads number first and the pieces follow the reader's direction; left-to-right
// texts are plain. Pure; the colours on the GUI thread, the texts on any.
namespace PanelTexts {

// Whole days from the last cleaning to `now` as the local calendar counts them: 23:00 to 08:00
// the next morning is 0, the same clock time a day later is 1. Negative for a date in the
// future; nothing without a date.
[[nodiscard]] std::optional<qint64> daysSinceClean(const std::optional<QDateTime>& lastClean, const QDateTime& now);

// How much the Mac needs attention, at most 1: the days since the last cleaning (a week gives
// 0.25, capped at 0.5; 0.35 when it never was), a disk below 12 % free (0.35) or below 25 %
// (0.15), memory above 88 % used (0.15). No lower bound: a future date gives a negative term.
[[nodiscard]] double cloudiness(std::optional<qint64> days, double diskFree, double memFraction);
// The nebula's density for a cloudiness: a clear sky still has faint clouds.
[[nodiscard]] double nebulaDensity(double cloudiness);
[[nodiscard]] QString skyTitle(double cloudiness);
[[nodiscard]] QString skyText(std::optional<qint64> days);

[[nodiscard]] QColor diskColor(double diskFree);
[[nodiscard]] QColor memColor(double memFraction);
[[nodiscard]] QColor cpuColor();

// The dial's legend values: free disk bytes, then memory and processor as whole percents cut
// (not rounded) from the fraction.
[[nodiscard]] QString percentCut(double fraction);
// The memory legend's sub-line: the pressure word once telemetry has a snapshot, else the
// bytes in use.
[[nodiscard]] QString memorySub(bool ready, qint64 pressureLevel, quint64 usedBytes);

// The energy row: the symbol depends on the level alone, the status on charging and plugged.
[[nodiscard]] QString batterySymbol(const SystemMonitor::OptionalBattery& battery);
[[nodiscard]] QString batteryStatus(const SystemMonitor::OptionalBattery& battery);

// The process with the highest processor use, the first of equals; nothing for none.
[[nodiscard]] std::optional<ProcInfo> mostActive(const QList<ProcInfo>& processes);
// "name   37%": the name, three spaces and the whole percent of one core.
[[nodiscard]] QString processDetail(const ProcInfo& process, Lang lang = appLang());

// Every value divided by the larger of their maximum and 1, for the network's sparkline.
[[nodiscard]] QList<double> normalized(const QList<double>& values);

// The network row: the network's name or "Rede"; the speed-test result while there is one,
// else the rates and the latency.
[[nodiscard]] QString networkTitle(const std::optional<QString>& wifi);
[[nodiscard]] QString networkDetail(
    const std::optional<QString>& speed, double up, double down, std::optional<double> ping, Lang lang = appLang());

// The temperature row's detail and sparkline (the last 60 samples, each divided by 110).
[[nodiscard]] QString temperatureDetail(double celsius, std::optional<double> fanRpm, Lang lang = appLang());
[[nodiscard]] QList<double> temperatureLine(const QList<double>& celsius);
inline constexpr int temperatureSamples = 60;

// A Bluetooth device's levels, "80%  ·  Esq. 60%", and the colour of its lowest level.
[[nodiscard]] QString bluetoothDetail(const BTDevice& device, Lang lang = appLang());
[[nodiscard]] QColor levelColor(qint64 lowest);

// The Trash row: not measured yet, empty, or its size with the button that empties it.
struct TrashRow {
    QString symbol;
    QString detail;
    bool emptiable = false;
    friend bool operator==(const TrashRow&, const TrashRow&) = default;
};
[[nodiscard]] TrashRow trashRow(std::optional<qint64> size);

// An external volume's detail: its free bytes and "livres".
[[nodiscard]] QString volumeDetail(qint64 freeBytes, Lang lang = appLang());

// The speed test's result: "↓ 123 Mbps   ↑ 10 Mbps" from the download and upload rates, in
// bits per second, under `downKey` and `upKey` of a JSON object (0 for a key absent or not a
// number); L("Não foi possível medir agora.") for output that is no JSON object.
[[nodiscard]] QString speedResult(
    const QString& output, const QString& downKey, const QString& upKey, Lang lang = appLang());

} // namespace PanelTexts
