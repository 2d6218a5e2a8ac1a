/*
 * Opens the app's own settings store and the older one its values are taken over from, and reads
 * the freed total and the last clean date in whatever type either store hands back. The date is
 * always written back as UTC text, the one string form lastClean parses.
 */
#include "core/Defaults.h"

namespace Defaults {
namespace {

const QString lastCleanKey = QStringLiteral("lastClean");
const QString totalFreedKey = QStringLiteral("totalFreed");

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

qint64 totalFreed(const QSettings& settings)
{
    const QVariant value = settings.value(totalFreedKey);
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // 2^63 is exact as a double; a NaN fails both tests.
        const double real = value.toDouble();
        // A real is truncated toward zero, so 1536.9 reads 1536.
        return real >= 0 && real < 9223372036854775808.0 ? qint64(real) : 0;
    }
    bool ok = false;
    // Integers, text and any other type go through their text: "1536" gives 1536, "-5" fails the
    // sign test and "abc" fails `ok`, both reading 0.
    const qint64 count = value.toString().toLongLong(&ok);
    return ok && count >= 0 ? count : 0;
}

std::optional<QDateTime> lastClean(const QSettings& settings)
{
    const QVariant value = settings.value(lastCleanKey);
    QDateTime when;
    // Only a date value or a string is tried; any other type leaves `when` invalid and so gives
    // nothing.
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
    // Converting to UTC first makes the text end in "Z", so lastClean reads back the same instant
    // whatever the local zone.
    settings.setValue(lastCleanKey, when.toUTC().toString(Qt::ISODateWithMs));
}

} // namespace Defaults
