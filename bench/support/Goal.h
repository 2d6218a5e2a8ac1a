#pragma once

#include <QByteArray>

#include <vector>

// The figures of the benchmarks and their closing goal lines, printed the same whatever the
// locale: every benchmark under bench/ that ends with a line
// "goal <what>: <figure><unit> (goal <op> <limit><unit>) met|missed" takes its median, its
// numbers and that line from here.
namespace Bench {

// The median of `values`: the middle one, or the mean of the middle two for an even count;
// NaN for none (so a goal on it is missed).
[[nodiscard]] double median(std::vector<double> values);

// `value` with `decimals` digits after a point, never a comma, whatever the locale.
[[nodiscard]] QByteArray fixed(double value, int decimals);

// The goal line, without its line break. `what` is the line's label, "goal " included, written
// out where the benchmark calls it so that a look at the bench's source finds its goals:
//   Bench::goal("goal page painted", ms, "<=", 16, " ms", 2);
// `figure` with `decimals` digits, `limit` as short as
// it goes, `unit` put right after each (so " ms" or "x"). `op` is "<=" or ">="; met when
// `figure op limit` holds.
[[nodiscard]] QByteArray goalLine(
    const char* what, double figure, const char* op, double limit, const char* unit, int decimals);

// Prints goalLine(...) and a line break on stdout.
void goal(const char* what, double figure, const char* op, double limit, const char* unit, int decimals);

// The most memory this process has held resident so far, in MiB (the kernel's high-water mark,
// getrusage's ru_maxrss): what a view's buffers cost at their worst, however briefly they lived.
[[nodiscard]] double peakResidentMiB();

} // namespace Bench
