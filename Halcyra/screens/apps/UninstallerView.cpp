/*
 * Assembles the uninstaller page and wires it to the store: a header with a refresh button, a
 * fixed-width column with the search field over the painted app list, the detail pane, and the
 * action bar. Store signals drive every update, each connection refreshing only the parts that
 * read what changed. Taps choose an app in the store, and the bar's button opens one confirmation
 * at a time whose answer uninstalls through the store.
 */
#include "screens/apps/UninstallerView.h"

#include "core/AppState.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/ActionBar.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/overlays/Dialogs.h"
#include "screens/PaintedList.h"
#include "screens/apps/AppDetail.h"
#include "screens/apps/AppListModel.h"
#include "screens/apps/AppRowDelegate.h"
#include "screens/apps/SearchField.h"
#include "screens/apps/Uninstall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int listColumnWidth = 310;

QString headerLine(qsizetype apps)
{
    // A text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    return LF("%ld apps encontrados. Escolha um para ver o app e tudo o que ele espalhou pela Biblioteca.", qint64(apps));
    // clang-format on
}

} // namespace

UninstallerView::UninstallerView(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_apps(new AppListModel(st, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_refresh = new StyledButton(L("Atualizar"), GhostButtonStyle(true), this);
    // Refresh only asks the store to reload; the new list comes back through appsChanged.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_st.loadApps(); });
    m_header = new PageHeader(L("Apps"), L("Desinstale por completo,"), L("sem deixar rastros."),
        headerLine(m_st.apps().size()), m_refresh, this);
    column->addWidget(m_header);

    auto* columns = new QWidget(this);
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(32, 0, 32, 18);
    row->setSpacing(14);
    row->addWidget(makeListColumn());
    m_detail = new AppDetail(m_st, columns);
    DS::surface(m_detail);
    row->addWidget(m_detail, 1);
    DS::appear(columns, 0.1);
    column->addWidget(columns, 1);

    // The bar keeps this callback; the guard makes a press after the page is destroyed do nothing.
    const QPointer<UninstallerView> self(this);
    m_bar = new ActionBar(
        QString(), QString(), std::nullopt, {}, L("Desinstalar"), true,
        [self] {
            if (self)
                self->askToUninstall();
        },
        this);
    column->addWidget(m_bar);

    // A new app list changes the rows, the count in the header and, when the chosen app has left
    // the list, the detail pane.
    connect(&m_st, &AppState::appsChanged, this, [this] {
        m_apps->sync();
        syncHeader();
        m_detail->sync();
    });
    // Sizes appear in the list rows only.
    connect(&m_st, &AppState::appSizesChanged, m_apps, &AppListModel::sync);
    connect(&m_st, &AppState::selectedAppChanged, this, [this] {
        m_apps->sync();
        m_detail->sync();
        syncBar();
    });
    connect(&m_st, &AppState::appFilesChanged, this, [this] {
        m_detail->sync();
        syncBar();
    });
    // Loading switches only the detail pane's form.
    connect(&m_st, &AppState::appLoadingChanged, m_detail, &AppDetail::sync);
    // Sets the bar once for the store as it stands, before any signal arrives.
    syncBar();
}

QWidget* UninstallerView::makeListColumn()
{
    auto* card = new QWidget(this);
    card->setFixedWidth(listColumnWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchRow = new QWidget(card);
    auto* searchPad = new QVBoxLayout(searchRow);
    searchPad->setContentsMargins(
        SearchField::padding, SearchField::padding, SearchField::padding, SearchField::padding);
    m_search = new SearchField(L("Buscar app"), searchRow);
    // Each keystroke refilters the list.
    connect(m_search, &SearchField::textChanged, m_apps, &AppListModel::setSearch);
    searchPad->addWidget(m_search);
    column->addWidget(searchRow);

    m_list = new PaintedList(card);
    m_list->setModel(m_apps);
    m_list->setRecordRole(AppListModel::IdRole);
    m_list->setItemDelegate(new AppRowDelegate(m_list));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setInsets(0, AppRowDelegate::listInset);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    column->addWidget(m_list, 1);
    DS::surface(card);
    return card;
}

void UninstallerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the application asks for reloads the list; a spontaneous one from the window
    // system, such as restoring the window, does not.
    if (!event->spontaneous())
        m_st.loadApps();
}

void UninstallerView::choose(int row)
{
    // An invalid index gives row -1, which is ignored here.
    if (row < 0 || row >= m_apps->rowCount())
        return;
    Sound::play(QStringLiteral("tick"), 0.25f);
    // Selects by id even when that app is already the chosen one.
    m_st.selectApp(m_apps->app(row).id());
}

void UninstallerView::syncHeader()
{
    if (QLabel* sub = m_header->subLabel())
        sub->setText(headerLine(m_st.apps().size()));
}

void UninstallerView::syncBar()
{
    const Uninstall::Bar bar = Uninstall::bar(m_st.selectedApp(), m_st.appFiles());
    m_bar->setCaption(bar.caption);
    m_bar->setValue(bar.value);
    m_bar->setDisabled(bar.disabled);
}

void UninstallerView::askToUninstall()
{
    // One question at a time: presses while it is open are dropped until its closed callback
    // clears the flag.
    if (m_confirm)
        return;
    m_confirm = true;
    const QPointer<UninstallerView> self(this);
    // Both callbacks run after this returns, so each checks that its target still exists.
    const QPointer<AppState> store(&m_st);
    m_dialog = Dialogs::confirmDestructive(
        this, L("Desinstalar?"), L("O app será fechado e os itens marcados vão para a Lixeira."), L("Desinstalar"),
        [store] {
            if (store)
                store->uninstallSelected();
        },
        [self] {
            if (self)
                self->m_confirm = false;
        });
}

QMessageBox* UninstallerView::dialog() const
{
    // Null once the box has been destroyed, since the member is a QPointer.
    return m_dialog;
}
