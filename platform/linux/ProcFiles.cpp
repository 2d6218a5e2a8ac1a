#include "platform/linux/ProcFiles.h"

#include <QFile>

#include <charconv>

namespace Platform::ProcFiles {

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QHash<QByteArray, quint64> parseMeminfo(const QByteArray& text)
{
    QHash<QByteArray, quint64> fields;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray rest = line.mid(colon + 1).trimmed();
        const QList<QByteArray> parts = rest.split(' ');
        if (parts.isEmpty())
            continue;
        quint64 value = 0;
        const QByteArray& number = parts.first();
        const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
        if (error != std::errc() || end != number.constData() + number.size())
            continue;
        if (parts.size() > 1 && parts.last() == "kB")
            value *= 1024;
        fields.insert(line.left(colon), value);
    }
    return fields;
}

QHash<QByteArray, quint64> meminfo()
{
    return parseMeminfo(read(QStringLiteral("/proc/meminfo")));
}

} // namespace Platform::ProcFiles
