#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <utility>

// Comparisons of drawn pixels, for drawings that may differ from their reference by a level of
// rounding (a gradient evaluated from another origin, a blend in another order).
namespace Pixels {

// The largest difference of any channel of two pixels.
inline int difference(QRgb p, QRgb q)
{
    return std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
        std::abs(qAlpha(p) - qAlpha(q)) });
}

// The largest difference of any channel, and how many pixels differ by more than 2.
inline std::pair<int, int> compare(const QImage& a, const QImage& b)
{
    int worst = 0, many = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int d = difference(a.pixel(x, y), b.pixel(x, y));
            worst = std::max(worst, d);
            many += d > 2;
        }
    }
    return { worst, many };
}

} // namespace Pixels
