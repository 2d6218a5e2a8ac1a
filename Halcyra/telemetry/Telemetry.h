#pragma once

#include "telemetry/BTDevice.h"
#include "telemetry/Collector.h"
#include "telemetry/CoreSnap.h"
#include "telemetry/ProcInfo.h"
#include "telemetry/Sample.h"
#include "telemetry/WiFiDetail.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// Where a Telemetry takes its readings and its time from; tests and galleries give their
// own. Every probe left empty is the engine's own Collector's.
struct TelemetryProbes {
    // Background collection: called off the GUI thread, one collection at a time.
    std::function<CoreSnap()> core;
    std::function<QList<ProcInfo>()> processes;
    std::function<std::optional<double>()> ping;
    std::function<Collector::PowerProfile()> powerProfile;
    // Asked on the GUI thread; each must answer exactly once, later, on the GUI thread.
    std::function<void(QObject*, Collector::Answer<QList<BTDevice>>)> bluetooth;
    std::function<void(QObject*, Collector::Answer<Collector::Smart>)> smart;
    std::function<void(QObject*, Collector::Answer<WiFiDetail>)> wifi;
    std::function<void(QObject*, Collector::Answer<std::optional<QString>>)> publicIP;
};

struct TelemetryOptions {
    // The time of each tick (the probes' gaps, the public address's 600 s) and of the
    // collector's snapshots and rates; called on the collection's thread too. The system
    // clock when empty.
    std::function<QDateTime()> clock;
    TelemetryProbes probes;
};

// The one live-readings engine of the app. Takes the machine's readings through its
// Collector on a timer whose period follows who needs them (2 s while a view is shown,
// 15 s while only alert rules need readings, stopped otherwise), publishes the latest
// snapshot, one-hour histories and the slow probes' results, and asks processes to quit.
// Views call acquire() when shown and release() when hidden; the alert engine writes
// backgroundNeeds and follows snapChanged. One instance for the app (shared()); tests make
// their own. Lives on the GUI thread: every property changes there, and each collection
// runs in one background task whose results come back there. Every published property
// announces each write; snapChanged comes before the histories of the same collection
// change, and carries the new snapshot.
class Telemetry : public QObject {
    Q_OBJECT

public:
    using History = QList<Sample>;
    using Needs = QSet<QString>;
    using Processes = QList<ProcInfo>;
    using Devices = QList<BTDevice>;
    using OptionalNumber = std::optional<double>;
    using OptionalFlag = std::optional<bool>;
    using OptionalText = std::optional<QString>;
    using Options = TelemetryOptions;

    // Span of every history: a sample exactly this much older than the newest stays.
    static constexpr double maxAge = 3600;
    static constexpr double fastSeconds = 2;
    static constexpr double slowSeconds = 15;

private:
    Q_PROPERTY(CoreSnap snap READ snap NOTIFY snapChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(History cpuH READ cpuH NOTIFY cpuHChanged)
    Q_PROPERTY(History gpuH READ gpuH NOTIFY gpuHChanged)
    Q_PROPERTY(History memH READ memH NOTIFY memHChanged)
    Q_PROPERTY(History downH READ downH NOTIFY downHChanged)
    Q_PROPERTY(History upH READ upH NOTIFY upHChanged)
    Q_PROPERTY(History readH READ readH NOTIFY readHChanged)
    Q_PROPERTY(History writeH READ writeH NOTIFY writeHChanged)
    Q_PROPERTY(History tempH READ tempH NOTIFY tempHChanged)
    Q_PROPERTY(History pingH READ pingH NOTIFY pingHChanged)
    Q_PROPERTY(Processes processes READ processes NOTIFY processesChanged)
    Q_PROPERTY(Devices bluetooth READ bluetooth NOTIFY bluetoothChanged)
    Q_PROPERTY(WiFiDetail wifi READ wifi NOTIFY wifiChanged)
    Q_PROPERTY(OptionalNumber ping READ ping NOTIFY pingChanged)
    Q_PROPERTY(OptionalFlag online READ online NOTIFY onlineChanged)
    Q_PROPERTY(OptionalText publicIP READ publicIP NOTIFY publicIPChanged)
    Q_PROPERTY(OptionalText smart READ smart NOTIFY smartChanged)
    Q_PROPERTY(OptionalText diskModel READ diskModel NOTIFY diskModelChanged)
    Q_PROPERTY(OptionalNumber batteryHealth READ batteryHealth NOTIFY batteryHealthChanged)
    Q_PROPERTY(OptionalText batteryCondition READ batteryCondition NOTIFY batteryConditionChanged)
    Q_PROPERTY(Needs backgroundNeeds READ backgroundNeeds WRITE setBackgroundNeeds NOTIFY backgroundNeedsChanged)

public:
    static Telemetry& shared();

    explicit Telemetry(QObject* parent = nullptr);
    explicit Telemetry(Options options, QObject* parent = nullptr);
    ~Telemetry() override;

    // A view starts showing live readings: counted, the timer follows, and a collection
    // starts at once unless one runs. `processes`: the view also wants the process list.
    void acquire(bool processes = false);
    // The view is gone: the counts go down (never below 0) and the timer follows. A
    // collection in flight still publishes.
    void release(bool processes = false);

    // What the alert rules need with no view open: "core", "bt", "net", "ip". Written by
    // the alert engine only; every write reschedules.
    [[nodiscard]] Needs backgroundNeeds() const { return m_backgroundNeeds; }
    void setBackgroundNeeds(const Needs& needs);

    // Makes the Bluetooth probe due and collects now (unless a collection runs).
    void refreshBluetoothNow();
    // Asks the process to quit (SIGTERM, never SIGKILL), only while its pid still names the
    // process the record was listed as (its start time). Nothing when the request went out,
    // else a message for the user.
    [[nodiscard]] std::optional<QString> terminate(const ProcInfo& process);
    // The mean processor temperature of the latest snapshot.
    [[nodiscard]] OptionalNumber cpuTemp() const;

    [[nodiscard]] const CoreSnap& snap() const { return m_snap; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] const History& cpuH() const { return m_cpuH; }
    [[nodiscard]] const History& gpuH() const { return m_gpuH; }
    [[nodiscard]] const History& memH() const { return m_memH; }
    [[nodiscard]] const History& downH() const { return m_downH; }
    [[nodiscard]] const History& upH() const { return m_upH; }
    [[nodiscard]] const History& readH() const { return m_readH; }
    [[nodiscard]] const History& writeH() const { return m_writeH; }
    [[nodiscard]] const History& tempH() const { return m_tempH; }
    [[nodiscard]] const History& pingH() const { return m_pingH; }
    [[nodiscard]] const Processes& processes() const { return m_processes; }
    [[nodiscard]] const Devices& bluetooth() const { return m_bluetooth; }
    [[nodiscard]] const WiFiDetail& wifi() const { return m_wifi; }
    [[nodiscard]] OptionalNumber ping() const { return m_ping; }
    [[nodiscard]] OptionalFlag online() const { return m_online; }
    [[nodiscard]] OptionalText publicIP() const { return m_publicIP; }
    [[nodiscard]] OptionalText smart() const { return m_smart; }
    [[nodiscard]] OptionalText diskModel() const { return m_diskModel; }
    [[nodiscard]] OptionalNumber batteryHealth() const { return m_batteryHealth; }
    [[nodiscard]] OptionalText batteryCondition() const { return m_batteryCondition; }

    // The timer's state: its period in seconds, nothing while stopped.
    [[nodiscard]] OptionalNumber interval() const { return m_interval; }
    [[nodiscard]] int clients() const { return m_clients; }
    [[nodiscard]] int procClients() const { return m_procClients; }
    [[nodiscard]] bool inFlight() const { return m_inFlight; }

    // What each timer firing does: chooses the probes that are due and starts a collection,
    // unless one runs (then the tick is dropped).
    void tick();

    // `history` with the sample (t, v) appended and every sample older than t − maxAge
    // dropped from the front.
    [[nodiscard]] static History append(History history, double v, const QDateTime& t);

signals:
    void snapChanged(const CoreSnap& snap);
    void readyChanged();
    void cpuHChanged();
    void gpuHChanged();
    void memHChanged();
    void downHChanged();
    void upHChanged();
    void readHChanged();
    void writeHChanged();
    void tempHChanged();
    void pingHChanged();
    void processesChanged();
    void bluetoothChanged();
    void wifiChanged();
    void pingChanged();
    void onlineChanged();
    void publicIPChanged();
    void smartChanged();
    void diskModelChanged();
    void batteryHealthChanged();
    void batteryConditionChanged();
    void backgroundNeedsChanged();

private:
    struct Plan;
    struct Results;

    void reschedule();
    [[nodiscard]] Plan choose(const QDateTime& now);
    void collect(const Plan& plan);
    void publish(const Plan& plan, const Results& results);
    void apply(const CoreSnap& snap);
    void addTo(History& history, double v, const QDateTime& t, void (Telemetry::*signal)());
    void maybeRefreshPublicIP(bool visible, const Needs& needs);
    [[nodiscard]] QDateTime now() const;

    Options m_options;
    std::shared_ptr<Collector> m_collector;

    CoreSnap m_snap;
    bool m_ready = false;
    History m_cpuH;
    History m_gpuH;
    History m_memH;
    History m_downH;
    History m_upH;
    History m_readH;
    History m_writeH;
    History m_tempH;
    History m_pingH;
    Processes m_processes;
    Devices m_bluetooth;
    WiFiDetail m_wifi;
    OptionalNumber m_ping;
    OptionalFlag m_online;
    OptionalText m_publicIP;
    OptionalText m_smart;
    OptionalText m_diskModel;
    OptionalNumber m_batteryHealth;
    OptionalText m_batteryCondition;
    Needs m_backgroundNeeds;

    int m_clients = 0;
    int m_procClients = 0;
    QTimer m_timer;
    OptionalNumber m_interval;
    bool m_inFlight = false;
    // Stamps of the gated probes; nothing is the distant past.
    std::optional<QDateTime> m_lastBT;
    std::optional<QDateTime> m_lastPing;
    std::optional<QDateTime> m_lastSmart;
    std::optional<QDateTime> m_lastIP;
    std::optional<QDateTime> m_lastPower;
    OptionalText m_lastLocalIP;
    // Public-address fetches are numbered so that an older answer never replaces a newer one.
    quint64 m_ipAsked = 0;
    quint64 m_ipApplied = 0;
};
