/*
 * Builds the overview tab: processor, memory, network and disk cards two by two in a grid, each
 * with a TimeGraph and a legend row under it, then a full-width card of core bars. The constructor
 * creates every widget, then registers the telemetry signals through follow, then calls refresh
 * once, so the cards hold values before any signal arrives. refresh reads the current snapshot and
 * the history series from Telemetry and pushes text and series into the stored widget pointers.
 * windowChanged only hands the new time window to the four graphs; the static text helpers use no
 * widget state.
 */
#include "monitor/MonOverview.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/Chip.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/CoreBars.h"
#include "monitor/FitLabel.h"
#include "monitor/LegendDot.h"
#include "monitor/MonCard.h"
#include "monitor/MonColor.h"
#include "monitor/PressureInfo.h"
#include "monitor/TimeGraph.h"
#include "telemetry/Collector.h"
#include "telemetry/TFmt.h"
#include "telemetry/Telemetry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Shared by the vertical stack and the grid, so the gap between cards is the same across and down.
constexpr int spacing = 14;

QFont captionFont()
{
    return DS::mono(10);
}

// A card's graph with its legend row under it.
QHBoxLayout* legendRow(MonCard* card, TimeGraph* graph, int rowSpacing = -1)
{
    // A fixed height keeps the graph from growing with its card; every card built here uses the
    // same MonOverview::graphHeight.
    graph->setFixedHeight(MonOverview::graphHeight);
    card->add(graph);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // A negative value keeps the layout's default spacing; only the memory card passes its own, 8.
    if (rowSpacing >= 0)
        row->setSpacing(rowSpacing);
    // Added after the graph, so the row sits under it; the caller fills it after this returns.
    card->add(row);
    return row;
}

} // namespace

MonOverview::MonOverview(Telemetry& tel, double window, QWidget* parent)
    : MonTabView(tel, window, parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    auto* grid = new QGridLayout;
    grid->setSpacing(spacing);
    // Equal stretch on both columns splits spare width evenly between the left and right cards.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 10);
    grid->setColumnMinimumWidth(1, 10);
    stack->addLayout(grid);
    // These must run before the addWidget calls below: they create m_cpu, m_mem, m_net and m_disk,
    // which are null until then.
    buildProcessor();
    buildMemory();
    buildNetwork();
    buildDisk();
    // AlignTop keeps a shorter card at its own height at the top of its cell instead of stretching
    // it to its row partner.
    grid->addWidget(m_cpu, 0, 0, Qt::AlignTop);
    grid->addWidget(m_mem, 0, 1, Qt::AlignTop);
    grid->addWidget(m_net, 1, 0, Qt::AlignTop);
    grid->addWidget(m_disk, 1, 1, Qt::AlignTop);
    buildCores();
    stack->addWidget(m_cores);

    // Subscriptions come after every widget exists, since refresh writes to all of them.
    follow(&Telemetry::snapChanged);
    for (const auto history : { &Telemetry::cpuHChanged, &Telemetry::gpuHChanged, &Telemetry::memHChanged,
             &Telemetry::downHChanged, &Telemetry::upHChanged, &Telemetry::readHChanged, &Telemetry::writeHChanged })
        follow(history);
    follow(&Telemetry::pingChanged);
    // Fills the cards from the current state without waiting for the first signal.
    refresh();
}

void MonOverview::buildProcessor()
{
    m_cpu = new MonCard(L("Processador"), Symbols::name("cpu"), MonColor::cpu(), QString(), QString(), this);
    m_cpuGraph = new TimeGraph({}, window(), 1.0, m_cpu);
    QHBoxLayout* row = legendRow(m_cpu, m_cpuGraph);
    row->addWidget(new LegendDot(MonColor::cpu(), L("Processador"), m_cpu));
    // Made with empty text; each refresh writes the current graphics percentage into it.
    m_gpuDot = new LegendDot(MonColor::gpu(), QString(), m_cpu);
    row->addWidget(m_gpuDot);
    // The load text takes what the legend leaves, at the trailing end: in a narrow window it
    // shrinks and is cut before any legend name is.
    m_load = new FitLabel(QString(), captionFont(), DS::muted(), m_cpu);
    m_load->setTrailing(true);
    // With an Ignored horizontal policy the layout disregards the label's size hint, so its width
    // is only what stretch factor 1 hands it.
    m_load->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_load, 1);
}

void MonOverview::buildMemory()
{
    m_mem = new MonCard(L("Memória"), Symbols::name("memorychip"), MonColor::mem(), QString(), QString(), this);
    m_memGraph = new TimeGraph({}, window(), 1.0, m_mem);
    QHBoxLayout* row = legendRow(m_mem, m_memGraph, 8);
    m_pressure = new Chip(QString(), DS::success(), m_mem);
    row->addWidget(m_pressure);
    // The stretch pushes the breakdown text to the trailing end of the row, after the pressure
    // chip.
    row->addStretch(1);
    m_breakdown = new FitLabel(QString(), captionFont(), DS::muted(), m_mem);
    m_breakdown->setMinScale(0.7);
    row->addWidget(m_breakdown);
}

void MonOverview::buildNetwork()
{
    m_net = new MonCard(L("Rede"), Symbols::name("arrow.up.arrow.down"), MonColor::down(), QString(), QString(), this);
    m_netGraph = new TimeGraph({}, window(), std::nullopt, m_net);
    QHBoxLayout* row = legendRow(m_net, m_netGraph);
    row->addWidget(new LegendDot(MonColor::down(), L("Download"), m_net));
    row->addWidget(new LegendDot(MonColor::up(), L("Upload"), m_net));
    row->addStretch(1);
    m_address = new FitLabel(QString(), captionFont(), DS::muted(), m_net);
    row->addWidget(m_address);
}

void MonOverview::buildDisk()
{
    m_disk = new MonCard(L("Disco"), Symbols::name("internaldrive"), MonColor::read(), QString(), QString(), this);
    m_diskGraph = new TimeGraph({}, window(), std::nullopt, m_disk);
    QHBoxLayout* row = legendRow(m_disk, m_diskGraph);
    m_readDot = new LegendDot(MonColor::read(), QString(), m_disk);
    m_writeDot = new LegendDot(MonColor::write(), QString(), m_disk);
    row->addWidget(m_readDot);
    row->addWidget(m_writeDot);
    row->addStretch(1);
}

void MonOverview::buildCores()
{
    m_cores = new MonCard(
        L("Núcleos do processador"), Symbols::name("square.grid.3x3"), MonColor::cpu(), std::nullopt, QString(), this);
    m_coreBars = new CoreBars(m_cores);
    m_cores->add(m_coreBars);
}

void MonOverview::refresh()
{
    const Telemetry& t = tel();
    const CoreSnap& s = t.snap();

    m_cpu->setValue(TFmt::pct(s.cpu));
    m_cpu->setSub(LF("Usuário %@ · Sistema %@", TFmt::pct(s.user), TFmt::pct(s.system)));
    // Processor and graphics histories share one graph, each in its own colour; the whole series
    // list is replaced on every refresh.
    m_cpuGraph->setSeries({ { t.cpuH(), MonColor::cpu() }, { t.gpuH(), MonColor::gpu() } });
    m_gpuDot->setText(LF("Gráficos %@", TFmt::pct(s.gpu)));
    m_load->setText(loadText(s.load));

    m_mem->setValue(TFmt::pct(s.mem.fraction()));
    m_mem->setSub(LF("%@ de %@", Fmt::bytes(qint64(s.mem.used())), Fmt::bytes(qint64(s.mem.total))));
    m_memGraph->setSeries({ { t.memH(), MonColor::mem() } });
    const PressureInfo pressure = pressureInfo(s.mem.pressureLevel);
    m_pressure->setText(LF("Pressão %@", pressure.label));
    m_pressure->setColor(pressure.color);
    m_breakdown->setText(breakdownText(s.mem));

    // The card's value is the download rate and its sub line the upload rate, each marked by its
    // arrow.
    m_net->setValue(QStringLiteral("↓ ") + TFmt::rate(s.down));
    m_net->setSub(QStringLiteral("↑ ") + TFmt::rate(s.up));
    m_netGraph->setSeries({ { t.downH(), MonColor::down() }, { t.upH(), MonColor::up() } });
    m_address->setText(addressText(s.net.localV4, t.ping()));

    // The disk card's headline is free space, with the total in the sub line.
    m_disk->setValue(Fmt::bytes(s.disk.free));
    m_disk->setSub(LF("livres de %@", Fmt::bytes(s.disk.total)));
    m_diskGraph->setSeries({ { t.readH(), MonColor::read() }, { t.writeH(), MonColor::write() } });
    m_readDot->setText(LF("Leitura %@", TFmt::rate(s.read)));
    m_writeDot->setText(LF("Escrita %@", TFmt::rate(s.write)));

    // Read once per refresh and passed to both the sub line and the bars, so the counts in the
    // text and the bars agree.
    const int efficiency = Collector::efficiencyCores();
    m_cores->setSub(coresSub(efficiency, s.cores.size()));
    m_coreBars->setCores(s.cores, efficiency);
}

void MonOverview::windowChanged()
{
    // Only the four time graphs follow the window; the core bars have no time axis.
    for (TimeGraph* graph : graphs())
        graph->setWindow(window());
}

QString MonOverview::loadText(const QList<double>& load)
{
    QStringList values;
    // QString::number ignores the locale, so {1.5, 0.25, 2} gives "1.50 · 0.25 · 2.00" in any
    // language; an empty list joins to an empty string.
    for (const double v : load)
        values << QString::number(v, 'f', 2);
    return LF("Carga média %@", values.join(QStringLiteral(" · ")));
}

QString MonOverview::breakdownText(const MemDetail& mem)
{
    return LF("Apps %@ · Fixa %@ · Comprimida %@", Fmt::bytes(qint64(mem.app)), Fmt::bytes(qint64(mem.wired)),
        Fmt::bytes(qint64(mem.compressed)));
}

QString MonOverview::addressText(const std::optional<QString>& v4, std::optional<double> ping)
{
    // The separator has two spaces on each side, wider than the " · " used in the other captions.
    return v4.value_or(QStringLiteral("—")) + QStringLiteral("  ·  ") + TFmt::ms(ping);
}

QString MonOverview::coresSub(qint64 efficiency, qsizetype cores)
{
    // Zero or a negative count means no split is known, so only the total is shown, as in "8
    // núcleos".
    if (efficiency <= 0)
        return LF("%ld núcleos", qint64(cores));
    // Performance cores are the rest of the total, clamped at 0: efficiency 4 of 10 cores gives "6
    // de desempenho · 4 de eficiência"; efficiency 12 of 10 gives 0 performance cores.
    return LF("%ld de desempenho · %ld de eficiência", std::max<qint64>(qint64(cores) - efficiency, 0), efficiency);
}
