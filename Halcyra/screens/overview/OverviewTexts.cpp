/*
 * Turns the overview's raw fractions and counts into display text. wholePercent truncates, and
 * percent and diskInUse format its result. diskWarning sets the threshold that diskMeterColor
 * follows, and each Shortcut builder pairs a count with its caption.
 */
#include "screens/overview/OverviewTexts.h"

#include "core/L.h"
#include "design/theme/DS.h"

#include <cmath>

namespace OverviewTexts {

qint64 wholePercent(double fraction)
{
    const double percent = std::trunc(fraction * 100);
    // Out of range (or not a number) the conversion would be undefined.
    if (!(std::abs(percent) < 1e15))
        return 0;
    return qint64(percent);
}

QString percent(double fraction)
{
    return QString::number(wholePercent(fraction)) + u'%';
}

bool diskWarning(double freeFraction)
{
    // Exactly 0.12 free already warns; 0.13 does not.
    return freeFraction <= 0.12;
}

QColor diskMeterColor(double freeFraction)
{
    return diskWarning(freeFraction) ? DS::warning() : DS::primary();
}

QString diskInUse(double freeFraction)
{
    // Example: 0.25 free leaves 0.75 in use, shown as 75%.
    return LF("%ld%% em uso", wholePercent(1 - freeFraction));
}

Shortcut apps(qsizetype count)
{
    return { QString::number(count), L("instalados") };
}

Shortcut largeFiles(bool scanned, qsizetype count)
{
    if (!scanned)
        return { QStringLiteral("—"), L("não analisado") };
    return { QString::number(count), L("encontrados") };
}

Shortcut startupItems(qsizetype count)
{
    return { QString::number(count), L("itens em segundo plano") };
}

} // namespace OverviewTexts
