/*
 * Maps each alert kind to the detail shown under it: stepper specs with their range and step, or a
 * note, plus the labels and field access the steppers use. `get` and `with` let a Field stand for
 * either the rule's value or its minutes. Every function is a plain computation on its arguments.
 */
#include "screens/settings/RuleDetail.h"

#include "core/L.h"
#include "telemetry/TFmt.h"

namespace RuleDetail {

using Kind = AlertRule::Kind;

QList<StepperSpec> steppers(Kind kind)
{
    switch (kind) {
    case Kind::diskLow:
        return { { Field::value, 5, 500, 5 } };
    case Kind::memPressure:
        return { { Field::minutes, 1, 30, 1 } };
    case Kind::cpuHigh:
        return { { Field::value, 50, 100, 5 }, { Field::minutes, 1, 60, 1 } };
    case Kind::tempHigh:
        return { { Field::value, 70, 110, 5 }, { Field::minutes, 1, 30, 1 } };
    case Kind::batteryLow:
    case Kind::btLow:
        return { { Field::value, 5, 50, 5 } };
    case Kind::batteryFull:
        return { { Field::value, 50, 100, 5 } };
    case Kind::internet:
    case Kind::publicIP:
        return {};
    }
    // This is reached only for a kind value outside the listed cases, and gives no steppers.
    return {};
}

std::optional<QString> note(Kind kind)
{
    if (kind == Kind::internet)
        return L("Avisa quando a conexão cair e quando voltar.");
    if (kind == Kind::publicIP)
        return L("Útil para quem usa VPN ou acesso remoto.");
    return std::nullopt;
}

QString label(const AlertRule& rule, Field field)
{
    if (field == Field::minutes) {
        const qint64 minutes = rule.wholeMinutes();
        // The memory rule's duration reads as a sentence of its own, the others as a clause after
        // the threshold.
        return rule.kind == Kind::memPressure ? LF("Por mais de %ld min", minutes) : LF("por %ld min", minutes);
    }
    const qint64 value = rule.wholeValue();
    switch (rule.kind) {
    case Kind::diskLow:
        return LF("Menos de %ld GB livres", value);
    case Kind::cpuHigh:
        return LF("Acima de %ld%%", value);
    case Kind::tempHigh:
        // The temperature is formatted from the raw value, not from the whole number.
        return LF("Acima de %@", TFmt::temp(rule.value));
    case Kind::batteryLow:
    case Kind::btLow:
        return LF("Em %ld%% ou menos", value);
    case Kind::batteryFull:
        return LF("Ao chegar em %ld%%", value);
    case Kind::memPressure:
    case Kind::internet:
    case Kind::publicIP:
        break;
    }
    // Kinds with no value stepper get an empty label.
    return {};
}

double get(const AlertRule& rule, Field field)
{
    return field == Field::value ? rule.value : rule.minutes;
}

AlertRule with(AlertRule rule, Field field, double value)
{
    (field == Field::value ? rule.value : rule.minutes) = value;
    return rule;
}

} // namespace RuleDetail
