#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>

// The display choices the app remembers across launches for the monitor page and every
// temperature text: the monitor's tab ("monitorTab") and history window ("monitorLong"),
// the processes tab's sort ("procSortMem"), the sensors tab's detail switch
// ("sensorsDetailed") and Fahrenheit ("useFahrenheit"). The one reader and writer of those
// keys: each is read from the user defaults when the object is made, written to them at
// once when set, and announced by its change signal, so every view showing it follows.
//
// It lives with the telemetry because `TFmt` formats temperatures from "useFahrenheit" and
// the telemetry cannot reach the monitor. `shared()` is the app's instance, on the GUI
// thread; tests build their own. Setters and `monitorTab` on the GUI thread; the flags may
// be read from any thread (the formatters run on worker threads too).
class Prefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString monitorTab READ monitorTab WRITE setMonitorTab NOTIFY monitorTabChanged)
    Q_PROPERTY(bool monitorLong READ monitorLong WRITE setMonitorLong NOTIFY monitorLongChanged)
    Q_PROPERTY(bool procSortMem READ procSortMem WRITE setProcSortMem NOTIFY procSortMemChanged)
    Q_PROPERTY(bool sensorsDetailed READ sensorsDetailed WRITE setSensorsDetailed NOTIFY sensorsDetailedChanged)
    Q_PROPERTY(bool useFahrenheit READ useFahrenheit WRITE setUseFahrenheit NOTIFY useFahrenheitChanged)

public:
    // Reads the five values from the user defaults now.
    explicit Prefs(QObject* parent = nullptr);

    // The app's instance, made on first use and kept for the whole run.
    [[nodiscard]] static Prefs& shared();

    // The stored text as it stands, a tab's raw value or not: the page decides what a
    // value naming no tab shows, and the value stays until the user picks a tab.
    [[nodiscard]] QString monitorTab() const { return m_monitorTab; }
    [[nodiscard]] bool monitorLong() const { return m_monitorLong; }
    [[nodiscard]] bool procSortMem() const { return m_procSortMem; }
    [[nodiscard]] bool sensorsDetailed() const { return m_sensorsDetailed; }
    [[nodiscard]] bool useFahrenheit() const { return m_useFahrenheit; }

    void setMonitorTab(const QString& tab);
    void setMonitorLong(bool on);
    void setProcSortMem(bool on);
    void setSensorsDetailed(bool on);
    void setUseFahrenheit(bool on);

    // A stored flag: a real bool, or the text "true" or "false" that the settings file
    // holds for one; anything else ("no", "1", a number) is `fallback`. A plain
    // QVariant::toBool would read any text but "false" and "0" as true.
    [[nodiscard]] static bool storedBool(const QVariant& value, bool fallback);

signals:
    void monitorTabChanged();
    void monitorLongChanged();
    void procSortMemChanged();
    void sensorsDetailedChanged();
    void useFahrenheitChanged();

private:
    void setFlag(std::atomic<bool>& flag, const char* key, bool on, void (Prefs::*changed)());

    QString m_monitorTab;
    std::atomic<bool> m_monitorLong = false;
    std::atomic<bool> m_procSortMem = false;
    std::atomic<bool> m_sensorsDetailed = false;
    std::atomic<bool> m_useFahrenheit = false;
};
