#include "core/Defaults.h"

namespace Defaults {
namespace {

const QString lastCleanKey = QStringLiteral("lastClean");

} // namespace

std::unique_ptr<QSettings> standard()
{
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halcyra"), QStringLiteral("Halcyra"));
}

std::unique_ptr<QSettings> olderSuite()
{
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("com.norvell.Brisklet"));
}

std::optional<QDateTime> lastClean(const QSettings& settings)
{
    const QVariant value = settings.value(lastCleanKey);
    QDateTime when;
    if (value.typeId() == QMetaType::QDateTime)
        when = value.toDateTime();
    else if (value.typeId() == QMetaType::QString)
        when = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

void setLastClean(QSettings& settings, const QDateTime& when)
{
    settings.setValue(lastCleanKey, when.toUTC().toString(Qt::ISODateWithMs));
}

} // namespace Defaults
