/*
 * Supplies the fixed readings the monitor's pictures are drawn from: a process list that includes
 * this process, and Bluetooth devices with battery levels. It also provides Fans, which drives a
 * FanControl into each state it can show. Fans installs a process runner that answers every pkexec
 * request with a refusal, holding it on a semaphore while a hold is set; all other requests go to
 * the previous runner, or are spawned. show() takes one state per picture: it releases any command
 * still held, waits for the control to go idle and clears its error, then writes the files and
 * makes the calls for the new state.
 */
#include "tests/screens/LiveTabs.h"

#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "platform/SystemPaths.h"

#include <QCoreApplication>
#include <QFile>

namespace LiveTabs {
namespace {

constexpr qint64 mb = 1 << 20;

} // namespace

QList<ProcInfo> processes()
{
    // The "Halcyra" row carries this process's own pid.
    const qint32 own = qint32(QCoreApplication::applicationPid());
    // Among the rows are a name too long for its column and a name with markup characters and an
    // ampersand.
    QList<ProcInfo> list {
        { 4211, QStringLiteral("firefox"), 142.3, 1900 * mb, 1000, 9001 },
        { 5120, QStringLiteral("Isolated Web Co"), 80.1, 612 * mb, 1000, 9002 },
        { 3322, QStringLiteral("gnome-shell"), 80.0, 420 * mb, 1000, 9003 },
        { 1, QStringLiteral("systemd"), 0.3, 12 * mb, 0, 1 },
        { 812, QStringLiteral("Xwayland"), 12.5, 180 * mb, 1000, 9004 },
        { own, QStringLiteral("Halcyra"), 9.8, 240 * mb, 1000, 9005 },
        { 901, QStringLiteral("kworker/u16:2-e"), 5.2, 0, 0, 9006 },
        { 6001, QStringLiteral("A process with a name far too long for its column"), 2.0, 96 * mb, 1000, 9007 },
        { 7001, QStringLiteral("rsync <b>x</b> & y"), 22.4, 30 * mb, 1000, 9008 },
        { 2231, QStringLiteral("pipewire"), 3.1, 24 * mb, 1000, 9009 },
    };
    const char* const names[]
        = { "node", "python3", "bash", "ssh-agent", "cupsd", "thunderbird", "gvfsd", "evolution" };
    // Adds 35 generated rows, 45 in all. The cpu value is (i*37)%50 tenths, for example 1.1 at
    // i=3. Memory is (i*53)%400+8 MB, so between 8 and 407. Every fifth row gets 0 for the fifth
    // field instead of 1000.
    for (int i = 0; i < 35; ++i)
        list.append({ 10000 + i, QString::fromLatin1(names[i % 8]), double((i * 37) % 50) / 10.0,
            qint64((i * 53) % 400 + 8) * mb, i % 5 == 0 ? 0u : 1000u, quint64(20000 + i) });
    return list;
}

QList<BTDevice> devices()
{
    // Each device has one battery level with an empty label.
    return { { QStringLiteral("MX Master 3"), QStringLiteral("Mouse"), { { QString(), 15 } } },
        { QStringLiteral("Magic Keyboard"), QStringLiteral("Keyboard"), { { QString(), 16 } } } };
}

QList<BTDevice> earbuds()
{
    return { { QStringLiteral("AirPods Pro"), QStringLiteral("Headphones"),
                 { { L("Esq."), 82 }, { L("Dir."), 15 }, { L("Estojo"), 64 } } },
        { QStringLiteral("MX Master 3"), QStringLiteral("Mouse"), { { QString(), 40 } } } };
}

void charge(const MonFixture::Machine&)
{
    MonFixture::writeBattery(true);
}

// Returns the name of each state's picture; offline falls out of the switch to the final return.
QString Fans::name(State state)
{
    switch (state) {
    case State::needsComponent:
        return QStringLiteral("needs-component");
    case State::installing:
        return QStringLiteral("installing");
    case State::outdated:
        return QStringLiteral("outdated");
    case State::automatic:
        return QStringLiteral("auto");
    case State::custom:
        return QStringLiteral("custom-manual");
    case State::thermalAndError:
        return QStringLiteral("thermal-error");
    case State::offline:
        break;
    }
    return QStringLiteral("offline");
}

// The control's two lambdas read m_now and m_bundled at the time of each call, not at
// construction.
Fans::Fans()
    : m_bundled(TestEnv::writeFile(TestEnv::root() + QStringLiteral("/bundle/halcyra-fanhelper"), "new"))
    , control({ [this] { return m_now; }, [this] { return std::optional<QString>(m_bundled); }, false })
{
    // The previous runner is kept, so every request other than pkexec still reaches it, and the
    // destructor can put it back.
    m_previous = Platform::setProcessRunner([this](const Platform::ProcessRequest& request) {
        if (request.program != "/usr/bin/pkexec")
            return m_previous ? m_previous(request) : Platform::spawnProcess(request);
        // While a hold is set, the pkexec call blocks here until the gate is released.
        if (m_hold)
            m_gate.acquire();
        Platform::ProcessResult refused;
        refused.started = true;
        refused.exitStatus = 1;
        // The refusal's error text contains markup characters and an ampersand.
        refused.err = "systemctl: <b>Unit</b> halcyra-fanhelper.service & co could not be stopped";
        return refused;
    });
}

Fans::~Fans()
{
    // Releases enough permits to free any pkexec call still waiting, so settle() can finish before
    // the runner that captures this object is replaced.
    m_gate.release(8);
    (void)settle();
    Platform::setProcessRunner(m_previous);
}

void Fans::install(const QByteArray& program)
{
    MonFixture::installFanDaemon(program);
}

void Fans::status(const char* state, double age)
{
    // Writes a status whose time lies `age` seconds before m_now, with one decimal. For example,
    // m_now 100 and age 30 give "time":70.0.
    TestEnv::writeFile(Platform::systemPath(FanControl::statusPath),
        QByteArray("{\"state\":\"") + state + "\",\"time\":" + QByteArray::number(m_now - age, 'f', 1) + '}');
}

bool Fans::settle()
{
    // Waits up to 20000 ms for the control to stop working; returns false if it is still working
    // then.
    return QTest::qWaitFor([this] { return !control.working(); }, 20000);
}

bool Fans::show(State state)
{
    // A command held for the last picture ends now.
    if (m_hold) {
        // The hold is cleared before the release, so later pkexec calls do not block.
        m_hold = false;
        m_gate.release();
    }
    if (!settle())
        return false;
    control.apply(); // an error of the last picture goes
    switch (state) {
    case State::needsComponent:
        MonFixture::removeFanDaemon();
        break;
    case State::installing:
        // The hold is set before install(), so its pkexec call waits at the gate and the control
        // stays working while the picture is taken; no refresh follows.
        m_hold = true;
        control.install();
        return control.working();
    case State::outdated:
        install("old");
        break;
    case State::automatic:
        install("new");
        status("auto", 1);
        break;
    case State::custom:
        control.setMode(FanControl::Mode::custom);
        control.setCustom(0.8);
        status("manual", 1);
        break;
    case State::thermalAndError:
        status("thermal", 1);
        // The removal fails: the component stays, and the system's words show.
        control.uninstall();
        // Waits for the refused removal to finish, so its error shows in the picture.
        if (!settle())
            return false;
        break;
    case State::offline:
        // A status written 30 seconds before m_now, unlike the 1-second-old ones above.
        status("manual", 30);
        break;
    }
    // Called after the files are written, so the control reads the new state.
    control.refresh();
    return true;
}

} // namespace LiveTabs
