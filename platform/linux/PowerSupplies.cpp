/*
 * Lists the kernel's power supplies, reading each entry's uevent file into key-value fields, and
 * looks keys up by their POWER_SUPPLY_ prefix.
 */
#include "platform/linux/PowerSupplies.h"

#include "platform/SystemPaths.h"
#include "platform/linux/KernelText.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>

namespace Platform::PowerSupplies {

QList<Fields> all()
{
    const QString folder = systemPath(QStringLiteral("/sys/class/power_supply"));
    QList<Fields> found;
    // Name order keeps the list, and so internalBattery's choice, the same from call to call.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        found.append(KernelText::parseUevent(ProcFiles::read(folder + u'/' + name + QStringLiteral("/uevent"))));
    return found;
}

std::optional<qint64> number(const Fields& supply, const char* key)
{
    // constFind tells an absent key apart from an empty value.
    const auto it = supply.constFind(QByteArray("POWER_SUPPLY_") + key);
    return it == supply.cend() ? std::nullopt : KernelText::parseInteger(*it);
}

QByteArray text(const Fields& supply, const char* key)
{
    return supply.value(QByteArray("POWER_SUPPLY_") + key);
}

bool isSource(const Fields& supply)
{
    const QByteArray type = text(supply, "TYPE");
    // A supply with no SCOPE field counts as the machine's own.
    return (type == "Battery" || type == "UPS") && text(supply, "SCOPE") != "Device";
}

std::optional<Fields> internalBattery(const QList<Fields>& supplies)
{
    for (const Fields& supply : supplies) {
        if (isSource(supply) && text(supply, "TYPE") == "Battery")
            return supply;
    }
    return std::nullopt;
}

} // namespace Platform::PowerSupplies
