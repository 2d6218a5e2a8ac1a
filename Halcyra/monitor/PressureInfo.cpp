/*
 * Maps a memory-pressure level to a localized word and a status colour.
 */
#include "monitor/PressureInfo.h"

#include "core/L.h"
#include "design/theme/DS.h"

PressureInfo pressureInfo(qint64 level)
{
    if (level >= 4)
        return { L("Crítica"), DS::danger() };
    if (level >= 2)
        return { L("Atenção"), DS::warning() };
    return { L("Normal"), DS::success() };
}
