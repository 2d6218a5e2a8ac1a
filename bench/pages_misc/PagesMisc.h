#pragma once

#include <functional>

class QWidget;

// What the measures of bench_pages_misc share: each page or window measured there has its
// own file with a run() that prints its reference lines and its goal lines, called in turn
// from main.cpp.
namespace PagesMisc {

inline constexpr int runs = 50;

// Milliseconds of `work`, each run after `before` (not measured), median of `runs`.
[[nodiscard]] double medianMs(const std::function<void()>& before, const std::function<void()>& work);

// Shows `window` and turns the event loop until the platform has put it on screen.
void waitExposed(QWidget* window);

// The window's next frame: pending layouts done, every entrance at its end (as the user sees
// the page once it has played), then painted whole into its backing store.
void paint(QWidget* window);

// Turns the event loop until `done` holds.
void waitFor(const std::function<bool()>& done);

} // namespace PagesMisc

namespace StartupBench {
// The startup items page with 500 items: built anew to its first frame, and the peak resident
// memory that added.
void run();
} // namespace StartupBench

namespace SettingsBench {
// The settings window: opened to its first frame.
void run();
} // namespace SettingsBench
