// What the keys mean: temperature sensors, fans and the machine's power draw.
#include "smc/SMC.h"

#include <algorithm>

namespace {

// The type codes a temperature key's reading may carry; temperatureKeys skips a key whose reading
// reports any other type.
const QStringList& temperatureTypes()
{
    static const QStringList types { QStringLiteral("flt "), QStringLiteral("sp78"), QStringLiteral("sp87"),
        QStringLiteral("sp96"), QStringLiteral("spa5"), QStringLiteral("spb4"), QStringLiteral("spf0"),
        QStringLiteral("fp88"), QStringLiteral("ui8 ") };
    return types;
}

// Readings outside this window are absent or broken sensors, not temperatures.
bool plausible(double celsius)
{
    // Both bounds are exclusive: readings of exactly 5 or exactly 130 are rejected as well.
    return celsius > 5 && celsius < 130;
}

QString fanKey(int index, const char* suffix)
{
    // Index 0 with suffix "Ac" gives "F0Ac"; an index of 10 would give a five-character key.
    return u'F' + QString::number(index) + QLatin1String(suffix);
}

} // namespace

std::optional<SMC::Sensor::Group> SMC::Sensor::groupFromRaw(int raw)
{
    // Only raw values 0 through 6 become a Group; anything else yields no group rather than an
    // out-of-range enum value.
    if (raw < 0 || raw > 6)
        return std::nullopt;
    return Group(raw);
}

double SMC::Fan::percent() const
{
    // Equal or reversed limits would divide by zero or by a negative span, so they report 0.
    if (!(min < max))
        return 0;
    // With min 1000, max 5000 and rpm 3000 this gives 0.5; a speed below min or above max clamps
    // to 0 or 1.
    return std::clamp((rpm - min) / (max - min), 0.0, 1.0);
}

QStringList SMC::temperatureKeys()
{
    // The lock makes one caller do the scan while the others wait; once filled, the cache is
    // returned without rescanning, even if sensors later appear or vanish.
    const std::lock_guard hold(m_tempKeysLock);
    if (m_tempKeys)
        return *m_tempKeys;
    QStringList kept;
    // At most 4000 key indices are examined, however many keys are reported.
    const qint64 n = std::min<qint64>(keyCount(), 4000);
    for (qint64 i = 0; i < n; ++i) {
        const auto name = key(std::uint32_t(i));
        if (!name || !name->startsWith(u'T'))
            continue;
        const auto reading = read(*name);
        if (!reading || !temperatureTypes().contains(reading->type))
            continue;
        const auto celsius = decode(reading->type, reading->bytes);
        if (celsius && plausible(*celsius))
            kept.append(*name);
    }
    // The list is cached even when empty, so a machine with no usable sensors is not scanned
    // again.
    m_tempKeys = kept;
    return kept;
}

QList<SMC::Sensor> SMC::sensors()
{
    QList<Sensor> list;
    // Every cached key is read again and filtered again, because a key that was plausible when
    // found may now read outside the window.
    for (const QString& k : temperatureKeys()) {
        const auto celsius = value(k);
        if (celsius && plausible(*celsius))
            list.append(Sensor { k, group(k), *celsius });
    }
    return list;
}

SMC::Sensor::Group SMC::group(const QString& key)
{
    using G = Sensor::Group;
    // Only four-character keys are classified, by their second character: for "TC0P" that is 'C',
    // found in "pefC", so cpu. Rows are checked in order and the first match wins.
    if (key.size() != 4)
        return G::other;
    static const struct {
        const char* letters;
        G group;
    } table[] = { { "pefC", G::cpu }, { "gG", G::gpu }, { "mM", G::memory }, { "HNS", G::ssd }, { "Bb", G::battery },
        { "AasWw", G::ambient } };
    const QChar second = key[1];
    for (const auto& row : table) {
        if (QLatin1StringView(row.letters).contains(second))
            return row.group;
    }
    return G::other;
}

qint64 SMC::fanCount()
{
    return countIn(QStringLiteral("FNum"));
}

std::optional<QString> SMC::modeKey(int index)
{
    for (const char* suffix : { "Md", "md" }) {
        const QString k = fanKey(index, suffix);
        if (has(k))
            return k;
    }
    return std::nullopt;
}

QList<SMC::Fan> SMC::fans()
{
    QList<Fan> list;
    // At most 6 fans are examined.
    const int n = int(std::min<qint64>(fanCount(), 6));
    for (int i = 0; i < n; ++i) {
        const auto raw = value(fanKey(i, "Ac"));
        // A fan whose Ac key cannot be read is left out, so ids keep their index and the list may
        // have gaps.
        if (!raw)
            continue;
        Fan fan;
        fan.id = i;
        fan.rpm = *raw >= 0 ? *raw : 0;
        fan.min = value(fanKey(i, "Mn")).value_or(0);
        // Without a max key the current speed (at least 1) stands in, so with min 0 such a fan
        // reads 100 percent.
        fan.max = value(fanKey(i, "Mx")).value_or(std::max(1.0, *raw));
        fan.target = value(fanKey(i, "Tg")).value_or(*raw);
        const auto mode = modeKey(i);
        // Manual only when a mode key exists and reads above zero; modeKey tries "Md" before "md".
        fan.manual = mode && value(*mode).value_or(0) > 0;
        list.append(fan);
    }
    return list;
}

std::optional<double> SMC::systemPower()
{
    for (const char* k : { "PSTR", "PDTR" }) {
        const auto watts = value(QLatin1String(k));
        // Keys are tried in order; the first with a reading strictly between 0.1 and 1000 watts
        // wins.
        if (watts && *watts > 0.1 && *watts < 1000)
            return watts;
    }
    return std::nullopt;
}

size_t qHash(const SMC::Sensor& sensor, size_t seed)
{
    return qHashMulti(seed, sensor.key, int(sensor.group), sensor.value);
}

size_t qHash(const SMC::Fan& fan, size_t seed)
{
    return qHashMulti(seed, fan.id, fan.rpm, fan.min, fan.max, fan.target, fan.manual);
}
