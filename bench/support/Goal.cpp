/*
 * Computes the benchmarks' medians and formats their goal lines with QByteArray::number, which
 * uses a point whatever the locale; goal prints what goalLine builds, and peakResidentMiB reads
 * the kernel's high-water mark.
 */
#include "bench/support/Goal.h"

#include <QtGlobal>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // The vector is a copy, so sorting leaves the caller's alone; for {3, 1, 2, 5}, n = 4 gives (2
    // + 3) / 2 = 2.5, while n = 3 takes index 1.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray fixed(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

QByteArray goalLine(const char* what, double figure, const char* op, double limit, const char* unit, int decimals)
{
    bool met = false;
    // Any other op, or a label not starting with "goal ", stops the program; a NaN figure fails
    // both comparisons, so its goal is missed.
    if (std::strcmp(op, "<=") == 0)
        met = figure <= limit;
    else if (std::strcmp(op, ">=") == 0)
        met = figure >= limit;
    else
        qFatal("a goal's comparison is <= or >=, not %s", op);
    if (std::strncmp(what, "goal ", 5) != 0)
        qFatal("a goal line's label starts with \"goal \": %s", what);
    return QByteArray(what) + ": " + fixed(figure, decimals) + unit + " (goal " + op + " " + QByteArray::number(limit)
        + unit + ") " + (met ? "met" : "missed");
}

void goal(const char* what, double figure, const char* op, double limit, const char* unit, int decimals)
{
    std::printf("%s\n", goalLine(what, figure, op, limit, unit, decimals).constData());
}

double peakResidentMiB()
{
    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return std::numeric_limits<double>::quiet_NaN();
    // 2048 KiB gives 2 MiB; NaN when getrusage fails.
    return double(usage.ru_maxrss) / 1024; // KiB on Linux
}

} // namespace Bench
