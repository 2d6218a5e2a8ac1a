#include "screens/App.h"

#include "core/WaitingWork.h"
#include "screens/Pages.h"
#include "screens/RootView.h"
#include "screens/TrayHost.h"
#include "telemetry/AlertEngine.h"
#include "telemetry/FanControl.h"

#include <QApplication>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int startRuns = 0;

void bringToFront(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

App::App()
    : App(QSystemTrayIcon::isSystemTrayAvailable())
{ }

App::App(bool withTray)
{
    // The app decides itself when closing a window ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The application joins its worker threads when it ends: every command still waiting (an
    // echo request, a password prompt, the speed test) is ended first, and what waited for it
    // returns at once, so that quitting never waits for an answer nobody would read.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WaitingWork::stop);
    if (withTray) {
        m_tray = std::make_unique<TrayHost>(m_state, actions());
        // The open panel takes the keys while it shows.
        addQuitShortcut(m_tray->popup());
    }
    queueStartBlock();
}

App::~App()
{
    if (m_main) {
        m_main->disconnect(this);
        delete m_main;
    }
    delete m_settings;
    m_tray.reset();
}

AppActions App::actions()
{
    return { [this] { openMain(); }, [this] { openSettings(); }, [this] { quit(); } };
}

void App::queueStartBlock()
{
    static bool queued = false;
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &App::startBlock);
}

// The services that work for the whole run, whether or not a window is ever shown.
void App::startBlock()
{
    ++startRuns;
    AlertEngine::shared().start();
    FanControl::shared().refresh();
}

int App::startBlockRuns()
{
    return startRuns;
}

void App::openMain()
{
    if (!m_main) {
        auto* window = new RootView(m_state);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Halcyra"));
        window->setMinimumSize(minimumWidth, minimumHeight);
        window->resize(minimumWidth, minimumHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), window->size());
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        addShortcuts(window);
        connect(window, &QObject::destroyed, this, &App::mainClosed);
        m_main = window;
    }
    bringToFront(m_main);
}

void App::openSettings()
{
    if (!m_settings) {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Halcyra"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Pages::settings(window));
        addShortcuts(window);
        // Closed from the keyboard as a settings window is: the platform's close keys, Escape.
        auto* close = new QShortcut(window);
        close->setKeys(QKeySequence::keyBindings(QKeySequence::Close) << QKeySequence(Qt::Key_Escape));
        connect(close, &QShortcut::activated, window, &QWidget::close);
        m_settings = window;
    }
    bringToFront(m_settings);
}

void App::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    QCoreApplication::quit();
}

void App::addShortcuts(QWidget* window)
{
    connect(
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window), &QShortcut::activated, this, &App::openSettings);
    addQuitShortcut(window);
}

void App::addQuitShortcut(QWidget* window)
{
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window), &QShortcut::activated, this, &App::quit);
}

void App::mainClosed()
{
    if (!m_tray)
        quit();
}
