#pragma once

#include "core/AgentItem.h"
#include "core/AppInfo.h"
#include "core/CancelFlag.h"
#include "core/JunkGroup.h"
#include "core/JunkRule.h"
#include "core/LargeFile.h"
#include "platform/StartupFolders.h"

#include <QList>
#include <QString>

#include <functional>

// The cleanup scanners. They only read the file system; nothing here deletes.
namespace Sweeper {

// The eleven junk rules in table order, built once (titles in the interface language).
const QList<JunkRule>& rules();

// Called with a rule's title and 0 when the rule starts, and with the rule's total when
// it has finished; on the scanning thread, so it must not block.
using Progress = std::function<void(const QString& title, qint64 bytes)>;

// Walks the rules in order and gives one group per rule that found something, its items
// largest first (equal sizes in listing order). Synchronous; run it off the GUI thread.
[[nodiscard]] QList<JunkGroup> scanJunk(const Progress& progress = {});

// The app's own bundle identifier: names holding it are never offered.
QString ownBundleID();

// Called with the number of items visited so far, every 2000 items.
using Count = std::function<void(qint64 visited)>;

// The files of the home folder at or above `minBytes`, largest first (equal sizes in the
// order they were found), at most 1500, all unselected. Hidden items, the Library folder,
// the Trash and everything inside packages are left out; an application is passed over
// and any other package counts as one file of its whole allocated size. `flag` is read at
// every progress report: raised, the walk stops and what it found so far is returned.
[[nodiscard]] QList<LargeFile> scanLarge(qint64 minBytes, const CancelFlag& flag, const Count& progress = {});

// The applications of the applications folders (and of their direct sub-folders) that the
// user may remove: neither the system's own nor this app. Sorted by name, case-insensitively.
[[nodiscard]] QList<AppInfo> scanApps();

// The folders of the user's Library searched for what an application leaves behind.
const QStringList& leftoverDirs();

// What the application left in those folders: names holding its bundle identifier (one of
// four characters or more, with a dot and no empty part), or equal to its name when that is
// longer than three characters. Those folders themselves never are. Largest first, all ticked.
[[nodiscard]] QList<JunkItem> leftovers(const AppInfo& app);

// The startup items of `host` (platform/StartupFolders.h): the jobs of the user, of every
// user and of the system, in that order and in listing order within each folder. A job is
// named by its label (a launchd job's "Label", an autostart entry's "Name" in the interface
// language, a unit's name), else by its file's name without the extension, and shows its
// program, else "—"; a file that cannot be read is listed so, so that it can be removed.
[[nodiscard]] QList<AgentItem> scanAgents(Platform::Host host = Platform::currentHost());

} // namespace Sweeper
