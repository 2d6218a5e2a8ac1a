#pragma once

#include "smc/SMC.h"

#include <QString>

// The name of a group of temperature sensors in the interface language: "Processador",
// "Gráficos", … Pure; any thread.
[[nodiscard]] QString groupName(SMC::Sensor::Group group);
