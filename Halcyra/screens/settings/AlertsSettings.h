#pragma once

#include "screens/settings/RuleDetail.h"
#include "telemetry/AlertRule.h"

#include <QHash>
#include <QList>
#include <QWidget>

class AlertEngine;
class AlertRuleRow;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

// The settings window's alerts tab: one row per rule of the alert engine, in the engine's
// order, and a button that sends a test notification. Rows are kept by kind and follow the
// engine's rules in place whenever they change, wherever the change came from. Only the
// user's taps write: a switch through the engine's switch (which may ask for notification
// permission), a stepper's press as the whole rule put back in the engine's list, which
// stores it. Showing the rules writes nothing. The engine must outlive the tab. Main thread.
class AlertsSettings : public QWidget {
    Q_OBJECT

public:
    explicit AlertsSettings(QWidget* parent = nullptr);
    explicit AlertsSettings(AlertEngine& engine, QWidget* parent = nullptr);

    [[nodiscard]] AlertRuleRow* row(AlertRule::Kind kind) const { return m_rows.value(kind); }
    [[nodiscard]] QList<AlertRuleRow*> rows() const;
    [[nodiscard]] QAbstractButton* testButton() const { return m_test; }

    // The engine's rule of `kind`; a switched-off disk rule (10 GB, 0 min) when it has none.
    [[nodiscard]] static AlertRule read(const QList<AlertRule>& rules, AlertRule::Kind kind);
    // `rules` with the first rule of `kind` replaced by `rule`; nothing when there is none.
    [[nodiscard]] static std::optional<QList<AlertRule>> written(
        const QList<AlertRule>& rules, AlertRule::Kind kind, const AlertRule& rule);

    // What the test button does: asks for notification permission and, without waiting for
    // the answer, posts the test notification.
    void sendTest();

    // The tab's margin on either side.
    static constexpr int margin = 20;

protected:
    void changeEvent(QEvent* event) override;

private:
    void keepClearOfBar();
    void syncRows();
    void step(AlertRule::Kind kind, RuleDetail::Field field, double value);

    AlertEngine& m_engine;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_list = nullptr;
    QHBoxLayout* m_footer = nullptr;
    QHash<AlertRule::Kind, AlertRuleRow*> m_rows;
    QList<AlertRule::Kind> m_order;
    QAbstractButton* m_test = nullptr;
};
