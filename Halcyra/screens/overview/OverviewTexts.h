#pragma once

#include <QColor>
#include <QString>

// The overview page's figures as text, and the one colour rule of its gauges. Pure; the
// texts are in the interface language.
namespace OverviewTexts {

// A fraction as whole percent, truncated toward zero ("99%" for 0.999); a value that is not
// a number, or beyond any percentage, reads as 0.
[[nodiscard]] qint64 wholePercent(double fraction);
[[nodiscard]] QString percent(double fraction);

// The disk warns while at most 12 % of it is free.
[[nodiscard]] bool diskWarning(double freeFraction);
[[nodiscard]] QColor diskMeterColor(double freeFraction);
// "73% em uso" for the part of the disk not free.
[[nodiscard]] QString diskInUse(double freeFraction);

// What a shortcut card shows: the figure and the words after it.
struct Shortcut {
    QString value;
    QString sub;
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
[[nodiscard]] Shortcut apps(qsizetype count);
// Before any large-file scan, a dash and "not analysed".
[[nodiscard]] Shortcut largeFiles(bool scanned, qsizetype count);
[[nodiscard]] Shortcut startupItems(qsizetype count);

} // namespace OverviewTexts
