#pragma once

#include "telemetry/AlertRule.h"

#include <QList>
#include <QString>

#include <optional>

// What the alerts tab shows under a rule's title: for most kinds one or two steppers on its
// threshold or its duration, each with its range, step and label; for the internet and the
// public-address rules a fixed sentence. Ranges are in the unit of the kind (gigabytes free,
// percent, degrees Celsius, minutes); only the label converts a temperature for display. Pure;
// any thread.
namespace RuleDetail {

enum class Field { value, minutes };

struct StepperSpec {
    Field field = Field::value;
    double lowest = 0;
    double highest = 0;
    double step = 1;
    friend bool operator==(const StepperSpec&, const StepperSpec&) = default;
};

// The steppers of `kind`, in the order they stand in the row; none for a kind with a sentence.
[[nodiscard]] QList<StepperSpec> steppers(AlertRule::Kind kind);

// The sentence of a kind without steppers.
[[nodiscard]] std::optional<QString> note(AlertRule::Kind kind);

// The label beside the stepper on `field` for `rule` as it stands: whole numbers with their
// fraction dropped, the temperature as the user reads temperatures.
[[nodiscard]] QString label(const AlertRule& rule, Field field);

// The field's value in `rule`, and `rule` with the field set to `value`.
[[nodiscard]] double get(const AlertRule& rule, Field field);
[[nodiscard]] AlertRule with(AlertRule rule, Field field, double value);

} // namespace RuleDetail
