#pragma once

#include <array>
#include <optional>

// The system's load averages over 1, 5 and 15 minutes. Any thread.
namespace Platform {

[[nodiscard]] std::optional<std::array<double, 3>> loadAverage();

} // namespace Platform
