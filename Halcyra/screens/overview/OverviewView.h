#pragma once

#include "design/dress/LiveUse.h"
#include "telemetry/SystemMonitor.h"

#include <QPointer>
#include <QWidget>

class AppState;
class GaugeCard;
class MeterBar;
class QLabel;
class QMessageBox;
class QScrollArea;
class ScanPanel;
class ShortcutCard;
class Sparkline;

// The home page of the main window: how the Mac is doing at a glance (disk, memory and
// processor, fed by the page's own sampler while the page is on screen), the junk scan's
// panel with its clean confirmation, and three cards that lead to the uninstaller, the
// large files and the startup items. Built afresh each time the page is shown; the store
// must outlive it. Main thread.
class OverviewView : public QWidget {
    Q_OBJECT

public:
    explicit OverviewView(AppState& st, QWidget* parent = nullptr);

    [[nodiscard]] SystemMonitor& monitor() { return m_mon; }
    // Whether the clean confirmation is open.
    [[nodiscard]] bool confirm() const { return m_confirm; }
    [[nodiscard]] QMessageBox* dialog() const;

    [[nodiscard]] QScrollArea* scroll() const { return m_scroll; }
    [[nodiscard]] GaugeCard* diskCard() const { return m_disk; }
    [[nodiscard]] GaugeCard* memoryCard() const { return m_memory; }
    [[nodiscard]] GaugeCard* cpuCard() const { return m_cpu; }
    [[nodiscard]] MeterBar* diskMeter() const { return m_diskMeter; }
    [[nodiscard]] QLabel* diskInUse() const { return m_diskInUse; }
    [[nodiscard]] ScanPanel* scanPanel() const { return m_panel; }
    [[nodiscard]] ShortcutCard* appsCard() const { return m_apps; }
    [[nodiscard]] ShortcutCard* largeCard() const { return m_large; }
    [[nodiscard]] ShortcutCard* startupCard() const { return m_startup; }

private:
    QWidget* makeGauges(QWidget* parent);
    QWidget* makeShortcuts(QWidget* parent);
    void appeared();
    void syncDisk();
    void syncMemory();
    void syncCpu();
    void syncShortcuts();
    void askToClean();

    AppState& m_st;
    SystemMonitor m_mon;
    bool m_confirm = false;
    QPointer<QMessageBox> m_dialog;
    QScrollArea* m_scroll = nullptr;
    GaugeCard* m_disk = nullptr;
    GaugeCard* m_memory = nullptr;
    GaugeCard* m_cpu = nullptr;
    MeterBar* m_diskMeter = nullptr;
    QLabel* m_diskInUse = nullptr;
    Sparkline* m_memoryLine = nullptr;
    Sparkline* m_cpuLine = nullptr;
    ScanPanel* m_panel = nullptr;
    ShortcutCard* m_apps = nullptr;
    ShortcutCard* m_large = nullptr;
    ShortcutCard* m_startup = nullptr;
    // Last: its stop runs while the monitor still exists.
    LiveUse m_live;
};
