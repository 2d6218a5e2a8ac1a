/*
 * Runs the ticked maintenance routines for one runner, one run at a time. start() refuses while
 * busy, plans the run and hands it to a background job. The job runs the administrator script
 * first and then each plain command, posting every step back to the runner to move the running
 * mark. Its last post calls finish(), which announces the successes, clears the busy state, and
 * then delivers the message or the closing sound.
 */
#include "screens/tools/MaintRunner.h"

#include "core/AppState.h"
#include "core/Shell.h"
#include "core/Sound.h"
#include "core/WaitingWork.h"
#include "screens/tools/MaintPlan.h"

MaintRunner& MaintRunner::shared()
{
    // A function-local static, built on the first call and kept for the rest of the process.
    static MaintRunner runner;
    return runner;
}

MaintRunner::MaintRunner(QObject* parent)
    : QObject(parent)
{ }

bool MaintRunner::start(const QList<MaintTask>& tasks, const QSet<QString>& ticked, AppState& st)
{
    // A second start during a run changes nothing and plays no sound.
    if (m_busy)
        return false;
    Sound::play(QStringLiteral("scan_start"));
    // The plan is taken now and captured by value, so later changes to the page's ticks do not
    // reach this run.
    const MaintPlan::Plan plan = MaintPlan::plan(tasks, ticked);
    m_busy = true;
    // The mark is set before the job starts, so the first card shows it at once.
    m_running = plan.first;
    emit runningChanged();

    const QPointer<MaintRunner> self(this);
    const QPointer<AppState> store(&st);
    WaitingWork::start([self, store, plan] {
        // Each step is posted back as a setRunning call, with the id captured by value.
        const auto show
            = [self](const QString& id) { WaitingWork::post(self, [id](MaintRunner& r) { r.setRunning(id); }); };
        MaintPlan::Outcome outcome;
        if (!plan.admin.isEmpty()) {
            // All administrator routines share one script and one prompt, so the mark stays on the
            // first of them for the whole script.
            show(plan.admin.first().id);
            MaintPlan::readAdmin(plan.admin, Shell::runAdmin(MaintPlan::adminScript(plan.admin)), outcome);
        }
        for (const MaintTask& task : plan.plain) {
            show(task.id);
            MaintPlan::readPlain(task, Shell::run(task.cmd), outcome);
        }
        WaitingWork::post(self,
            [outcome, store](MaintRunner& r) { r.finish(outcome.succeeded, MaintPlan::message(outcome), store); });
    });
    return true;
}

void MaintRunner::setRunning(const std::optional<QString>& id)
{
    if (m_running == id)
        return;
    m_running = id;
    emit runningChanged();
}

void MaintRunner::finish(const QStringList& succeeded, const std::optional<QString>& message, QPointer<AppState> st)
{
    // This goes before the busy and running change, so a page's handler adds the done marks before
    // the runningChanged below makes it resync.
    emit finished(succeeded);
    m_busy = false;
    m_running.reset();
    emit runningChanged();
    // A message means at least one failure to report: it plays "tick" instead of "scan_done", and
    // it is dropped if the store is gone.
    if (message) {
        if (st)
            st->setMessage(*message);
        Sound::play(QStringLiteral("tick"));
    } else {
        Sound::play(QStringLiteral("scan_done"));
    }
}
