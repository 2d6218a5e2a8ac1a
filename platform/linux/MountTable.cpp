#include "platform/linux/MountTable.h"

#include "platform/PathCodec.h"

#include <array>

namespace Platform::MountTable {
namespace {

// The table writes a space, tab, newline and backslash in a name as \040, \011, \012, \134.
QByteArray unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QList<Entry> parse(const QByteArray& text)
{
    QList<Entry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        entries.append({ decodePath(unescape(fields[4])), unescape(fields[dash + 2]), fields[dash + 1] });
    }
    return entries;
}

bool onLocalDevice(const Entry& entry)
{
    if (!entry.source.startsWith("/dev/"))
        return false;
    // Types that never hold a disk of this machine, whatever their source says.
    static constexpr std::array<const char*, 16> remote { "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs",
        "ceph", "glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gvfsd-fuse" };
    static constexpr std::array<const char*, 8> virtualTypes { "proc", "sysfs", "tmpfs", "devtmpfs", "devpts",
        "overlay", "cgroup2", "autofs" };
    for (const char* type : remote) {
        if (entry.type == type)
            return false;
    }
    for (const char* type : virtualTypes) {
        if (entry.type == type)
            return false;
    }
    return true;
}

} // namespace Platform::MountTable
