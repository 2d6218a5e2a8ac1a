#include "tests/screens/AppRun.h"

#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "screens/App.h"
#include "screens/Sidebar.h"
#include "screens/SidebarItem.h"

#include <QCoreApplication>
#include <QFile>

AppRun::AppRun(const XSession& x, const QString& name)
    : m_x(x)
    , m_state(TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/state-") + name))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_state);
    // The X keyboard library hands strndup a buffer with no terminating zero, which the
    // strict string checks read past; the check is meant for the app's own code.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    XSession::tieToTest(m_process);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(HALCYRA_PROGRAM), {});
}

AppRun::~AppRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString AppRun::log() const
{
    QFile file(m_state + QStringLiteral("/Halcyra/runtime.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<XSession::Window> AppRun::mainWindow() const
{
    for (const XSession::Window& w : m_x.windows(QStringLiteral("Halcyra"))) {
        if (w.frame.width() >= 1000)
            return w;
    }
    return std::nullopt;
}

QList<QRect> AppRun::sidebarRows()
{
    AppState state;
    Sidebar sidebar(state);
    sidebar.resize(Sidebar::columnWidth, App::minimumHeight);
    sidebar.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QRect> frames;
    for (const SidebarItem* row : sidebar.items())
        frames << row->geometry();
    return frames;
}
