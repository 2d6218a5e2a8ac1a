#include "platform/GpuLoad.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>

namespace Platform {

QList<double> gpuBusyPercents()
{
    // Drivers that measure it (amdgpu, some others) give the card's busy percentage.
    const QString folder = systemPath(QStringLiteral("/sys/class/drm"));
    QList<double> values;
    const QStringList cards
        = QDir(folder).entryList({ QStringLiteral("card*") }, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& card : cards) {
        if (card.contains(u'-')) // a connector (card0-HDMI-A-1), not a device
            continue;
        const auto busy = KernelText::parseInteger(
            ProcFiles::read(folder + u'/' + card + QStringLiteral("/device/gpu_busy_percent")));
        if (busy)
            values.append(double(*busy));
    }
    return values;
}

} // namespace Platform
