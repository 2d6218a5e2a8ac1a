#pragma once

#include <QList>

// How busy the graphics devices are. Any thread.
namespace Platform {

// Each graphics device's busy share in percent as the device reports it, in the system's
// order; empty when none reports one.
[[nodiscard]] QList<double> gpuBusyPercents();

} // namespace Platform
