/*
 * Pure helpers behind the uninstaller page: filterApps narrows the app list for the search, and
 * bar builds the action bar's caption, value and enabled state from the choice and the ticked
 * files, summed through selectedTotal.
 */
#include "screens/apps/Uninstall.h"

#include "core/Fmt.h"
#include "core/L.h"

#include <algorithm>

namespace Uninstall {

QList<AppInfo> filterApps(const QList<AppInfo>& apps, const QString& search)
{
    if (search.isEmpty())
        return apps;
    QList<AppInfo> shown;
    for (const AppInfo& app : apps) {
        if (app.name.contains(search, Qt::CaseInsensitive) || app.bundleID.contains(search, Qt::CaseInsensitive))
            shown.append(app);
    }
    return shown;
}

qint64 selectedTotal(const QList<JunkItem>& files)
{
    qint64 sum = 0;
    for (const JunkItem& file : files)
        sum += file.selected ? file.size : 0;
    return sum;
}

Bar bar(const std::optional<QString>& selectedApp, const QList<JunkItem>& files)
{
    const qint64 total = selectedTotal(files);
    const auto ticked = std::count_if(files.cbegin(), files.cend(), [](const JunkItem& file) { return file.selected; });
    // The caption counts ticked files but the button follows bytes: three ticked files of 0 bytes
    // read as three items with the button disabled.
    return { selectedApp ? LF("%ld itens", qint64(ticked)) : L("Nenhum app selecionado"), Fmt::bytes(total),
        total == 0 };
}

} // namespace Uninstall
