#include "fanhelper/Log.h"

#include <QDateTime>

#include <csignal>
#include <cstdio>

namespace Log {

void start()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A log reader that went away must not stop the daemon between setting the fans and
    // reporting them.
    std::signal(SIGPIPE, SIG_IGN);
}

void line(const QString& message)
{
    const QByteArray text
        = '[' + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "] " + message.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

} // namespace Log
