#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The kernel's table of mounts (/proc/self/mountinfo), read as text before anything is
// asked of a mounted file system: asking a network file system whose server is gone for its
// space blocks the caller, so which mounts are looked at is decided from the table alone.
// Pure; any thread.
namespace Platform::MountTable {

struct Entry {
    QString mountPoint; // decoded from the table's escapes, bytes kept (PathCodec)
    QByteArray source; // the mounted device or share, as the table gives it
    QByteArray type; // the file system's type
};

// The entries of mountinfo text, in the table's order; malformed lines are skipped.
[[nodiscard]] QList<Entry> parse(const QByteArray& text);

// A file system on a block device of this machine: its source is a device node and its
// type is neither a network nor a memory or kernel file system.
[[nodiscard]] bool onLocalDevice(const Entry& entry);

} // namespace Platform::MountTable
