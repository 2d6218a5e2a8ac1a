/*
 * Builds the large-files page: a header whose trailing area holds the threshold picker and the
 * rescan button, and a body rebuilt per branch. syncBranch picks the intro while scanning or
 * before any scan and the results otherwise, clearing the body only when the branch changes.
 * syncTexts then refreshes whichever of the intro title, the summary and the bar exist. The model
 * is parented to the page, not the body, so it and its sort survive rebuilds. Trashing goes
 * through askToTrash, which allows one confirmation at a time.
 */
#include "screens/large/LargeFilesView.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/Labels.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"
#include "design/dress/Surface.h"
#include "design/overlays/Dialogs.h"
#include "monitor/SegmentedPicker.h"
#include "screens/PaintedList.h"
#include "screens/ScanIntro.h"
#include "screens/large/LargeFileDelegate.h"
#include "screens/large/LargeFilesModel.h"
#include "screens/large/LargeList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int thresholdWidth = 250;
constexpr int sortWidth = 200;

QStringList thresholdLabels()
{
    QStringList labels;
    // Labels follow options() order, so picker index i is options().at(i).
    for (const LargeList::Option& option : LargeList::options())
        labels << option.label;
    return labels;
}

} // namespace

LargeFilesView::LargeFilesView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_model(new LargeFilesModel(st, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* trailing = new QWidget(this);
    auto* controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    m_threshold = new SegmentedPicker(thresholdLabels(), LargeList::optionIndex(m_st.largeMin()), trailing);
    m_threshold->setFixedWidth(thresholdWidth);
    connect(m_threshold, &SegmentedPicker::chosen, this,
        [this](int index) { m_st.setLargeMin(LargeList::options().at(index).bytes); });
    controls->addWidget(m_threshold, 0, Qt::AlignVCenter);
    m_rescan = new StyledButton(L("Analisar de novo"), GhostButtonStyle(true), trailing);
    connect(m_rescan, &QAbstractButton::clicked, this, [this] { m_st.scanLarge(); });
    controls->addWidget(m_rescan, 0, Qt::AlignVCenter);
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    column->addWidget(new PageHeader(L("Arquivos grandes"), L("Encontre o que pesa,"), L("decida o que fica."),
        L("Busca na sua pasta pessoal (fora da Biblioteca). Tudo vai para a Lixeira, então dá para recuperar."), trailing, this));
    // clang-format on

    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    column->addWidget(m_body, 1);

    connect(&m_st, &AppState::largeScanningChanged, this, &LargeFilesView::syncBranch);
    connect(&m_st, &AppState::largeScannedChanged, this, &LargeFilesView::syncBranch);
    // Shown as a plain count, and only while the intro exists.
    connect(&m_st, &AppState::largeProgressChanged, this, [this] {
        if (m_intro)
            m_intro->setLive(QString::number(m_st.largeProgress()));
    });
    connect(&m_st, &AppState::largeMinChanged, this, [this] {
        // Keeps the picker in step when the threshold changes elsewhere, and retitles the intro or
        // summary.
        m_threshold->setIndex(LargeList::optionIndex(m_st.largeMin()));
        syncTexts();
    });
    connect(&m_st, &AppState::largeFilesChanged, this, [this] {
        // The model syncs first so the list repaints or resets for the new list; the texts then
        // recount.
        m_model->sync();
        syncTexts();
    });
    connect(&m_st, &AppState::largeSelectedTotalChanged, this, &LargeFilesView::syncTexts);
    syncBranch();
}

LargeFilesView::Branch LargeFilesView::branchFor(bool scanned, bool scanning)
{
    // As on the junk page, scanning wins over scanned.
    return scanning || !scanned ? Branch::intro : Branch::results;
}

bool LargeFilesView::sortByAge() const
{
    return m_model->byAge();
}

void LargeFilesView::setSortByAge(bool byAge)
{
    m_model->setByAge(byAge);
    // m_sort is null in the intro; showResults later builds it from the model's current order.
    if (m_sort)
        m_sort->setIndex(byAge ? 1 : 0);
}

void LargeFilesView::syncBranch()
{
    m_rescan->setVisible(m_st.largeScanned() && !m_st.largeScanning());
    const Branch next = branchFor(m_st.largeScanned(), m_st.largeScanning());
    // Same branch means nothing is rebuilt; only the intro's scanning flag changes.
    if (m_built && next == m_branch) {
        if (m_intro)
            m_intro->setScanning(m_st.largeScanning());
        return;
    }
    m_built = true;
    m_branch = next;
    clearBody();
    if (m_branch == Branch::intro)
        showIntro();
    else
        showResults();
    // Fills the texts of the widgets just built.
    syncTexts();
}

void LargeFilesView::clearBody()
{
    // The list and its delegate go with the body's widgets; the model, parented to the page,
    // stays.
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_intro = nullptr;
    m_summary = nullptr;
    m_sort = nullptr;
    m_list = nullptr;
    m_bar = nullptr;
}

void LargeFilesView::showIntro()
{
    // Both scan callbacks go through a QPointer, so a click after the page is gone does nothing.
    const QPointer<LargeFilesView> self(this);
    m_intro = new ScanIntro(
        LF("Arquivos acima de %@", LargeList::minLabel(m_st.largeMin())),
        L("Vídeos, projetos, instaladores e backups esquecidos."), m_st.largeScanning(),
        QString::number(m_st.largeProgress()), L("Itens verificados"), L("Analisar"),
        [self] {
            if (self)
                self->m_st.scanLarge();
        },
        [self] {
            if (self)
                self->m_st.cancelLarge();
        },
        m_body);
    m_bodyLayout->addWidget(m_intro);
    m_bodyLayout->addStretch(1);
    // Shown now rather than at the next turn of the event loop, with the store's change.
    m_intro->show();
}

void LargeFilesView::showResults()
{
    auto* summaryRow = new QWidget(m_body);
    auto* summary = new QHBoxLayout(summaryRow);
    summary->setContentsMargins(32, 0, 32, 10);
    m_summary = Labels::make(QString(), DS::font(13, DS::Weight::semibold), DS::text(), summaryRow);
    summary->addWidget(m_summary, 0, Qt::AlignVCenter);
    summary->addStretch(1);
    // Starts from the model's sort, so the picker matches after a rebuild.
    m_sort = new SegmentedPicker({ L("Maiores"), L("Mais antigos") }, sortByAge() ? 1 : 0, summaryRow);
    m_sort->setFixedWidth(sortWidth);
    // Index 1 is the second label, the by-age sort.
    connect(m_sort, &SegmentedPicker::chosen, this, [this](int index) { m_model->setByAge(index == 1); });
    summary->addWidget(m_sort, 0, Qt::AlignVCenter);
    m_bodyLayout->addWidget(summaryRow);

    // The card ends with its last row, and scrolls its rows once the page is too short.
    auto* holder = new QWidget(m_body);
    auto* around = new QVBoxLayout(holder);
    around->setContentsMargins(32, 0, 32, 18);
    around->setSpacing(0);
    auto* card = new QWidget(holder);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    m_list = new PaintedList(card, true);
    m_list->setModel(m_model);
    m_list->setRecordRole(LargeFilesModel::IdRole);
    m_list->setItemDelegate(
        new LargeFileDelegate([this](const QUuid& file, bool on) { m_st.setLargeSelected(file, on); }, m_list));
    inside->addWidget(m_list);
    DS::surface(card);
    around->addWidget(card);
    around->addStretch(1);
    m_bodyLayout->addWidget(holder, 1);

    const QPointer<LargeFilesView> self(this);
    m_bar = new ActionBar(
        QString(), QString(), std::nullopt, {}, L("Mover para a Lixeira"), true,
        [self] {
            if (self)
                self->askToTrash();
        },
        m_body);
    m_bodyLayout->addWidget(m_bar);
    // Shown now rather than at the next turn of the event loop, with the store's change.
    for (QWidget* shown : { summaryRow, holder, static_cast<QWidget*>(m_bar) })
        shown->show();
}

void LargeFilesView::syncTexts()
{
    const QString label = LargeList::minLabel(m_st.largeMin());
    if (m_intro)
        m_intro->setTitle(LF("Arquivos acima de %@", label));
    if (m_summary)
        m_summary->setText(LF("%ld arquivos acima de %@", m_st.largeFiles().size(), label));
    if (m_bar) {
        const AppState::LargeFiles& files = m_st.largeFiles();
        // For example, 3 ticked files out of 5 put 3 in the caption, while the value shows the
        // bytes of those 3.
        const auto ticked
            = std::count_if(files.cbegin(), files.cend(), [](const LargeFile& file) { return file.selected; });
        const qint64 total = m_st.largeSelectedTotal();
        m_bar->setCaption(LF("%ld selecionados", qint64(ticked)));
        m_bar->setValue(Fmt::bytes(total));
        // Nothing ticked means zero bytes, which disables the button.
        m_bar->setDisabled(total == 0);
    }
}

void LargeFilesView::askToTrash()
{
    if (m_confirm)
        return;
    m_confirm = true;
    const QPointer<LargeFilesView> self(this);
    // The store has its own guard, so a confirmation still trashes as long as the store lives,
    // even if the page is gone.
    const QPointer<AppState> store(&m_st);
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    const QString message = L("Você ainda pode recuperar pela Lixeira. Arquivos dentro do Dropbox/Creative Cloud também somem da nuvem.");
    // clang-format on
    m_dialog = Dialogs::confirmDestructive(
        this, LF("Mover %@ para a Lixeira?", Fmt::bytes(m_st.largeSelectedTotal())), message, L("Mover para a Lixeira"),
        [store] {
            if (store)
                store->trashLarge();
        },
        [self] {
            // The second callback clears the flag, so the next ask can open a dialog.
            if (self)
                self->m_confirm = false;
        });
}

QMessageBox* LargeFilesView::dialog() const
{
    return m_dialog;
}
