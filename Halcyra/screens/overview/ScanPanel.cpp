/*
 * Builds the junk-scan card and keeps it in step with the store. Three bodies (idle, scanning,
 * result) are built up front, and syncFlags shows one, chosen by bodyFor from the store's scanning
 * and scanned flags. It also sets the stepper and rescan button, then runs syncStatus and
 * syncResult. syncLive moves the running total, while syncResult and syncTiles refresh the group
 * tiles and recoverable total only while the result body shows. The static helpers hold the
 * decisions without touching widgets.
 */
#include "screens/overview/ScanPanel.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FlowStepper.h"
#include "design/components/Labels.h"
#include "design/components/RollingNumber.h"
#include "design/components/StatTile.h"
#include "design/components/StyledButton.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"
#include "design/visuals/SignalLine.h"
#include "screens/junk/JunkNebula.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// At most this many group tiles, laid out two per row.
constexpr int tileCount = 4;

QLabel* caption(const QString& text, QWidget* parent)
{
    return Labels::make(text, DS::tracked(DS::font(10, DS::Weight::semibold), 1.6, text), DS::muted(), parent);
}

StyledButton* button(const QString& title, ButtonStyle style, QWidget* parent, std::function<void()> action)
{
    auto* made = new StyledButton(title, style, parent);
    // The widget passed as parent is the connection's context, so the connection ends when that
    // widget is destroyed.
    QObject::connect(made, &QAbstractButton::clicked, parent, std::move(action));
    return made;
}

// A widget laid out by `layout`, with no margins of its own.
template <typename Layout> QWidget* holder(QWidget* parent, Layout*& layout)
{
    auto* widget = new QWidget(parent);
    // Constructing the layout with the widget installs it there; the reference hands it back for
    // the caller to fill.
    layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

ScanPanel::ScanPanel(AppState& st, std::function<void()> reviewAction, std::function<void()> confirm, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_reviewAction(std::move(reviewAction))
    , m_confirm(std::move(confirm))
{
    // The cloud fills the card behind its content.
    auto* stack = new QGridLayout(this);
    // Sharing cell (0, 0) makes both children overlap, and the content, created later, is stacked
    // above the nebula.
    stack->setContentsMargins(0, 0, 0, 0);
    m_nebula = new JunkNebula(m_st, JunkNebula::Mask::card, this);
    stack->addWidget(m_nebula, 0, 0);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    column->addWidget(makeHeader());
    m_stepper = new FlowStepper({ L("Analisar"), L("Revisar"), L("Limpar"), L("Pronto") }, 0, content);
    column->addWidget(m_stepper);
    column->addWidget(makeScanning());
    column->addWidget(makeResult());
    column->addWidget(makeIdle());
    stack->addWidget(content, 0, 0);
    DS::surface(this);

    connect(&m_st, &AppState::junkScanningChanged, this, &ScanPanel::syncFlags);
    connect(&m_st, &AppState::junkScannedChanged, this, &ScanPanel::syncFlags);
    connect(&m_st, &AppState::junkCurrentChanged, this, &ScanPanel::syncStatus);
    connect(&m_st, &AppState::junkLiveChanged, this, &ScanPanel::syncLive);
    connect(&m_st, &AppState::junkGroupsChanged, this, &ScanPanel::syncResult);
    // Runs once here so the right body, step and status show before any store signal arrives.
    syncFlags();
}

QWidget* ScanPanel::makeHeader()
{
    QHBoxLayout* row = nullptr;
    QWidget* header = holder(this, row);
    QVBoxLayout* texts = nullptr;
    QWidget* block = holder(header, texts);
    texts->setSpacing(4);
    texts->addWidget(Labels::make(L("Varredura do sistema"), DS::font(17, DS::Weight::semibold), DS::text(), block));
    m_status = new ElidedLabel(QString(), DS::font(12), DS::muted(), 1, Qt::ElideRight, block);
    texts->addWidget(m_status);
    row->addWidget(block, 1, Qt::AlignTop);
    m_rescan = button(L("Varrer de novo"), GhostButtonStyle(true), header, [this] {
        // Shown only in the result body (see syncFlags). It clears the scanned flag, then starts a
        // new scan.
        m_st.setJunkScanned(false);
        m_st.scanJunk();
    });
    row->addWidget(m_rescan, 0, Qt::AlignTop);
    return header;
}

QWidget* ScanPanel::makeScanning()
{
    QHBoxLayout* row = nullptr;
    m_scanningBody = holder(this, row);
    row->setSpacing(24);
    QVBoxLayout* texts = nullptr;
    QWidget* block = holder(m_scanningBody, texts);
    block->setFixedWidth(220);
    texts->setSpacing(4);
    texts->addWidget(caption(L("ENCONTRADO"), block));
    // The formatter receives a double and casts it to whole bytes for Fmt::bytes.
    m_live = new RollingNumber(
        [](double bytes) { return Fmt::bytes(qint64(bytes)); }, DS::mono(34, DS::Weight::semibold), DS::text(), block);
    texts->addWidget(m_live);
    row->addWidget(block, 0, Qt::AlignVCenter);
    auto* wave = new SignalLine(true, DS::primary(), 7, m_scanningBody);
    wave->setFixedHeight(70);
    row->addWidget(wave, 1, Qt::AlignVCenter);
    return m_scanningBody;
}

QWidget* ScanPanel::makeResult()
{
    QVBoxLayout* rows = nullptr;
    m_resultBody = holder(this, rows);
    rows->setSpacing(18);
    // holder fills m_tileGrid through its reference; syncTiles places the tiles in it later.
    QWidget* grid = holder(m_resultBody, m_tileGrid);
    m_tileGrid->setSpacing(10);
    m_tileGrid->setColumnStretch(0, 1);
    m_tileGrid->setColumnStretch(1, 1);
    rows->addWidget(grid);

    QHBoxLayout* foot = nullptr;
    QWidget* bottom = holder(m_resultBody, foot);
    QVBoxLayout* texts = nullptr;
    QWidget* block = holder(bottom, texts);
    texts->setSpacing(4);
    texts->addWidget(caption(L("TOTAL RECUPERÁVEL"), block));
    m_recoverable = Labels::make(QString(), DS::mono(34, DS::Weight::semibold), DS::text(), block);
    texts->addWidget(m_recoverable);
    foot->addWidget(block, 0, Qt::AlignBottom);
    foot->addStretch(1);
    // Each action is checked before the call, so an empty std::function from the constructor
    // leaves its button doing nothing.
    m_review = button(L("Revisar"), GhostButtonStyle(false), bottom, [this] {
        if (m_reviewAction)
            m_reviewAction();
    });
    m_clean = button(L("Limpar agora"), ZelvoButtonStyle(false), bottom, [this] {
        if (m_confirm)
            m_confirm();
    });
    foot->addWidget(m_review, 0, Qt::AlignBottom);
    foot->addWidget(m_clean, 0, Qt::AlignBottom);
    rows->addWidget(bottom);
    return m_resultBody;
}

QWidget* ScanPanel::makeIdle()
{
    QHBoxLayout* row = nullptr;
    m_idleBody = holder(this, row);
    row->setSpacing(24);
    auto* wave = new SignalLine(false, DS::primary(), 7, m_idleBody);
    wave->setFixedHeight(54);
    row->addWidget(wave, 1, Qt::AlignVCenter);
    m_start = button(L("Iniciar varredura"), ZelvoButtonStyle(false), m_idleBody, [this] { m_st.scanJunk(); });
    row->addWidget(m_start, 0, Qt::AlignVCenter);
    return m_idleBody;
}

ScanPanel::Body ScanPanel::bodyFor(bool scanning, bool scanned)
{
    // Scanning is checked first, so a scan in progress shows the scanning body even if scanned is
    // also true.
    if (scanning)
        return Body::scanning;
    return scanned ? Body::result : Body::idle;
}

int ScanPanel::stepFor(bool scanning, bool scanned)
{
    // Example: (false, true) gives 1, the review step; every other pair, including a scan in
    // progress, gives 0.
    return !scanning && scanned ? 1 : 0;
}

QString ScanPanel::statusFor(bool scanning, bool scanned, const QString& current)
{
    if (scanning)
        return LF("Verificando: %@", current);
    if (scanned)
        return L("Pronto para limpar. Revise ou limpe tudo de uma vez.");
    return L("Caches, logs, restos de desenvolvimento, mídia e Lixeira.");
}

QList<ScanPanel::Tile> ScanPanel::tileGroups(const AppState::JunkGroups& groups)
{
    QList<Tile> tiles;
    tiles.reserve(groups.size());
    for (const JunkGroup& group : groups)
        tiles.append({ group.id, group.title, group.total() });
    // Example: totals A 5, B 9, C 5, D 1 and E 7 become B, E, A, C. The stable sort keeps A before
    // C, and D is cut.
    std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a.total > b.total; });
    if (tiles.size() > tileCount)
        tiles.resize(tileCount);
    return tiles;
}

QString ScanPanel::status() const
{
    return m_status->text();
}

QList<StatTile*> ScanPanel::tiles() const
{
    QList<StatTile*> shown;
    // m_tileOrder lists ids in grid order, so the result follows syncTiles' last placement.
    for (const QString& id : m_tileOrder)
        shown << m_tiles.value(id);
    return shown;
}

QStringList ScanPanel::offeredButtons() const
{
    QStringList offered;
    for (StyledButton* each : { m_start, m_rescan, m_review, m_clean }) {
        // isVisibleTo(this) judges visibility within the panel, so the answer holds even while the
        // panel itself is hidden.
        if (each->isVisibleTo(this) && each->isEnabled())
            offered << each->text();
    }
    return offered;
}

void ScanPanel::syncFlags()
{
    const bool scanning = m_st.junkScanning();
    const bool scanned = m_st.junkScanned();
    const Body next = bodyFor(scanning, scanned);
    // A scan's running total starts from where the store has it, not rolling from the last.
    if (next == Body::scanning && m_body != Body::scanning)
        m_live->setValue(double(m_st.junkLive()));
    m_body = next;
    m_scanningBody->setVisible(m_body == Body::scanning);
    m_resultBody->setVisible(m_body == Body::result);
    m_idleBody->setVisible(m_body == Body::idle);
    m_rescan->setVisible(m_body == Body::result);
    m_stepper->setCurrent(stepFor(scanning, scanned));
    syncStatus();
    syncResult();
}

void ScanPanel::syncStatus()
{
    m_status->setText(statusFor(m_st.junkScanning(), m_st.junkScanned(), m_st.junkCurrent()));
}

void ScanPanel::syncLive()
{
    // While scanning, the total rolls toward the new figure over 0.5; otherwise it jumps straight
    // there.
    if (m_body == Body::scanning)
        m_live->rollTo(double(m_st.junkLive()), 0.5);
    else
        m_live->setValue(double(m_st.junkLive()));
}

void ScanPanel::syncResult()
{
    // Tiles and total are left alone outside the result body; syncFlags calls this again after
    // switching, so they are fresh on arrival.
    if (m_body != Body::result)
        return;
    syncTiles();
    const qint64 selected = m_st.junkSelectedTotal();
    m_recoverable->setText(Fmt::bytes(selected));
    // With nothing selected, Limpar agora is disabled and dimmed to 40 %.
    m_clean->setEnabled(selected != 0);
    m_clean->setOpacity(selected != 0 ? 1.0 : 0.4);
}

void ScanPanel::syncTiles()
{
    const QList<Tile> shown = tileGroups(m_st.junkGroups());
    QStringList order;
    for (const Tile& tile : shown)
        order << tile.id;
    // Tiles whose group left the top four are deleted; erase returns the next iterator, so the
    // loop advances by hand only when it keeps one.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_tiles.erase(it);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Tile& tile = shown.at(i);
        // An existing tile is reused and updated in place; a new one gets the grid's widget as
        // parent.
        StatTile* view = m_tiles.value(tile.id);
        if (!view) {
            view = new StatTile(tile.title, Fmt::bytes(tile.total), false, m_tileGrid->parentWidget());
            m_tiles.insert(tile.id, view);
        } else {
            view->setLabel(tile.title);
            view->setValue(Fmt::bytes(tile.total));
            // Removed before being added again, so a moved tile occupies only its new cell.
            m_tileGrid->removeWidget(view);
        }
        // Index i maps to row i / 2, column i % 2: the fourth tile, i = 3, lands at row 1, column
        // 1.
        m_tileGrid->addWidget(view, int(i / 2), int(i % 2));
        view->show();
    }
    // Recorded for tiles(), which reads the tiles back in this order.
    m_tileOrder = order;
}
