#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One alert rule the user can switch on: what it watches (its kind, also its identity), its
// threshold and how long a lasting condition must hold. A plain value owned by the alert
// engine, edited by the alerts settings tab. Also the rules' stored form: a JSON array of
// {"kind", "on", "value", "minutes"} objects kept under "alertRules". Any thread.
struct AlertRule {
    enum class Kind { diskLow, memPressure, cpuHigh, tempHigh, batteryLow, batteryFull, btLow, internet, publicIP };
    static constexpr std::array<Kind, 9> allKinds { Kind::diskLow, Kind::memPressure, Kind::cpuHigh, Kind::tempHigh,
        Kind::batteryLow, Kind::batteryFull, Kind::btLow, Kind::internet, Kind::publicIP };

    Kind kind = Kind::diskLow;
    bool on = false;
    double value = 0; // the threshold, in the unit of the kind
    double minutes = 0; // how long a lasting condition must hold

    // The case name, as stored: "diskLow", "memPressure", …
    [[nodiscard]] static QString rawValue(Kind kind);
    [[nodiscard]] static std::optional<Kind> kindFromRaw(const QString& raw);

    [[nodiscard]] Kind id() const { return kind; }
    // The rule's name for the user, translated.
    [[nodiscard]] QString title() const;
    // The name of the system symbol that pictures the kind.
    [[nodiscard]] QString symbol() const;
    // Whether the condition must hold for `minutes` before the rule speaks.
    [[nodiscard]] bool sustained() const;
    // The threshold and the duration with their fractions dropped, as the messages and the
    // settings show them; values beyond the range of a whole number stop at its ends.
    [[nodiscard]] qint64 wholeValue() const;
    [[nodiscard]] qint64 wholeMinutes() const;

    // The nine rules, one per kind in order, all off, with each kind's default threshold.
    [[nodiscard]] static QList<AlertRule> defaults();
    // The defaults, each taking `on`, `value` and `minutes` from the first stored rule of its
    // kind: always the nine kinds in order, whatever `stored` holds.
    [[nodiscard]] static QList<AlertRule> merged(const QList<AlertRule>& stored);

    // The stored form; nothing when a number cannot be written in JSON.
    [[nodiscard]] static std::optional<QByteArray> encode(const QList<AlertRule>& rules);
    // Nothing unless `data` is an array whose every element is a complete rule of a known kind.
    [[nodiscard]] static std::optional<QList<AlertRule>> decode(const QByteArray& data);

    friend bool operator==(const AlertRule&, const AlertRule&) = default;
};
