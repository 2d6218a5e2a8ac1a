#include "platform/linux/BlockDevices.h"

#include "platform/SystemPaths.h"
#include "platform/linux/ProcFiles.h"

#include <QDir>
#include <QFileInfo>

namespace Platform::BlockDevices {
namespace {

bool flag(const QString& path)
{
    return ProcFiles::read(path).trimmed() == "1";
}

} // namespace

Kind kind(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    // /sys/class/block/NAME links into /sys/devices/…/block/DISK[/PARTITION].
    QString device = QFileInfo(systemPath(QStringLiteral("/sys/class/block")) + u'/' + name).canonicalFilePath();
    if (device.isEmpty())
        return {};
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    Kind kind;
    // A disk image attached from a file: ejected by detaching it, as a Mac ejects an image.
    if (QFileInfo::exists(device + QStringLiteral("/loop/backing_file"))) {
        kind.ejectable = true;
        kind.internal = false;
        return kind;
    }
    kind.removable = flag(device + QStringLiteral("/removable"));
    kind.ejectable = kind.removable;
    const QString root = systemRoot().isEmpty() ? QString() : QFileInfo(systemRoot()).canonicalFilePath();
    const QString bus = device.mid(root.size());
    if (bus.startsWith(QLatin1String("/sys/devices/virtual/")))
        return kind;
    // Plugged in from outside: USB, FireWire, Thunderbolt-attached and card-reader devices.
    kind.internal = !(bus.contains(QLatin1String("/usb")) || bus.contains(QLatin1String("/firewire"))
        || bus.contains(QLatin1String("/mmc")) || bus.contains(QLatin1String("/memstick")));
    return kind;
}

} // namespace Platform::BlockDevices
