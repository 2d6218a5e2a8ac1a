#pragma once

#include "telemetry/AlertEvaluation.h"
#include "telemetry/AlertRule.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class Telemetry;

// What an AlertEngine takes from outside; tests give their own.
struct AlertEngineOptions {
    // The time of each evaluation; the system clock when empty.
    std::function<QDateTime()> clock;
    // The telemetry engine whose snapshots are watched and whose background readings the
    // rules ask for; the shared one when empty.
    Telemetry* telemetry = nullptr;
};

// The alert rules the user switched on, watched against every snapshot of the telemetry
// engine, also with no window open. Keeps the nine rules (stored under "alertRules"), tells the
// telemetry engine which readings they need with no view open (the only writer of its
// backgroundNeeds), and posts a notification when a rule's condition newly holds. One instance
// for the app (shared()), started once at launch; the alerts settings tab edits its rules.
// Tests make their own. GUI thread only.
class AlertEngine : public QObject {
    Q_OBJECT

public:
    using Kind = AlertRule::Kind;
    using Rules = QList<AlertRule>;
    using Options = AlertEngineOptions;

    static constexpr double cooldown = AlertEvaluation::cooldown;
    static inline const QString storageKey = QStringLiteral("alertRules");

private:
    Q_PROPERTY(Rules rules READ rules WRITE setRules NOTIFY rulesChanged)

public:
    static AlertEngine& shared();

    // The stored rules merged into the defaults; nothing is stored or asked for yet.
    explicit AlertEngine(QObject* parent = nullptr);
    explicit AlertEngine(Options options, QObject* parent = nullptr);

    // The nine rules, one per kind in order.
    [[nodiscard]] const Rules& rules() const { return m_rules; }
    // Every write stores the rules and then updates the readings they need.
    void setRules(const Rules& rules);
    [[nodiscard]] bool anyOn() const;
    [[nodiscard]] bool started() const { return m_started; }

    // Follows the telemetry engine's snapshots from now on and declares what the rules need.
    // Once per run; later calls do nothing.
    void start();
    // Switches the first rule of `kind`; switching on also asks for notification permission.
    void set(Kind kind, bool on);
    // Tells the telemetry engine what the switched-on rules need with no view open.
    void updateNeeds();
    // What `rules` need: "core" for any rule on, "ip", "net" and "bt" for the public-address,
    // internet and Bluetooth rules.
    [[nodiscard]] static QSet<QString> needs(const Rules& rules);
    // Stores the rules under "alertRules"; nothing is stored when they cannot be encoded.
    void save();

    // Tests the rules against a new snapshot, with the telemetry engine's other readings as
    // they stand; posts what newly fires.
    void evaluate(const CoreSnap& snap);
    void evaluate(const CoreSnap& snap, const AlertReadings& readings);
    // The internet rule's part of evaluate().
    void checkInternet(const Telemetry& telemetry);

    void requestPermission();
    // Posts a notification now, titled with the product name.
    void notify(const QString& body);

signals:
    void rulesChanged();

private:
    [[nodiscard]] Telemetry& telemetry() const;
    [[nodiscard]] QDateTime now() const;

    Options m_options;
    Rules m_rules;
    AlertState m_state;
    bool m_started = false;
};
