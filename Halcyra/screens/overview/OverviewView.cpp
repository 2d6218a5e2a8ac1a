/*
 * Assembles the overview page as one scrolling column: header, banner, three gauge cards fed by
 * the page's SystemMonitor, the scan panel and three shortcut cards tied to store counts. Monitor
 * signals drive syncDisk, syncMemory, syncCpu and the two sparklines, and four store signals drive
 * syncShortcuts. LiveUse is handed appeared, which starts the monitor and loads missing store
 * data, and a callback that stops the monitor. askToClean opens the clean confirmation, tracked by
 * m_confirm and m_dialog.
 */
#include "screens/overview/OverviewView.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/Labels.h"
#include "design/components/MeterBar.h"
#include "design/components/PageHeader.h"
#include "design/components/Sparkline.h"
#include "design/dress/Appear.h"
#include "design/overlays/FDABanner.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/PageScroll.h"
#include "screens/junk/CleanDialog.h"
#include "screens/overview/GaugeCard.h"
#include "screens/overview/OverviewTexts.h"
#include "screens/overview/ScanPanel.h"
#include "screens/overview/ShortcutCard.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A row of cards sharing the width equally, 32 points in from the page's sides.
QHBoxLayout* cardRow(QWidget* holder)
{
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(32, 0, 32, 0);
    row->setSpacing(14);
    return row;
}

} // namespace

OverviewView::OverviewView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_live(
          this, [this] { appeared(); }, [this] { m_mon.stop(); })
{
    // The column is built in a plain widget that PageScroll::make wraps later, so the whole page
    // scrolls as one.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageHeader(L("Seu Mac agora"), L("Tudo sob controle,"), L("em tempo real."),
        L("Disco, memória e processador ao vivo, e uma varredura que encontra o que dá para limpar com segurança."),
        nullptr, content));
    column->addWidget(new FDABanner(m_st, content));
    column->addWidget(makeGauges(content));

    auto* panelRoom = new QWidget(content);
    auto* panelRow = new QVBoxLayout(panelRoom);
    panelRow->setContentsMargins(32, 14, 32, 0);
    // The panel's review action switches the store to the junk section; its confirm action opens
    // the clean confirmation here.
    m_panel = new ScanPanel(
        m_st, [this] { m_st.setSection(AppSection::junk); }, [this] { askToClean(); }, panelRoom);
    panelRow->addWidget(m_panel);
    // With the gauges' 0.05–0.15 and the shortcuts' 0.25, the values passed to DS::appear rise
    // down the page.
    DS::appear(m_panel, 0.2);
    column->addWidget(panelRoom);

    column->addWidget(makeShortcuts(content));
    column->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_scroll = PageScroll::make(content, this);
    page->addWidget(m_scroll);

    // Connected only after makeGauges and makeShortcuts have set every card and meter pointer
    // these slots dereference.
    connect(&m_mon, &SystemMonitor::diskChanged, this, &OverviewView::syncDisk);
    connect(&m_mon, &SystemMonitor::memChanged, this, &OverviewView::syncMemory);
    connect(&m_mon, &SystemMonitor::cpuChanged, this, &OverviewView::syncCpu);
    connect(&m_mon, &SystemMonitor::memHistoryChanged, this, [this] { m_memoryLine->setValues(m_mon.memHistory()); });
    connect(&m_mon, &SystemMonitor::cpuHistoryChanged, this, [this] { m_cpuLine->setValues(m_mon.cpuHistory()); });
    // Each of these store changes can alter a shortcut figure, so all four share one slot that
    // rewrites all three cards.
    for (auto signal : { &AppState::appsChanged, &AppState::agentsChanged, &AppState::largeScannedChanged,
             &AppState::largeFilesChanged })
        connect(&m_st, signal, this, &OverviewView::syncShortcuts);
    // First fill from what the monitor and store hold now, so the cards are not blank until the
    // first signal.
    syncDisk();
    syncMemory();
    syncCpu();
    syncShortcuts();
}

QWidget* OverviewView::makeGauges(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    QHBoxLayout* row = cardRow(holder);
    // Each viz lambda runs inside the GaugeCard constructor, so m_diskMeter, m_diskInUse,
    // m_memoryLine and m_cpuLine are set by the time each new returns.
    m_disk = new GaugeCard(
        L("Disco"), Symbols::name("internaldrive"), QString(), QString(),
        [this](QWidget* card) {
            auto* meter = new QWidget(card);
            auto* stack = new QVBoxLayout(meter);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(6);
            stack->addStretch(1);
            // Shown full at once; only later readings move it.
            const double free = m_mon.diskFreeFraction();
            m_diskMeter = new MeterBar(1 - free, OverviewTexts::diskMeterColor(free), meter);
            stack->addWidget(m_diskMeter);
            m_diskInUse = Labels::make(QString(), DS::mono(10), DS::muted(), meter);
            stack->addWidget(m_diskInUse);
            return meter;
        },
        holder);
    m_memory = new GaugeCard(
        L("Memória"), Symbols::name("memorychip"), QString(), QString(),
        [this](QWidget* card) {
            m_memoryLine = new Sparkline({}, DS::primary(), card);
            return m_memoryLine;
        },
        holder);
    m_cpu = new GaugeCard(
        L("Processador"), Symbols::name("cpu"), QString(), L("carga média agora"),
        [this](QWidget* card) {
            m_cpuLine = new Sparkline({}, DS::glow(), card);
            return m_cpuLine;
        },
        holder);
    const double delays[] = { 0.05, 0.1, 0.15 };
    int i = 0;
    // Equal stretch of 1 gives the three cards equal shares of the row.
    for (GaugeCard* card : { m_disk, m_memory, m_cpu }) {
        row->addWidget(card, 1, Qt::AlignVCenter);
        DS::appear(card, delays[i++]);
    }
    return holder;
}

QWidget* OverviewView::makeShortcuts(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    QHBoxLayout* row = cardRow(holder);
    // Overrides cardRow's margins to add 14 points above and 32 below, closing the page.
    row->setContentsMargins(32, 14, 32, 32);
    // go turns a section into a click action; each card's lambda holds its own copy of the
    // section.
    const auto go = [this](AppSection section) { return [this, section] { m_st.setSection(section); }; };
    m_apps = new ShortcutCard(
        Symbols::name("app.badge"), L("Apps"), QString(), QString(), go(AppSection::uninstaller), holder);
    m_large = new ShortcutCard(
        Symbols::name("doc.on.doc"), L("Arquivos grandes"), QString(), QString(), go(AppSection::large), holder);
    m_startup = new ShortcutCard(
        Symbols::name("power"), L("Inicialização"), QString(), QString(), go(AppSection::startup), holder);
    for (ShortcutCard* card : { m_apps, m_large, m_startup })
        row->addWidget(card, 1, Qt::AlignVCenter);
    DS::appear(holder, 0.25);
    return holder;
}

void OverviewView::appeared()
{
    m_mon.start();
    m_st.refreshStats();
    // Apps and agents load only while their lists are empty, so coming back to the page does not
    // reload them; stats refresh on every appearance.
    if (m_st.apps().isEmpty())
        m_st.loadApps();
    if (m_st.agents().isEmpty())
        m_st.loadAgents();
}

void OverviewView::syncDisk()
{
    const FS::DiskTotals disk = m_mon.disk();
    const double free = m_mon.diskFreeFraction();
    m_disk->setValue(Fmt::bytes(disk.free));
    m_disk->setSub(LF("livres de %@", Fmt::bytes(disk.total)));
    // The fraction is set only when the reading differs from what the meter shows, so an unchanged
    // reading makes no setFraction call; the colour and label are set each time.
    if (m_diskMeter->fraction() != 1 - free)
        m_diskMeter->setFraction(1 - free);
    m_diskMeter->setColor(OverviewTexts::diskMeterColor(free));
    m_diskInUse->setText(OverviewTexts::diskInUse(free));
}

void OverviewView::syncMemory()
{
    const FS::MemoryTotals mem = m_mon.mem();
    m_memory->setValue(OverviewTexts::percent(m_mon.memFraction()));
    m_memory->setSub(LF("%@ de %@", Fmt::bytes(qint64(mem.used)), Fmt::bytes(qint64(mem.total))));
}

void OverviewView::syncCpu()
{
    m_cpu->setValue(OverviewTexts::percent(m_mon.cpu()));
}

void OverviewView::syncShortcuts()
{
    const auto show
        = [](ShortcutCard* card, const OverviewTexts::Shortcut& figure) { card->setFigure(figure.value, figure.sub); };
    show(m_apps, OverviewTexts::apps(m_st.apps().size()));
    show(m_large, OverviewTexts::largeFiles(m_st.largeScanned(), m_st.largeFiles().size()));
    show(m_startup, OverviewTexts::startupItems(m_st.agents().size()));
}

void OverviewView::askToClean()
{
    // While a confirmation is open, a second click does nothing; only the callback handed to
    // CleanDialog::ask clears the flag.
    if (m_confirm)
        return;
    m_confirm = true;
    // The callback holds a QPointer, so if the page is destroyed before it runs, it touches
    // nothing.
    const QPointer<OverviewView> self(this);
    m_dialog = CleanDialog::ask(this, m_st, false, [self] {
        if (self)
            self->m_confirm = false;
    });
}

QMessageBox* OverviewView::dialog() const
{
    return m_dialog;
}
