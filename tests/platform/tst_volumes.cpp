// The mounted volumes: which mounts are looked at is decided from the mount table's text
// before any file system is asked for its space.
#include "tests/support/TestEnv.h"

#include "platform/MountPoints.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "platform/linux/MountTable.h"

#include <QDir>
#include <QFile>

namespace {

// Prefixes `path` with the test's system root, so the sysfs, device and mountinfo files the tests
// write land under that root and not in the machine's own folders.
QString sys(const QString& path)
{
    return TestEnv::systemRoot() + path;
}

// A USB stick: its disk removable, its partition `name` linked from /sys/class/block.
void writeStick(const QString& name)
{
    // The removable flag sits on the disk folder (sdb) and the partition flag sits in the child
    // folder `name`, so a reader can tell the disk from its partition.
    const QString disk = sys(QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb"));
    TestEnv::writeFile(disk + QStringLiteral("/removable"), "1\n");
    TestEnv::writeFile(disk + u'/' + name + QStringLiteral("/partition"), "1\n");
    QDir().mkpath(sys(QStringLiteral("/sys/class/block")));
    // The link target is made relative to /sys/class/block, so it resolves inside the test's
    // system root wherever that root is.
    QFile::link(QDir(sys(QStringLiteral("/sys/class/block"))).relativeFilePath(disk + u'/' + name),
        sys(QStringLiteral("/sys/class/block/")) + name);
}

// Builds one mountinfo line: the id, parent 1, device 8:id, root "/", the mount point, options,
// the optional fields, then "-", the type, the source and the super options. For example, line(23,
// "/x y", "nfs4", "server:/x") gives "23 1 8:23 / /x\040y rw,relatime - nfs4 server:/x rw". A
// non-empty `optional` must end in a space, as the callers' "shared:1 " does.
QByteArray line(int id, const QString& mountPoint, const char* type, const char* source, const char* optional = "")
{
    QByteArray point = mountPoint.toUtf8();
    // Spaces are written as the octal escape \040, as the table itself writes them, so the parser
    // has to turn them back.
    point.replace(' ', "\\040");
    return QByteArray::number(id) + " 1 8:" + QByteArray::number(id) + " / " + point + " rw,relatime " + optional + "- "
        + type + ' ' + source + " rw\n";
}

} // namespace

class VolumesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and empties the system root, so no test sees another's
    // mountinfo or sysfs files; noTableNoVolumes depends on this.
    void init() { TestEnv::freshFolder(TestEnv::systemRoot()); }

    void tableText()
    {
        const QByteArray text
            = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
              "35 22 8:17 / /media/u/My\\040Disk\\134x rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
              "40 22 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
              "garbage line\n"
              "41 22 0:51 / /mnt/odd rw -\n";
        const QList<Platform::MountTable::Entry> entries = Platform::MountTable::parse(text);
        // Five lines give three entries: "garbage line" and the /mnt/odd line, which has nothing
        // after its separator, are both dropped.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].mountPoint, QStringLiteral("/"));
        QCOMPARE(entries[0].type, QByteArray("ext4"));
        // The \040 in the second line becomes a space and \134 becomes a backslash; the two
        // optional fields before "-" are skipped.
        QCOMPARE(entries[1].mountPoint, QStringLiteral("/media/u/My Disk\\x"));
        QCOMPARE(entries[1].source, QByteArray("/dev/sdb1"));
        QCOMPARE(entries[2].source, QByteArray("server:/export"));
    }

    // The "NFS naming a device" row shows that a network type is not local even when its source is
    // under /dev, while fuseblk on a /dev source is local.
    void localDevices_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("local");
        QTest::newRow("ext4 on a disk") << QByteArray("ext4") << QByteArray("/dev/sda1") << true;
        QTest::newRow("NTFS through FUSE") << QByteArray("fuseblk") << QByteArray("/dev/sdc1") << true;
        QTest::newRow("NFS") << QByteArray("nfs4") << QByteArray("server:/export") << false;
        QTest::newRow("SMB") << QByteArray("cifs") << QByteArray("//server/share") << false;
        QTest::newRow("NFS naming a device") << QByteArray("nfs") << QByteArray("/dev/odd") << false;
        QTest::newRow("SSH through FUSE") << QByteArray("fuse.sshfs") << QByteArray("u@host:") << false;
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
        QTest::newRow("proc") << QByteArray("proc") << QByteArray("proc") << false;
        QTest::newRow("overlay") << QByteArray("overlay") << QByteArray("overlay") << false;
    }
    void localDevices()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, source);
        QFETCH(bool, local);
        // The Entry is brace-built in the order mount point, source, type.
        QCOMPARE(Platform::MountTable::onLocalDevice({ QStringLiteral("/mnt/x"), source, type }), local);
    }

    // Which file systems no walk enters, from their type alone.
    void unwalkableTypes_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("unwalkable");
        // Kernel pseudo file systems, network types and the bare fuse and fuse.* types are
        // expected to be unwalkable. fuseblk counts as a disk. tmpfs and overlay are walkable
        // here, although localDevices does not count them as local.
        for (const char* type :
            { "proc", "sysfs", "devtmpfs", "cgroup2", "debugfs", "tracefs", "securityfs", "pstore", "bpf", "configfs",
                "nfs", "nfs4", "cifs", "smb3", "9p", "fuse", "fuse.sshfs", "fuse.gvfsd-fuse", "autofs" })
            QTest::newRow(type) << QByteArray(type) << true;
        for (const char* type : { "ext4", "btrfs", "xfs", "vfat", "tmpfs", "overlay", "squashfs", "fuseblk" })
            QTest::newRow(type) << QByteArray(type) << false;
    }
    void unwalkableTypes()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, unwalkable);
        QCOMPARE(Platform::isUnwalkableType(type), unwalkable);
    }

    // What a walk from a folder must look out for, read from the table's text: every mount
    // point below it, whatever its type, and the folders on the way to them.
    void mountsBelowAFolder()
    {
        // The folder "a b/c" puts a space in a path, and /link points at top, so a path through a
        // symlink can be checked.
        const QString top = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/top"));
        QDir().mkpath(top + QStringLiteral("/a b/c"));
        QVERIFY(QFile::link(top, TestEnv::root() + QStringLiteral("/link")));
        // The "-other" mount's path only begins with top's text, so it checks that a shared prefix
        // is not taken as being below top. The /proc mount lies outside top altogether.
        const auto table = Platform::MountPoints::fromTable(line(22, QStringLiteral("/"), "ext4", "/dev/sda1")
            + line(23, top + QStringLiteral("/a b/c/nfs"), "nfs4", "server:/x")
            + line(24, top + QStringLiteral("/tmp"), "tmpfs", "tmpfs")
            + line(25, top + QStringLiteral("-other"), "proc", "proc")
            + line(26, TestEnv::root() + QStringLiteral("/proc"), "proc", "proc"));
        // The fence's queries take paths relative to top. belowPath takes an encoded path.
        const Platform::MountPoints::Fence fence = table.belowPath(Platform::encodePath(top));
        QVERIFY(fence.isMountPoint("a b/c/nfs"));
        QVERIFY(fence.isMountPoint("tmp"));
        QVERIFY(!fence.isMountPoint("a b"));
        // An empty path is top itself. Each folder on the way to a mount point leads to mounts,
        // but the mount points themselves do not (see the next lines).
        for (const char* way : { "", "a b", "a b/c" })
            QVERIFY(fence.leadsToMounts(way));
        QVERIFY(!fence.leadsToMounts("tmp"));
        QVERIFY(!fence.leadsToMounts("a b/c/nfs"));
        // Nothing is mounted below /top/tmp, so its fence is empty. Below "/" lie all the other
        // mounts.
        QVERIFY(table.belowPath(Platform::encodePath(top + QStringLiteral("/tmp"))).isEmpty());
        QVERIFY(!table.belowPath("/").isEmpty());
        // The top of a file system no walk enters, named through a link in its folder too; a
        // folder inside it is not its top.
        QVERIFY(table.isUnwalkable(Platform::encodePath(top + QStringLiteral("/a b/c/nfs"))));
        // /link resolves to top, so this names the same nfs mount point through the link.
        QVERIFY(table.isUnwalkable(Platform::encodePath(TestEnv::root() + QStringLiteral("/link/a b/c/nfs"))));
        QVERIFY(table.isUnwalkable(Platform::encodePath(TestEnv::root() + QStringLiteral("/proc"))));
        // A tmpfs top is walkable, and so are a plain folder above a mount and a folder inside
        // /proc.
        QVERIFY(!table.isUnwalkable(Platform::encodePath(top + QStringLiteral("/tmp"))));
        QVERIFY(!table.isUnwalkable(Platform::encodePath(top + QStringLiteral("/a b/c"))));
        QVERIFY(!table.isUnwalkable(Platform::encodePath(TestEnv::root() + QStringLiteral("/proc/1"))));
    }

    void mountedVolumesFromTheTable()
    {
        // Makes sdb1 a removable partition, which the stick's /dev/sdb1 source refers to.
        writeStick(QStringLiteral("sdb1"));
        const QString stick = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/media/My Stick"));
        const QString share = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/mnt/share"));
        const QString boot = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/boot-area"));
        QDir().mkpath(sys(QStringLiteral("/dev/disk/by-label")));
        QFile::link(QStringLiteral("../../sdb1"), sys(QStringLiteral("/dev/disk/by-label/BACKUP\\x20DISK")));
        // Six mounts, and only / and the stick are expected. /boot/efi is left out as the boot
        // partition, the nfs4 share as a network mount, and the tmpfs even though its source is
        // under /dev. /gone is left out because its folder was never made and so it cannot be
        // asked for its space.
        TestEnv::writeFile(sys(QStringLiteral("/proc/self/mountinfo")),
            line(22, QStringLiteral("/"), "ext4", "/dev/nvme0n1p2", "shared:1 ")
                + line(30, QStringLiteral("/boot/efi"), "vfat", "/dev/nvme0n1p1")
                + line(35, stick, "vfat", "/dev/sdb1", "shared:5 ") + line(40, share, "nfs4", "server:/export")
                + line(41, boot, "tmpfs", "/dev/shm")
                + line(42, TestEnv::root() + QStringLiteral("/gone"), "ext4", "/dev/sdd1"));
        const QList<Platform::MountedVolume> volumes = Platform::mountedVolumes();
        QStringList paths;
        for (const Platform::MountedVolume& v : volumes)
            paths << v.path;
        // The start-up volume, and the stick; not the boot partition, the share, the memory
        // file system, nor a mount point that cannot be asked.
        QCOMPARE(paths, QStringList({ QStringLiteral("/"), stick }));
        // The stick is second because the result keeps the table's order.
        const Platform::MountedVolume& usb = volumes[1];
        QCOMPARE(usb.name, QStringLiteral("BACKUP DISK"));
        QVERIFY(usb.removable);
        QCOMPARE(usb.internal, std::optional<bool>(false));
        // The stick's folder is real, so its space can be measured and comes out above zero.
        QVERIFY(usb.available && *usb.available > 0);
    }

    // init left no mountinfo file, so the result is an empty list.
    void noTableNoVolumes() { QVERIFY(Platform::mountedVolumes().isEmpty()); }
};

HALCYRA_TEST_MAIN_CORE(VolumesTest)
#include "tst_volumes.moc"
