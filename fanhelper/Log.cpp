#include "Log.h"

#include <QDateTime>

#include <cstdio>

namespace Log {

void start()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

void line(const QString& message)
{
    const QByteArray text
        = '[' + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + "] " + message.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

} // namespace Log
