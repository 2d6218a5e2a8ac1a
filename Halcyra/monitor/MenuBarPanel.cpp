// The menu-bar panel's views and how they follow the readings; the actions are in
// MenuBarActions.cpp.
#include "monitor/MenuBarPanel.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/RowDivider.h"
#include "design/components/Sparkline.h"
#include "design/components/StyledButton.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/DialLegend.h"
#include "monitor/FitLabel.h"
#include "monitor/OrbitDial.h"
#include "monitor/PanelFooter.h"
#include "monitor/PanelTexts.h"
#include "monitor/PillAction.h"
#include "monitor/SkyHeader.h"
#include "monitor/SymbolButton.h"
#include "monitor/TelemetryRow.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QHBoxLayout>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr QSize sparkSize(64, 18);
constexpr int dialSide = 128;

QFont levelFont()
{
    return DS::mono(12, DS::Weight::semibold);
}

FitLabel* levelLabel(QWidget* parent)
{
    auto* label = new FitLabel(QString(), levelFont(), DS::text(), parent);
    label->setTrailing(true);
    return label;
}

Sparkline* sparkline(const QColor& color, QWidget* parent)
{
    // Starts with no values; applyRows gives it its points.
    auto* line = new Sparkline({}, color, parent);
    line->setFixedSize(sparkSize);
    return line;
}

} // namespace

// Delegates with the shared telemetry and prefs; the second constructor takes both explicitly.
MenuBarPanel::MenuBarPanel(AppState& st, PanelHost host, QWidget* parent)
    : MenuBarPanel(st, Telemetry::shared(), Prefs::shared(), std::move(host), parent)
{ }

MenuBarPanel::MenuBarPanel(AppState& st, Telemetry& tel, Prefs& prefs, PanelHost host, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_tel(tel)
    , m_prefs(prefs)
    , m_host(std::move(host))
    , m_launchAtLogin(m_host.launchAtLogin ? m_host.launchAtLogin() : false)
    , m_live(
          this, [this] { showLive(); }, [this] { hideLive(); })
{
    setFixedWidth(panelWidth);
    setAutoFillBackground(true);
    // An opaque panel: it fills itself with the app background and its text defaults to the
    // theme's text colour.
    QPalette look = palette();
    look.setColor(QPalette::Window, DS::bg());
    look.setColor(QPalette::WindowText, DS::text());
    setPalette(look);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_sky = new SkyHeader(this);
    stack->addWidget(m_sky);
    stack->addWidget(buildDial());
    stack->addWidget(buildPills());
    stack->addWidget(new RowDivider(this));
    stack->addWidget(buildRows());
    stack->addWidget(new RowDivider(this));
    m_footer = new PanelFooter(this);
    m_footer->setLaunchAtLogin(m_launchAtLogin);
    stack->addWidget(m_footer);

    connect(m_footer, &PanelFooter::openMainRequested, this, [this] { openMain(std::nullopt); });
    connect(m_footer, &PanelFooter::launchAtLoginRequested, this, &MenuBarPanel::setLaunchAtLogin);
    connect(m_footer, &PanelFooter::settingsRequested, this, [this] {
        if (m_host.openSettings)
            m_host.openSettings();
    });
    connect(m_footer, &PanelFooter::quitRequested, this, [this] {
        if (m_host.quit)
            m_host.quit();
    });

    // Single shot, because armSpeedTimer sets each interval itself from the result's time.
    m_speedTimer.setSingleShot(true);
    connect(&m_speedTimer, &QTimer::timeout, this, &MenuBarPanel::expireSpeed);

    // Every source announces each of its changes; one look at all of them follows a burst.
    for (auto signal : { &SystemMonitor::diskChanged, &SystemMonitor::memChanged, &SystemMonitor::cpuChanged,
             &SystemMonitor::batteryChanged, &SystemMonitor::upChanged, &SystemMonitor::downChanged,
             &SystemMonitor::wifiChanged, &SystemMonitor::volumesChanged, &SystemMonitor::modelChanged,
             &SystemMonitor::netHistoryChanged, &SystemMonitor::trashSizeChanged })
        connect(&m_mon, signal, this, &MenuBarPanel::scheduleApply);
    // Telemetry changes join the same coalesced apply as the sampler's.
    for (auto signal : { &Telemetry::readyChanged, &Telemetry::tempHChanged, &Telemetry::pingChanged,
             &Telemetry::processesChanged, &Telemetry::bluetoothChanged })
        connect(&m_tel, signal, this, &MenuBarPanel::scheduleApply);
    connect(&m_tel, &Telemetry::snapChanged, this, &MenuBarPanel::scheduleApply);
    connect(&m_prefs, &Prefs::useFahrenheitChanged, this, &MenuBarPanel::scheduleApply);
    // A cleaning anywhere in the app moves the last cleaning's date.
    connect(&m_st, &AppState::totalFreedChanged, this, &MenuBarPanel::scheduleApply);

    // Fills every part once at construction, before the panel is live, so no part starts out
    // blank.
    apply(gather());
}

MenuBarPanel::~MenuBarPanel() = default;

QWidget* MenuBarPanel::buildDial()
{
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    m_dial = new OrbitDial({}, block);
    m_dial->setFixedSize(dialSide, dialSide);
    row->addWidget(m_dial, 0, Qt::AlignVCenter);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(10);
    legend->addStretch(1);
    // Three legends in the dial's body order; apply addresses them by index 0, 1 and 2.
    for (const char* title : { "Disco", "Memória", "Processador" }) {
        auto* line = new DialLegend(DS::primary(), L(title), QString(), QString(), block);
        legend->addWidget(line);
        m_legends << line;
    }
    legend->addStretch(1);
    row->addLayout(legend, 1);
    return block;
}

QWidget* MenuBarPanel::buildPills()
{
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(12, 0, 12, 12);
    row->setSpacing(4);
    struct Pill {
        QString symbol;
        QString title;
        QString hint;
        void (MenuBarPanel::*action)();
    };
    // The disk map pill has no member action; the loop connects it to opening the main window on
    // the map.
    const QList<Pill> pills {
        { Symbols::name("sparkles"), L("Limpar Mac"), L("Procura lixo e arquivos desnecessários para apagar."),
            &MenuBarPanel::runScan },
        { Symbols::name("memorychip"), L("Liberar memória"), L("Esvazia a memória RAM que os apps deixaram ocupada."),
            &MenuBarPanel::freeRAM },
        { Symbols::name("wifi"), L("Testar internet"), L("Mede a velocidade de download e upload da sua conexão."),
            &MenuBarPanel::testSpeed },
        { Symbols::name("circle.hexagongrid"), L("Mapa do disco"), L("Mostra o que está ocupando espaço no disco."),
            nullptr },
    };
    for (const Pill& pill : pills) {
        auto* button = new PillAction(pill.symbol, pill.title, pill.hint, block);
        if (pill.action)
            connect(button, &QAbstractButton::clicked, this, pill.action);
        else
            connect(button, &QAbstractButton::clicked, this, [this] { openMain(AppSection::orbitMap); });
        row->addWidget(button, 1);
        m_pills << button;
    }
    return block;
}

QWidget* MenuBarPanel::buildRows()
{
    auto* block = new QWidget(this);
    m_rowStack = new QVBoxLayout(block);
    m_rowStack->setContentsMargins(16, 4, 16, 4);
    m_rowStack->setSpacing(0);

    // The trailing widgets are made without a parent and handed to their rows.
    m_netLine = sparkline(DS::primary(), nullptr);
    m_network = new TelemetryRow(Symbols::name("wifi"), L("Rede"), QString(), m_netLine, block);

    m_tempLine = sparkline(Color::hex(0xF0A35C), nullptr);
    m_temperature
        = new TelemetryRow(Symbols::name("thermometer.medium"), L("Temperatura"), QString(), m_tempLine, block);

    m_processButton = new SymbolButton(Symbols::name("arrow.up.right.circle"), 13, DS::Weight::regular, DS::primary());
    m_processButton->setToolTip(L("Ver todos os processos"));
    connect(m_processButton, &QAbstractButton::clicked, this, [this] { openMain(AppSection::monitor); });
    m_process = new TelemetryRow(
        Symbols::name("list.bullet.rectangle"), L("Mais ativo agora"), QString(), m_processButton, block);

    m_emptyButton = new StyledButton(L("Esvaziar"), GhostButtonStyle(true));
    connect(m_emptyButton, &QAbstractButton::clicked, this, &MenuBarPanel::emptyTrash);
    m_trash = new TelemetryRow(Symbols::name("trash"), L("Lixeira"), QString(), m_emptyButton, block);

    m_energyLevel = levelLabel(nullptr);
    m_energy = new TelemetryRow(Symbols::name("powerplug"), L("Energia"), QString(), m_energyLevel, block);

    // Lays out the fixed rows; Bluetooth and volume rows join as they appear.
    restackRows();
    return block;
}

void MenuBarPanel::showLive()
{
    // The sampler and telemetry start before the readings are gathered, and apply runs right away,
    // so a panel shown again does not keep readings from when it was hidden.
    m_mon.start();
    m_tel.acquire(true);
    armSpeedTimer();
    apply(gather());
}

void MenuBarPanel::hideLive()
{
    m_mon.stop();
    m_tel.release(true);
    // While hidden the speed timer stops; the result stays, and the next show counts its remaining
    // time from m_speedAt.
    m_speedTimer.stop();
}

void MenuBarPanel::scheduleApply()
{
    // Many change signals in one burst queue a single apply; a hidden panel ignores them all.
    if (!m_live.active() || m_applyPending)
        return;
    m_applyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_applyPending = false;
            // Checked again because the panel may have been hidden before the queued call ran.
            if (m_live.active())
                apply(gather());
        },
        Qt::QueuedConnection);
}

PanelReadings MenuBarPanel::gather() const
{
    // The last cleaning is read from the standard defaults on every gather, so a cleaning
    // elsewhere shows at the next apply.
    return PanelReadings::gather(m_mon, m_tel, Defaults::lastClean(*Defaults::standard()), m_host.now());
}

void MenuBarPanel::apply(const PanelReadings& r)
{
    const std::optional<qint64> days = PanelTexts::daysSinceClean(r.lastClean, r.now);
    const double cloudiness = PanelTexts::cloudiness(days, r.diskFree, r.memFraction);
    m_sky->set(cloudiness, PanelTexts::skyTitle(cloudiness), PanelTexts::skyText(days), r.model);

    const QColor disk = PanelTexts::diskColor(r.diskFree);
    const QColor mem = PanelTexts::memColor(r.memFraction);
    // The disk body is the used share: diskFree 0.3 draws 0.7; memory and processor draw their
    // fractions as they are.
    m_dial->setBodies({ { 1 - r.diskFree, disk }, { r.memFraction, mem }, { r.cpu, PanelTexts::cpuColor() } });
    m_legends[0]->set(disk, Fmt::bytes(r.disk.free), L("livres"));
    m_legends[1]->set(
        mem, PanelTexts::percentCut(r.memFraction), PanelTexts::memorySub(r.ready, r.pressureLevel, r.mem.used));
    m_legends[2]->set(PanelTexts::cpuColor(), PanelTexts::percentCut(r.cpu), L("carga média agora"));

    applyRows(r);
    // Stored last; eject, showSpeed, expireSpeed and the volume buttons read these readings.
    m_shown = r;
}

void MenuBarPanel::applyRows(const PanelReadings& r)
{
    m_network->setTitle(PanelTexts::networkTitle(r.wifi));
    // Any kept speed-test result goes into the network detail next to up, down and ping.
    m_network->setDetail(PanelTexts::networkDetail(m_speed, r.up, r.down, r.ping));
    m_netLine->setValues(PanelTexts::normalized(r.netHistory));

    // The temperature row shows only with a CPU temperature; without one its detail and line keep
    // their last values while hidden.
    m_temperature->setVisible(r.cpuTemp.has_value());
    if (r.cpuTemp) {
        m_temperature->setDetail(PanelTexts::temperatureDetail(*r.cpuTemp, r.fanRpm));
        m_tempLine->setValues(PanelTexts::temperatureLine(r.temps));
    }

    m_process->setVisible(r.busiest.has_value());
    if (r.busiest)
        m_process->setDetail(PanelTexts::processDetail(*r.busiest));

    syncBluetoothRows(r.bluetooth);

    const PanelTexts::TrashRow trash = PanelTexts::trashRow(r.trashSize);
    m_trash->setSymbol(trash.symbol);
    m_trash->setDetail(trash.detail);
    // isHidden equals emptiable exactly when the button's visibility must flip; only then does the
    // row get a new layout, not on each snapshot.
    if (m_emptyButton->isHidden() == trash.emptiable) {
        m_emptyButton->setVisible(trash.emptiable);
        m_trash->updateGeometry();
    }

    m_energy->setSymbol(PanelTexts::batterySymbol(r.battery));
    m_energy->setDetail(PanelTexts::batteryStatus(r.battery));
    // Without a battery the level keeps its last text; it is hidden just below.
    if (r.battery)
        m_energyLevel->setText(QString::number(r.battery->level) + u'%');
    // Same flip test as the Trash button: visibility and geometry change only when a battery
    // appears or goes.
    if (m_energyLevel->isHidden() == r.battery.has_value()) {
        m_energyLevel->setVisible(r.battery.has_value());
        m_energy->updateGeometry();
    }

    syncVolumeRows(r.volumes);
}

void MenuBarPanel::syncBluetoothRows(const QList<BTDevice>& devices)
{
    // Rows are reused in place; the layout is rebuilt only when the count changes.
    const bool restack = devices.size() != m_bluetooth.size();
    while (m_bluetooth.size() < devices.size()) {
        // New rows are parented to the rows' block and join the layout in restackRows.
        m_bluetooth << new TelemetryRow(
            QString(), QString(), QString(), levelLabel(nullptr), m_rowStack->parentWidget());
    }
    while (m_bluetooth.size() > devices.size())
        delete m_bluetooth.takeLast();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const BTDevice& device = devices[i];
        TelemetryRow* row = m_bluetooth[i];
        row->setSymbol(device.symbol());
        row->setTitle(device.name);
        row->setDetail(PanelTexts::bluetoothDetail(device));
        // The cast holds because every Bluetooth row is made with a levelLabel as its trailing
        // widget.
        auto* level = static_cast<FitLabel*>(row->trailing());
        // The device's lowest level, coloured by it, e.g. 40 %.
        level->setText(QString::number(device.lowest()) + u'%');
        level->setColor(PanelTexts::levelColor(device.lowest()));
    }
    if (restack)
        restackRows();
}

void MenuBarPanel::syncVolumeRows(const QList<VolumeInfo>& volumes)
{
    const bool restack = volumes.size() != m_volumes.size();
    while (m_volumes.size() < volumes.size()) {
        auto* button = new SymbolButton(Symbols::name("eject.fill"), 11, DS::Weight::regular, DS::primary());
        auto* row = new TelemetryRow(
            Symbols::name("externaldrive"), QString(), QString(), button, m_rowStack->parentWidget());
        // The row's volume is looked up when the button is clicked: the rows are reused as
        // volumes come and go.
        connect(button, &QAbstractButton::clicked, this, [this, row] {
            // The row's place in m_volumes matches the volume's place in the last shown readings;
            // a row no longer listed gives -1 and is ignored.
            const qsizetype index = m_volumes.indexOf(row);
            if (m_shown && index >= 0 && index < m_shown->volumes.size())
                eject(m_shown->volumes[index]);
        });
        m_volumes << row;
    }
    while (m_volumes.size() > volumes.size())
        delete m_volumes.takeLast();
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const VolumeInfo& volume = volumes[i];
        TelemetryRow* row = m_volumes[i];
        row->setTitle(volume.name);
        row->setDetail(PanelTexts::volumeDetail(volume.free));
        QWidget* button = row->trailing();
        // Converted so a volume name with markup characters shows as written in the tooltip.
        button->setToolTip(Qt::convertFromPlainText(LF("Ejetar %@", volume.name)));
        // The eject button stays disabled while that volume's eject is pending.
        button->setEnabled(!m_ejecting.contains(volume.url));
    }
    if (restack)
        restackRows();
}

void MenuBarPanel::restackRows()
{
    // The rows in their order: network, temperature, process, Bluetooth devices, Trash,
    // energy, volumes.
    QList<QWidget*> order { m_network, m_temperature, m_process };
    for (TelemetryRow* row : m_bluetooth)
        order << row;
    order << m_trash << m_energy;
    for (TelemetryRow* row : m_volumes)
        order << row;
    // Only layout items are deleted, not the widgets, before the rows are added back in order.
    while (m_rowStack->count() > 0)
        delete m_rowStack->takeAt(0);
    for (QWidget* row : order)
        m_rowStack->addWidget(row);
}
