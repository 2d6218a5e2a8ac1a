#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

// Timing helpers of the monitor page's benchmark: wall-clock times of repeated work on the
// GUI thread (their median and the goal lines come from bench/support/Goal.h), and painting
// a widget the way the window does.
namespace Timing {

inline constexpr int rounds = 200;

// Milliseconds each run of `work` took, `rounds` times after a few warm-up runs.
[[nodiscard]] std::vector<double> times(const std::function<void()>& work, int count = rounds);

// Paints `widget` and its children onto `image` (sized to it), as a repaint of the window does.
void paint(QWidget& widget, QImage& image);

} // namespace Timing

namespace TabBench {
// The monitor page at 1080×700 with an hour of history: each tab with a snapshot applied
// and repainted; prints its lines.
void run();
} // namespace TabBench

namespace GraphBench {
// The time graph alone at 520×90 with an hour of history; prints its lines.
void run();
} // namespace GraphBench
