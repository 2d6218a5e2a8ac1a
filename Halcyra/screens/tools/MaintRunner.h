#pragma once

#include "screens/tools/MaintTask.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class AppState;

// Runs the ticked maintenance routines, one run at a time for the whole process: a run goes on
// when the tools page that started it goes, a page built meanwhile shows it and cannot start
// another (a second password prompt, flushes racing each other), and its message and sounds
// arrive wherever the user is. The administrator routines go first, as one script behind one
// prompt, then the others one after another; the commands run off the GUI thread. One
// instance for the app (shared()); tests make their own. GUI thread only.
class MaintRunner : public QObject {
    Q_OBJECT

public:
    static MaintRunner& shared();

    explicit MaintRunner(QObject* parent = nullptr);

    // Whether a run is in progress: from start() until its finish has been announced.
    [[nodiscard]] bool busy() const { return m_busy; }
    // The routine whose card shows the running mark; while the administrator script runs, the
    // first of its routines.
    [[nodiscard]] const std::optional<QString>& running() const { return m_running; }

    // Runs the routines of `tasks` whose id is in `ticked` (both copied now), in the order of
    // `tasks`; failures become `st`'s message. Refused, returning false, while a run is in
    // progress.
    bool start(const QList<MaintTask>& tasks, const QSet<QString>& ticked, AppState& st);

signals:
    // `busy` or `running` changed.
    void runningChanged();
    // A run ended: the routines that succeeded in it. Announced before `running` clears and
    // before the message and the sound.
    void finished(const QStringList& succeeded);

private:
    void setRunning(const std::optional<QString>& id);
    void finish(const QStringList& succeeded, const std::optional<QString>& message, QPointer<AppState> st);

    bool m_busy = false;
    std::optional<QString> m_running;
};
