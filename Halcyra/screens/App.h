#pragma once

#include "core/AppState.h"
#include "screens/AppActions.h"
#include "screens/RootView.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class TrayHost;

// The app as a whole: the one store of the run, the main window, the tray with the menu-bar
// panel, and one settings window. main() makes it once after the application's look is set
// (tests and benchmarks make the same); the first one made also queues the start block, on
// the next turn of the event loop and once per process. With a tray, closing the main window
// keeps the app running; without one, it quits. Ctrl+Q quits from every window, the open panel
// included; quitting ends the waiting work (WaitingWork::stop). GUI thread only.
class App : public QObject {
    Q_OBJECT

public:
    // With a tray where the desktop has one.
    App();
    explicit App(bool withTray);
    ~App() override;

    [[nodiscard]] AppState& state() { return m_state; }
    [[nodiscard]] RootView* mainWindow() const { return m_main; }
    [[nodiscard]] QWidget* settingsWindow() const { return m_settings; }
    [[nodiscard]] TrayHost* tray() const { return m_tray.get(); }
    [[nodiscard]] AppActions actions();

    // Makes the main window, or brings the open one to the front.
    void openMain();
    // The same for the settings window.
    void openSettings();
    void quit();

    // How many times the start block has run in this process (once at most).
    [[nodiscard]] static int startBlockRuns();

    static constexpr int minimumWidth = 1080;
    static constexpr int minimumHeight = 700;

private:
    static void queueStartBlock();
    static void startBlock();
    // Ctrl+, for the settings and Ctrl+Q; only the latter for the menu-bar panel.
    void addShortcuts(QWidget* window);
    void addQuitShortcut(QWidget* window);
    void mainClosed();

    AppState m_state;
    std::unique_ptr<TrayHost> m_tray;
    QPointer<RootView> m_main;
    QPointer<QWidget> m_settings;
    bool m_quitting = false;
};
