#pragma once

#include <QList>
#include <QString>

// Byte counters of the network interfaces since start-up, behind the network rates. Any
// thread.
namespace Platform {

struct InterfaceBytes {
    QString name;
    quint64 received = 0;
    quint64 sent = 0;
};

// Every interface the system counts, in its order; empty when the counters cannot be read.
[[nodiscard]] QList<InterfaceBytes> interfaceBytes();

// Whether the interface is one of the machine's own network adapters (wired or Wi-Fi) rather
// than a loopback, tunnel, bridge or virtual one. On a Mac these are the "en" interfaces.
[[nodiscard]] bool isHardwareInterface(const QString& name);

struct NetBytes {
    quint64 received = 0;
    quint64 sent = 0;
};

// Received and sent bytes summed over the hardware interfaces; (0, 0) when unreadable.
[[nodiscard]] NetBytes netBytes();

} // namespace Platform
