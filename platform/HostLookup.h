#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Host names looked up with the system's resolver on a thread of their own that nothing ever
// waits for. A lookup cannot be cut short and may take minutes (a resolver that takes queries
// and never answers, as behind a captive portal); Qt's own lookups run on a pool that the
// application joins when it ends, so one of them in flight holds up quitting. This thread may
// still be waiting when the process ends: it touches nothing but its own state.
namespace Platform {

// Calls `answer` on the GUI thread with the addresses of `host` as numeric text (IPv4 and
// IPv6, in the resolver's order of preference, each once), empty when it has none or the
// lookup failed; never from within this call, and never once `context` is gone.
void lookUpHost(const QString& host, QObject* context, std::function<void(QStringList)> answer);

} // namespace Platform
