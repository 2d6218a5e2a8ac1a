/*
 * Assembles the disk-space page and drives its SpaceModel. The page holds a header with a
 * LocationMenu, a SpaceNav, an OrbitMap and a PaintedList over the same entries, and an ActionBar
 * that asks before moving the picked items to the Trash. SpaceModel signals fan out to syncFolder,
 * syncEntries and syncSelection, which push state into the nav, the map and the bar. User actions
 * from the menu, crumbs, back button, planets and rows go back into the SpaceModel. Callbacks
 * handed to child widgets hold a QPointer to the page and do nothing once it is gone. The move
 * itself goes through m_perform, replaceable with setPerform.
 */
#include "screens/space/SpaceView.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/SpaceModel.h"
#include "design/components/ActionBar.h"
#include "design/components/PageHeader.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/overlays/Dialogs.h"
#include "design/visuals/OrbitMap.h"
#include "screens/PaintedList.h"
#include "screens/space/LocationMenu.h"
#include "screens/space/SpaceEntriesModel.h"
#include "screens/space/SpaceEntryDelegate.h"
#include "screens/space/SpaceNav.h"
#include "screens/space/SpacePaths.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 250;
constexpr int mapLeast = 240;

// A card of the page: `content` inset by `inset`, on the card look.
QWidget* card(QWidget* content, const QMargins& inset, QWidget* parent)
{
    auto* made = new QWidget(parent);
    auto* layout = new QVBoxLayout(made);
    layout->setContentsMargins(inset);
    layout->addWidget(content);
    content->setParent(made);
    DS::surface(made);
    return made;
}

} // namespace

SpaceView::SpaceView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_perform([&st](QList<Cleaner::Entry> items, std::function<void()> then) {
        // st is captured by reference, so the AppState must outlive the page for the default move
        // to work.
        st.perform(std::move(items), std::move(then));
    })
    , m_m(new SpaceModel(this))
    , m_entries(new SpaceEntriesModel(*m_m, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_location = new LocationMenu(this);
    connect(m_location->homeAction(), &QAction::triggered, this, &SpaceView::openHome);
    connect(m_location->wholeDiskAction(), &QAction::triggered, this, &SpaceView::openWholeDisk);
    // triggered(bool) carries the switch's new checked state straight to setShowHidden.
    connect(m_location->hiddenAction(), &QAction::triggered, this, &SpaceView::setShowHidden);
    connect(m_location->chooseAction(), &QAction::triggered, this, &SpaceView::chooseFolder);
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    column->addWidget(new PageHeader(L("Espaço"), L("Seu disco,"), L("em órbita."),
        L("A pasta atual é o sol; cada planeta é uma pasta ou arquivo, do tamanho do espaço que ocupa. Clique num planeta para entrar ou selecionar."),
        m_location, this));
    // clang-format on

    m_nav = new SpaceNav(this);
    connect(m_nav, &SpaceNav::backClicked, this, &SpaceView::goBack);
    connect(m_nav, &SpaceNav::crumbClicked, this, &SpaceView::openFolder);
    column->addWidget(m_nav);
    column->addWidget(makeMapAndList(), 1);

    // The bar's callback checks this pointer, so a call after the page is deleted does nothing.
    const QPointer<SpaceView> self(this);
    m_bar = new ActionBar(
        QString(), QString(), std::nullopt, {}, L("Mover para a Lixeira"), true,
        [self] {
            if (self)
                self->askToMove();
        },
        this);
    column->addWidget(m_bar);

    connect(m_m, &SpaceModel::currentChanged, this, &SpaceView::syncFolder);
    connect(m_m, &SpaceModel::historyChanged, this, &SpaceView::syncFolder);
    // Keeps the menu's hidden-files check in step with the model, whoever changed the flag.
    connect(m_m, &SpaceModel::showHiddenChanged, this, [this] { m_location->setShowHidden(m_m->showHidden()); });
    connect(m_m, &SpaceModel::entriesChanged, this, &SpaceView::syncEntries);
    // Loading changes also go through syncEntries, so the spinner appears and disappears with
    // them.
    connect(m_m, &SpaceModel::loadingChanged, this, &SpaceView::syncEntries);
    connect(m_m, &SpaceModel::selectedChanged, this, &SpaceView::syncSelection);
    connect(m_m, &SpaceModel::selectedTotalChanged, this, &SpaceView::syncSelection);
    // These initial syncs make the widgets show the model's state before any change signal
    // arrives.
    syncFolder();
    syncEntries();
    syncSelection();
}

SpaceView::~SpaceView() = default;

void SpaceView::setPerform(Perform perform)
{
    m_perform = std::move(perform);
}

QWidget* SpaceView::makeMapAndList()
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(32, 0, 32, 18);
    row->setSpacing(14);

    const QPointer<SpaceView> self(this);
    m_map = new OrbitMap(
        m_m->entries(), m_m->selected(), SpacePaths::centerName(m_m->current()), m_m->total(),
        [self](const SizeEntry& entry) {
            if (self)
                self->tapPlanet(entry);
        },
        [self] {
            if (self)
                self->goBack();
        },
        holder);
    m_map->setMinimumHeight(mapLeast);
    // card reparents the map into a surface widget that is inset by 10 on every side.
    QWidget* mapCard = card(m_map, QMargins(10, 10, 10, 10), holder);
    row->addWidget(mapCard, 1);

    m_list = new PaintedList(holder);
    m_list->setModel(m_entries);
    m_list->setRecordRole(SpaceEntriesModel::UrlRole);
    m_list->setItemDelegate(new SpaceEntryDelegate(
        [self](int row) {
            if (self)
                self->toggleRow(row);
        },
        m_list));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { clickRow(index.row()); });
    connect(m_list, &PaintedList::hoveredRowChanged, this, &SpaceView::hoverRow);
    m_list->setInsets(6, 6);
    QWidget* listCard = card(m_list, QMargins(), holder);
    // The list stays 250 wide. The map takes the rest of the row (stretch 1) and is at least 240
    // tall.
    listCard->setFixedWidth(listWidth);
    row->addWidget(listCard);

    DS::appear(holder, 0.1);
    return holder;
}

void SpaceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a non-spontaneous show with nothing listed opens the home folder. Shows caused by the
    // window system do not trigger it.
    if (!event->spontaneous() && m_m->entries().isEmpty())
        m_m->open(FS::home(), false);
}

void SpaceView::syncFolder()
{
    // Back is offered only while the model's history is non-empty.
    m_nav->showFolder(m_m->current(), !m_m->history().isEmpty());
    m_map->setCenter(SpacePaths::centerName(m_m->current()), m_m->total());
}

void SpaceView::syncEntries()
{
    m_nav->showTotals(m_m->total(), m_m->entries().size(), m_m->loading());
    m_map->setEntries(m_m->entries());
    // The sun's total is refreshed here too, because it grows as sizes arrive.
    m_map->setCenter(SpacePaths::centerName(m_m->current()), m_m->total());
}

void SpaceView::syncSelection()
{
    const qsizetype picked = m_m->selected().size();
    m_bar->setCaption(LF("%ld selecionados", qint64(picked)));
    m_bar->setValue(Fmt::bytes(m_m->selectedTotal()));
    // With nothing picked, the move button is disabled.
    m_bar->setDisabled(picked == 0);
    m_map->setSelected(m_m->selected());
}

void SpaceView::openFolder(const QString& folder)
{
    m_m->open(folder, true);
}

void SpaceView::goBack()
{
    m_m->back();
}

void SpaceView::reload()
{
    m_m->open(m_m->current(), false);
}

void SpaceView::openHome()
{
    openFolder(FS::home());
}

void SpaceView::openWholeDisk()
{
    openFolder(QStringLiteral("/"));
}

void SpaceView::setShowHidden(bool on)
{
    m_m->setShowHidden(on);
    // The folder is reopened so the listing reflects the new hidden-files setting.
    reload();
}

void SpaceView::tapPlanet(const SizeEntry& entry)
{
    // A folder planet opens with a short sound. A file planet toggles only if it has a row in the
    // list and that row is not locked.
    if (entry.isDir) {
        Sound::play(QStringLiteral("tick"), 0.25f);
        openFolder(entry.url);
        return;
    }
    const int row = m_entries->rowOf(entry.id());
    if (row >= 0 && !m_entries->locked(row))
        m_m->toggle(entry);
}

void SpaceView::clickRow(int row)
{
    // A click on a row opens it only if it is a folder. Files are picked through the box, via
    // toggleRow.
    if (row >= 0 && row < m_entries->rowCount() && m_entries->entry(row).isDir)
        openFolder(m_entries->entry(row).url);
}

void SpaceView::toggleRow(int row)
{
    if (row >= 0 && row < m_entries->rowCount() && !m_entries->locked(row))
        m_m->toggle(m_entries->entry(row));
}

void SpaceView::hoverRow(int row)
{
    const std::optional<QString> id
        = row >= 0 && row < m_entries->rowCount() ? std::optional(m_entries->entry(row).id()) : std::nullopt;
    // The model is told only on a real change, so repeated moves over the same row send nothing.
    if (m_m->hovered() != id)
        m_m->setHovered(id);
}

void SpaceView::chooseFolder()
{
    // A chooser already open is raised instead of a second one being made.
    if (m_chooser) {
        m_chooser->raise();
        return;
    }
    auto* chooser = new QFileDialog(this);
    // The dialog deletes itself when closed.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setDirectory(m_m->current());
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        // An empty selection opens nothing.
        if (!folder.isEmpty())
            openFolder(folder);
    });
    m_chooser = chooser;
    // Without waiting: a nested event loop here would let the window delete the page (the
    // menu-bar panel's actions switch pages) while this call still runs in it.
    chooser->open();
}

void SpaceView::askToMove()
{
    // m_confirm keeps a second confirmation from opening while one is pending. Nothing picked
    // means no dialog at all.
    if (m_confirm || m_m->selected().isEmpty())
        return;
    m_confirm = true;
    const QPointer<SpaceView> self(this);
    m_dialog = Dialogs::confirmDestructive(
        this,
        LF("Mover %ld itens (%@) para a Lixeira?", qint64(m_m->selected().size()), Fmt::bytes(m_m->selectedTotal())),
        QString(), L("Mover para a Lixeira"),
        [self] {
            if (!self)
                return;
            // The items are built when the user confirms, from the entries and selection as they
            // stand then. Once the move finishes, the folder is reloaded.
            self->m_perform(SpacePaths::itemsToMove(self->m_m->entries(), self->m_m->selected()), [self] {
                if (self)
                    self->reload();
            });
        },
        [self] {
            // Cancelling clears the guard so the bar can ask again.
            if (self)
                self->m_confirm = false;
        });
}

QMessageBox* SpaceView::dialog() const
{
    return m_dialog;
}

QFileDialog* SpaceView::chooser() const
{
    return m_chooser;
}
