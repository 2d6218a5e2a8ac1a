#pragma once

#include <QByteArray>

#include <optional>

// Numbers in the SMC's own data types as a controller keeps them: "flt " little-endian, the
// integers ("ui8 ", "si8 ", "ui16", "si16", "ui32") and the fixed-point types ("sp78",
// "fpe2": signed or unsigned, the fourth character the number of fraction bits) big-endian.
// The controllers behind the Linux seam store their values with these, apart from the
// client's own codec, so that a mistake in either shows up against the other.
namespace Platform::SMCNumbers {

// The bytes of `value` in `type`; nothing for a type not listed above or a value that the
// type cannot hold (a fixed-point or integer value is rounded to its nearest step first).
[[nodiscard]] std::optional<QByteArray> store(const QByteArray& type, double value);

// The number that `bytes` hold in `type`; nothing for a type not listed above or too few bytes.
[[nodiscard]] std::optional<double> load(const QByteArray& type, const QByteArray& bytes);

} // namespace Platform::SMCNumbers
