/*
 * Holds the facts for each of the nine alert kinds and turns lists of rules into and out of their
 * JSON stored form. A private table, indexed by the kind's enum value, gives each kind its stored
 * name, untranslated title, symbol, default threshold, default minutes and whether it is lasting.
 * Every per-kind accessor reads that table, and so does defaults(). Decoding is all-or-nothing,
 * and merged() lays stored rules over the defaults so the result is always the nine kinds in
 * order. Thresholds and minutes stay doubles and are only cut to whole numbers when shown.
 */
#include "telemetry/AlertRule.h"

#include "core/L.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// One row of the kind table; value and minutes are the defaults that defaults() copies into each
// new rule.
struct KindInfo {
    const char* raw;
    const char* title; // source text, looked up through L
    const char* symbol;
    double value;
    double minutes;
    bool sustained;
};

// In the order of AlertRule::allKinds.
constexpr std::array<KindInfo, 9> kindTable { {
    { "diskLow", "Disco com pouco espaço", "internaldrive", 10, 0, false },
    { "memPressure", "Memória sob pressão", "memorychip", 0, 2, true },
    { "cpuHigh", "Processador muito ocupado", "cpu", 90, 5, true },
    { "tempHigh", "Processador muito quente", "thermometer.high", 95, 2, true },
    { "batteryLow", "Bateria fraca", "battery.25", 20, 0, false },
    { "batteryFull", "Bateria carregada", "battery.100.bolt", 100, 0, false },
    { "btLow", "Bateria de mouse, teclado ou fones", "computermouse", 15, 0, false },
    { "internet", "Internet caiu ou voltou", "wifi.exclamationmark", 0, 0, false },
    { "publicIP", "IP público mudou", "globe", 0, 0, false },
} };

// Indexes by the enum's underlying value, so the table's rows must follow the Kind enum's order;
// for example, Kind::cpuHigh (2) reads the "cpuHigh" row.
const KindInfo& info(AlertRule::Kind kind)
{
    return kindTable[size_t(kind)];
}

// NaN gives 0; anything else is clamped to ±9.2e18, just inside qint64's range, then truncated
// toward zero, so 90.7 gives 90 and -3.9 gives -3.
qint64 whole(double value)
{
    // Converting a double outside qint64's range is undefined; stored rules may hold anything.
    constexpr double limit = 9.2e18;
    if (std::isnan(value))
        return 0;
    return qint64(std::trunc(std::clamp(value, -limit, limit)));
}

const QString kindKey = QStringLiteral("kind");
const QString onKey = QStringLiteral("on");
const QString valueKey = QStringLiteral("value");
const QString minutesKey = QStringLiteral("minutes");

// Gives a rule only when the element is an object with all four keys of the right JSON types and a
// known kind name; extra keys are ignored.
std::optional<AlertRule> ruleFromJson(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const QJsonObject object = element.toObject();
    const QJsonValue kind = object.value(kindKey);
    const QJsonValue on = object.value(onKey);
    const QJsonValue value = object.value(valueKey);
    const QJsonValue minutes = object.value(minutesKey);
    // JSON has one number type, so a value written as 90 still passes isDouble().
    if (!kind.isString() || !on.isBool() || !value.isDouble() || !minutes.isDouble())
        return std::nullopt;
    const std::optional<AlertRule::Kind> known = AlertRule::kindFromRaw(kind.toString());
    if (!known)
        return std::nullopt;
    return AlertRule { *known, on.toBool(), value.toDouble(), minutes.toDouble() };
}

} // namespace

QString AlertRule::rawValue(Kind kind)
{
    return QString::fromLatin1(info(kind).raw);
}

// Searches the nine names in turn; the match is exact and case-sensitive, so "cpuhigh" gives
// nothing.
std::optional<AlertRule::Kind> AlertRule::kindFromRaw(const QString& raw)
{
    for (const Kind kind : allKinds) {
        if (raw == QLatin1String(info(kind).raw))
            return kind;
    }
    return std::nullopt;
}

QString AlertRule::title() const
{
    // The table holds the source text as UTF-8, and L maps it into the user's language.
    return L(QString::fromUtf8(info(kind).title));
}

QString AlertRule::symbol() const
{
    return QString::fromLatin1(info(kind).symbol);
}

bool AlertRule::sustained() const
{
    return info(kind).sustained;
}

qint64 AlertRule::wholeValue() const
{
    return whole(value);
}

qint64 AlertRule::wholeMinutes() const
{
    return whole(minutes);
}

QList<AlertRule> AlertRule::defaults()
{
    QList<AlertRule> rules;
    for (const Kind kind : allKinds)
        rules.append({ kind, false, info(kind).value, info(kind).minutes });
    return rules;
}

// Each default searches `stored`, not the other way round, which drops later duplicates and keeps
// the order: stored [cpuHigh on 80, cpuHigh off 95] gives cpuHigh on at 80 and the other eight
// kinds as defaults.
QList<AlertRule> AlertRule::merged(const QList<AlertRule>& stored)
{
    QList<AlertRule> rules = defaults();
    for (AlertRule& rule : rules) {
        const auto same
            = std::find_if(stored.begin(), stored.end(), [&](const AlertRule& s) { return s.kind == rule.kind; });
        if (same != stored.end())
            rule = { rule.kind, same->on, same->value, same->minutes };
    }
    return rules;
}

std::optional<QByteArray> AlertRule::encode(const QList<AlertRule>& rules)
{
    QJsonArray array;
    for (const AlertRule& rule : rules) {
        // JSON has no spelling for these; writing them would store something else.
        if (!std::isfinite(rule.value) || !std::isfinite(rule.minutes))
            return std::nullopt;
        array.append(QJsonObject { { kindKey, rawValue(rule.kind) }, { onKey, rule.on }, { valueKey, rule.value },
            { minutesKey, rule.minutes } });
    }
    // Reached only when every rule was finite, so one bad rule stores nothing rather than a
    // shortened list.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<AlertRule>> AlertRule::decode(const QByteArray& data)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A parse error or a top-level object gives nothing; an empty array gives an empty list, which
    // merged() turns into the defaults.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<AlertRule> rules;
    for (const QJsonValue& element : document.array()) {
        const std::optional<AlertRule> rule = ruleFromJson(element);
        // One bad element rejects all the data, so a partial list is never returned.
        if (!rule)
            return std::nullopt;
        rules.append(*rule);
    }
    return rules;
}
