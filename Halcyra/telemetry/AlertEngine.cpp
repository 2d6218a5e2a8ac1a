/*
 * Connects the stored alert rules to the telemetry engine. Rules are loaded from Defaults at
 * construction. Each setRules stores them and recomputes which background readings the telemetry
 * engine must keep. start() installs the notification presenter and subscribes to snapshots once.
 * Each snapshot is sent to AlertEvaluation together with the other current readings and this
 * engine's AlertState, and every message it returns is posted. Options can swap in another clock
 * and another telemetry engine.
 */
#include "telemetry/AlertEngine.h"

#include "core/Defaults.h"
#include "telemetry/NotificationPresenter.h"
#include "telemetry/Telemetry.h"

#include <algorithm>

namespace {

// Stored rules that do not decode give the defaults, and stay as they are until the user
// changes a rule.
QList<AlertRule> storedRules()
{
    const QVariant stored = Defaults::standard()->value(AlertEngine::storageKey);
    // A missing key, as on a first launch, gives the defaults.
    if (!stored.isValid())
        return AlertRule::defaults();
    const std::optional<QList<AlertRule>> decoded = AlertRule::decode(stored.toByteArray());
    return decoded ? AlertRule::merged(*decoded) : AlertRule::defaults();
}

AlertReadings readingsOf(const Telemetry& telemetry)
{
    // Copied from the engine at the moment of the snapshot, in the order Bluetooth, ping history,
    // online state, public address.
    return { telemetry.bluetooth(), telemetry.pingH(), telemetry.online(), telemetry.publicIP() };
}

} // namespace

AlertEngine& AlertEngine::shared()
{
    static AlertEngine engine;
    return engine;
}

AlertEngine::AlertEngine(QObject* parent)
    : AlertEngine(Options {}, parent)
{ }

AlertEngine::AlertEngine(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_rules(storedRules())
{ }

void AlertEngine::setRules(const Rules& rules)
{
    // Listeners hear of the change before it is stored and before the background readings are
    // updated.
    m_rules = rules;
    emit rulesChanged();
    save();
    updateNeeds();
}

bool AlertEngine::anyOn() const
{
    return std::any_of(m_rules.begin(), m_rules.end(), [](const AlertRule& rule) { return rule.on; });
}

void AlertEngine::start()
{
    if (m_started)
        return;
    m_started = true;
    // The presenter is installed before the first snapshot can post anything.
    NotificationPresenter::shared().install();
    updateNeeds();
    // Connecting delivers no current value: every snapshot that arrives is a new one. The
    // snapshot to test is the one carried by the signal.
    connect(&telemetry(), &Telemetry::snapChanged, this, qOverload<const CoreSnap&>(&AlertEngine::evaluate));
}

void AlertEngine::set(Kind kind, bool on)
{
    const auto same = [kind](const AlertRule& r) { return r.kind == kind; };
    // The index equals the size when no rule has this kind; the call then changes nothing.
    const qsizetype index = std::find_if(m_rules.cbegin(), m_rules.cend(), same) - m_rules.cbegin();
    if (index == m_rules.size())
        return;
    // Edits a copy, so setRules runs once and emits one signal.
    Rules changed = m_rules;
    changed[index].on = on;
    setRules(changed);
    // Only switching on asks for permission; switching off never does.
    if (on)
        requestPermission();
}

void AlertEngine::updateNeeds()
{
    telemetry().setBackgroundNeeds(needs(m_rules));
}

QSet<QString> AlertEngine::needs(const Rules& rules)
{
    QSet<QString> wanted;
    for (const AlertRule& rule : rules) {
        if (!rule.on)
            continue;
        // Any rule that is on needs the core readings; with only the public-address rule on, the
        // set is {core, ip}, and with none on it is empty.
        wanted.insert(QStringLiteral("core"));
        if (rule.kind == Kind::publicIP)
            wanted.insert(QStringLiteral("ip"));
        else if (rule.kind == Kind::internet)
            wanted.insert(QStringLiteral("net"));
        else if (rule.kind == Kind::btLow)
            wanted.insert(QStringLiteral("bt"));
    }
    return wanted;
}

void AlertEngine::save()
{
    const std::optional<QByteArray> data = AlertRule::encode(m_rules);
    // If encoding fails, the value already stored stays as it was.
    if (data)
        Defaults::standard()->setValue(storageKey, *data);
}

void AlertEngine::evaluate(const CoreSnap& snap)
{
    // Every snapshot comes here: with no rule on, not even the other readings are copied.
    if (anyOn())
        evaluate(snap, readingsOf(telemetry()));
}

void AlertEngine::evaluate(const CoreSnap& snap, const AlertReadings& readings)
{
    // This overload can also be called directly, so it checks anyOn again.
    if (!anyOn())
        return;
    // m_state lives as long as the engine, carrying start times, cooldowns and last values from
    // one snapshot to the next.
    for (const QString& message : AlertEvaluation::evaluate(m_rules, snap, readings, now(), m_state))
        notify(message);
}

void AlertEngine::checkInternet(const Telemetry& telemetry)
{
    // Shares m_state with evaluate, so both feed the same streak and last ping time.
    const std::optional<QString> message
        = AlertEvaluation::checkInternet(telemetry.pingH(), telemetry.online(), m_state);
    if (message)
        notify(*message);
}

void AlertEngine::requestPermission()
{
    NotificationPresenter::shared().requestPermission();
}

void AlertEngine::notify(const QString& body)
{
    NotificationPresenter::shared().post(body);
}

Telemetry& AlertEngine::telemetry() const
{
    // An injected engine takes precedence; otherwise the shared one is used.
    return m_options.telemetry ? *m_options.telemetry : Telemetry::shared();
}

QDateTime AlertEngine::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}
