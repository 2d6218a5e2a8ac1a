#pragma once

#include <cmath>

// The fractional part x − floor(x), in [0, 1) for every finite x (0.75 for −0.25). The
// visuals place their scattered elements with fract(sin(k·x)·c), always in double: in float
// the product loses its fractional digits at today's clock values.
[[nodiscard]] inline double fract(double x)
{
    const double f = x - std::floor(x);
    // Rounding can give exactly 1 for a tiny negative x; the result stays below 1.
    return f >= 1.0 ? 0.0 : f;
}
