#pragma once

#include "platform/BatteryRegistry.h"
#include "platform/Bluetooth.h"
#include "platform/NetCounters.h"
#include "platform/NetRoute.h"
#include "platform/PowerSources.h"
#include "platform/ToolForms.h"
#include "platform/WiFi.h"
#include "telemetry/BTDevice.h"
#include "telemetry/BatteryDetail.h"
#include "telemetry/CoreSnap.h"
#include "telemetry/DiskDetail.h"
#include "telemetry/NetDetail.h"
#include "telemetry/ProcInfo.h"
#include "telemetry/WiFiDetail.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class SMC;

// Takes the machine's readings for the telemetry engine. The engine owns one instance and
// calls core() and processes() from its background collection, one collection at a time:
// the instance keeps the previous counters from which rates are made, without a lock. The
// static probes keep no state; the blocking ones (latency, power profile) run on any thread
// but the GUI's, the ones that ask a system service (Bluetooth, disk health, Wi-Fi, public
// address) are asked on the GUI thread and answer there later, never from within the call.
class Collector {
public:
    struct Smart {
        std::optional<QString> status; // as the disk reports it ("Verified", "Failing", "Not Supported")
        std::optional<QString> model;
        friend bool operator==(const Smart&, const Smart&) = default;
    };
    struct PowerProfile {
        std::optional<double> health; // maximum capacity as a fraction of the design capacity
        std::optional<QString> condition;
        std::optional<qint64> cycles;
        friend bool operator==(const PowerProfile&, const PowerProfile&) = default;
    };
    struct DiskBytes {
        quint64 read = 0;
        quint64 written = 0;
    };

    template <typename T> using Answer = std::function<void(T)>;
    // The time of each snapshot and of its rates; called on the collecting thread.
    using Clock = std::function<QDateTime()>;

    // The latency targets and the public-address echo service, each a setting ("pingTarget1",
    // "pingTarget2", "publicIPURL") with these defaults.
    static inline const QString firstPingTarget = QStringLiteral("1.1.1.1");
    static inline const QString secondPingTarget = QStringLiteral("8.8.8.8");
    static inline const QString defaultPublicIPURL = QStringLiteral("https://api.ipify.org");

    // The SMC client for temperatures, fans and power: SMC::shared() when none is given; the
    // system clock when `clock` is empty.
    Collector();
    explicit Collector(SMC& smc, Clock clock = {});

    // One snapshot of the fast readings; the first gives zero loads and rates.
    [[nodiscard]] CoreSnap core();
    // The running processes in the order of the process table, each with its start time and
    // its processor use since the previous call (since it started, for a process not seen
    // before).
    [[nodiscard]] QList<ProcInfo> processes();

    // The fast readings, each stateless.
    [[nodiscard]] static std::optional<double> gpuUsage();
    [[nodiscard]] static Platform::NetBytes netBytes();
    [[nodiscard]] static NetDetail netDetail();
    [[nodiscard]] static DiskBytes diskBytes();
    [[nodiscard]] static DiskDetail diskSpace();
    [[nodiscard]] static std::optional<BatteryDetail> battery();

    // The slow probes.
    // Echo latency in milliseconds to the first target that answers; nothing when neither does,
    // and at once when the app quits (Platform::stopCommands ends its commands).
    [[nodiscard]] static std::optional<double> ping();
    [[nodiscard]] static PowerProfile powerProfile();
    static void bluetooth(QObject* context, Answer<QList<BTDevice>> answer);
    static void smart(QObject* context, Answer<Smart> answer);
    static void wifi(QObject* context, Answer<WiFiDetail> answer);
    // The public address from the echo service; nothing on any failure or after `timeoutMs`.
    // Quitting never waits for it (PublicAddressFetch).
    static void publicIP(QObject* context, Answer<std::optional<QString>> answer, int timeoutMs = 6000);
    // The number of efficiency cores, read once; 0 on a machine without them.
    [[nodiscard]] static int efficiencyCores();

    // The latency targets from the settings, each a plain address (an invalid one gives its default).
    [[nodiscard]] static QStringList pingTargets();
    // The echo service's URL from the settings; nothing when it is not an http(s) URL.
    [[nodiscard]] static std::optional<QString> publicIPURL();

    // The latency probe's command lines for `target` on `host`: one echo request with a 2 s
    // wait, and a connection test to port 443 with a 2 s time-out.
    [[nodiscard]] static QString pingCommand(const QString& target, Platform::Host host = Platform::currentHost());
    [[nodiscard]] static QString connectCommand(const QString& target, Platform::Host host = Platform::currentHost());

    // The pure parts, each fed what the system gave.
    [[nodiscard]] static std::optional<BatteryDetail> batteryFrom(const QList<Platform::PowerSource>& sources,
        const std::optional<QHash<QString, qint64>>& registry, std::optional<qint64> adapterWatts);
    [[nodiscard]] static NetDetail netDetailFrom(
        const Platform::PrimaryRoute& route, const std::optional<QList<Platform::InterfaceAddress>>& addresses);
    // Per-processor loads from two readings of the 32-bit tick counters (user, system, idle,
    // nice each); `snap`'s cores, user, system and cpu.
    static void loadsFrom(
        const std::optional<QList<QList<quint32>>>& previous, const QList<QList<quint32>>& current, CoreSnap& snap);
    // The latency in an echo's output ("time=23.456" or "time<1"), in milliseconds.
    [[nodiscard]] static std::optional<double> parsePingTime(const QString& output);
    // An echo service's answer: a plain IPv4 or IPv6 address, or nothing.
    [[nodiscard]] static std::optional<QString> parsePublicIP(const QByteArray& body);
    // "/bin/ps -Aceo pid=,pcpu=,rss=,uid=,comm=" output (the process list of a Mac).
    [[nodiscard]] static QList<ProcInfo> parsePs(const QString& output);
    // The Bluetooth devices, then the other devices' batteries not already listed; sorted
    // by name. Nothing at all when the Bluetooth service could not be asked.
    [[nodiscard]] static QList<BTDevice> bluetoothFrom(
        const std::optional<QList<Platform::BluetoothBattery>>& bluetooth,
        const QList<Platform::DeviceBattery>& devices);
    [[nodiscard]] static WiFiDetail wifiFrom(const std::optional<Platform::WiFiLink>& link);
    // The channel of a frequency in MHz (2.4, 5 and 6 GHz bands).
    [[nodiscard]] static std::optional<qint64> channelOf(qint64 megahertz);

private:
    [[nodiscard]] MemDetail memDetail(const QDateTime& now);
    void readProcessor(CoreSnap& snap);

    SMC& m_smc;
    Clock m_clock;
    QSet<int> m_efficient; // the system's numbers of the efficiency processors
    std::optional<QList<QList<quint32>>> m_prevCore;
    struct Counters {
        quint64 first = 0;
        quint64 second = 0;
        QDateTime at;
    };
    std::optional<Counters> m_prevNet;
    std::optional<Counters> m_prevDisk;
    std::optional<Counters> m_prevPages;
    struct ProcessTicks {
        quint64 startTicks = 0;
        quint64 ticks = 0;
    };
    QHash<qint32, ProcessTicks> m_prevProcs;
    std::optional<double> m_prevProcsUptime;
};
