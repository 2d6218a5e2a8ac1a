#pragma once

#include "platform/ToolForms.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The menu-bar panel's slow work, each piece blocking until it is done, to be run off the GUI
// thread: emptying the Trash for good, freeing memory behind the administrator prompt, and
// measuring the internet's speed. No widgets.
namespace PanelWork {

struct TrashOutcome {
    qint64 freed = 0; // bytes of the entries deleted
    QStringList failed; // names of the entries still there, in listing order
};

// Deletes every entry of the Trash folder `folder` for good, hidden ones included (a
// ".DS_Store" there is something the user trashed, with its record, not the Finder's file of
// a Mac's Trash): each is measured, removed without following any link (a link goes as the
// link), and its record in the Trash forgotten. An entry gone meanwhile is neither freed nor a
// failure. A folder that cannot be listed gives nothing to delete. Once the app quits, no
// further entry is begun, and the one under way stops at its next file, partly deleted.
[[nodiscard]] TrashOutcome emptyTrash(const QString& folder);

// The free-memory command of this host, run with administrator rights.
[[nodiscard]] QString purgeCommand(Platform::Host host = Platform::currentHost());

struct PurgeOutcome {
    bool ok = false; // the command ran and succeeded (a dismissed prompt is no success)
    quint64 before = 0; // memory in use before it ran, in bytes
};
// Reads the memory in use with `usedMemory`, then runs the command.
[[nodiscard]] PurgeOutcome purge(const std::function<quint64()>& usedMemory);

// What the user is told after a purge: how much less memory is in use, only when it fell.
[[nodiscard]] std::optional<QString> freedMessage(quint64 before, quint64 after);

// Runs the host's speed test and reads its result (see PanelTexts::speedResult). Its exit
// status is not looked at: only its output decides.
[[nodiscard]] QString speedTest();

} // namespace PanelWork
