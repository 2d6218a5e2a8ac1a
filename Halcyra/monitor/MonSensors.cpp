/*
 * Builds the sensors tab as three cards in a vertical stack: an empty-state card, a temperature
 * card with its graph, two pickers and a grid, and a fans card. Each refresh fills them again from
 * the telemetry snapshot. Refresh comes through the base class's coalesced schedule for snapshot,
 * history and readiness changes, and directly when the detail or unit preference changes. The grid
 * keeps its widgets while the sensor keys or families stay the same, and is rebuilt otherwise. Fan
 * rows are grown or trimmed to the fan count, and FanControl's installed and helper-state signals
 * rewrite only the fans card's subtitle.
 */
#include "monitor/MonSensors.h"

#include "core/L.h"
#include "design/components/RowDivider.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/FanControlBlock.h"
#include "monitor/FanRow.h"
#include "monitor/FitLabel.h"
#include "monitor/KV.h"
#include "monitor/LiveTile.h"
#include "monitor/MonCard.h"
#include "monitor/MonColor.h"
#include "monitor/SegmentedPicker.h"
#include "monitor/TimeGraph.h"
#include "monitor/groupName.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"
#include "telemetry/TFmt.h"
#include "telemetry/Telemetry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gap between the stacked cards; `columns` sets the grid width for both tiles and sensor rows, so
// item i goes to row i / 3, column i % 3.
constexpr int spacing = 14;
constexpr int columns = 3;
// The graph's top, whatever the unit shown.
constexpr double graphTop = 110;

} // namespace

MonSensors::MonSensors(Telemetry& tel, FanControl& fan, Prefs& prefs, double window, QWidget* parent)
    : MonTabView(tel, window, parent)
    , m_fan(fan)
    , m_prefs(prefs)
    , m_live(this, [this] { m_fan.refresh(); }, {})
{
    // The cards are added in display order: empty state, temperatures, fans. Refresh only toggles
    // their visibility and never re-adds them.
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(spacing);
    buildEmpty();
    buildTemperatures();
    buildFans();
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_temps);
    m_stack->addWidget(m_fans);

    // The component's state follows with every snapshot, while anybody can see it.
    connect(&tel, &Telemetry::snapChanged, this, [this] {
        // Status is read only while the tab is live, so a hidden tab makes no requests to the
        // component.
        if (m_live.active())
            m_fan.readStatus();
    });
    // Snapshot, temperature history and readiness changes all go through `schedule`, so a
    // collection that emits several of them redraws once.
    follow(&Telemetry::snapChanged);
    follow(&Telemetry::tempHChanged);
    follow(&Telemetry::readyChanged);
    connect(&m_prefs, &Prefs::sensorsDetailedChanged, this, [this] {
        m_detail->setIndex(m_prefs.sensorsDetailed() ? 1 : 0);
        // Called directly rather than scheduled: the switch between tiles and per-sensor rows
        // should show at once.
        refresh();
    });
    // Every temperature is written again in the unit chosen.
    connect(&m_prefs, &Prefs::useFahrenheitChanged, this, [this] {
        // Keeps the picker in step when the preference is changed elsewhere. `refresh` then
        // reformats every temperature through TFmt::temp.
        m_unit->setIndex(m_prefs.useFahrenheit() ? 1 : 0);
        refresh();
    });
    connect(&m_fan, &FanControl::installedChanged, this, &MonSensors::showFanState);
    connect(&m_fan, &FanControl::helperStateChanged, this, &MonSensors::showFanState);
    // Fills the cards before any signal arrives. With no sensors and telemetry not yet ready, the
    // empty card reads "Lendo os sensores…".
    refresh();
}

void MonSensors::buildEmpty()
{
    m_empty = new MonCard(
        L("Sensores"), Symbols::name("thermometer.medium"), MonColor::temp(), std::nullopt, std::nullopt, this);
    m_emptyText = new FitLabel(QString(), DS::font(12), DS::muted(), m_empty);
    m_empty->add(m_emptyText);
}

void MonSensors::buildTemperatures()
{
    m_temps = new MonCard(
        L("Temperaturas"), Symbols::name("thermometer.medium"), MonColor::temp(), QString(), std::nullopt, this);
    // The graph starts with no series. Its top stays at graphTop and its span is the page's
    // window, which `windowChanged` updates later.
    m_graph = new TimeGraph({}, window(), graphTop, m_temps);
    m_graph->setFixedHeight(80);
    m_temps->add(m_graph);

    auto* pickers = new QHBoxLayout;
    // The initial index comes from the stored preference: 0 shows family tiles, 1 shows per-sensor
    // rows.
    m_detail = new SegmentedPicker({ L("Simples"), L("Detalhado") }, m_prefs.sensorsDetailed() ? 1 : 0, m_temps);
    m_detail->setFixedWidth(200);
    // Only the preference is written here; its change signal, connected in the constructor,
    // updates the view.
    connect(m_detail, &SegmentedPicker::chosen, this, [this](int index) { m_prefs.setSensorsDetailed(index == 1); });
    pickers->addWidget(m_detail);
    pickers->addStretch(1);
    m_unit
        = new SegmentedPicker({ QStringLiteral("°C"), QStringLiteral("°F") }, m_prefs.useFahrenheit() ? 1 : 0, m_temps);
    m_unit->setFixedWidth(90);
    connect(m_unit, &SegmentedPicker::chosen, this, [this](int index) { m_prefs.setUseFahrenheit(index == 1); });
    pickers->addWidget(m_unit);
    m_temps->add(pickers);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Equal stretch gives the three columns equal shares of the card's width, and the small
    // minimum lets them shrink.
    for (int column = 0; column < columns; ++column) {
        m_grid->setColumnStretch(column, 1);
        m_grid->setColumnMinimumWidth(column, 10);
    }
    m_temps->add(m_grid);
}

void MonSensors::buildFans()
{
    m_fans
        = new MonCard(L("Ventoinhas"), Symbols::name("fanblades"), MonColor::mem(), std::nullopt, std::nullopt, this);
    // Fan rows go into this stack, which sits above the divider and the control block because
    // those are added after it.
    m_fanStack = new QVBoxLayout;
    m_fanStack->setContentsMargins(0, 0, 0, 0);
    m_fanStack->setSpacing(0);
    m_fans->add(m_fanStack);
    auto* divider = new QVBoxLayout;
    divider->setContentsMargins(0, 4, 0, 4);
    divider->addWidget(new RowDivider(m_fans));
    m_fans->add(divider);
    m_control = new FanControlBlock(m_fan, m_fans);
    m_fans->add(m_control);
    // Sets the subtitle once at build time, because the connected FanControl signals fire only on
    // a change.
    showFanState();
}

void MonSensors::refresh()
{
    const Telemetry& t = tel();
    const CoreSnap& s = t.snap();
    // The temperature card shows whenever either list has entries, so a machine with fans but no
    // sensors still shows it, with an empty grid.
    const bool nothing = s.sensors.isEmpty() && s.fans.isEmpty();
    m_empty->setVisible(nothing);
    m_temps->setVisible(!nothing);
    m_fans->setVisible(!s.fans.isEmpty());
    if (nothing) {
        // The empty card reads "Lendo os sensores…" until telemetry is ready, and only then says
        // this Mac reports no sensors.
        m_emptyText->setText(t.ready() ? L("Este Mac não informa sensores de temperatura.") : L("Lendo os sensores…"));
        return;
    }
    // The card's headline value is the processor family's temperature, blank when the snapshot has
    // none.
    m_temps->setValue(TFmt::temp(s.temp(SMC::Sensor::Group::cpu)));
    m_temps->setSub(powerSub(s.power));
    m_graph->setSeries({ { t.tempH(), MonColor::temp() } });
    showGrid();
    showFans(s.fans);
}

void MonSensors::showGrid()
{
    const CoreSnap& s = tel().snap();
    const bool detailed = m_prefs.sensorsDetailed();
    if (detailed) {
        const QList<SMC::Sensor> sensors = sorted(s.sensors);
        QStringList keys;
        for (const SMC::Sensor& sensor : sensors)
            keys << sensor.key;
        // The same sensors in the same order: the rows take the new readings in place.
        if (!m_gridDetailed || keys != m_gridKeys) {
            clearGrid();
            m_gridDetailed = true;
            m_gridKeys = keys;
            m_grid->setHorizontalSpacing(16);
            m_grid->setVerticalSpacing(4);
            for (qsizetype i = 0; i < sensors.size(); ++i) {
                auto* row = new KV(sensorKey(sensors[i]), QString(), DS::text(), m_temps);
                row->setGround(DS::surface());
                // With 7 sensors, index 4 lands at row 1, column 1 and index 6 at row 2, column 0.
                m_grid->addWidget(row, int(i / columns), int(i % columns));
                row->show(); // now, not on the layout's next turn: the card is measured with it
                m_sensorRows << row;
            }
        }
        // Relies on m_sensorRows matching `sensors` one to one, which the rebuild above
        // guarantees. The colour is chosen on the °C reading.
        for (qsizetype i = 0; i < sensors.size(); ++i)
            m_sensorRows[i]->setValue(TFmt::temp(sensors[i].value), sensorColor(sensors[i].value));
        return;
    }
    const QList<Family> found = families(s);
    QList<SMC::Sensor::Group> groups;
    for (const Family& family : found)
        groups << family.group;
    // Rebuilds when leaving detailed mode, when the families differ, or when the tile count
    // disagrees; otherwise only the texts change.
    if (m_gridDetailed || m_gridFamilies != groups || m_tiles.size() != groups.size()) {
        clearGrid();
        m_gridDetailed = false;
        m_gridFamilies = groups;
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(10);
        for (qsizetype i = 0; i < found.size(); ++i) {
            // The flag is true only for the processor family's tile.
            auto* tile = new LiveTile(found[i].group == SMC::Sensor::Group::cpu, m_temps);
            m_grid->addWidget(tile, int(i / columns), int(i % columns));
            tile->show();
            m_tiles << tile;
        }
    }
    for (qsizetype i = 0; i < found.size(); ++i)
        m_tiles[i]->setTexts(familyLabel(found[i]), TFmt::temp(found[i].mean));
}

void MonSensors::clearGrid()
{
    // Both kinds of widget are deleted, so either branch can take over the grid whatever the grid
    // showed before.
    qDeleteAll(m_sensorRows);
    m_sensorRows.clear();
    qDeleteAll(m_tiles);
    m_tiles.clear();
    m_gridKeys.clear();
    m_gridFamilies.clear();
}

void MonSensors::showFans(const QList<SMC::Fan>& fans)
{
    // Rows are trimmed from the end and appended at the end. With 3 rows and 2 fans the last row
    // is deleted; with 1 row and 2 fans one row is added.
    while (m_fanRows.size() > fans.size())
        delete m_fanRows.takeLast();
    while (m_fanRows.size() < fans.size()) {
        auto* row = new FanRow(m_fans);
        m_fanStack->addWidget(row);
        row->show();
        m_fanRows << row;
    }
    // Each row also receives the total fan count.
    for (qsizetype i = 0; i < fans.size(); ++i)
        m_fanRows[i]->setFan(fans[i], fans.size());
}

void MonSensors::showFanState()
{
    // Without the component installed the subtitle is removed (nullopt), not set to an empty
    // string.
    m_fans->setSub(m_fan.installed() ? std::optional<QString>(m_fan.stateText()) : std::nullopt);
}

void MonSensors::windowChanged()
{
    // Only the graph depends on the history window.
    m_graph->setWindow(window());
}

QList<SMC::Sensor> MonSensors::sorted(QList<SMC::Sensor> sensors)
{
    // The keys' own code units, as their bytes: not the locale's order, not caseless.
    std::stable_sort(sensors.begin(), sensors.end(), [](const SMC::Sensor& a, const SMC::Sensor& b) {
        if (a.group != b.group)
            return int(a.group) < int(b.group);
        return QString::compare(a.key, b.key, Qt::CaseSensitive) < 0;
    });
    return sensors;
}

QList<MonSensors::Family> MonSensors::families(const CoreSnap& snap)
{
    QList<Family> out;
    for (const SMC::Sensor::Group group : SMC::Sensor::allGroups) {
        const std::optional<double> mean = snap.temp(group);
        const std::optional<double> max = snap.maxTemp(group);
        // A group is listed only when both its mean and its maximum are present; allGroups gives
        // the order.
        if (mean && max)
            out << Family { group, *mean, *max };
    }
    return out;
}

QString MonSensors::familyLabel(const Family& family)
{
    QString label = groupName(family.group);
    // Compared in °C, before any conversion for display.
    if (family.max - family.mean > 3)
        label += QStringLiteral(" · ") + LF("máx %@", TFmt::temp(family.max));
    return label;
}

QString MonSensors::sensorKey(const SMC::Sensor& sensor)
{
    return groupName(sensor.group) + QStringLiteral(" · ") + sensor.key;
}

QColor MonSensors::sensorColor(double celsius)
{
    // Exactly 90 stays in the text colour; 90.1 takes the warning colour.
    return celsius > 90 ? DS::warning() : DS::text();
}

std::optional<QString> MonSensors::powerSub(std::optional<double> watts)
{
    if (!watts)
        return std::nullopt;
    // One decimal place: 12.34 watts becomes "12.3 W".
    return LF("Consumo do Mac: %@", QString::asprintf("%.1f W", *watts));
}
