#include "telemetry/TFmt.h"

#include "core/Fmt.h"
#include "telemetry/Prefs.h"

#include <array>
#include <charconv>
#include <cmath>

namespace TFmt {
namespace {

const QString absent = QStringLiteral("—");

// What "%.0f" prints in the C locale: the nearest integer, exact halves to the even one.
// A value that rounds to zero prints "0", never "-0".
QString wholeNumber(double value)
{
    std::array<char, 400> buffer {}; // room for every finite double in fixed notation
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
    if (error != std::errc())
        return absent;
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// A finite value within the 64-bit range rounded half away from zero; nothing otherwise.
std::optional<qint64> roundedAway(double value)
{
    const double r = std::round(value);
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
        return std::nullopt;
    return qint64(r);
}

bool useFahrenheit()
{
    return Prefs::shared().useFahrenheit();
}

} // namespace

QString temp(std::optional<double> celsius)
{
    if (!celsius)
        return absent;
    if (useFahrenheit())
        return wholeNumber(*celsius * 9 / 5 + 32) + QStringLiteral("°F");
    return wholeNumber(*celsius) + QStringLiteral("°C");
}

QString rate(double bytesPerSecond)
{
    if (!std::isfinite(bytesPerSecond) || std::abs(bytesPerSecond) > 9.2e18)
        return absent;
    if (bytesPerSecond < 1024)
        return QString::number(qint64(std::trunc(bytesPerSecond))) + QStringLiteral(" B/s");
    return Fmt::memoryBytes(qint64(bytesPerSecond)) + QStringLiteral("/s");
}

QString pct(std::optional<double> fraction)
{
    if (!fraction)
        return absent;
    const auto whole = roundedAway(*fraction * 100);
    return whole ? QString::number(*whole) + u'%' : absent;
}

QString rpm(double value)
{
    const auto whole = roundedAway(value);
    return whole ? QString::number(*whole) + QStringLiteral(" rpm") : absent;
}

QString minutes(std::optional<qint64> minutes)
{
    if (!minutes)
        return absent;
    const qint64 n = *minutes;
    if (n < 60)
        return QString::number(n) + QStringLiteral(" min");
    return QString::number(n / 60) + QStringLiteral(" h ") + QStringLiteral("%1").arg(n % 60, 2, 10, QLatin1Char('0'))
        + QStringLiteral(" min");
}

QString ms(std::optional<double> milliseconds)
{
    if (!milliseconds)
        return absent;
    return wholeNumber(*milliseconds) + QStringLiteral(" ms");
}

} // namespace TFmt
