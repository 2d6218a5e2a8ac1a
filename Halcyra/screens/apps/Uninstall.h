#pragma once

#include "core/AppInfo.h"
#include "core/JunkItem.h"

#include <QList>
#include <QString>

#include <optional>

// What the uninstaller page derives from the store: the apps a search shows and what its
// action bar says. Pure functions; any thread.
namespace Uninstall {

// The apps whose name or bundle identifier contains `search`, ignoring case, in the order of
// `apps`; all of them for an empty search. The text is taken as typed: not trimmed, so a
// search of spaces only is a search like any other.
[[nodiscard]] QList<AppInfo> filterApps(const QList<AppInfo>& apps, const QString& search);

// The sum of the sizes of the ticked files.
[[nodiscard]] qint64 selectedTotal(const QList<JunkItem>& files);

// What the action bar shows: the count of ticked files while an app is chosen (else that
// none is), the ticked bytes, and the button disabled while those bytes are 0, however many
// files are ticked.
struct Bar {
    QString caption;
    QString value;
    bool disabled = true;
};
[[nodiscard]] Bar bar(const std::optional<QString>& selectedApp, const QList<JunkItem>& files);

} // namespace Uninstall
