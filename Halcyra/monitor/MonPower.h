#pragma once

#include "design/dress/LiveUse.h"
#include "monitor/MonTabView.h"
#include "telemetry/BatteryDetail.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class DeviceRow;
class FitLabel;
class LevelBar;
class LiveTile;
class MonCard;
class QGridLayout;
class QVBoxLayout;
class StyledButton;

// The monitor's power tab: the internal battery (level, charging state, health, condition,
// cycles, capacity, temperature, time left, power draw, charger, voltage), or the machine's
// power draw where there is no battery; then the battery levels of the connected Bluetooth
// devices, one row per device kept by its name, with a button that reads them again. Each
// time the tab appears the devices are read again at the next collection. A reading the
// machine does not give shows "—". GUI thread.
class MonPower : public MonTabView {
    Q_OBJECT

public:
    explicit MonPower(Telemetry& tel, QWidget* parent = nullptr);

    void refresh() override;

    // The text the condition word is made of: the battery's own, else the system profile's,
    // else "Good" or "Fair" from the battery's health; nothing without any.
    [[nodiscard]] static std::optional<QString> conditionInput(
        const BatteryDetail& battery, const std::optional<QString>& profile);
    // The condition word: "Boa", "Regular", "Ruim", "Precisa de manutenção" or "—".
    [[nodiscard]] static QString condition(const std::optional<QString>& input);
    // "Carregando", "Carregada, na tomada", "Na tomada, sem carregar" or "Na bateria".
    [[nodiscard]] static QString stateText(const BatteryDetail& battery);
    // The warning colour at 20 % or less on battery power, the success colour otherwise.
    [[nodiscard]] static QColor levelColor(const BatteryDetail& battery);
    // "12 W" for the energy card; nothing without a reading.
    [[nodiscard]] static std::optional<QString> systemWatts(std::optional<double> watts);

    // The nine tiles of the battery card, in order.
    struct Tile {
        QString label;
        QString value;
        friend bool operator==(const Tile&, const Tile&) = default;
    };
    // `health` and `profileCondition` from the system's power profile, `familyTemp` the mean
    // of the battery's SMC sensors.
    [[nodiscard]] static QList<Tile> tiles(const BatteryDetail& battery, std::optional<double> health,
        const std::optional<QString>& profileCondition, std::optional<double> familyTemp);

    [[nodiscard]] MonCard* energyCard() const { return m_energy; }
    [[nodiscard]] MonCard* batteryCard() const { return m_battery; }
    [[nodiscard]] LevelBar* batteryBar() const { return m_bar; }
    [[nodiscard]] const QList<LiveTile*>& batteryTiles() const { return m_tiles; }
    [[nodiscard]] MonCard* bluetoothCard() const { return m_bluetooth; }
    [[nodiscard]] QWidget* emptyRow() const { return m_emptyRow; }
    [[nodiscard]] StyledButton* refreshButton() const { return m_refresh; }
    // The device rows in the order shown.
    [[nodiscard]] const QList<DeviceRow*>& deviceRows() const { return m_rows; }

protected:
    void windowChanged() override { }

private:
    void buildEnergy();
    void buildBattery();
    void buildBluetooth();
    void showBattery(const BatteryDetail& battery);
    void showDevices();

    QVBoxLayout* m_stack = nullptr;
    MonCard* m_energy = nullptr;
    MonCard* m_battery = nullptr;
    LevelBar* m_bar = nullptr;
    QList<LiveTile*> m_tiles;
    MonCard* m_bluetooth = nullptr;
    QWidget* m_emptyRow = nullptr;
    StyledButton* m_refresh = nullptr;
    QVBoxLayout* m_rowStack = nullptr;
    QList<DeviceRow*> m_rows;
    // Last: its start runs once everything above exists.
    LiveUse m_live;
};
