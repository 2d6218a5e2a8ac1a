#include "core/Fmt.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace Fmt {

namespace {

// Adaptive units over `base` (1000 or 1024): whole kilobytes, one decimal for megabytes,
// two beyond, trailing zeros dropped.
QString scaled(qint64 count, double base)
{
    const QLocale locale;
    if (double(count) < base) {
        // Qt's own translations carry the word for bytes.
        return locale.toString(count) + u' ' + QCoreApplication::translate("QLocale", "bytes");
    }
    static constexpr std::array<const char*, 6> units { "KB", "MB", "GB", "TB", "PB", "EB" };
    static constexpr std::array<int, 6> decimals { 0, 1, 2, 2, 2, 2 };
    double value = double(count);
    std::size_t unit = 0;
    value /= base;
    while (unit + 1 < units.size()) {
        // Round first: 999,999 bytes read "1 MB", not "1,000 KB".
        const double scale = std::pow(10.0, decimals[unit]);
        if (std::round(value * scale) / scale < 1000.0)
            break;
        value /= base;
        ++unit;
    }
    QString number = locale.toString(value, 'f', decimals[unit]);
    if (decimals[unit] > 0) {
        // "1.50 GB" reads "1.5 GB" and "2.00 GB" reads "2 GB".
        const QString point = locale.decimalPoint();
        if (number.contains(point)) {
            while (number.endsWith(locale.zeroDigit()))
                number.chop(locale.zeroDigit().size());
            if (number.endsWith(point))
                number.chop(point.size());
        }
    }
    return number + u' ' + QLatin1String(units[unit]);
}

} // namespace

QString bytes(qint64 count)
{
    if (count < 0)
        return QStringLiteral("…");
    return scaled(count, 1000.0);
}

QString memoryBytes(qint64 count)
{
    if (count < 0)
        return QStringLiteral("…");
    return scaled(count, 1024.0);
}

QString date(const std::optional<QDateTime>& when)
{
    if (!when || !when->isValid())
        return QStringLiteral("—");
    const QLocale locale;
    // Qt knows a short and a long date; the medium one is the long one without the weekday
    // and with the month abbreviated.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("dddd[,.،]?\\s*|\\s*[,،]?\\s*dddd"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(when->toLocalTime().date(), format.trimmed());
}

} // namespace Fmt
