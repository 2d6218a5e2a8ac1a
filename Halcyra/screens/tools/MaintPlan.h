#pragma once

#include "core/Shell.h"
#include "screens/tools/MaintTask.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// How one run of the maintenance routines goes, as pure functions of the ticked routines and
// of what the shell answered: the administrator routines first, all in one script behind one
// password prompt, then the others one at a time with the user's rights. Any thread.
namespace MaintPlan {

struct Plan {
    QList<MaintTask> admin; // ticked administrator routines, in table order
    QList<MaintTask> plain; // the others, in table order
    std::optional<QString> first; // the first ticked routine in table order: the card marked running at the press
};

// The routines of `tasks` whose id is in `ticked`, split, in table order.
[[nodiscard]] Plan plan(const QList<MaintTask>& tasks, const QSet<QString>& ticked);

// One routine's line of the administrator script: its own output thrown away, then
// "OK:<id>" or "FAIL:<id>" by the exit status of its command line.
[[nodiscard]] QString adminLine(const MaintTask& task);

// The lines joined with "; ", so that every routine runs whatever the others did.
[[nodiscard]] QString adminScript(const QList<MaintTask>& admin);

// What a run has come to so far.
struct Outcome {
    QStringList succeeded; // ids
    QStringList failures; // lines for the user, in the order they came
};

// Adds the administrator script's answer: on success each routine whose "OK:<id>" marker is in
// the output succeeded and each other one fails with its title alone; on failure (a dismissed
// prompt, an error, a start that failed) none succeeded and the answer's text is one line.
void readAdmin(const QList<MaintTask>& admin, const Shell::Result& result, Outcome& outcome);

// Adds one plain routine's answer: its id, or its title, ": " and the command's output.
void readPlain(const MaintTask& task, const Shell::Result& result, Outcome& outcome);

// The message of a run: the failure lines, one a line; nothing when there is none.
[[nodiscard]] std::optional<QString> message(const Outcome& outcome);

} // namespace MaintPlan
