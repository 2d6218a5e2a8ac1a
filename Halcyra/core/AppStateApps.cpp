// The store's uninstaller: the installed applications, the chosen one's files, and its
// removal.
#include "core/AppState.h"

#include "core/AdminFiles.h"
#include "core/L.h"
#include "core/MainThread.h"
#include "core/PathNames.h"
#include "core/Sweeper.h"
#include "core/WaitingWork.h"
#include "platform/PathCodec.h"
#include "platform/RunningApplications.h"
#include "platform/SystemPaths.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<AppInfo> appWithID(const AppState::Apps& apps, const QString& id)
{
    for (const AppInfo& app : apps) {
        if (app.id() == id)
            return app;
    }
    return std::nullopt;
}

// True when the open folder holds nothing but the Finder's ".DS_Store" and ".localized".
bool holdsOnlyFinderFiles(int folder)
{
    // The descriptor is duplicated because closedir also closes the one fdopendir takes. The
    // caller's descriptor stays open for the unlinkat calls that follow.
    DIR* dir = ::fdopendir(::dup(folder));
    // A failed dup or fdopendir counts as "something else is there", so nothing gets removed.
    if (!dir)
        return false;
    bool onlyThose = true;
    // Reads every entry rather than stopping at the first other name. An empty folder gives true.
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && name != ".DS_Store" && name != ".localized")
            onlyThose = false;
    }
    ::closedir(dir);
    return onlyThose;
}

} // namespace

void AppState::setApps(Apps apps)
{
    publish(m_apps, std::move(apps), &AppState::appsChanged);
}

void AppState::setAppSize(const QString& id, qint64 bytes)
{
    // Sizes are merged in, not replaced, so earlier measurements survive a new listing; loadApps
    // uses these keys to skip bundles already measured.
    m_appSizes.insert(id, bytes);
    emit appSizesChanged();
}

void AppState::setSelectedApp(OptionalText id)
{
    publish(m_selectedApp, std::move(id), &AppState::selectedAppChanged);
}

void AppState::setAppLoading(bool loading)
{
    publish(m_appLoading, loading, &AppState::appLoadingChanged);
}

void AppState::loadApps()
{
    // The measured ids are copied on the GUI thread before the background work, since only that
    // thread may read the store.
    const QList<QString> keys = m_appSizes.keys();
    const QSet<QString> measured(keys.cbegin(), keys.cend());
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self, measured] {
        Apps apps = Sweeper::scanApps();
        MainThread::post(self, [apps, measured](AppState& store) {
            store.publishApps(apps);
            Apps pending = apps;
            // For example, 10 listed applications with 7 already measured leave 3 to measure.
            pending.removeIf([&measured](const AppInfo& app) { return measured.contains(app.id()); });
            store.measureApps(std::move(pending));
        });
    });
}

void AppState::publishApps(Apps apps)
{
    setApps(std::move(apps));
    // A chosen application that is no longer installed is unchosen, and its files are cleared.
    if (m_selectedApp && !appWithID(m_apps, *m_selectedApp)) {
        setSelectedApp(std::nullopt);
        setAppFiles({});
    }
}

// One bundle at a time, each size published before the next is measured.
void AppState::measureApps(Apps pending)
{
    // An empty list ends the chain. Each round measures the first bundle and posts the rest, so
    // only one measurement runs at a time.
    if (pending.isEmpty())
        return;
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self, pending = std::move(pending)]() mutable {
        const qint64 bytes = FS::size(pending.first().url);
        MainThread::post(self, [pending = std::move(pending), bytes](AppState& store) mutable {
            store.setAppSize(pending.takeFirst().id(), bytes);
            store.measureApps(std::move(pending));
        });
    });
}

void AppState::selectApp(OptionalText id)
{
    // An id not found among m_apps stays chosen, with no files listed and no loading shown.
    setSelectedApp(id);
    setAppFiles({});
    const auto app = id ? appWithID(m_apps, *id) : std::nullopt;
    if (!app)
        return;
    setAppLoading(true);
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self, app = *app] {
        // The bundle itself comes first and is created ticked; the leftovers follow.
        JunkItems files { JunkItem(app.url, FS::pretty(app.url), FS::size(app.url), true) };
        files += Sweeper::leftovers(app);
        MainThread::post(self, [id = app.id(), files = std::move(files)](AppState& store) mutable {
            if (store.m_selectedApp != id)
                return; // the user has chosen another application meanwhile
            store.setAppFiles(std::move(files));
            store.setAppLoading(false);
        });
    });
}

void AppState::uninstallSelected()
{
    const auto app = m_selectedApp ? appWithID(m_apps, *m_selectedApp) : std::nullopt;
    if (!app)
        return;
    Platform::terminateApplication(app->bundleID, app->url);

    QList<Cleaner::Entry> entries;
    for (const JunkItem& item : m_appFiles) {
        if (item.selected)
            entries.append({ item.url, false, item.size });
    }
    // The bundle is found by its path among the ticked entries; an unticked bundle is not moved at
    // all.
    const auto bundle = std::find_if(
        entries.begin(), entries.end(), [&app](const Cleaner::Entry& entry) { return entry.url == app->url; });
    // A bundle gone meanwhile needs no password: there is nothing to move.
    if (bundle == entries.end() || !FS::exists(app->url) || FS::isDeletable(app->url)) {
        removeApp(*app, std::move(entries));
        return;
    }
    // Moved with administrator rights before anything else, and never counted. The prompt
    // waits on the user, so it waits off the GUI thread, with the window covered meanwhile.
    entries.erase(bundle);
    setBusy(true);
    const QPointer<AppState> self(this);
    WaitingWork::start([self, app = *app, entries = std::move(entries)]() mutable {
        const Shell::Result moved = AdminFiles::moveToTrash(app.url);
        WaitingWork::post(self, [app, moved, entries = std::move(entries)](AppState& store) mutable {
            if (!moved.ok)
                store.setMessage(LF("Não removido: %@", moved.out));
            // The rest is removed even when root's move failed; finishUninstall then finds the
            // bundle still there and lists the application's files again.
            store.removeApp(app, std::move(entries));
        });
    });
}

void AppState::removeApp(const AppInfo& app, QList<Cleaner::Entry> entries)
{
    const QPointer<AppState> self(this);
    // perform's callback may run after the store is gone, hence the check on self.
    perform(std::move(entries), [self, app] {
        if (self)
            self->finishUninstall(app);
    });
}

void AppState::finishUninstall(const AppInfo& app)
{
    // A bundle still present means the uninstall did not finish, so choosing the application again
    // relists what remains.
    if (FS::exists(app.url)) {
        selectApp(app.id());
        return;
    }
    // Waiting work: a folder the user may not remove goes behind the password prompt.
    WaitingWork::start([bundle = app.url] { removeEmptyParent(bundle); });
    Apps apps = m_apps;
    // The application is dropped from the list in place rather than by a new scan.
    apps.removeIf([&app](const AppInfo& other) { return other.id() == app.id(); });
    setApps(std::move(apps));
    setSelectedApp(std::nullopt);
    setAppFiles({});
}

void AppState::removeEmptyParent(const QString& bundle)
{
    // For a bundle at <Applications>/Vendor/Tool.app, the parent is <Applications>/Vendor and the
    // grandparent passes the check. A bundle lying directly in Applications has the Applications
    // folder's own parent as grandparent and is left alone.
    const QString parent = QDir::cleanPath(PathNames::parent(bundle));
    const QString grandparent = PathNames::parent(parent);
    if (grandparent != Platform::systemPath(QStringLiteral("/Applications"))
        && grandparent != FS::home() + QStringLiteral("/Applications"))
        return;
    const QString name = PathNames::lastComponent(parent);
    // These two vendor folders are kept even when they are empty.
    if (name == QLatin1String("Utilities") || name == QLatin1String("Setapp"))
        return;
    // Pinned by descriptor, and never removed recursively: a file that arrives after the
    // look keeps the folder in place.
    const Platform::UniqueFd above(
        ::open(Platform::encodePath(grandparent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray leaf = Platform::encodePath(name);
    // Opened relative to the pinned grandparent with O_NOFOLLOW, so a link under that name is
    // never entered.
    const Platform::UniqueFd folder(
        above.valid() ? ::openat(above.get(), leaf.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (!folder.valid() || !holdsOnlyFinderFiles(folder.get()))
        return;
    ::unlinkat(folder.get(), ".DS_Store", 0);
    ::unlinkat(folder.get(), ".localized", 0);
    // AT_REMOVEDIR removes only an empty folder. When it fails, for lack of rights or because a
    // file arrived meanwhile, the administrator path is tried, which checks the places again and
    // likewise only removes a folder that is empty.
    if (::unlinkat(above.get(), leaf.constData(), AT_REMOVEDIR) != 0)
        AdminFiles::removeEmptied(parent);
}
