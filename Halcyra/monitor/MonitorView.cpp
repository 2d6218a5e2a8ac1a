/*
 * Builds the page as header, tab bar and scroll area, then shows the tab stored in Prefs. Tab
 * clicks and the window picker only write preferences; the preferences' change signals drive
 * `showTab` and `windowChanged`, so any writer of those settings updates the page. Each tab switch
 * deletes the previous view and builds a new one over the same services with the current window.
 * m_live acquires the engine and releases it, passing true on both sides.
 */
#include "monitor/MonitorView.h"

#include "core/L.h"
#include "core/Sound.h"
#include "design/components/PageHeader.h"
#include "design/dress/Appear.h"
#include "design/theme/DS.h"
#include "monitor/MonDisk.h"
#include "monitor/MonNetwork.h"
#include "monitor/MonOverview.h"
#include "monitor/MonPower.h"
#include "monitor/MonProcesses.h"
#include "monitor/MonSensors.h"
#include "monitor/MonTabButton.h"
#include "monitor/SegmentedPicker.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int sideMargin = 32;

} // namespace

// Delegates to the full constructor with the app-wide shared services.
MonitorView::MonitorView(AppState& state, QWidget* parent)
    : MonitorView(state, Telemetry::shared(), Prefs::shared(), FanControl::shared(), parent)
{ }

MonitorView::MonitorView(AppState& state, Telemetry& tel, Prefs& prefs, FanControl& fan, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_tel(tel)
    , m_prefs(prefs)
    , m_fan(fan)
    , m_live(
          this, [this] { m_tel.acquire(true); }, [this] { m_tel.release(true); })
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    stack->addWidget(buildTabBar());
    stack->addWidget(buildContent(), 1);
    // Builds the first view from the stored tab before the change signals are connected.
    showTab();
    connect(&m_prefs, &Prefs::monitorTabChanged, this, &MonitorView::showTab);
    connect(&m_prefs, &Prefs::monitorLongChanged, this, &MonitorView::windowChanged);
}

MonitorView::~MonitorView() = default;

MonTab MonitorView::tabFor(const QString& raw)
{
    // An unknown or empty stored string, such as "cpu", gives the overview.
    return MonTabs::fromRaw(raw).value_or(MonTab::overview);
}

double MonitorView::windowFor(bool longWindow)
{
    // 120 seconds for the short window, 3600 for the long one.
    return longWindow ? MonitorView::longWindow : shortWindow;
}

MonTab MonitorView::tab() const
{
    return tabFor(m_prefs.monitorTab());
}

double MonitorView::window() const
{
    return windowFor(m_prefs.monitorLong());
}

QWidget* MonitorView::buildHeader()
{
    m_picker = new SegmentedPicker({ L("2 min"), L("1 hora") }, m_prefs.monitorLong() ? 1 : 0);
    m_picker->setFixedWidth(150);
    // Writes only the preference; `windowChanged` then moves the picker and passes the window to
    // the view.
    connect(m_picker, &SegmentedPicker::chosen, this, [this](int index) { m_prefs.setMonitorLong(index == 1); });
    return new PageHeader(L("Monitor"), L("Cada sinal do seu Mac,"), L("ao vivo."),
        L("Processador, memória, sensores, energia, rede e disco, atualizados a cada 2 segundos."), m_picker, this);
}

QWidget* MonitorView::buildTabBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(sideMargin, 0, sideMargin, 14);
    row->setSpacing(6);
    for (const MonTab tab : MonTabs::allCases) {
        auto* button = new MonTabButton(tab, bar);
        // Each lambda captures its own tab by value.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { choose(tab); });
        row->addWidget(button);
        m_buttons << button;
    }
    // The trailing stretch keeps the buttons packed at the leading edge.
    row->addStretch(1);
    return bar;
}

QWidget* MonitorView::buildContent()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The host tracks the viewport's width, and the horizontal bar is off, so content never
    // scrolls sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* host = new QWidget;
    m_holder = new QVBoxLayout(host);
    m_holder->setContentsMargins(sideMargin, 0, sideMargin, 28);
    m_holder->setSpacing(0);
    // Views are inserted at index 0, above this stretch, which keeps them at the top when they are
    // shorter than the viewport.
    m_holder->addStretch(1);
    m_scroll->setWidget(host);
    // The window's background shows through (the scroll area fills what it holds).
    host->setAutoFillBackground(false);
    // The content enters once with the page; switching tabs swaps what it holds.
    DS::appear(host, 0.05);
    return m_scroll;
}

QWidget* MonitorView::makeView(MonTab tab)
{
    switch (tab) {
    // The overview breaks to the fallback below, which also covers any value outside the listed
    // cases.
    case MonTab::overview:
        break;
    case MonTab::processes:
        // The processes and power views do not take the history window.
        return new MonProcesses(m_state, m_tel, m_prefs);
    case MonTab::sensors:
        return new MonSensors(m_tel, m_fan, m_prefs, window());
    case MonTab::power:
        return new MonPower(m_tel);
    case MonTab::network:
        return new MonNetwork(m_tel, window());
    case MonTab::disk:
        return new MonDisk(m_tel, window());
    }
    return new MonOverview(m_tel, window());
}

void MonitorView::choose(MonTab tab)
{
    Sound::play(QStringLiteral("tick"), 0.25f);
    // Only the raw value is stored; the switch happens in `showTab` through monitorTabChanged.
    m_prefs.setMonitorTab(MonTabs::rawValue(tab));
}

void MonitorView::showTab()
{
    const MonTab wanted = tab();
    for (MonTabButton* button : m_buttons)
        button->setSelected(button->tab() == wanted);
    // m_view is null on the first call, when m_shown still holds its default, so the first call
    // always builds a view.
    if (m_view && wanted == m_shown)
        return;
    m_shown = wanted;
    delete m_view;
    m_view = makeView(wanted);
    // Index 0 places the view above the holder's stretch.
    m_holder->insertWidget(0, m_view);
    // Shown now rather than on the layout's next turn: the scroll area then sizes the content
    // for the new tab before the next frame, which would otherwise show its cards squeezed.
    m_view->show();
}

void MonitorView::windowChanged()
{
    // Keeps the picker in step when the preference is changed elsewhere.
    m_picker->setIndex(m_prefs.monitorLong() ? 1 : 0);
    // Views that are not MonTabView subclasses are left untouched.
    if (auto* view = qobject_cast<MonTabView*>(m_view))
        view->setWindow(window());
}
