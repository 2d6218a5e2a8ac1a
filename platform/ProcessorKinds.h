#pragma once

#include <QSet>

// Which logical processors are efficiency cores on a machine that mixes two kinds. Any thread.
namespace Platform {

// The system's numbers of the efficiency processors; empty when all are alike or the system
// does not tell.
[[nodiscard]] QSet<int> efficiencyProcessors();

} // namespace Platform
