/*
 * Turns a set of ticked maintenance routines into a run and reads the run's answers back. plan
 * splits the ticked routines, adminScript chains the administrator ones into one shell line,
 * readAdmin and readPlain add each answer to an Outcome, and message joins the failures for the
 * user.
 */
#include "screens/tools/MaintPlan.h"

namespace MaintPlan {

Plan plan(const QList<MaintTask>& tasks, const QSet<QString>& ticked)
{
    Plan p;
    for (const MaintTask& task : tasks) {
        if (!ticked.contains(task.id))
            continue;
        // The first ticked routine, whether it needs the administrator or not.
        if (!p.first)
            p.first = task.id;
        (task.admin ? p.admin : p.plain) << task;
    }
    return p;
}

QString adminLine(const MaintTask& task)
{
    // A cmd of "x" and an id of "y" give "(x) >/dev/null 2>&1 && echo OK:y || echo FAIL:y".
    return u'(' + task.cmd + QStringLiteral(") >/dev/null 2>&1 && echo OK:") + task.id
        + QStringLiteral(" || echo FAIL:") + task.id;
}

QString adminScript(const QList<MaintTask>& admin)
{
    QStringList lines;
    for (const MaintTask& task : admin)
        lines << adminLine(task);
    return lines.join(QStringLiteral("; "));
}

void readAdmin(const QList<MaintTask>& admin, const Shell::Result& result, Outcome& outcome)
{
    if (!result.ok) {
        // The whole script failed, so its output stands as a single failure line.
        outcome.failures << result.out;
        return;
    }
    for (const MaintTask& task : admin) {
        if (result.out.contains(QStringLiteral("OK:") + task.id))
            outcome.succeeded << task.id;
        else
            outcome.failures << task.title;
    }
}

void readPlain(const MaintTask& task, const Shell::Result& result, Outcome& outcome)
{
    if (result.ok)
        outcome.succeeded << task.id;
    else
        outcome.failures << task.title + QStringLiteral(": ") + result.out;
}

std::optional<QString> message(const Outcome& outcome)
{
    if (outcome.failures.isEmpty())
        return std::nullopt;
    return outcome.failures.join(u'\n');
}

} // namespace MaintPlan
