#pragma once

#include <QString>

#include <optional>

// One running process as the process probe reads it. A plain value identified in lists by
// its pid; equal and hashed over all its fields.
struct ProcInfo {
    qint32 pid = 0;
    QString name; // command name as the process table gives it; may hold spaces
    double cpu = 0; // percent of one core; above 100 on several cores
    qint64 mem = 0; // resident bytes
    quint32 uid = 0; // owner
    // When it started, in clock ticks after boot: with the pid it names the process for as
    // long as it lives, so a request to quit it never reaches a later process under a reused
    // pid. Nothing where the process list does not give it.
    std::optional<quint64> startTicks = std::nullopt;

    [[nodiscard]] qint32 id() const { return pid; }

    friend bool operator==(const ProcInfo&, const ProcInfo&) = default;
};

size_t qHash(const ProcInfo& process, size_t seed = 0);
