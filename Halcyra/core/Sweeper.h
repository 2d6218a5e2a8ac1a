#pragma once

#include "core/JunkGroup.h"
#include "core/JunkRule.h"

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

} // namespace Sweeper
