/*
 * Maps each temperature-sensor group to its name in the interface language through L, with one
 * case per group.
 */
#include "monitor/groupName.h"

#include "core/L.h"

QString groupName(SMC::Sensor::Group group)
{
    using Group = SMC::Sensor::Group;
    switch (group) {
    case Group::cpu:
        return L("Processador");
    case Group::gpu:
        return L("Gráficos");
    case Group::memory:
        return L("Memória");
    case Group::ssd:
        return L("SSD");
    case Group::battery:
        return L("Bateria");
    case Group::ambient:
        return L("Ambiente");
    case Group::other:
        return L("Outros");
    }
    // Reached only for a value outside the listed groups, which gets the same name as other.
    return L("Outros");
}
