#pragma once

#include "core/AppSection.h"
#include "design/dress/LiveUse.h"
#include "monitor/PanelHost.h"
#include "monitor/PanelReadings.h"
#include "telemetry/SystemMonitor.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>

class AppState;
class DialLegend;
class OrbitDial;
class PanelFooter;
class PillAction;
class Prefs;
class FitLabel;
class QVBoxLayout;
class SkyHeader;
class Sparkline;
class StyledButton;
class SymbolButton;
class Telemetry;
class TelemetryRow;

// The menu-bar panel: a 320-point-wide glance at the Mac with quick actions. Top to bottom: a
// sky whose clouds tell how overdue a cleaning is; a dial of disk, memory and processor with
// its legend; four pills (scan for junk, free memory, test the internet, disk map); rows for
// the network, temperature, busiest process, Bluetooth batteries, Trash, energy and external
// volumes; and a foot that opens the main window and holds a small menu.
//
// It reads its own sampler and the shared telemetry only while shown: showing starts the
// sampler and acquires the telemetry (processes included), hiding stops and releases them, so
// a hidden panel runs no timer, no sampler and no animation. What the panel started keeps
// going while it is hidden (a speed test, the Trash being emptied); what such work changes in
// the store (freed bytes, the last cleaning, messages) is applied through the store, also when
// the panel is gone by then. The app keeps one panel for its whole run. GUI thread.
class MenuBarPanel : public QWidget {
    Q_OBJECT

public:
    MenuBarPanel(AppState& st, PanelHost host, QWidget* parent = nullptr);
    MenuBarPanel(AppState& st, Telemetry& tel, Prefs& prefs, PanelHost host, QWidget* parent = nullptr);
    ~MenuBarPanel() override;

    static constexpr int panelWidth = 320;
    // How long a speed-test result stays in the network row.
    static constexpr qint64 speedShownMs = 90'000;

    // The quick actions.
    // The scan for junk in the main window, on the overview page (a running scan goes on).
    void runScan();
    // The main window on `section`, or on the page it last showed.
    void openMain(std::optional<AppSection> section);
    void freeRAM();
    void testSpeed();
    // Asks first; then empties the Trash for good in the background, unless an emptying
    // started earlier still runs.
    void emptyTrash();
    void eject(const VolumeInfo& volume);
    void setLaunchAtLogin(bool on);

    [[nodiscard]] bool testing() const { return m_testing; }
    [[nodiscard]] bool freeing() const { return m_freeing; }
    [[nodiscard]] const std::optional<QString>& speed() const { return m_speed; }
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    // Whether the volume mounted there is being ejected.
    [[nodiscard]] bool ejecting(const QString& mountPoint) const { return m_ejecting.contains(mountPoint); }
    [[nodiscard]] bool live() const { return m_live.active(); }
    [[nodiscard]] SystemMonitor& monitor() { return m_mon; }

    // Shows a whole set of readings; while shown, the panel gathers and shows its sources'
    // own after each change of them.
    void apply(const PanelReadings& readings);
    // What the sources hold now.
    [[nodiscard]] PanelReadings gather() const;
    // Clears a speed-test result that has been shown long enough; what the result's timer runs.
    void expireSpeed();
    // Milliseconds until the shown result goes; nothing while no timer runs for one.
    [[nodiscard]] std::optional<int> speedTimeLeft() const;

    // The parts, for tests and pictures.
    [[nodiscard]] SkyHeader* sky() const { return m_sky; }
    [[nodiscard]] OrbitDial* dial() const { return m_dial; }
    [[nodiscard]] const QList<DialLegend*>& legends() const { return m_legends; }
    [[nodiscard]] const QList<PillAction*>& pills() const { return m_pills; }
    [[nodiscard]] TelemetryRow* networkRow() const { return m_network; }
    [[nodiscard]] TelemetryRow* temperatureRow() const { return m_temperature; }
    [[nodiscard]] TelemetryRow* processRow() const { return m_process; }
    [[nodiscard]] const QList<TelemetryRow*>& bluetoothRows() const { return m_bluetooth; }
    [[nodiscard]] TelemetryRow* trashRow() const { return m_trash; }
    [[nodiscard]] TelemetryRow* energyRow() const { return m_energy; }
    [[nodiscard]] const QList<TelemetryRow*>& volumeRows() const { return m_volumes; }
    [[nodiscard]] StyledButton* emptyButton() const { return m_emptyButton; }
    [[nodiscard]] SymbolButton* processButton() const { return m_processButton; }
    [[nodiscard]] PanelFooter* footer() const { return m_footer; }

private:
    QWidget* buildDial();
    QWidget* buildPills();
    QWidget* buildRows();
    void showLive();
    void hideLive();
    void scheduleApply();
    void applyRows(const PanelReadings& readings);
    void syncBluetoothRows(const QList<BTDevice>& devices);
    void syncVolumeRows(const QList<VolumeInfo>& volumes);
    void restackRows();
    void setTesting(bool on);
    void setFreeing(bool on);
    void showSpeed(const QString& result);
    void armSpeedTimer();
    void startEmptying();

    AppState& m_st;
    Telemetry& m_tel;
    Prefs& m_prefs;
    PanelHost m_host;
    SystemMonitor m_mon;

    bool m_testing = false;
    bool m_freeing = false;
    bool m_emptying = false; // the Trash is being emptied
    std::optional<QString> m_speed;
    QDateTime m_speedAt; // when the shown result came
    QTimer m_speedTimer;
    bool m_launchAtLogin = false;
    QSet<QString> m_ejecting;
    bool m_applyPending = false;
    std::optional<PanelReadings> m_shown;

    SkyHeader* m_sky = nullptr;
    OrbitDial* m_dial = nullptr;
    QList<DialLegend*> m_legends;
    QList<PillAction*> m_pills;
    QVBoxLayout* m_rowStack = nullptr;
    TelemetryRow* m_network = nullptr;
    Sparkline* m_netLine = nullptr;
    TelemetryRow* m_temperature = nullptr;
    Sparkline* m_tempLine = nullptr;
    TelemetryRow* m_process = nullptr;
    SymbolButton* m_processButton = nullptr;
    QList<TelemetryRow*> m_bluetooth;
    TelemetryRow* m_trash = nullptr;
    StyledButton* m_emptyButton = nullptr;
    TelemetryRow* m_energy = nullptr;
    FitLabel* m_energyLevel = nullptr;
    QList<TelemetryRow*> m_volumes;
    PanelFooter* m_footer = nullptr;
    // Last: its stop runs while everything above still exists.
    LiveUse m_live;
};
