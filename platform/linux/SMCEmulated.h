#pragma once

#include "platform/linux/SMCController.h"

#include <memory>

// The emulated controller: answers the AppleSMC exchanges from the table the source names
// (see SMCTable.h), and writes every exchange to the table's record when it has one.
namespace Platform::SMCEmulation {

// Nothing when the table cannot be loaded.
[[nodiscard]] std::unique_ptr<SMCController::Controller> open(const SMCSource& source);

} // namespace Platform::SMCEmulation
