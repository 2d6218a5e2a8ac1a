#pragma once

#include <QString>

// The machine's model identifier as the firmware names it ("MacBookPro18,3" on a Mac, and
// on a Mac that runs Linux). Any thread.
namespace Platform {

// Empty when it cannot be read.
[[nodiscard]] QString hardwareModel();

} // namespace Platform
