#pragma once

#include "telemetry/BTDevice.h"
#include "telemetry/FanControl.h"
#include "telemetry/ProcInfo.h"

#include "platform/Process.h"

#include <QList>
#include <QSemaphore>
#include <QString>

#include <array>

namespace MonFixture {
struct Machine;
}

// What the pictures of the monitor's processes, sensors and power tabs show beyond the
// fixture machine: a process list, Bluetooth devices, and the fan control in each of its
// states.
namespace LiveTabs {

// 45 processes: a busy one on several cores, one just above the warning and one at it,
// root's, the session's own, this app, a long name and one made of markup.
QList<ProcInfo> processes();
// A mouse at 15 % and a keyboard at 16 %.
QList<BTDevice> devices();
// Earbuds with a low right bud, and the mouse.
QList<BTDevice> earbuds();

// The laptop charging from its adapter.
void charge(const MonFixture::Machine& machine);

// A fan control over the test's system root and a clock of its own; administrator commands
// are answered here, so a running one can be held while it is pictured.
class Fans {
public:
    enum class State { needsComponent, installing, outdated, automatic, custom, thermalAndError, offline };
    static constexpr std::array<State, 7> allStates { State::needsComponent, State::installing, State::outdated,
        State::automatic, State::custom, State::thermalAndError, State::offline };
    static QString name(State state);

    Fans();
    ~Fans();

    // Brings the control to `state`; false when a command did not end in time.
    [[nodiscard]] bool show(State state);

private:
    void install(const QByteArray& program);
    void status(const char* state, double age);
    [[nodiscard]] bool settle();

    double m_now = 1'800'000'000;
    QString m_bundled;
    QSemaphore m_gate;
    bool m_hold = false;
    Platform::ProcessRunner m_previous;

public:
    FanControl control;
};

} // namespace LiveTabs
