#pragma once

#include <QString>
#include <QStringList>

// The startup folders of the test's home and system root (platform/StartupFolders.h), holding a
// job of every kind the scan meets: autostart entries (translated, switched off, malformed, a
// name made of markup, long texts, a link to the system's own entry), user units (prefixed
// commands, a masked unit linked to /dev/null, an enablement link), a unit for every user,
// and the system's units (a plain one, an alias link, a FIFO, one too large to read).
namespace StartupHome {

// Lays the jobs out (what was in those folders is removed first).
void build();

// Removes the startup folders and what the fixture put beside them.
void clear();

// The items a scan gives for them, one "label|program|scope|userOwned|path" line each, in the
// scan's order (the folders in table order, each in the file system's listing order).
[[nodiscard]] QStringList expected();

// The path of a job by its file name (in whichever folder the fixture put it).
[[nodiscard]] QString path(const QString& name);

// The label the translated entry shows in the interface language.
[[nodiscard]] QString translatedName();

} // namespace StartupHome
