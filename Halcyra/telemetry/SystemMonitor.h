#pragma once

#include "core/FS.h"
#include "platform/NetCounters.h"
#include "telemetry/VolumeInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// A light sampler of the machine's basics for a view that shows a summary: disk, memory,
// processor load, battery, network rates, Wi-Fi network, external volumes, the Trash's size,
// the model family, and the last 60 values of processor, memory and network. Each showing
// view owns one, starts it when shown and stops it when hidden. Lives on the GUI thread;
// only the Trash is measured off it. Every published property announces each write.
class SystemMonitor : public QObject {
    Q_OBJECT

public:
    struct Battery {
        qint64 level = 0; // percent, not clamped
        bool charging = false;
        bool plugged = false;
        friend bool operator==(const Battery&, const Battery&) = default;
    };
    using NetBytes = Platform::NetBytes;
    using OptionalBattery = std::optional<Battery>;
    using OptionalText = std::optional<QString>;
    using OptionalSize = std::optional<qint64>;
    using Volumes = QList<VolumeInfo>;
    using History = QList<double>;
    using Clock = std::function<QDateTime()>;

    static constexpr int historyLength = 60;
    static constexpr int pollMs = 2000;
    static constexpr qint64 trashGapMs = 20'000;

private:
    Q_PROPERTY(FS::DiskTotals disk READ disk NOTIFY diskChanged)
    Q_PROPERTY(FS::MemoryTotals mem READ mem NOTIFY memChanged)
    Q_PROPERTY(double cpu READ cpu NOTIFY cpuChanged)
    Q_PROPERTY(OptionalBattery battery READ battery NOTIFY batteryChanged)
    Q_PROPERTY(double up READ up NOTIFY upChanged)
    Q_PROPERTY(double down READ down NOTIFY downChanged)
    Q_PROPERTY(OptionalText wifi READ wifi NOTIFY wifiChanged)
    Q_PROPERTY(Volumes volumes READ volumes NOTIFY volumesChanged)
    Q_PROPERTY(QString model READ model NOTIFY modelChanged)
    Q_PROPERTY(History cpuHistory READ cpuHistory NOTIFY cpuHistoryChanged)
    Q_PROPERTY(History memHistory READ memHistory NOTIFY memHistoryChanged)
    Q_PROPERTY(History netHistory READ netHistory NOTIFY netHistoryChanged)
    Q_PROPERTY(OptionalSize trashSize READ trashSize NOTIFY trashSizeChanged)

public:
    // Reads disk and memory at once and the model name; polls nothing until start(). `clock`
    // gives the time of each poll (the system clock when empty).
    explicit SystemMonitor(QObject* parent = nullptr);
    explicit SystemMonitor(Clock clock, QObject* parent = nullptr);

    // Polls at once, then every 2 s; a running timer is replaced.
    void start();
    void stop();
    [[nodiscard]] bool polling() const { return m_timer.isActive(); }
    // One poll.
    void refresh();
    // Measures the Trash again now, whenever it was last measured.
    void refreshTrash();

    [[nodiscard]] FS::DiskTotals disk() const { return m_disk; }
    [[nodiscard]] FS::MemoryTotals mem() const { return m_mem; }
    [[nodiscard]] double cpu() const { return m_cpu; }
    [[nodiscard]] OptionalBattery battery() const { return m_battery; }
    [[nodiscard]] double up() const { return m_up; }
    [[nodiscard]] double down() const { return m_down; }
    [[nodiscard]] OptionalText wifi() const { return m_wifi; }
    [[nodiscard]] Volumes volumes() const { return m_volumes; }
    [[nodiscard]] QString model() const { return m_model; }
    [[nodiscard]] History cpuHistory() const { return m_cpuHistory; }
    [[nodiscard]] History memHistory() const { return m_memHistory; }
    [[nodiscard]] History netHistory() const { return m_netHistory; }
    [[nodiscard]] OptionalSize trashSize() const { return m_trashSize; }

    // used / total memory; 0 when the total is 0.
    [[nodiscard]] double memFraction() const;
    // free / total disk; 1 when the total is below 1.
    [[nodiscard]] double diskFreeFraction() const;

    // The mounted external volumes ("/" and hidden ones never), in mount order.
    [[nodiscard]] static Volumes externalVolumes();
    // The first power source's charge; nothing without one.
    [[nodiscard]] static OptionalBattery batteryInfo();
    // The model family for display: "MacBook Air", …, "Mac" when not recognised.
    [[nodiscard]] static QString modelName();
    // Received and sent bytes of the machine's network adapters.
    [[nodiscard]] static NetBytes netBytes();
    // Bytes per second as text, the same as TFmt::rate.
    [[nodiscard]] static QString rate(double bytesPerSecond);

signals:
    void diskChanged();
    void memChanged();
    void cpuChanged();
    void batteryChanged();
    void upChanged();
    void downChanged();
    void wifiChanged();
    void volumesChanged();
    void modelChanged();
    void cpuHistoryChanged();
    void memHistoryChanged();
    void netHistoryChanged();
    void trashSizeChanged();

private:
    template <typename T> void publish(T& field, T value, void (SystemMonitor::*signal)())
    {
        field = std::move(value);
        emit(this->*signal)();
    }
    void pollProcessor();
    void pollNetwork(const QDateTime& now);
    void pushHistory(History& history, double value, void (SystemMonitor::*signal)());
    void askWiFi();
    void measureTrash();

    Clock m_clock;
    FS::DiskTotals m_disk;
    FS::MemoryTotals m_mem;
    double m_cpu = 0;
    OptionalBattery m_battery;
    double m_up = 0;
    double m_down = 0;
    OptionalText m_wifi;
    Volumes m_volumes;
    QString m_model = QStringLiteral("Mac");
    History m_cpuHistory;
    History m_memHistory;
    History m_netHistory;
    OptionalSize m_trashSize;
    std::optional<QDateTime> m_trashChecked; // none: the distant past
    QTimer m_timer;
    std::optional<QList<quint32>> m_prevTicks;
    struct PrevNet {
        NetBytes bytes;
        QDateTime at;
    };
    std::optional<PrevNet> m_prevNet;
};
