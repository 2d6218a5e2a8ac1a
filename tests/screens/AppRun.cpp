/*
 * Starts the real program as a child process on a test X display, with its own state folder, and
 * kills it on destruction if it still runs. The static methods build the same widgets inside this
 * process, show them and flush pending layout requests. They then map a part's geometry into
 * window coordinates, giving the rectangles where tests expect rows and buttons in the program's
 * own windows. For the panel and the warning dialog, the rectangle is shifted from the size laid
 * out here to the window size the caller gives.
 */
#include "tests/screens/AppRun.h"

#include "tests/monitor/PanelFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "design/components/ActionBar.h"
#include "design/components/StyledButton.h"
#include "design/overlays/Dialogs.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/PanelFooter.h"
#include "monitor/PillAction.h"
#include "monitor/SymbolButton.h"
#include "screens/App.h"
#include "screens/RootView.h"
#include "screens/Sidebar.h"
#include "screens/SidebarItem.h"
#include "telemetry/Prefs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// The panel as the tray shows it, in a window of its own that takes its size, laid out; on
// readings that never leave this process.
struct LaidOutPanel {
    AppState state;
    Prefs prefs;
    PanelFixture::Host host;
    std::unique_ptr<Telemetry> tel = PanelFixture::engine({});
    // The window is declared after the state, prefs, host and engine it is built on, so it is
    // destroyed first, together with the panel it owns.
    QWidget window;
    MenuBarPanel* panel = nullptr;

    LaidOutPanel()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // With SetFixedSize the window takes the panel's size hint, so its height is the panel's
        // natural height.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        panel = new MenuBarPanel(state, *tel, prefs, host.make(), &window);
        layout->addWidget(panel);
        window.show();
        // Runs the pending layout now rather than at the next turn of the event loop, so the
        // geometries read afterwards are final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    ~LaidOutPanel() { window.hide(); }
    [[nodiscard]] QRect frame(const QWidget* part) const
    {
        return QRect(part->mapTo(&window, QPoint(0, 0)), part->size());
    }
};

} // namespace

AppRun::AppRun(const XSession& x, const QString& name)
    : m_x(x)
    , m_state(TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/state-") + name))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program's state folder becomes m_state, so its log lands at m_state/Halcyra/runtime.log,
    // where log() reads it.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_state);
    // The X keyboard library hands strndup a buffer with no terminating zero, which the
    // strict string checks read past; the check is meant for the app's own code.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    XSession::tieToTest(m_process);
    m_process.setProcessEnvironment(environment);
    // The child's output is forwarded, so it appears in the test's own output.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(HALCYRA_PROGRAM), {});
}

AppRun::~AppRun()
{
    // Waits at most 3000 ms for the killed process to end.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString AppRun::log() const
{
    QFile file(m_state + QStringLiteral("/Halcyra/runtime.log"));
    // A log that cannot be opened, for example one not written yet, reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<XSession::Window> AppRun::mainWindow() const
{
    for (const XSession::Window& w : m_x.windows(QStringLiteral("Halcyra"))) {
        // The first window m_x lists for "Halcyra" that is at least 1000 pixels wide counts as the
        // main window; narrower ones are skipped.
        if (w.frame.width() >= 1000)
            return w;
    }
    return std::nullopt;
}

QList<QRect> AppRun::sidebarRows()
{
    AppState state;
    Sidebar sidebar(state);
    // The sidebar gets the column width at the app's minimum height.
    sidebar.resize(Sidebar::columnWidth, App::minimumHeight);
    sidebar.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QRect> frames;
    for (const SidebarItem* row : sidebar.items())
        frames << row->geometry();
    return frames;
}

QRect AppRun::maintenanceRunButton()
{
    AppState state;
    state.setSection(AppSection::maintenance);
    RootView window(state);
    window.resize(App::minimumWidth, App::minimumHeight);
    window.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto* bar = window.findChild<ActionBar*>();
    // With no ActionBar on the page, the result is an empty rectangle.
    if (!bar)
        return {};
    const QWidget* button = bar->mainButton();
    return QRect(button->mapTo(&window, QPoint(0, 0)), button->size());
}

QList<QRect> AppRun::panelPills()
{
    const LaidOutPanel laidOut;
    QList<QRect> frames;
    for (const PillAction* pill : laidOut.panel->pills())
        frames << laidOut.frame(pill);
    return frames;
}

QRect AppRun::panelMenuButton(int height)
{
    const LaidOutPanel laidOut;
    // The menu button sits in the footer, so it moves by the difference in height. For example, a
    // panel laid out 400 high and a `height` of 460 move it down by 60.
    return laidOut.frame(laidOut.panel->footer()->menuButton()).translated(0, height - laidOut.window.height());
}

QRect AppRun::panelEmptyButton(int height)
{
    const LaidOutPanel laidOut;
    PanelReadings readings = laidOut.panel->gather();
    // A nonzero Trash size makes the Trash row show its empty button; the panel is then laid out
    // again before the button is measured.
    readings.trashSize = 1;
    laidOut.panel->apply(readings);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return laidOut.frame(laidOut.panel->emptyButton()).translated(0, height - laidOut.window.height());
}

QRect AppRun::warningButton(const QString& title, const QString& message, const QString& action, QSize size)
{
    QMessageBox* box = Dialogs::warnDestructive(nullptr, title, message, action, {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QRect frame;
    // The button is found by its text matching `action`.
    for (const QAbstractButton* button : box->buttons()) {
        if (button->text() == action)
            frame = QRect(button->mapTo(box, QPoint(0, 0)), button->size());
    }
    const QSize laidOut = box->size();
    box->close();
    // The buttons keep to the bottom right, so growth moves them by the size difference. For
    // example, a box laid out at 400×150 and a `size` of 500×180 shift the button by (100, 30).
    return frame.translated(size.width() - laidOut.width(), size.height() - laidOut.height());
}
