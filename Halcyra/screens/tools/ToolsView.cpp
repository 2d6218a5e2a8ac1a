/*
 * Builds the maintenance page from a task list and a runner, and keeps its cards and action bar in
 * step with both. Ticks live in m_sel and change only through setTicked. The runner's
 * runningChanged drives sync(), which recomputes every card's status from the runner's running id
 * and m_done. The finished signal adds the succeeded ids to m_done just before that sync. The
 * bar's button goes through runSelected, which hands the current ticks to the runner.
 */
#include "screens/tools/ToolsView.h"

#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/PageHeader.h"
#include "design/dress/Appear.h"
#include "screens/PageScroll.h"
#include "screens/tools/MaintRunner.h"
#include "screens/tools/ToolCard.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

ToolsView::ToolsView(AppState& st, QWidget* parent)
    : ToolsView(st, MaintTasks::forHost(MaintTasks::table()), MaintRunner::shared(), parent)
{ }

ToolsView::ToolsView(AppState& st, QList<MaintTask> tasks, MaintRunner& runner, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_runner(runner)
    , m_tasks(std::move(tasks))
    , m_sel(MaintTasks::firstSelection(m_tasks))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    column->addWidget(new PageHeader(L("Ferramentas"), L("Manutenção"), L("em um clique."),
        L("Marque as rotinas e execute. As marcadas com cadeado pedem sua senha de administrador."), nullptr, this));
    // clang-format on

    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(32, 0, 32, 18);
    cells->setHorizontalSpacing(14);
    cells->setVerticalSpacing(14);
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        const MaintTask& task = m_tasks.at(i);
        auto* card = new ToolCard(task, m_sel.contains(task.id), grid);
        connect(card, &ToolCard::tickTapped, this, [this, id = task.id](bool on) { setTicked(id, on); });
        // Two cards to a row in table order: the sixth task (i = 5) goes to row 2, column 1.
        cells->addWidget(card, int(i / 2), int(i % 2));
        m_cards.insert(task.id, card);
        // One after another, in table order.
        DS::appear(card, 0.04 * double(i));
    }
    // The row after the last one takes the spare height, so the cards stay at the top; with 7
    // tasks, rows 0–3 hold cards and row 4 stretches.
    cells->setRowStretch(int((m_tasks.size() + 1) / 2), 1);
    column->addWidget(PageScroll::make(grid, this), 1);

    const QPointer<ToolsView> self(this);
    // The callback checks the page through a QPointer, so a press that arrives after the page is
    // gone does nothing.
    m_bar = new ActionBar(
        L("Selecionadas"), QString(), std::nullopt, {}, L("Executar"), true,
        [self] {
            if (self)
                self->runSelected();
        },
        this);
    column->addWidget(m_bar);

    connect(&m_runner, &MaintRunner::runningChanged, this, &ToolsView::sync);
    // Only the set changes here; the cards show the marks when the runner's next runningChanged
    // triggers sync.
    connect(&m_runner, &MaintRunner::finished, this, [this](const QStringList& succeeded) {
        for (const QString& id : succeeded)
            m_done.insert(id);
    });
    // The first sync shows a run already in progress when the page is built.
    sync();
}

void ToolsView::setTicked(const QString& id, bool on)
{
    // Ids with no card on this host are ignored, leaving m_sel unchanged.
    if (!m_cards.contains(id))
        return;
    if (on)
        m_sel.insert(id);
    else
        m_sel.remove(id);
    m_cards.value(id)->setTicked(on);
    syncBar();
}

// A refusal while busy needs no handling here, since the bar is disabled during a run.
void ToolsView::runSelected()
{
    (void)m_runner.start(m_tasks, m_sel, m_st);
}

void ToolsView::sync()
{
    const std::optional<QString>& running = m_runner.running();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        ToolCard::Status status = ToolCard::Status::waiting;
        // Comparing the optional with the key is never true when nothing runs.
        if (running == it.key())
            status = ToolCard::Status::running;
        else if (m_done.contains(it.key()))
            status = ToolCard::Status::done;
        it.value()->setStatus(status);
    }
    syncBar();
}

void ToolsView::syncBar()
{
    const bool busy = m_runner.busy();
    m_bar->setValue(LF("%ld rotinas", m_sel.size()));
    m_bar->setTitle(busy ? L("Executando…") : L("Executar"));
    // Disabled when nothing is ticked or while any run is in progress.
    m_bar->setDisabled(m_sel.isEmpty() || busy);
}
