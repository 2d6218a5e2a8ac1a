/*
 * Shows an alert engine's rules as a scrolling column of rows, with a note and a test button
 * below. `syncRows` runs at construction and on each `rulesChanged`. With the same kinds in the
 * same order it refreshes the rows in place; otherwise it rebuilds the layout, keeping rows of
 * kinds that remain and deleting the others. A row's switch goes to the engine's `set`. A stepper
 * goes through `step`, which reads the engine's current rule, changes one field and hands back the
 * whole list. Margins are reworked on each layout-direction change so the rows and footer stay
 * clear of the scroll bar.
 */
#include "screens/settings/AlertsSettings.h"

#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/Labels.h"
#include "design/components/StyledButton.h"
#include "design/dress/ScrollBarStyle.h"
#include "design/theme/DS.h"
#include "screens/PageScroll.h"
#include "screens/settings/AlertRuleRow.h"
#include "telemetry/AlertEngine.h"
#include "telemetry/Prefs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

AlertsSettings::AlertsSettings(QWidget* parent)
    : AlertsSettings(AlertEngine::shared(), parent)
{ }

AlertsSettings::AlertsSettings(AlertEngine& engine, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
{
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(10);

    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setSpacing(0);
    // The stretch stays last so the rows gather at the top; `syncRows` adds it again after each
    // rebuild.
    m_list->addStretch(1);
    m_column->addWidget(PageScroll::make(list, this), 1);

    auto* footer = new QHBoxLayout;
    m_footer = footer;
    footer->setSpacing(10);
    auto* note = Labels::make(L("Os avisos aparecem como notificações do macOS."), DS::font(11), DS::muted(), this);
    note->setWordWrap(true);
    footer->addWidget(note, 1);
    m_test = new StyledButton(L("Testar notificação"), GhostButtonStyle(true), this);
    connect(m_test, &QAbstractButton::clicked, this, &AlertsSettings::sendTest);
    footer->addWidget(m_test, 0, Qt::AlignVCenter);
    m_column->addLayout(footer);
    // This runs once here, and `changeEvent` runs it again.
    keepClearOfBar();

    connect(&m_engine, &AlertEngine::rulesChanged, this, &AlertsSettings::syncRows);
    // Temperatures read in the unit chosen, also when it changes while the tab is open.
    connect(&Prefs::shared(), &Prefs::useFahrenheitChanged, this, [this] {
        for (AlertRuleRow* row : std::as_const(m_rows))
            row->refresh();
    });
    syncRows();
}

void AlertsSettings::keepClearOfBar()
{
    // The scroll bar lies over the view's trailing edge, on the left in a right-to-left
    // layout, where margins are not turned round. Its lane is taken from the tab's margin
    // there: the rows end where the footer does, clear of the bar.
    const int lane = ScrollBarStyle::extent;
    const bool rtl = isRightToLeft();
    // The helper takes leading and trailing values and swaps them into left and right for
    // right-to-left.
    const auto sides = [rtl](int leading, int top, int trailing, int bottom) {
        return rtl ? QMargins(trailing, top, leading, bottom) : QMargins(leading, top, trailing, bottom);
    };
    // E.g. with a margin of 20 and a lane of 8, the column's trailing margin is 12 and the list
    // and footer each add 8, so both end 20 in from the trailing side.
    m_column->setContentsMargins(sides(margin, 16, margin - lane, 16));
    m_list->setContentsMargins(sides(0, 0, lane, 0));
    m_footer->setContentsMargins(sides(0, 0, lane, 0));
}

void AlertsSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The lane moves sides with the direction, so the margins are set again.
    if (event->type() == QEvent::LayoutDirectionChange)
        keepClearOfBar();
}

QList<AlertRuleRow*> AlertsSettings::rows() const
{
    QList<AlertRuleRow*> shown;
    for (const AlertRule::Kind kind : m_order)
        shown << m_rows.value(kind);
    return shown;
}

AlertRule AlertsSettings::read(const QList<AlertRule>& rules, AlertRule::Kind kind)
{
    const auto found
        = std::find_if(rules.cbegin(), rules.cend(), [kind](const AlertRule& r) { return r.kind == kind; });
    // `find_if` takes the first match, so a kind listed twice reads as its first entry.
    return found != rules.cend() ? *found : AlertRule { AlertRule::Kind::diskLow, false, 10, 0 };
}

std::optional<QList<AlertRule>> AlertsSettings::written(
    const QList<AlertRule>& rules, AlertRule::Kind kind, const AlertRule& rule)
{
    const auto found
        = std::find_if(rules.cbegin(), rules.cend(), [kind](const AlertRule& r) { return r.kind == kind; });
    if (found == rules.cend())
        return std::nullopt;
    // The list is copied, so `rules` is left as it was.
    QList<AlertRule> changed = rules;
    changed[found - rules.cbegin()] = rule;
    return changed;
}

void AlertsSettings::sendTest()
{
    m_engine.requestPermission();
    m_engine.notify(L("As notificações do Halcyra estão funcionando."));
}

void AlertsSettings::step(AlertRule::Kind kind, RuleDetail::Field field, double value)
{
    // The rule is read from the engine at the press, not from the row, so any other change the
    // engine holds is kept.
    const AlertRule rule = RuleDetail::with(read(m_engine.rules(), kind), field, value);
    // A kind the engine no longer has writes nothing.
    if (const std::optional<QList<AlertRule>> rules = written(m_engine.rules(), kind, rule))
        m_engine.setRules(*rules);
}

void AlertsSettings::syncRows()
{
    QList<AlertRule::Kind> order;
    for (const AlertRule& rule : m_engine.rules()) {
        // Each kind is kept once, in its first place in the engine's list.
        if (!order.contains(rule.kind))
            order << rule.kind;
    }
    if (order == m_order) {
        // With the same kinds in the same order, rows are updated in place and the layout is left
        // alone.
        for (const AlertRule::Kind kind : order)
            m_rows.value(kind)->setRule(read(m_engine.rules(), kind));
        return;
    }
    // The list itself changed: rows of kinds still there are kept, moved into the new order.
    while (QLayoutItem* item = m_list->takeAt(0))
        delete item;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        // A row whose kind is gone is deleted, and its connections go with it.
        delete it.value();
        it = m_rows.erase(it);
    }
    QWidget* list = m_list->parentWidget();
    for (const AlertRule::Kind kind : order) {
        const AlertRule rule = read(m_engine.rules(), kind);
        AlertRuleRow* row = m_rows.value(kind);
        if (row) {
            row->setRule(rule);
        } else {
            // A new row is parented to the list widget and connected only here, so a kept row is
            // never connected twice.
            row = new AlertRuleRow(rule, list);
            connect(row, &AlertRuleRow::switched, this, [this](AlertRule::Kind k, bool on) { m_engine.set(k, on); });
            connect(row, &AlertRuleRow::stepped, this, &AlertsSettings::step);
            m_rows.insert(kind, row);
        }
        m_list->addWidget(row);
    }
    m_list->addStretch(1);
    m_order = order;
}
