/*
 * Builds the processes tab: a sort picker and a process count above a card holding column titles,
 * a SignalLine box shown only while the list is empty, and the process rows. refresh sorts
 * Telemetry's process list by CPU or memory as Prefs says, keeps the first maxRows, and writes
 * them into a pool of ProcRow widgets that only grows, hiding the rows it does not need. The
 * picker writes its choice to Prefs, and Prefs' change signal moves the picker and re-sorts, so a
 * change made elsewhere shows here too. Quitting goes through askToQuit, which stores the process
 * and opens a confirmation; confirming calls quitPending, which asks Telemetry to end it.
 */
#include "monitor/MonProcesses.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/RowDivider.h"
#include "design/dress/Surface.h"
#include "design/overlays/Dialogs.h"
#include "design/theme/DS.h"
#include "design/visuals/SignalLine.h"
#include "monitor/FitLabel.h"
#include "monitor/FitText.h"
#include "monitor/ProcRow.h"
#include "monitor/SegmentedPicker.h"
#include "platform/SessionProcesses.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// The column titles over the rows, on the rows' columns.
class ProcTitles : public QWidget {
public:
    explicit ProcTitles(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Height is one line of the title font plus the space above and below it.
        setFixedHeight(int(std::ceil(QFontMetricsF(titleFont()).height())) + top + padding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = isRightToLeft();
        // The titles take their columns from ProcRow::columns, the same geometry the rows use, so
        // they line up in both directions.
        const ProcRow::Columns c = ProcRow::columns(width(), height(), rtl);
        const QFont f = titleFont();
        const QFontMetricsF m(f);
        // Puts the text's visual centre in the middle of a band one line high that starts at
        // `top`.
        const double baseline = top + std::ceil(m.height()) / 2 + (m.ascent() - m.descent()) / 2;
        p.setPen(DS::muted());
        // The name column runs from the icon's leading edge.
        const QRectF name = c.name.united(c.icon);
        const auto put = [&](const QString& text, const QRectF& column, bool trailing) {
            const FitText::Fitted fitted = FitText::fit(text, f, column.width());
            // Trailing titles align right in left-to-right layouts and left in right-to-left ones;
            // the name does the opposite.
            const bool atRight = trailing != rtl;
            FitText::draw(p, fitted, f, atRight ? column.right() - fitted.width : column.left(), baseline);
        };
        put(L("Processo"), name, false);
        put(L("CPU"), c.cpu, true);
        put(L("Memória"), c.mem, true);
    }

private:
    // Eight points above and below the titles; above, the card's inset gives some of them.
    static constexpr int padding = 8;
    // The card's inset already gives part of the eight points above the titles, so only the rest
    // is added here.
    static constexpr int top = padding - int(ProcRow::inset);
    static QFont titleFont() { return DS::font(10, DS::Weight::semibold); }
};

// A sort key that puts a value that is not a number after every other.
double key(double value)
{
    // Sorted largest first, negative infinity puts a NaN CPU reading after every real value.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

} // namespace

MonProcesses::MonProcesses(AppState& state, Telemetry& tel, Prefs& prefs, QWidget* parent)
    : MonTabView(tel, 0, parent)
    , m_state(state)
    , m_prefs(prefs)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* header = new QHBoxLayout;
    // Index 1 is the memory order, matching the setProcSortMem(index == 1) below.
    m_picker = new SegmentedPicker({ L("Por processador"), L("Por memória") }, m_prefs.procSortMem() ? 1 : 0, this);
    m_picker->setFixedWidth(260);
    // Only writes the preference; the reordering follows from Prefs' change signal, connected
    // below.
    connect(m_picker, &SegmentedPicker::chosen, this, [this](int index) { m_prefs.setProcSortMem(index == 1); });
    header->addWidget(m_picker);
    header->addStretch(1);
    m_count = new FitLabel(QString(), DS::font(11), DS::muted(), this);
    m_count->setTrailing(true);
    header->addWidget(m_count);
    stack->addLayout(header);
    stack->addWidget(buildTable());

    follow(&Telemetry::processesChanged);
    connect(&m_prefs, &Prefs::procSortMemChanged, this, [this] {
        m_picker->setIndex(m_prefs.procSortMem() ? 1 : 0);
        // A new order shows at once.
        refresh();
    });
    refresh();
}

MonProcesses::~MonProcesses()
{
    // An open question goes with the tab, before what its answer would touch.
    delete m_dialog;
}

QWidget* MonProcesses::buildTable()
{
    auto* card = new QWidget(this);
    // A Maximum vertical policy keeps the card no taller than its contents instead of filling the
    // tab.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    DS::surface(card);
    auto* frame = new QVBoxLayout(card);
    const int inset = int(ProcRow::inset);
    frame->setContentsMargins(inset, inset, inset, inset);
    // The rows repaint on every list: they lie on a plain fill of their own, so nothing
    // behind the card repaints with them.
    auto* body = new QWidget(card);
    body->setAutoFillBackground(true);
    QPalette fill = body->palette();
    fill.setColor(QPalette::Window, DS::surface());
    body->setPalette(fill);
    frame->addWidget(body);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ProcTitles(body));
    column->addWidget(new RowDivider(body));
    m_waveBox = new QWidget(body);
    auto* waveFrame = new QVBoxLayout(m_waveBox);
    // Side and bottom margins subtract the card's inset, so the box lies 30 points from the card's
    // edges; the top takes a full 30 below the divider.
    waveFrame->setContentsMargins(30 - inset, 30, 30 - inset, 30 - inset);
    m_wave = new SignalLine(true, DS::primary(), 5, m_waveBox);
    m_wave->setFixedHeight(24);
    waveFrame->addWidget(m_wave);
    column->addWidget(m_waveBox);
    m_rowStack = new QVBoxLayout;
    m_rowStack->setContentsMargins(0, 0, 0, 0);
    m_rowStack->setSpacing(0);
    column->addLayout(m_rowStack);
    return card;
}

void MonProcesses::refresh()
{
    const Telemetry::Processes& all = tel().processes();
    // Counts every process, not only the rows shown.
    m_count->setText(LF("%ld processos ativos", qint64(all.size())));
    m_waveBox->setVisible(all.isEmpty());

    const QList<ProcInfo> shown = list(all, m_prefs.procSortMem());
    // Read once per refresh and handed to canQuit for each row.
    const qint64 own = QCoreApplication::applicationPid();
    // Rows are added only when the list outgrew the pool; surplus rows are hidden below, never
    // deleted.
    for (qsizetype i = m_rows.size(); i < shown.size(); ++i) {
        auto* row = new ProcRow(m_rowStack->parentWidget());
        connect(row, &ProcRow::quitClicked, this, &MonProcesses::askToQuit);
        m_rowStack->addWidget(row);
        m_rows << row;
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i < shown.size())
            m_rows[i]->setProcess(shown[i], canQuit(shown[i], own));
        // Marks only the last visible row; with an empty list no row matches.
        m_rows[i]->setLast(i == shown.size() - 1);
        m_rows[i]->setVisible(i < shown.size());
    }
    // Lets rows() return just the visible part of the pool.
    m_shown = int(shown.size());
}

QList<ProcRow*> MonProcesses::rows() const
{
    return m_rows.mid(0, m_shown);
}

QList<ProcInfo> MonProcesses::list(const QList<ProcInfo>& all, bool byMem)
{
    // The first rows of a stable sort, largest first: equal values keep the order of `all`.
    std::vector<qsizetype> order(size_t(all.size()));
    std::iota(order.begin(), order.end(), 0);
    // Ties fall back to the index, which gives partial_sort the same order as a stable sort: CPU
    // {0.2, NaN, 0.5, 0.2} gives indices 2, 0, 3, 1.
    const auto before = [&all, byMem](qsizetype a, qsizetype b) {
        if (byMem) {
            if (all[a].mem != all[b].mem)
                return all[a].mem > all[b].mem;
        } else {
            const double x = key(all[a].cpu);
            const double y = key(all[b].cpu);
            if (x != y)
                return x > y;
        }
        return a < b;
    };
    // Fewer processes than maxRows sorts them all.
    const auto cut = order.begin() + std::min<qsizetype>(all.size(), maxRows);
    std::partial_sort(order.begin(), cut, order.end(), before);
    QList<ProcInfo> rows;
    rows.reserve(cut - order.begin());
    for (auto it = order.begin(); it != cut; ++it)
        rows << all[*it];
    return rows;
}

const QSet<QString>& MonProcesses::protectedNames()
{
    // Built once on first call; session process names that appear later are not added.
    static const QSet<QString> names = [] {
        QSet<QString> set { QStringLiteral("kernel_task"), QStringLiteral("launchd"), QStringLiteral("WindowServer"),
            QStringLiteral("loginwindow"), QStringLiteral("Halcyra"), QStringLiteral("Finder"), QStringLiteral("Dock"),
            QStringLiteral("SystemUIServer") };
        for (const QString& name : Platform::sessionProcessNames())
            set.insert(name);
        return set;
    }();
    return names;
}

bool MonProcesses::canQuit(const ProcInfo& process, qint64 ownPid)
{
    // Excludes pids 0 and 1, this application itself, processes owned by uid 0 and every protected
    // name.
    return process.pid > 1 && process.pid != ownPid && process.uid != 0 && !protectedNames().contains(process.name);
}

void MonProcesses::askToQuit(const ProcInfo& process)
{
    // The dialog is window-modal: no second one can be asked for while it is open.
    if (m_dialog)
        return;
    // Stored before the dialog opens because the confirm callback reads it; cancelling clears it.
    m_pending = process;
    m_dialog = Dialogs::confirmDestructive(
        this, LF("Encerrar “%@”?", process.name), L("Trabalho não salvo nesse app pode ser perdido."), L("Encerrar"),
        [this] { quitPending(); }, [this] { m_pending.reset(); });
}

void MonProcesses::quitPending()
{
    if (!m_pending)
        return;
    // A message is shown only when terminate returns one; nothing is shown otherwise.
    if (const std::optional<QString> message = tel().terminate(*m_pending))
        m_state.setMessage(*message);
}

QMessageBox* MonProcesses::dialog() const
{
    return m_dialog;
}
