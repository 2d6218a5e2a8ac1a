/*
 * Builds the junk page as two layers in one grid cell: the nebula pinned to the top, with a column
 * over it holding the header, the banner and a body whose content depends on the branch. Scanned
 * and scanning changes go through syncBranch, which tears the body down and rebuilds it only when
 * the branch changes. Group changes go through syncResults, which updates the cards by id. The
 * rescan button and the confirm flag survive rebuilds; clearBody nulls the intro, scroll, card
 * layout, bar and cards, so a late signal finds nothing to touch.
 */
#include "screens/junk/JunkView.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/overlays/FDABanner.h"
#include "screens/PageScroll.h"
#include "screens/ScanIntro.h"
#include "screens/junk/CleanDialog.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkNebula.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

JunkView::JunkView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
{
    // The cloud lies behind the whole page, at its top.
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // Both widgets share cell (0,0). The nebula is created before the page, so the page, its later
    // sibling, paints over it.
    m_nebula = new JunkNebula(m_st, JunkNebula::Mask::fadeDown, this);
    m_nebula->setFixedHeight(nebulaHeight);
    stack->addWidget(m_nebula, 0, 0, Qt::AlignTop);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rescan = new StyledButton(L("Varrer de novo"), GhostButtonStyle(true), page);
    // Clearing scanned first makes the next syncBranch pick the intro whatever scanJunk sets, so
    // the old results are torn down and the next results build fresh cards.
    connect(m_rescan, &QAbstractButton::clicked, this, [this] {
        m_st.setJunkScanned(false);
        m_st.scanJunk();
    });
    column->addWidget(new PageHeader(L("Limpeza"), L("Recupere espaço,"), L("sem perder nada."),
        L("Tudo o que aparece aqui é recriado pelos próprios apps quando necessário."), m_rescan, page));
    column->addWidget(new FDABanner(m_st, page));
    m_body = new QWidget(page);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    column->addWidget(m_body, 1);
    stack->addWidget(page, 0, 0);

    connect(&m_st, &AppState::junkScannedChanged, this, &JunkView::syncBranch);
    connect(&m_st, &AppState::junkScanningChanged, this, &JunkView::syncBranch);
    // Only the intro shows the running total; in the results branch m_intro is null and the update
    // is dropped.
    connect(&m_st, &AppState::junkLiveChanged, this, [this] {
        if (m_intro)
            m_intro->setLive(Fmt::bytes(m_st.junkLive()));
    });
    connect(&m_st, &AppState::junkGroupsChanged, this, &JunkView::syncResults);
    // m_built is still false here, so the body is built for whatever branch the store is already
    // in.
    syncBranch();
}

JunkView::Branch JunkView::branchFor(bool scanned, bool scanning)
{
    // Scanned and idle gives results; a rescan (scanned and scanning) or no scan at all gives the
    // intro.
    return !scanned || scanning ? Branch::intro : Branch::results;
}

QList<JunkGroupCard*> JunkView::cards() const
{
    QList<JunkGroupCard*> shown;
    // Follows the store's group order from the last syncCards, not the hash's order.
    for (const QString& id : m_cardOrder)
        shown << m_cards.value(id);
    return shown;
}

void JunkView::syncBranch()
{
    m_rescan->setVisible(m_st.junkScanned() && !m_st.junkScanning());
    const Branch next = branchFor(m_st.junkScanned(), m_st.junkScanning());
    // Same branch means nothing is rebuilt, so open cards and the scroll position stay. Going from
    // not scanned to scanning stays in the intro, and only its scanning flag changes.
    if (m_built && next == m_branch) {
        if (m_intro)
            m_intro->setScanning(m_st.junkScanning());
        return;
    }
    m_built = true;
    m_branch = next;
    clearBody();
    if (m_branch == Branch::intro)
        showIntro();
    else
        showResults();
}

void JunkView::clearBody()
{
    // The deleted widgets take their children with them, cards included. The stretch item has no
    // widget, so the first delete is a no-op for it.
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_intro = nullptr;
    m_scroll = nullptr;
    m_cardLayout = nullptr;
    m_bar = nullptr;
    // The cards were deleted with the scroll's list, so the hash would otherwise hold dangling
    // pointers.
    m_cards.clear();
    m_cardOrder.clear();
}

void JunkView::showIntro()
{
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    const QString detail = L("Caches de apps e navegadores, logs, Xcode, npm/Gradle, cache de mídia da Adobe e do Spotify, instaladores e Lixeira.");
    // clang-format on
    m_intro = new ScanIntro(
        L("Varredura de lixo"), detail, m_st.junkScanning(), Fmt::bytes(m_st.junkLive()), L("Encontrado"),
        L("Iniciar varredura"), [this] { m_st.scanJunk(); }, {}, m_body);
    m_bodyLayout->addWidget(m_intro);
    m_bodyLayout->addStretch(1);
    // Shown now rather than at the next turn of the event loop, with the store's change.
    m_intro->show();
}

void JunkView::showResults()
{
    auto* list = new QWidget;
    m_cardLayout = new QVBoxLayout(list);
    m_cardLayout->setContentsMargins(32, 0, 32, 18);
    m_cardLayout->setSpacing(10);
    // The stretch stays last because syncCards inserts each card at its index before it, which
    // keeps the cards at the top.
    m_cardLayout->addStretch(1);
    m_scroll = PageScroll::make(list, m_body);
    m_bodyLayout->addWidget(m_scroll, 1);
    // The bar's callback goes through a QPointer, so a click after the page is gone does nothing.
    const QPointer<JunkView> self(this);
    m_bar = new ActionBar(
        L("Selecionado para limpar"), QString(), std::nullopt, {}, QString(), true,
        [self] {
            if (self)
                self->askToClean();
        },
        m_body);
    m_bodyLayout->addWidget(m_bar);
    m_scroll->show();
    m_bar->show();
    // Fills the cards and the bar now, since existing results send no new groups signal.
    syncResults();
}

void JunkView::syncResults()
{
    // Group changes during the intro are ignored; showResults calls this once the bar exists.
    if (m_branch != Branch::results || !m_bar)
        return;
    syncCards();
    const qint64 selected = m_st.junkSelectedTotal();
    m_bar->setValue(Fmt::bytes(selected));
    m_bar->setTitle(LF("Limpar %@", Fmt::bytes(selected)));
    m_bar->setDisabled(selected == 0);
}

void JunkView::syncCards()
{
    const AppState::JunkGroups& groups = m_st.junkGroups();
    QStringList order;
    for (const JunkGroup& group : groups)
        order << group.id;
    // Deletes cards whose group id has left the store's list; erase returns the next iterator.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_cards.erase(it);
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Existing cards update in place. Missing ones are inserted at their index, e.g. a first
        // build of groups a, b, c puts them at 0, 1, 2.
        if (JunkGroupCard* card = m_cards.value(order.at(i))) {
            card->sync();
            continue;
        }
        auto* card = new JunkGroupCard(m_st, order.at(i), m_cardLayout->parentWidget());
        m_cards.insert(order.at(i), card);
        m_cardLayout->insertWidget(int(i), card);
        card->show();
        // One after another, by the group's place in the store's list.
        DS::appear(card, 0.04 * double(i));
    }
    m_cardOrder = order;
}

void JunkView::askToClean()
{
    // Only one dialog at a time; the flag is cleared only by the dialog's callback.
    if (m_confirm)
        return;
    m_confirm = true;
    const QPointer<JunkView> self(this);
    // The callback clears the flag, and the QPointer keeps it from touching a destroyed page.
    m_dialog = CleanDialog::ask(this, m_st, true, [self] {
        if (self)
            self->m_confirm = false;
    });
}

QMessageBox* JunkView::dialog() const
{
    return m_dialog;
}
