#pragma once

#include "design/dress/LiveUse.h"
#include "monitor/MonTabView.h"
#include "smc/SMC.h"
#include "telemetry/CoreSnap.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FanControl;
class FanControlBlock;
class FanRow;
class FitLabel;
class KV;
class LiveTile;
class MonCard;
class Prefs;
class QGridLayout;
class QVBoxLayout;
class SegmentedPicker;
class TimeGraph;

// The monitor's sensors and fans tab: the processor temperature as a time graph over the
// page's window, then either one tile per family of sensors (its mean, and its maximum when
// that stands out) or one row per sensor, in °C or °F as the user chooses for the whole app;
// then the fans with their speeds and the user's side of fan control. It shows whatever
// sensors and fans the machine's SMC lists, and says so when it lists none.
//
// While the tab is shown it asks FanControl for the component's state with every snapshot,
// and once each time it appears for whether the component is installed; hidden, it asks
// nothing. Thresholds are in °C whatever the unit shown. GUI thread.
class MonSensors : public MonTabView {
    Q_OBJECT

public:
    MonSensors(Telemetry& tel, FanControl& fan, Prefs& prefs, double window, QWidget* parent = nullptr);

    void refresh() override;

    // The sensors by family (processor first), then by key as bytes: upper case before lower.
    [[nodiscard]] static QList<SMC::Sensor> sorted(QList<SMC::Sensor> sensors);
    // A family of sensors with their mean and maximum, °C.
    struct Family {
        SMC::Sensor::Group group = SMC::Sensor::Group::other;
        double mean = 0;
        double max = 0;
        friend bool operator==(const Family&, const Family&) = default;
    };
    // The families that have sensors in `snap`, in family order.
    [[nodiscard]] static QList<Family> families(const CoreSnap& snap);
    // The family's tile label: its name, and " · máx 96°C" when the maximum lies more than 3
    // degrees above the mean.
    [[nodiscard]] static QString familyLabel(const Family& family);
    // "Processador · TC0P".
    [[nodiscard]] static QString sensorKey(const SMC::Sensor& sensor);
    // The warning colour above 90 °C, the text colour up to it.
    [[nodiscard]] static QColor sensorColor(double celsius);
    // "Consumo do Mac: 12.3 W"; nothing without a reading.
    [[nodiscard]] static std::optional<QString> powerSub(std::optional<double> watts);

    [[nodiscard]] MonCard* emptyCard() const { return m_empty; }
    [[nodiscard]] FitLabel* emptyText() const { return m_emptyText; }
    [[nodiscard]] MonCard* temperatureCard() const { return m_temps; }
    [[nodiscard]] TimeGraph* graph() const { return m_graph; }
    [[nodiscard]] SegmentedPicker* detailPicker() const { return m_detail; }
    [[nodiscard]] SegmentedPicker* unitPicker() const { return m_unit; }
    [[nodiscard]] const QList<KV*>& sensorRows() const { return m_sensorRows; }
    [[nodiscard]] const QList<LiveTile*>& familyTiles() const { return m_tiles; }
    [[nodiscard]] MonCard* fansCard() const { return m_fans; }
    [[nodiscard]] const QList<FanRow*>& fanRows() const { return m_fanRows; }
    [[nodiscard]] FanControlBlock* fanControl() const { return m_control; }

protected:
    void windowChanged() override;

private:
    void buildEmpty();
    void buildTemperatures();
    void buildFans();
    void showGrid();
    void showFans(const QList<SMC::Fan>& fans);
    void showFanState();
    void clearGrid();

    FanControl& m_fan;
    Prefs& m_prefs;
    QVBoxLayout* m_stack = nullptr;
    MonCard* m_empty = nullptr;
    FitLabel* m_emptyText = nullptr;
    MonCard* m_temps = nullptr;
    TimeGraph* m_graph = nullptr;
    SegmentedPicker* m_detail = nullptr;
    SegmentedPicker* m_unit = nullptr;
    QGridLayout* m_grid = nullptr;
    // What the grid shows, one entry per widget: the sensors' keys or the families.
    bool m_gridDetailed = false;
    QStringList m_gridKeys;
    QList<SMC::Sensor::Group> m_gridFamilies;
    QList<KV*> m_sensorRows;
    QList<LiveTile*> m_tiles;
    MonCard* m_fans = nullptr;
    QVBoxLayout* m_fanStack = nullptr;
    QList<FanRow*> m_fanRows;
    FanControlBlock* m_control = nullptr;
    // Last: its stop runs while everything above still exists.
    LiveUse m_live;
};
