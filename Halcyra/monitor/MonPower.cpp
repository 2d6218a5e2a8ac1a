/*
 * Builds the power tab as a vertical stack of three cards: an energy card for a machine without a
 * battery, a battery card with a level bar and a three-by-three grid of tiles, and a Bluetooth
 * card with one row per device. refresh shows either the energy or the battery card depending on
 * whether the snapshot has a battery, fills the one shown, then matches device rows to Telemetry's
 * Bluetooth list. The static helpers turn BatteryDetail fields into texts and colours; tiles
 * returns nine entries that showBattery writes, by index, into the nine LiveTile widgets
 * buildBattery made. m_live and the refresh button both call refreshBluetoothNow.
 */
#include "monitor/MonPower.h"

#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/DeviceRow.h"
#include "monitor/FitLabel.h"
#include "monitor/LevelBar.h"
#include "monitor/LiveTile.h"
#include "monitor/MonCard.h"
#include "telemetry/TFmt.h"
#include "telemetry/Telemetry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMultiHash>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 14;
// Nine tiles over three columns give three rows.
constexpr int columns = 3;
// The text shown for any reading that is not available.
const QString absent = QStringLiteral("—");

} // namespace

// The time window passed to MonTabView is 0: this tab has no time graphs, and windowChanged does
// nothing.
MonPower::MonPower(Telemetry& tel, QWidget* parent)
    : MonTabView(tel, 0, parent)
    , m_live(this, [this] { this->tel().refreshBluetoothNow(); }, {})
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(spacing);
    buildEnergy();
    buildBattery();
    buildBluetooth();
    // All three cards go into the stack; refresh keeps only one of energy and battery visible.
    m_stack->addWidget(m_energy);
    m_stack->addWidget(m_battery);
    m_stack->addWidget(m_bluetooth);

    follow(&Telemetry::snapChanged);
    for (const auto change :
        { &Telemetry::bluetoothChanged, &Telemetry::batteryHealthChanged, &Telemetry::batteryConditionChanged })
        follow(change);
    refresh();
}

void MonPower::buildEnergy()
{
    m_energy = new MonCard(
        L("Energia"), Symbols::name("powerplug"), DS::success(), std::nullopt, L("Este Mac não tem bateria."), this);
}

void MonPower::buildBattery()
{
    m_battery = new MonCard(L("Bateria"), Symbols::name("battery.75"), DS::success(), QString(), QString(), this);
    m_bar = new LevelBar(0, DS::success(), m_battery);
    m_battery->add(m_bar);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 10);
    }
    // The count must stay nine: showBattery writes tile i from entry i of tiles(), which returns
    // nine entries.
    for (int i = 0; i < 9; ++i) {
        // Health is the accented one.
        auto* tile = new LiveTile(i == 0, m_battery);
        // Row-major placement: i = 4 lands in row 1, column 1; i = 8 in row 2, column 2.
        grid->addWidget(tile, i / columns, i % columns);
        m_tiles << tile;
    }
    m_battery->add(grid);
}

void MonPower::buildBluetooth()
{
    m_bluetooth = new MonCard(L("Dispositivos Bluetooth"), Symbols::name("dot.radiowaves.left.and.right"),
        DS::primary(), std::nullopt, L("Mouse, teclado, trackpad e fones conectados"), this);
    // The message and the refresh button share one widget, so the button shows only while no
    // device is listed.
    m_emptyRow = new QWidget(m_bluetooth);
    auto* row = new QHBoxLayout(m_emptyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new FitLabel(L("Nenhum dispositivo com bateria conectado."), DS::font(12), DS::muted(), m_emptyRow),
        0, Qt::AlignVCenter);
    row->addStretch(1);
    m_refresh = new StyledButton(L("Atualizar"), GhostButtonStyle(true), m_emptyRow);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { tel().refreshBluetoothNow(); });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    m_bluetooth->add(m_emptyRow);
    // Device rows go below the empty row; showDevices inserts and reorders them here.
    m_rowStack = new QVBoxLayout;
    m_rowStack->setContentsMargins(0, 0, 0, 0);
    m_rowStack->setSpacing(0);
    m_bluetooth->add(m_rowStack);
}

void MonPower::refresh()
{
    const CoreSnap& s = tel().snap();
    const bool battery = s.battery.has_value();
    // Exactly one of the two cards is visible at a time.
    m_energy->setVisible(!battery);
    m_battery->setVisible(battery);
    if (battery)
        showBattery(*s.battery);
    else
        m_energy->setValue(systemWatts(s.power));
    // Devices are updated whether or not the machine has a battery.
    showDevices();
}

void MonPower::showBattery(const BatteryDetail& battery)
{
    // The symbol follows charging, not the level.
    m_battery->setSymbol(battery.charging ? Symbols::name("battery.100.bolt") : Symbols::name("battery.75"));
    m_battery->setValue(QString::number(battery.level) + u'%');
    m_battery->setSub(stateText(battery));
    // The level is a percentage, so 75 becomes a fraction of 0.75 for the bar.
    m_bar->setFraction(double(battery.level) / 100);
    m_bar->setColor(levelColor(battery));
    const Telemetry& t = tel();
    const QList<Tile> shown
        = tiles(battery, t.batteryHealth(), t.batteryCondition(), t.snap().temp(SMC::Sensor::Group::battery));
    for (qsizetype i = 0; i < shown.size(); ++i)
        m_tiles[i]->setTexts(shown[i].label, shown[i].value);
}

void MonPower::showDevices()
{
    const Telemetry::Devices& devices = tel().bluetooth();
    const bool none = devices.isEmpty();
    m_emptyRow->setVisible(none);
    // Each device keeps its row: a new reading repaints it, a device that comes or goes adds
    // or removes its own.
    // Two devices of one name each keep a row.
    QMultiHash<QString, DeviceRow*> byName;
    // Indexes the current rows by the name of the device each one shows.
    for (DeviceRow* row : std::as_const(m_rows))
        byName.insert(row->device().name, row);
    QList<DeviceRow*> rows;
    for (const BTDevice& device : devices) {
        DeviceRow* row = nullptr;
        // Erasing only the matched entry lets a second device of the same name take the next row
        // with that name.
        if (const auto found = byName.find(device.name); found != byName.end()) {
            row = found.value();
            byName.erase(found);
        } else {
            // No row is left for this name, so a new one is made on the card.
            row = new DeviceRow(m_bluetooth);
        }
        row->setDevice(device);
        rows << row;
    }
    // Rows still here match no current device, so they are deleted.
    qDeleteAll(byName);
    // Same rows in the same order: the layout is left as it is.
    if (rows == m_rows)
        return;
    m_rows = rows;
    for (int i = 0; i < m_rows.size(); ++i) {
        // insertWidget at i moves a row already in the layout or adds a new one, so the layout
        // order follows the device list.
        m_rowStack->insertWidget(i, m_rows[i]);
        // Now, not on the layout's next turn: the card is measured with it.
        m_rows[i]->show();
    }
}

std::optional<QString> MonPower::conditionInput(const BatteryDetail& battery, const std::optional<QString>& profile)
{
    // The battery's own condition wins, then the profile's; health is used only when neither
    // exists.
    if (battery.condition)
        return battery.condition;
    if (profile)
        return profile;
    if (const std::optional<double> health = battery.health())
        return *health >= 0.8 ? QStringLiteral("Good") : QStringLiteral("Fair");
    return std::nullopt;
}

QString MonPower::condition(const std::optional<QString>& input)
{
    if (!input)
        return absent;
    // Lowercased, so "Good" and "GOOD" both match; exact words are checked before the substring
    // tests.
    const QString text = input->toLower();
    if (text == QLatin1String("good") || text == QLatin1String("normal"))
        return L("Boa");
    if (text == QLatin1String("fair"))
        return L("Regular");
    if (text == QLatin1String("poor"))
        return L("Ruim");
    // Any text containing "check" or "service", such as "Service Recommended", maps to the
    // maintenance word.
    if (text.contains(QLatin1String("check")) || text.contains(QLatin1String("service")))
        return L("Precisa de manutenção");
    return absent;
}

QString MonPower::stateText(const BatteryDetail& battery)
{
    // Charging is tested first, so a plugged battery that is charging reads "Carregando".
    if (battery.charging)
        return L("Carregando");
    if (battery.plugged)
        return battery.full ? L("Carregada, na tomada") : L("Na tomada, sem carregar");
    return L("Na bateria");
}

QColor MonPower::levelColor(const BatteryDetail& battery)
{
    // On battery power 20 % gives the warning colour and 21 % the success colour; plugged in,
    // every level gives the success colour.
    return battery.level > 20 || battery.plugged ? DS::success() : DS::warning();
}

std::optional<QString> MonPower::systemWatts(std::optional<double> watts)
{
    if (!watts)
        return std::nullopt;
    // Rounded to whole watts: 11.6 gives "12 W".
    return QString::asprintf("%.0f W", *watts);
}

QList<MonPower::Tile> MonPower::tiles(const BatteryDetail& b, std::optional<double> health,
    const std::optional<QString>& profileCondition, std::optional<double> familyTemp)
{
    QString capacity = absent;
    // Capacity shows only with a maximum capacity; a missing design capacity prints as 0.
    if (b.maxCap)
        capacity = QString::number(*b.maxCap) + QStringLiteral(" / ") + QString::number(b.designCap.value_or(0))
            + QStringLiteral(" mAh");
    QString left;
    // Charging and running on battery both show minutes; plugged but not charging shows a state
    // word instead.
    if (b.charging)
        left = TFmt::minutes(b.minutesLeft);
    else if (b.plugged)
        left = b.full ? L("Carregada") : L("Na tomada");
    else
        left = TFmt::minutes(b.minutesLeft);
    QString draw = absent;
    // Without a draw reading, a plugged machine shows "0 W" and an unplugged one "—".
    if (const std::optional<double> watts = b.watts())
        draw = QString::asprintf("%.1f W", *watts);
    else if (b.plugged)
        draw = QStringLiteral("0 W");
    // Health prefers the profile's value over the battery's own, while temperature prefers the
    // battery's own over the group mean; voltage is divided by 1000 with two decimals, so 12345
    // shows "12.35 V".
    return {
        { L("Saúde"), TFmt::pct(health ? health : b.health()) },
        { L("Condição"), condition(conditionInput(b, profileCondition)) },
        { L("Ciclos"), b.cycles ? QString::number(*b.cycles) : absent },
        { L("Capacidade"), capacity },
        { L("Temperatura"), TFmt::temp(b.temperature ? b.temperature : familyTemp) },
        { b.charging ? L("Até carregar") : L("Tempo restante"), left },
        { L("Consumo agora"), draw },
        { L("Carregador"), b.adapterWatts ? QString::number(*b.adapterWatts) + QStringLiteral(" W") : absent },
        { L("Tensão"), b.voltage ? QString::asprintf("%.2f V", *b.voltage / 1000) : absent },
    };
}
