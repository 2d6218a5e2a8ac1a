/*
 * Lays out a test home holding cache, log, developer, download and Trash files for junk-cleaning
 * tests, together with links that lead back into the user's documents or to nothing, and names a
 * shell or UTF-8 decoding could mishandle. build clears the rule folders, then recreates
 * everything through file and link, which first create each parent folder byte by byte. snapshot
 * walks a tree with nftw and records each entry's mode, size, link target and SHA-1 into a map
 * reached through the file-scope collecting pointer. changesBesides compares two such snapshots,
 * skipping the paths a test expects to change, so a test snapshots after build and again after
 * cleaning.
 */
#include "tests/core/JunkHome.h"

#include "tests/support/TestEnv.h"

#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JunkHome {
namespace {

// nftw passes its callback no user data, so record reaches the map through this pointer; it is set
// only while snapshot runs, so snapshots must not overlap, in this thread or across threads.
QMap<QString, QByteArray>* collecting = nullptr;

// mkdir -p, byte-exact (QDir::mkpath goes through Qt's lossy file-name codec).
void makeFolders(const QString& folder)
{
    const QByteArray bytes = Platform::encodePath(folder);
    // The search starts at index 1 so a leading slash never yields an empty mkdir; for "/h/a/b" it
    // makes "/h" and "/h/a", then the full path below, ignoring errors for folders that already
    // exist.
    for (qsizetype slash = bytes.indexOf('/', 1); slash > 0; slash = bytes.indexOf('/', slash + 1))
        ::mkdir(bytes.left(slash).constData(), 0755);
    ::mkdir(bytes.constData(), 0755);
}

void file(const QString& relative, int bytes)
{
    const QString at = path(relative);
    // The parent folder is everything before the last slash of the full path.
    makeFolders(at.left(at.lastIndexOf(u'/')));
    TestEnv::writeFile(at, QByteArray(bytes, 'j'));
}

void link(const QString& target, const QString& relative)
{
    const QString at = path(relative);
    makeFolders(at.left(at.lastIndexOf(u'/')));
    // The target is stored exactly as given, not resolved; anything already at the link's place
    // makes the call fail fatally.
    if (::symlink(Platform::encodePath(target).constData(), Platform::encodePath(at).constData()) != 0)
        qFatal("cannot link %s", qPrintable(at));
}

QByteArray digest(const char* file)
{
    // With O_NOFOLLOW the open fails on a link, and the text "unreadable" stands in for the digest
    // instead of a hash of the target.
    const int fd = ::open(file, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return "unreadable";
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char buffer[65536];
    ssize_t n;
    // Reads in 64 KiB chunks until end of file; a read error also ends the loop, leaving a hash of
    // what was read so far.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        hash.addData(QByteArrayView(buffer, n));
    ::close(fd);
    return hash.result().toHex();
}

int record(const char* entry, const struct stat* st, int, FTW*)
{
    // A folder's own size follows its entries on some file systems: its mode is enough.
    QByteArray facts = QByteArray::number(st->st_mode, 8);
    // The mode is printed in octal: a regular 40000-byte file with mode 0644 gives "100644 40000 "
    // followed by its hex digest.
    if (!S_ISDIR(st->st_mode))
        facts += ' ' + QByteArray::number(qint64(st->st_size));
    if (S_ISLNK(st->st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(entry, target, sizeof target);
        // readlink does not terminate the text, so only its n bytes are used; a failed read leaves
        // the target empty.
        facts += " -> " + QByteArray(target, n > 0 ? n : 0);
    } else if (S_ISREG(st->st_mode)) {
        facts += ' ' + digest(entry);
    }
    collecting->insert(Platform::decodePath(QByteArray(entry)), facts);
    // Returning 0 keeps nftw walking the rest of the tree.
    return 0;
}

} // namespace

QString path(const QString& relative)
{
    return TestEnv::home() + u'/' + relative;
}

QString hostileName()
{
    return QStringLiteral("it's \"odd\" $(touch pwned) `touch pwned`; rm -rf ~\nsecond line");
}

QString latin1Name()
{
    // Built from raw bytes through decodePath, the same way record turns walked entries into keys,
    // so this name matches the key a snapshot produces.
    return Platform::decodePath(QByteArray("caf\xe9-cache"));
}

void clear()
{
    for (const char* folder : { "Library", ".npm", ".yarn", ".gradle", ".android", ".cocoapods", "Downloads", ".Trash",
             "Documents", ".local/share/Trash" }) {
        TestEnv::removeTree(path(QLatin1String(folder)));
    }
    // .cache is removed and then recreated empty, so the folder exists even before build puts
    // anything in it.
    TestEnv::removeTree(path(QStringLiteral(".cache")));
    QDir().mkpath(path(QStringLiteral(".cache")));
}

void build()
{
    // Starting from clear gives the same layout on every build, whatever an earlier test left
    // behind.
    clear();
    // The user's documents, which links in the junk point at.
    file(QStringLiteral("Documents/precious/letter.txt"), 30000);
    file(QStringLiteral("Documents/precious/photo.jpg"), 90000);

    file(QStringLiteral("Library/Caches/com.example.tool/blob"), 40000);
    file(QStringLiteral("Library/Caches/com.example.tool/sub/part"), 12000);
    // Links from a cache folder into Documents: a cleaner that followed them would change the
    // documents, which the snapshots compare.
    link(path(QStringLiteral("Documents/precious")), QStringLiteral("Library/Caches/com.example.tool/docs"));
    link(path(QStringLiteral("Documents/precious/letter.txt")),
        QStringLiteral("Library/Caches/com.example.tool/letter"));
    link(path(QStringLiteral("nowhere")), QStringLiteral("Library/Caches/com.example.tool/dangling"));
    file(QStringLiteral("Library/Caches/com.apple.Safari/cache.db"), 20000);
    file(QStringLiteral("Library/Caches/com.norvell.Halcyra/own"), 20000);
    file(QStringLiteral("Library/Caches/.hidden/x"), 20000);
    QDir().mkpath(path(QStringLiteral("Library/Caches/empty")));
    // Folders with the shell-hostile name and the non-UTF-8 name, each holding a file, placed
    // where cache rules apply.
    file(QStringLiteral("Library/Caches/") + hostileName() + QStringLiteral("/data"), 8000);
    file(QStringLiteral("Library/Caches/") + latin1Name() + QStringLiteral("/data"), 6000);
    link(path(QStringLiteral("Documents")), QStringLiteral("Library/Caches/link-to-documents"));
    link(path(QStringLiteral("gone")), QStringLiteral("Library/Caches/dangling"));

    file(QStringLiteral("Library/Logs/app.log"), 5000);
    file(QStringLiteral("Library/Logs/DiagnosticReports/crash.ips"), 7000);
    file(QStringLiteral("Library/Saved Application State/com.example.savedState/window.data"), 3000);

    file(QStringLiteral("Library/Developer/Xcode/DerivedData/Proj/build.o"), 120000);
    file(QStringLiteral("Library/Developer/Xcode/iOS DeviceSupport/17.0/symbols"), 60000);
    file(QStringLiteral("Library/Developer/CoreSimulator/Caches/dyld/cache"), 10000);

    file(QStringLiteral(".npm/_cacache/index-v5/aa"), 9000);
    file(QStringLiteral("Library/pnpm/store/v3/files"), 9000);
    file(QStringLiteral(".yarn/berry/cache/pkg.zip"), 9000);
    file(QStringLiteral(".gradle/caches/modules/x.jar"), 9000);
    file(QStringLiteral(".android/cache/sdk.xml"), 1000);
    file(QStringLiteral(".cocoapods/repos/trunk/spec"), 2000);

    const QString adobe = QStringLiteral("Library/Application Support/Adobe/Common/");
    file(adobe + QStringLiteral("Media Cache Files/clip.cfa"), 15000);
    file(adobe + QStringLiteral("Media Cache/db"), 5000);
    file(adobe + QStringLiteral("Peak Files/clip.pek"), 4000);
    file(QStringLiteral("Library/Application Support/Spotify/PersistentCache/Storage/x"), 25000);

    file(QStringLiteral(".cache/huggingface/model.bin"), 70000);
    file(QStringLiteral(".cache/pip/wheel"), 11000);
    link(path(QStringLiteral("Documents/precious")), QStringLiteral(".cache/precious-link"));

    file(QStringLiteral("Library/Developer/Xcode/Archives/2026-01-01/App.xcarchive/Info.plist"), 30000);
    file(QStringLiteral("Library/Containers/com.apple.mail/Data/Library/Mail Downloads/ABC/invoice.pdf"), 14000);

    // Downloads with upper-case extensions and one file with no extension at all.
    file(QStringLiteral("Downloads/setup.DMG"), 50000);
    file(QStringLiteral("Downloads/tool.pkg"), 20000);
    file(QStringLiteral("Downloads/report.PDF"), 50000);
    file(QStringLiteral("Downloads/notes"), 50000);

    // The Trash, as the app and the desktop fill it: each entry with its record.
    file(QStringLiteral("old.txt"), 16000);
    file(QStringLiteral(".hidden-in-trash"), 4000);
    for (const char* name : { "old.txt", ".hidden-in-trash" }) {
        if (!Platform::moveToTrash(path(QLatin1String(name))))
            qFatal("cannot trash %s", name);
    }
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    collecting = &entries;
    ::nftw(Platform::encodePath(root).constData(), record, 64, FTW_PHYS);
    collecting = nullptr;
    return entries;
}

QStringList changesBesides(
    const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after, const QStringList& expected)
{
    // An entry counts as expected when it equals an item or lies below it: "a/b" covers "a/b/c"
    // but not "a/bc".
    const auto isExpected = [&](const QString& entry) {
        for (const QString& item : expected) {
            if (entry == item || entry.startsWith(item + u'/'))
                return true;
        }
        return false;
    };
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // value returns an empty QByteArray for a missing key, which never equals a recorded entry
        // because each holds at least the mode, so removals are reported here too.
        if (!isExpected(it.key()) && after.value(it.key()) != it.value())
            changes << QStringLiteral("changed or gone: ") + it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Only new entries are reported here; changed ones were caught by the loop above.
        if (!isExpected(it.key()) && !before.contains(it.key()))
            changes << QStringLiteral("appeared: ") + it.key();
    }
    return changes;
}

} // namespace JunkHome
