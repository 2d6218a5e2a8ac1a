#pragma once

#include "screens/settings/RuleDetail.h"
#include "telemetry/AlertRule.h"

#include <QList>
#include <QWidget>

class QLabel;
class Stepper;
class Switch;

// One alert rule in the alerts tab: its symbol, its title over its detail (the steppers of its
// threshold and duration, or its sentence), the switch that turns it on, and a faint divider
// along its bottom. The steppers are
// greyed and unusable while the rule is off. The row shows the rule it is given and changes
// nothing itself: a stepper's press and the switch's tap are announced for the tab to write.
// Main thread.
class AlertRuleRow : public QWidget {
    Q_OBJECT

public:
    explicit AlertRuleRow(const AlertRule& rule, QWidget* parent = nullptr);

    [[nodiscard]] AlertRule::Kind kind() const { return m_rule.kind; }
    [[nodiscard]] const AlertRule& rule() const { return m_rule; }
    // Shows `rule` (of this row's kind) in place: nothing is announced.
    void setRule(const AlertRule& rule);
    // Writes the labels again (the temperature unit may have changed).
    void refresh();

    [[nodiscard]] Switch* onSwitch() const { return m_switch; }
    [[nodiscard]] QWidget* detail() const { return m_detail; }
    // In row order; none for a rule with a sentence.
    [[nodiscard]] const QList<Stepper*>& steppers() const { return m_steppers; }

    static constexpr double symbolWidth = 20;
    static constexpr double symbolSize = 15;
    static constexpr double dividerWidth = 1;

signals:
    void switched(AlertRule::Kind kind, bool on);
    void stepped(AlertRule::Kind kind, RuleDetail::Field field, double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AlertRule m_rule;
    QLabel* m_title;
    QWidget* m_detail;
    QList<Stepper*> m_steppers;
    QList<RuleDetail::Field> m_fields;
    Switch* m_switch;
};
