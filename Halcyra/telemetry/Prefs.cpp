/*
 * Loads the five display choices from the user defaults once, at construction, and keeps them in
 * members. Each setter stores a new value through Defaults::standard() and emits its change
 * signal, but only when the value differs. The four flags go through setFlag on atomics, so
 * formatters on worker threads can read them, while the tab is a plain string changed on the GUI
 * thread.
 */
#include "telemetry/Prefs.h"

#include "core/Defaults.h"

#include <QCoreApplication>
#include <QThread>

namespace {

const QString tabKey = QStringLiteral("monitorTab");

// A missing or unreadable flag reads as off.
bool readFlag(const QSettings& settings, const char* key)
{
    return Prefs::storedBool(settings.value(QLatin1String(key)), false);
}

} // namespace

Prefs::Prefs(QObject* parent)
    : QObject(parent)
{
    const auto settings = Defaults::standard();
    const QVariant tab = settings->value(tabKey);
    // An absent key gives "overview"; any stored text is kept as it is, even one that names no
    // tab.
    m_monitorTab = tab.isValid() ? tab.toString() : QStringLiteral("overview");
    m_monitorLong = readFlag(*settings, "monitorLong");
    m_procSortMem = readFlag(*settings, "procSortMem");
    m_sensorsDetailed = readFlag(*settings, "sensorsDetailed");
    m_useFahrenheit = readFlag(*settings, "useFahrenheit");
}

Prefs& Prefs::shared()
{
    // The function-local static runs this lambda once, even when several threads call first at the
    // same time; the object is never deleted.
    static Prefs* const instance = [] {
        auto* prefs = new Prefs;
        // A formatter on a worker thread may be the first to ask; the signals belong to the
        // views on the GUI thread.
        if (QCoreApplication* app = QCoreApplication::instance(); app && prefs->thread() != app->thread())
            prefs->moveToThread(app->thread());
        return prefs;
    }();
    return *instance;
}

bool Prefs::storedBool(const QVariant& value, bool fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return fallback;
}

void Prefs::setMonitorTab(const QString& tab)
{
    if (tab == m_monitorTab)
        return;
    m_monitorTab = tab;
    Defaults::standard()->setValue(tabKey, tab);
    emit monitorTabChanged();
}

void Prefs::setMonitorLong(bool on)
{
    setFlag(m_monitorLong, "monitorLong", on, &Prefs::monitorLongChanged);
}

void Prefs::setProcSortMem(bool on)
{
    setFlag(m_procSortMem, "procSortMem", on, &Prefs::procSortMemChanged);
}

void Prefs::setSensorsDetailed(bool on)
{
    setFlag(m_sensorsDetailed, "sensorsDetailed", on, &Prefs::sensorsDetailedChanged);
}

void Prefs::setUseFahrenheit(bool on)
{
    setFlag(m_useFahrenheit, "useFahrenheit", on, &Prefs::useFahrenheitChanged);
}

void Prefs::setFlag(std::atomic<bool>& flag, const char* key, bool on, void (Prefs::*changed)())
{
    // exchange stores the new value and returns the old one, so an unchanged flag writes nothing
    // and emits no signal.
    if (flag.exchange(on) == on)
        return;
    // The settings object writes its file when it goes, at the end of this statement.
    Defaults::standard()->setValue(QLatin1String(key), on);
    emit(this->*changed)();
}
