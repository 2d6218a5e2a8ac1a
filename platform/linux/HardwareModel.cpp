#include "platform/HardwareModel.h"

#include "platform/SystemPaths.h"
#include "platform/linux/ProcFiles.h"

namespace Platform {

QString hardwareModel()
{
    // The firmware's product name: a Mac running Linux gives its model identifier here.
    return QString::fromUtf8(ProcFiles::read(systemPath(QStringLiteral("/sys/class/dmi/id/product_name"))).trimmed());
}

} // namespace Platform
