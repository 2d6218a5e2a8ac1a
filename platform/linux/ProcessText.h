#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Pure parsers of a process's own files under /proc/<pid>/, split from the reading so that
// tests can feed any text. Numbers are read locale-independently.
namespace Platform::ProcessText {

struct Stat {
    QString name; // the command name, as the kernel keeps it (at most 15 bytes)
    quint64 cpuTicks = 0; // user + system time, in clock ticks
    quint64 startTicks = 0; // start time in clock ticks after boot
    char state = 0; // R running, S sleeping, T stopped, Z ended but not reaped, …
    qint32 parent = 0; // the parent's process id
};

// /proc/<pid>/stat. The command name may hold spaces and parentheses, so the fields are
// counted from its last ")". Nothing when the line is cut short or a number does not parse.
[[nodiscard]] std::optional<Stat> parseStat(const QByteArray& text);

struct Status {
    std::optional<quint32> uid; // the real user id
    quint64 residentBytes = 0; // 0 for a kernel thread, which has no memory of its own
};

// /proc/<pid>/status.
[[nodiscard]] Status parseStatus(const QByteArray& text);

} // namespace Platform::ProcessText
