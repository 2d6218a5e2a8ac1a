/*
 * Lays out Linux startup jobs in the test's autostart and systemd folders, and computes the lines
 * a scan of them should produce. The folders come from Platform::startupFolders(Host::Linux) by
 * index. build() first calls clear(), then writes desktop entries, units, links, a FIFO and an
 * oversized unit. expected() walks the same folder table in order and emits a line for each listed
 * child whose file name is in the jobs() table. path() finds a job's file in the first folder that
 * holds it. Any file that build() writes but jobs() does not name gives no expected line, so the
 * two must change together.
 */
#include "tests/core/StartupHome.h"

#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/Lang.h"
#include "platform/PathCodec.h"
#include "platform/StartupFolders.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

namespace StartupHome {
namespace {

using Platform::StartupScope;

// What a scan should report for one file. An empty label means the label depends on the interface
// language (see translatedName). A program of "—" is what the scan is expected to show when it
// gets no command from the file.
struct Job {
    QString label;
    QString program;
};

// Each folder of the table by scope and format: the user's autostart entries, the user's
// units, every user's units, the system's units.
QString folder(int index)
{
    // Each call rebuilds the folder table rather than caching it. at() expects at least four
    // folders.
    return Platform::startupFolders(Platform::Host::Linux).at(index).path;
}

QString autostart()
{
    return folder(0);
}
QString userUnits()
{
    return folder(1);
}
QString globalUnits()
{
    return folder(2);
}
QString systemUnits()
{
    return folder(3);
}

// Holds non-ASCII letters, so sync.desktop, which is written with toUtf8(), checks that the scan
// decodes UTF-8 as well as long labels.
const QString longName = QStringLiteral(
    "Sincronização de arquivos com a nuvem da empresa e cópia de segurança noturna de todas as pastas");
// Has spaces, so sync.desktop quotes it in Exec. The expected program is the bare path, without
// quotes and without the trailing --quiet.
const QString longProgram = QStringLiteral(
    "/opt/Empresa Exemplo/sincronizacao/versao-atual/bin/linux-x86_64/cliente-de-sincronizacao-em-segundo-plano");

// Creates the parent folders first, since a link cannot be made in a missing folder. QFile::link
// never overwrites an existing entry, so a leftover from an earlier run would end the run through
// qFatal.
void link(const QString& target, const QString& at)
{
    QDir().mkpath(at.left(at.lastIndexOf(u'/')));
    if (!QFile::link(target, at))
        qFatal("cannot link %s", qPrintable(at));
}

// Every scan of a fixture expects the jobs by their file's name.
const QHash<QString, Job>& jobs()
{
    // Built once, on first use. The following files get no expected line because they are not
    // keyed here: .hidden.desktop, notes.txt, own.desktop, masked.service, alias.service and
    // fifo.service.
    static const QHash<QString, Job> table {
        { QStringLiteral("player.desktop"), { QString(), QStringLiteral("/opt/My App/run") } },
        { QStringLiteral("off.desktop"), { QStringLiteral("Switched off"), QStringLiteral("/usr/bin/off-tool") } },
        { QStringLiteral("broken.desktop"), { QStringLiteral("broken"), QStringLiteral("—") } },
        { QStringLiteral("markup.desktop"), { QStringLiteral("<b>x</b>"), QStringLiteral("/usr/bin/markup") } },
        { QStringLiteral("sync.desktop"), { longName, longProgram } },
        { QStringLiteral("foo.service"), { QStringLiteral("foo"), QStringLiteral("/usr/bin/foo") } },
        { QStringLiteral("x.service"), { QStringLiteral("x"), QStringLiteral("/bin/x") } },
        { QStringLiteral("shared.service"),
            { QStringLiteral("shared"), QStringLiteral("/usr/local/bin/shared-agent") } },
        { QStringLiteral("job.service"), { QStringLiteral("job"), QStringLiteral("/usr/sbin/job") } },
        { QStringLiteral("huge.service"), { QStringLiteral("huge"), QStringLiteral("—") } },
    };
    return table;
}

} // namespace

// Mirrors the Name[...] keys of player.desktop. For example, Lang::zh gives "播放器", the file's
// Name[zh_CN]. English, and any language the switch leaves out, fall through to the plain Name,
// "Player".
QString translatedName()
{
    switch (appLang()) {
    case Lang::pt:
        return QStringLiteral("Reprodutor");
    case Lang::es:
        return QStringLiteral("Reproductor");
    case Lang::it:
        return QStringLiteral("Lettore");
    case Lang::fr:
        return QStringLiteral("Lecteur");
    case Lang::de:
        return QStringLiteral("Abspieler");
    case Lang::ja:
        return QStringLiteral("プレーヤー");
    case Lang::zh:
        return QStringLiteral("播放器");
    case Lang::ar:
        return QStringLiteral("المشغل");
    case Lang::en:
        break;
    }
    return QStringLiteral("Player");
}

void build()
{
    // Starts from empty folders. Otherwise mkfifo and QFile::link would fail on entries left by an
    // earlier build, and stale files would add children that expected() does not predict.
    clear();
    const QString entries = autostart() + u'/';
    // The Exec path is quoted because it contains a space, and it is followed by arguments. The
    // expected program is just "/opt/My App/run", with the label chosen by translatedName().
    TestEnv::writeFile(entries + "player.desktop",
        "[Desktop Entry]\nType=Application\nName=Player\nName[pt]=Reprodutor\nName[es]=Reproductor\n"
        "Name[it]=Lettore\nName[fr]=Lecteur\nName[de]=Abspieler\nName[ja]=プレーヤー\nName[zh_CN]=播放器\n"
        "Name[ar]=المشغل\nExec=\"/opt/My App/run\" --min %U\n");
    // Hidden=true switches the entry off, yet it is still expected, with its plain Name.
    TestEnv::writeFile(entries + "off.desktop",
        "[Desktop Entry]\nType=Application\nName=Switched off\nExec=/usr/bin/off-tool\nHidden=true\n");
    // Has no [Desktop Entry] group and no Exec line. The expected label is still "broken", while
    // the program is "—".
    TestEnv::writeFile(entries + "broken.desktop", "Name=broken\nthis is no key file\n");
    // The markup is expected verbatim as the label, and there is no Type key.
    TestEnv::writeFile(entries + "markup.desktop", "[Desktop Entry]\nName=<b>x</b>\nExec=/usr/bin/markup\n");
    TestEnv::writeFile(entries + "sync.desktop",
        "[Desktop Entry]\nName=" + longName.toUtf8() + "\nExec=\"" + longProgram.toUtf8() + "\" --quiet\n");
    // The leading dot keeps it out of jobs(), so no line is expected for it. The same holds for
    // notes.txt, which follows.
    TestEnv::writeFile(entries + ".hidden.desktop", "[Desktop Entry]\nName=Hidden\nExec=/bin/hidden\n");
    TestEnv::writeFile(entries + "notes.txt", "not an entry");
    // writeFile returns the path it wrote, and that path becomes the link target. The user's
    // own.desktop is only a link to this system file and has no jobs() entry.
    const QString ownEntry = TestEnv::writeFile(Platform::systemPath(QStringLiteral("/etc/xdg/autostart/own.desktop")),
        "[Desktop Entry]\nName=The system's own\nExec=/usr/bin/own\n");
    link(ownEntry, entries + "own.desktop");

    const QString user = userUnits() + u'/';
    // The '-' prefix of ExecStart is not part of the program: the expected program is
    // "/usr/bin/foo".
    TestEnv::writeFile(user + "foo.service", "[Unit]\nDescription=Foo\n\n[Service]\nExecStart=-/usr/bin/foo --bar\n");
    // With the '@' prefix the second word is argv[0], not an argument. The expected program is
    // "/bin/x".
    TestEnv::writeFile(user + "x.service", "[Service]\nExecStart=@/bin/x x\n");
    // A unit linked to /dev/null is masked. It is not in jobs(), so no line is expected.
    link(QStringLiteral("/dev/null"), user + "masked.service");
    // An enablement link under default.target.wants, pointing back at foo.service.
    link(user + "foo.service", user + "default.target.wants/foo.service");

    TestEnv::writeFile(
        globalUnits() + QStringLiteral("/shared.service"), "[Service]\nExecStart=/usr/local/bin/shared-agent\n");

    const QString system = systemUnits() + u'/';
    TestEnv::writeFile(system + "job.service", "[Unit]\nDescription=Job\n[Service]\nExecStart=/usr/sbin/job --serve\n");
    // An alias link to job.service. It is not in jobs(), so only job.service itself is expected.
    link(system + "job.service", system + "alias.service");
    // encodePath gives the file system bytes. A failure ends the run, because the fixture would
    // then lack the FIFO case.
    if (::mkfifo(Platform::encodePath(system + "fifo.service").constData(), 0644) != 0)
        qFatal("cannot make a FIFO");
    TestEnv::writeFile(system + "huge.service", "[Service]\nExecStart=/usr/bin/huge\n");
    // Extends the file to 5 MiB (5,242,880 bytes), padding after the ExecStart line. The expected
    // program is "—", as for an unreadable file.
    if (::truncate(Platform::encodePath(system + "huge.service").constData(), 5 * 1024 * 1024) != 0)
        qFatal("cannot size the large unit");
}

// Removes whole trees, so links, the FIFO and the oversized unit go with them. Removing the system
// root's /etc also takes away the system's own autostart entry that build() writes.
void clear()
{
    for (const QString& path : { autostart(), Platform::configHome() + QStringLiteral("/systemd"),
             Platform::systemPath(QStringLiteral("/etc")) })
        TestEnv::removeTree(path);
}

// Example: foo.service in the user units gives "foo|/usr/bin/foo|" followed by L("Usuário"), then
// "|1|" and its full path. The user-owned field comes from QString::number(bool): it is "1" only
// for the user scope and "0" for the others.
QStringList expected()
{
    QStringList lines;
    for (const Platform::StartupFolder& folder : Platform::startupFolders(Platform::Host::Linux)) {
        const QString scope = folder.scope == StartupScope::user ? L("Usuário")
            : folder.scope == StartupScope::allUsers             ? L("Todos os usuários")
                                                                 : L("Sistema (daemon)");
        // Follows FS::children's listing order within each folder, and the folders' table order
        // across them, so the order of the lines matches a scan.
        for (const FS::Child& child : FS::children(folder.path, false)) {
            const QString name = child.path.mid(child.path.lastIndexOf(u'/') + 1);
            if (!jobs().contains(name))
                continue;
            const Job job = jobs().value(name);
            // Player.desktop's empty label is replaced here, so the expected line follows
            // appLang().
            const QString label = job.label.isEmpty() ? translatedName() : job.label;
            lines << label + u'|' + job.program + u'|' + scope + u'|'
                    + QString::number(folder.scope == StartupScope::user) + u'|' + child.path;
        }
    }
    return lines;
}

// Folders are searched in table order and the first hit wins. A name found nowhere gives an empty
// QString. For example, "job.service" resolves to the system units folder.
QString path(const QString& name)
{
    for (const Platform::StartupFolder& folder : Platform::startupFolders(Platform::Host::Linux)) {
        const QString candidate = folder.path + u'/' + name;
        if (FS::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace StartupHome
