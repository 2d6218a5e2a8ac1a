#include "platform/ProcessorKinds.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace Platform {
namespace {

// Intel's hybrid parts list their small cores as a processor type of their own.
QSet<int> atomCores()
{
    const QList<int> cpus
        = KernelText::parseCpuList(ProcFiles::read(systemPath(QStringLiteral("/sys/devices/cpu_atom/cpus"))));
    return QSet<int>(cpus.cbegin(), cpus.cend());
}

// ARM's mixed parts give each processor a capacity; the ones of the smallest, when not all are
// alike, are the efficiency cores (a part of three kinds has middle ones that are not).
QSet<int> smallerCapacities()
{
    const QString folder = systemPath(QStringLiteral("/sys/devices/system/cpu"));
    QHash<int, qint64> capacity;
    const QStringList names
        = QDir(folder).entryList({ QStringLiteral("cpu*") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        bool ok = false;
        const int cpu = name.mid(3).toInt(&ok);
        const auto value
            = KernelText::parseInteger(ProcFiles::read(folder + u'/' + name + QStringLiteral("/cpu_capacity")));
        if (ok && value)
            capacity.insert(cpu, *value);
    }
    QSet<int> small;
    if (capacity.isEmpty())
        return small;
    const auto [smallest, largest] = std::minmax_element(capacity.cbegin(), capacity.cend());
    if (*smallest == *largest)
        return small;
    for (auto it = capacity.cbegin(); it != capacity.cend(); ++it) {
        if (it.value() == *smallest)
            small.insert(it.key());
    }
    return small;
}

} // namespace

QSet<int> efficiencyProcessors()
{
    const QSet<int> atoms = atomCores();
    return atoms.isEmpty() ? smallerCapacities() : atoms;
}

} // namespace Platform
