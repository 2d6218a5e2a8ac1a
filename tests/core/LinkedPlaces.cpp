/*
 * Supplies the table of paths the cleaner must refuse or may offer in link-related tests, and
 * builds the scene each row needs inside TestEnv's home and root. cases computes paths from the
 * test home, the Trash under Platform::dataHome and the effective user id. Scene makes the home
 * and Trash folders plus the homelink and trashlink links, then, depending on the setting, points
 * HOME at a link to the home or mounts a tmpfs at volume() with per-user Trash folders. HOME is
 * saved when a Scene is made and restored when it is destroyed.
 */
#include "tests/core/LinkedPlaces.h"

#include "tests/support/TestEnv.h"

#include "platform/PathCodec.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace LinkedPlaces {
namespace {

QString home(const QString& relative)
{
    return TestEnv::home() + u'/' + relative;
}

QString trash(const QString& relative = {})
{
    // With no argument this is the Trash folder itself, used both as a guarded case and as the
    // target of trashlink.
    const QString folder = Platform::dataHome() + QStringLiteral("/Trash");
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

QString uid()
{
    return QString::number(::geteuid());
}

void link(const QString& target, const QString& at)
{
    // Whatever is already there is removed first, so a new Scene replaces an old link; a failed
    // link only warns and the scene goes on.
    TestEnv::removeTree(at);
    if (!QFile::link(target, at))
        qWarning("could not link %s", qPrintable(at));
}

} // namespace

QString volume()
{
    return TestEnv::root() + QStringLiteral("/volume");
}

QList<Case> cases()
{
    const QString top = volume();
    // Volume Trash paths carry the effective user id, so with euid 1000 a row names "/.Trash-1000"
    // at the volume's top.
    return {
        { "Documents through a link to the home", home("homelink/Documents"), true },
        { ".ssh through a link to the home", home("homelink/.ssh"), true },
        { "the link to the home itself", home("homelink"), false },
        { "a folder of the home through the link", home("homelink/project"), false },
        { "Documents of the real home, HOME a link", home("Documents"), true, Setting::LinkedHome },
        { ".config of the real home, HOME a link", home(".config"), true, Setting::LinkedHome },
        { "a folder of the real home, HOME a link", home("project"), false, Setting::LinkedHome },
        { "the Trash", trash(), true },
        { "the Trash's info", trash("info"), true },
        { "the Trash's expunged", trash("expunged"), true },
        { "the Trash's info through a link", home("trashlink/info"), true },
        { "a folder named info elsewhere", home("project/info"), false },
        { "a volume's .Trash-uid/info", top + "/.Trash-" + uid() + "/info", true, Setting::Volume },
        { "a volume's .Trash-uid", top + "/.Trash-" + uid(), true, Setting::Volume },
        { "a volume's .Trash/uid/info", top + "/.Trash/" + uid() + "/info", true, Setting::Volume },
        { "a .Trash-uid below the volume's top", top + "/dir/.Trash-" + uid(), false, Setting::Volume },
    };
}

Scene::Scene(Setting setting)
    : m_home(qgetenv("HOME"))
{
    for (const char* folder : { "Documents", ".ssh", ".config", "project/info" })
        QDir().mkpath(home(QLatin1String(folder)));
    TestEnv::writeFile(home("project/notes.txt"), "notes");
    for (const char* folder : { "files", "info", "expunged" })
        QDir().mkpath(trash(QLatin1String(folder)));
    // homelink points at the test home, so home("homelink/Documents") reaches the real Documents
    // folder through the link.
    link(TestEnv::home(), home("homelink"));
    link(trash(), home("trashlink"));
    if (setting == Setting::LinkedHome) {
        const QString linked = TestEnv::root() + QStringLiteral("/linked-home");
        link(TestEnv::home(), linked);
        // HOME now names the link at root/linked-home, while the folders themselves stay where
        // they were.
        qputenv("HOME", Platform::encodePath(linked));
    }
    if (setting == Setting::Volume) {
        TestEnv::freshFolder(volume());
        m_volume = std::make_unique<Mounts::Tmpfs>(volume());
        // When the mount fails, ready() reports false; the folders below are still created under
        // volume().
        m_ready = m_volume->mounted();
        const QString top = volume();
        // The .Trash-uid under dir sits below the volume's top, which makes it the unguarded row
        // among these folders.
        for (const QString& folder : { "/.Trash-" + uid() + "/files", "/.Trash-" + uid() + "/info",
                 "/.Trash/" + uid() + "/files", "/.Trash/" + uid() + "/info", "/dir/.Trash-" + uid() + "/files" })
            QDir().mkpath(top + folder);
    }
}

Scene::~Scene()
{
    // Only HOME is handled here; the tmpfs member is released after this body runs.
    qputenv("HOME", m_home);
}

} // namespace LinkedPlaces
