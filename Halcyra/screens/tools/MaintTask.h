#pragma once

#include "platform/MaintenanceForms.h"

#include <QList>
#include <QSet>
#include <QString>

// One maintenance routine of the tools page: a shell command line, run with administrator
// rights or the user's. The table is the page's; each host shows the routines it has a form
// for, in table order, with its own command lines. Any thread.
struct MaintTask {
    QString id; // the routine's key: the selection, the done marks, the administrator script's markers
    QString title; // translated
    QString detail; // translated, one line
    QString symbol; // a system symbol
    QString cmd; // handed to the shell unchanged
    bool admin = true;

    friend bool operator==(const MaintTask&, const MaintTask&) = default;
};

namespace MaintTasks {

// The seven routines as a Mac runs them, in table order (the order of the cards and of a run),
// their texts translated now.
[[nodiscard]] QList<MaintTask> table();

// The routines of `tasks` that `host` offers, in the same order, each with the host's command
// line and rights. The folder of a host's form joins its command quoted as one word.
[[nodiscard]] QList<MaintTask> forHost(const QList<MaintTask>& tasks, Platform::Host host = Platform::currentHost(),
    const Platform::PathProbe& exists = {});

// What a page built now has ticked: free memory and flush the DNS cache, those of them shown.
[[nodiscard]] QSet<QString> firstSelection(const QList<MaintTask>& shown);

} // namespace MaintTasks
