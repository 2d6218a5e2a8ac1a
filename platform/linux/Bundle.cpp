/*
 * Finds a helper program beside the running executable, giving nothing unless that path is an
 * executable regular file.
 */
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Platform {

std::optional<QString> auxiliaryExecutable(const QString& name)
{
    const QString path = QCoreApplication::applicationDirPath() + u'/' + name;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return std::nullopt;
    return path;
}

} // namespace Platform
