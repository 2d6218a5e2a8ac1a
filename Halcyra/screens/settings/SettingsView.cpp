/*
 * Builds the settings window's content: a centred row of SettingsTab buttons above a
 * QStackedWidget that holds the alerts page and the general page. The pages are added in the same
 * order as the tabs, so a tab's position in m_tabs is also its page's index. Each tab's click
 * calls setCurrentTab with that index, which checks the tab and switches the stack together.
 * paintEvent fills the background and draws a one-pixel rule just above the stack.
 */
#include "screens/settings/SettingsView.h"

#include "core/L.h"
#include "core/Lang.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/settings/AlertsSettings.h"
#include "screens/settings/GeneralSettings.h"
#include "screens/settings/SettingsTab.h"
#include "telemetry/AlertEngine.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int barHeight = 66;

} // namespace

SettingsView::SettingsView(QWidget* parent)
    : SettingsView(AlertEngine::shared(), parent)
{ }

SettingsView::SettingsView(AlertEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_alerts(new AlertsSettings(engine, m_pages))
    , m_general(new GeneralSettings(m_pages))
{
    setFixedSize(width, height);
    setLayoutDirection(appLayoutDirection());

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 8, 0, 8);
    bar->setSpacing(4);
    // Stretches on both sides of the tabs keep them centred in the bar.
    bar->addStretch(1);
    const QList<std::pair<QString, QString>> tabs { { Symbols::name("bell.badge"), L("Alertas") },
        { Symbols::name("gearshape"), L("Geral") } };
    for (const auto& [symbol, title] : tabs) {
        auto* tab = new SettingsTab(symbol, title, this);
        // The index is taken before the tab is appended, so the first tab gets 0 and the second
        // gets 1. These match the page order at 52 and 53.
        const int index = int(m_tabs.size());
        connect(tab, &QAbstractButton::clicked, this, [this, index] { setCurrentTab(index); });
        bar->addWidget(tab);
        m_tabs << tab;
    }
    bar->addStretch(1);

    m_pages->addWidget(m_alerts);
    m_pages->addWidget(m_general);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_pages, 1);
    // The view opens on index 0, the first tab and the first page.
    setCurrentTab(0);
}

int SettingsView::currentTab() const
{
    return m_pages->currentIndex();
}

void SettingsView::setCurrentTab(int index)
{
    // An index outside the tabs, such as -1 or 2, changes neither the tab nor the page.
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index]->setChecked(true);
    m_pages->setCurrentIndex(index);
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), DS::bg());
    // The bar's lower edge.
    const int y = m_pages->geometry().top() - 1;
    // The rule follows the stack's real top rather than a fixed bar height. With the stack's top
    // at y 50, the line fills row 49 across the whole fixed width.
    p.fillRect(QRect(0, y, width, 1), DS::border());
}
