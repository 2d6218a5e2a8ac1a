// The large-file scan: one walk over the home folder, in the order the folders list their
// items, folders before what follows them.
#include "core/Sweeper.h"

#include "core/FS.h"
#include "core/FolderFd.h"
#include "core/PathNames.h"
#include "platform/MountPoints.h"
#include "platform/Package.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Sweeper {
namespace {

constexpr qsizetype maxResults = 1500;
constexpr qint64 checkpoint = 2000;

struct Item {
    QByteArray name;
    struct stat st { };
};

// A folder of the walk: its items read at once, so that it can be closed early; kept open
// while the budget allows, for its sub-folders to open from.
struct Frame {
    QByteArray name; // in the frame below
    QString path;
    QList<Item> items;
    qsizetype next = 0;
    DIR* dir = nullptr; // while kept open
    bool reserved = false;
    std::optional<QByteArray> relative; // from the home folder, when mounts lie below
};

// The open folder `fd` as a listing; it takes the descriptor over.
DIR* listing(int fd)
{
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir && fd >= 0)
        ::close(fd);
    return dir;
}

// The visible items of a folder, with their file status (links not followed). When mounts
// lie below the folder (at `relative` from the walk's top), those that are mount points are
// left out before anything is asked of them.
QList<Item> readItems(DIR* dir, const Platform::MountPoints::Fence& fence, const std::optional<QByteArray>& relative)
{
    QList<Item> items;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        if (relative && fence.isMountPoint(Platform::MountPoints::Fence::join(*relative, entry->d_name)))
            continue;
        Item item { QByteArray(entry->d_name) };
        if (::fstatat(::dirfd(dir), entry->d_name, &item.st, AT_SYMLINK_NOFOLLOW) == 0)
            items.append(std::move(item));
    }
    return items;
}

class LargeWalk {
public:
    LargeWalk(qint64 minBytes, const CancelFlag& flag, const Count& progress)
        : m_minBytes(minBytes)
        , m_flag(flag)
        , m_progress(progress)
    {
        const QString home = FS::home();
        m_skip = { home + QStringLiteral("/Library"), Platform::trashFilesFolder() };
    }
    ~LargeWalk()
    {
        while (!m_stack.isEmpty())
            pop();
    }

    QList<LargeFile> run()
    {
        FolderFd::refreshBudget();
        const QString home = FS::home();
        DIR* dir = listing(::open(Platform::encodePath(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir)
            return {};
        // The walk stays on the home folder's own file system: what is mounted below it is
        // left alone, decided from the table of mounts.
        m_fence = Platform::MountPoints::current()->below(::dirfd(dir));
        const auto top = m_fence.isEmpty() ? std::nullopt : std::optional<QByteArray>(QByteArray());
        m_stack.append({ QByteArray(), home, readItems(dir, m_fence, top), 0, dir, false, top });
        while (!m_stack.isEmpty() && visitNext()) { }
        std::stable_sort(
            m_found.begin(), m_found.end(), [](const LargeFile& a, const LargeFile& b) { return a.size > b.size; });
        if (m_found.size() > maxResults)
            m_found.resize(maxResults);
        return m_found;
    }

private:
    // Visits the next item of the deepest folder; false when the walk is to stop.
    bool visitNext()
    {
        Frame& top = m_stack.last();
        if (top.next == top.items.size()) {
            pop();
            return true;
        }
        const Item item = top.items[top.next++];
        const QString path = top.path + u'/' + Platform::decodePath(item.name);
        if (m_skip.contains(path))
            return true;
        if (++m_visited % checkpoint == 0) {
            if (m_progress)
                m_progress(m_visited);
            if (m_flag.cancelled)
                return false;
        }
        if (S_ISDIR(item.st.st_mode)) {
            if (!Platform::isPackage(path))
                enter(item.name, path, top.relative);
            else if (PathNames::extension(path).toLower() != QLatin1String("app"))
                consider(path, FS::size(path), item.st);
        } else if (S_ISREG(item.st.st_mode)) {
            consider(path, qint64(item.st.st_size), item.st);
        }
        return true;
    }

    void consider(const QString& path, qint64 size, const struct stat& st)
    {
        if (size < m_minBytes)
            return;
        const qint64 ms = qint64(st.st_atim.tv_sec) * 1000 + st.st_atim.tv_nsec / 1'000'000;
        m_found.append(LargeFile(path, size, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), false));
    }

    void enter(const QByteArray& name, const QString& path, const std::optional<QByteArray>& above)
    {
        std::optional<QByteArray> relative;
        if (above) {
            relative = Platform::MountPoints::Fence::join(*above, name);
            if (!m_fence.leadsToMounts(*relative))
                relative.reset();
        }
        DIR* dir = listing(openChild(name));
        if (!dir)
            return;
        Frame frame { name, path, readItems(dir, m_fence, relative), 0, nullptr, false, relative };
        const bool hasFolders = std::any_of(
            frame.items.cbegin(), frame.items.cend(), [](const Item& item) { return S_ISDIR(item.st.st_mode); });
        if (hasFolders && FolderFd::reserve()) {
            frame.dir = dir;
            frame.reserved = true;
        } else {
            ::closedir(dir);
        }
        m_stack.append(std::move(frame));
    }

    // Opens `name` in the deepest folder, from the nearest folder still open below it.
    int openChild(const QByteArray& name)
    {
        QList<QByteArray> names { name };
        qsizetype anchor = m_stack.size() - 1;
        for (; !m_stack[anchor].dir; --anchor)
            names.prepend(m_stack[anchor].name);
        return FolderFd::openBelow(::dirfd(m_stack[anchor].dir), names);
    }

    void pop()
    {
        const Frame& frame = m_stack.last();
        if (frame.dir)
            ::closedir(frame.dir);
        if (frame.reserved)
            FolderFd::release();
        m_stack.removeLast();
    }

    const qint64 m_minBytes;
    const CancelFlag& m_flag;
    const Count& m_progress;
    QSet<QString> m_skip;
    Platform::MountPoints::Fence m_fence;
    QList<Frame> m_stack;
    QList<LargeFile> m_found;
    qint64 m_visited = 0;
};

} // namespace

QList<LargeFile> scanLarge(qint64 minBytes, const CancelFlag& flag, const Count& progress)
{
    return LargeWalk(minBytes, flag, progress).run();
}

} // namespace Sweeper
