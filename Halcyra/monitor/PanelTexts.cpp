/*
 * Turns the panel's readings into its words, colours and scaled series. The cleaning date goes
 * through daysSinceClean, whose count feeds skyText and cloudiness; cloudiness in turn feeds
 * skyTitle and nebulaDensity. The other functions depend only on their arguments. Words come
 * through L, LF and LFIn, and any figure set beside them goes through Bidi::figure or Bidi::join.
 */
#include "monitor/PanelTexts.h"

#include "core/Bidi.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/PressureInfo.h"
#include "telemetry/TFmt.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PanelTexts {

std::optional<qint64> daysSinceClean(const std::optional<QDateTime>& lastClean, const QDateTime& now)
{
    // A missing or invalid date on either side gives no count, which cloudiness reads as 0.35 and
    // skyText as no cleaning yet.
    if (!lastClean || !lastClean->isValid() || !now.isValid())
        return std::nullopt;
    // The day component of the difference: midnights passed, less one when the clock time of
    // day has not come round again.
    const QDateTime from = lastClean->toLocalTime();
    const QDateTime to = now.toLocalTime();
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && to.time() < from.time())
        --days;
    else if (days < 0 && to.time() > from.time())
        ++days;
    return days;
}

double cloudiness(std::optional<qint64> days, double diskFree, double memFraction)
{
    // Example: 20 days gives 0.71, capped to 0.5; a disk 10 % free adds 0.35 for 0.85; memory at
    // 0.9 adds 0.15 for 1.0.
    double sum = days ? std::min(double(*days) / 28.0, 0.5) : 0.35;
    if (diskFree < 0.12)
        sum += 0.35;
    else if (diskFree < 0.25)
        sum += 0.15;
    if (memFraction > 0.88)
        sum += 0.15;
    return std::min(sum, 1.0);
}

double nebulaDensity(double cloudiness)
{
    // Maps cloudiness 0…1 onto a density of 0.15…1.
    return 0.15 + 0.85 * cloudiness;
}

QString skyTitle(double cloudiness)
{
    // Below 0.25 is clear, below 0.6 some clouds, anything higher is overcast.
    if (cloudiness < 0.25)
        return L("Céu limpo");
    if (cloudiness < 0.6)
        return L("Algumas nuvens");
    return L("Céu carregado");
}

QString skyText(std::optional<qint64> days)
{
    if (!days)
        return L("Nenhuma limpeza ainda.");
    if (*days == 0)
        return L("Limpo hoje.");
    return LF("Última limpeza há %ld dia(s).", *days);
}

QColor diskColor(double diskFree)
{
    // Warns at the same 12 % free that adds the most to cloudiness.
    return diskFree < 0.12 ? DS::warning() : DS::primary();
}

QColor memColor(double memFraction)
{
    // Memory turns to warning above 0.85, a lower threshold than cloudiness's 0.88.
    return memFraction > 0.85 ? DS::warning() : Color::hex(0x3BA7E0);
}

QColor cpuColor()
{
    return Color::hex(0xC56CF0);
}

QString percentCut(double fraction)
{
    // trunc cuts toward zero: 0.999 gives 99.9 and "99%", −0.005 gives "0%". NaN and infinities
    // give "0%". The clamp keeps a huge fraction inside int's range before the conversion.
    const double percent = fraction * 100;
    if (!std::isfinite(percent))
        return QStringLiteral("0%");
    const double bounded = std::clamp(
        std::trunc(percent), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return QString::number(int(bounded)) + u'%';
}

QString memorySub(bool ready, qint64 pressureLevel, quint64 usedBytes)
{
    if (ready)
        return LF("Pressão %@", pressureInfo(pressureLevel).label);
    // Caps the unsigned count at qint64's maximum so the signed conversion cannot turn negative.
    return Fmt::bytes(qint64(std::min<quint64>(usedBytes, quint64(std::numeric_limits<qint64>::max()))));
}

QString batterySymbol(const SystemMonitor::OptionalBattery& battery)
{
    if (!battery)
        return Symbols::name("powerplug");
    // Charging is checked before the level, so a charging battery always shows the bolt.
    if (battery->charging)
        return Symbols::name("battery.100.bolt");
    if (battery->level >= 75)
        return Symbols::name("battery.100");
    // Bands: 75 and up is full, 50–74 three quarters, 25–49 half, below 25 a quarter.
    if (battery->level >= 50)
        return Symbols::name("battery.75");
    if (battery->level >= 25)
        return Symbols::name("battery.50");
    return Symbols::name("battery.25");
}

QString batteryStatus(const SystemMonitor::OptionalBattery& battery)
{
    if (!battery)
        return L("Na tomada");
    if (battery->charging)
        return L("Carregando");
    // Plugged in but not charging is read as charged on power.
    return battery->plugged ? L("Carregada, na tomada") : L("Na bateria");
}

std::optional<ProcInfo> mostActive(const QList<ProcInfo>& processes)
{
    const ProcInfo* best = nullptr;
    for (const ProcInfo& process : processes) {
        // The strict comparison keeps the first of equal values.
        if (!best || process.cpu > best->cpu)
            best = &process;
    }
    // Copied out, since best points into the caller's list.
    return best ? std::optional<ProcInfo>(*best) : std::nullopt;
}

QString processDetail(const ProcInfo& process, Lang lang)
{
    return Bidi::name(process.name, lang) + QStringLiteral("   ")
        + Bidi::figure(QString::asprintf("%.0f%%", process.cpu), lang);
}

QList<double> normalized(const QList<double>& values)
{
    // Starting the peak at 1 leaves small values unstretched: {0.2, 0.5} stay as they are, {4, 2}
    // become {1, 0.5}; an empty list gives an empty list.
    double peak = 1;
    for (const double v : values)
        peak = std::max(peak, v);
    QList<double> out;
    out.reserve(values.size());
    for (const double v : values)
        out << v / peak;
    return out;
}

QString networkTitle(const std::optional<QString>& wifi)
{
    return wifi ? *wifi : L("Rede");
}

QString networkDetail(
    const std::optional<QString>& speed, double up, double down, std::optional<double> ping, Lang lang)
{
    // While a speed-test result is held, it replaces the live rates and latency.
    if (speed)
        return *speed;
    // Each arrow goes before its rate in reading order: at its right in a right-to-left line.
    QString text = QStringLiteral("↑ ") + Bidi::figure(SystemMonitor::rate(up), lang) + QStringLiteral("   ↓ ")
        + Bidi::figure(SystemMonitor::rate(down), lang);
    if (ping)
        text += QStringLiteral("   ") + Bidi::figure(TFmt::ms(ping), lang);
    return text;
}

QString temperatureDetail(double celsius, std::optional<double> fanRpm, Lang lang)
{
    QString text = LFIn(lang, "Processador %@", TFmt::temp(celsius));
    if (fanRpm)
        text += QStringLiteral("   ") + Bidi::figure(TFmt::rpm(*fanRpm), lang);
    return text;
}

QList<double> temperatureLine(const QList<double>& celsius)
{
    QList<double> out;
    // The same 60-sample window as PanelReadings::gather; 110 °C maps to 1, so 55 °C becomes 0.5.
    const qsizetype first = std::max<qsizetype>(0, celsius.size() - temperatureSamples);
    out.reserve(celsius.size() - first);
    for (qsizetype i = first; i < celsius.size(); ++i)
        out << celsius[i] / 110;
    return out;
}

QString bluetoothDetail(const BTDevice& device, Lang lang)
{
    QStringList parts;
    for (const BTDevice::Level& level : device.levels) {
        // A level with no label shows only its percent.
        parts << (level.label.isEmpty() ? QString() : level.label + u' ')
                + Bidi::figure(QString::number(level.value) + u'%', lang);
    }
    return Bidi::join(parts, QStringLiteral("  ·  "), lang);
}

QColor levelColor(qint64 lowest)
{
    return lowest > 15 ? DS::text() : DS::warning();
}

TrashRow trashRow(std::optional<qint64> size)
{
    // No size yet shows an ellipsis; zero or a negative size counts as empty, and neither case can
    // be emptied.
    if (!size)
        return { Symbols::name("trash"), QStringLiteral("…"), false };
    if (*size < 1)
        return { Symbols::name("trash"), L("Vazia"), false };
    return { Symbols::name("trash.fill"), Fmt::bytes(*size), true };
}

QString volumeDetail(qint64 freeBytes, Lang lang)
{
    return Bidi::figure(Fmt::bytes(freeBytes), lang) + u' ' + L("livres", lang);
}

QString speedResult(const QString& output, const QString& downKey, const QString& upKey, Lang lang)
{
    const QJsonDocument json = QJsonDocument::fromJson(output.toUtf8());
    if (!json.isObject())
        return L("Não foi possível medir agora.");
    const QJsonObject result = json.object();
    const double down = result.value(downKey).toDouble(0);
    const double up = result.value(upKey).toDouble(0);
    // Bits per second divided by a million, printed with no decimals: 123,456,789 gives "123
    // Mbps".
    return QStringLiteral("↓ ") + Bidi::figure(QString::asprintf("%.0f Mbps", down / 1'000'000), lang)
        + QStringLiteral("   ↑ ") + Bidi::figure(QString::asprintf("%.0f Mbps", up / 1'000'000), lang);
}

} // namespace PanelTexts
