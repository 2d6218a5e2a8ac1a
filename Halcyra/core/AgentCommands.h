#pragma once

#include "core/AgentItem.h"
#include "platform/ToolForms.h"

#include <QString>

// The command that switches a startup item off before its file goes to the Trash, as text:
// run with the user's rights for the user's own items, in the administrator prompt before
// root's move for the others. Its outcome is never looked at (a job that is not running is no
// obstacle), so its error output is dropped. Pure.
//
// On a Mac, launchctl boots the job out of its launchd domain: "system" for a file under
// /Library/LaunchDaemons, else the GUI domain of the user `uid`. Here, systemctl disables a
// unit by its name (the file's) and stops it: the user's own with --user, every user's
// with --global (which stops nothing: no one session owns it), the system's. An autostart
// entry only starts its program at the next login: nothing runs before its move, and the line
// is empty, as for a file in none of the startup folders.
namespace AgentCommands {

[[nodiscard]] QString disableLine(const AgentItem& item, uint uid, Platform::Host host = Platform::currentHost());

} // namespace AgentCommands
