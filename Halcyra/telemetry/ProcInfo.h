#pragma once

#include <QString>

// One running process as the process probe reads it. A plain value identified in lists by
// its pid; equal and hashed over all five fields.
struct ProcInfo {
    qint32 pid = 0;
    QString name; // command name as the process table gives it; may hold spaces
    double cpu = 0; // percent of one core; above 100 on several cores
    qint64 mem = 0; // resident bytes
    quint32 uid = 0; // owner

    [[nodiscard]] qint32 id() const { return pid; }

    friend bool operator==(const ProcInfo&, const ProcInfo&) = default;
};

size_t qHash(const ProcInfo& process, size_t seed = 0);
