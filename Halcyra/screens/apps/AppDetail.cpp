/*
 * Shows the app chosen in the store in one of three forms. With no app chosen, it shows a prompt.
 * While appLoading, it shows the header with a searching wave. Otherwise, it shows the header with
 * the list of files the app left behind. sync() refreshes the file model, picks the form, shows or
 * hides each part and fills the header from the chosen AppInfo. The list reads st.appFiles()
 * through JunkItemsModel, and its checkboxes write back through setAppFileSelected.
 */
#include "screens/apps/AppDetail.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/Chip.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/components/RowDivider.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "design/visuals/SignalLine.h"
#include "screens/PaintedList.h"
#include "screens/junk/JunkItemDelegate.h"
#include "screens/junk/JunkItemsModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The item rows' own padding, and the divider under each from the leading padding on.
const JunkItemDelegate::Padding itemPadding { 18, 18, 8, 18 };

// Returns null when nothing is selected, or when the selected id is no longer in st.apps(). The
// pointer points into that list, so it holds only while the list is unchanged.
const AppInfo* chosenApp(const AppState& st)
{
    if (!st.selectedApp())
        return nullptr;
    const AppState::Apps& apps = st.apps();
    const auto found
        = std::find_if(apps.cbegin(), apps.cend(), [&st](const AppInfo& app) { return app.id() == *st.selectedApp(); });
    return found == apps.cend() ? nullptr : &*found;
}

} // namespace

AppDetail::AppDetail(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
{
    // The stack holds the empty prompt and the chosen view, and sync() shows exactly one of them.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_empty = makeEmpty();
    stack->addWidget(m_empty);

    m_chosen = new QWidget(this);
    auto* column = new QVBoxLayout(m_chosen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new RowDivider(m_chosen));
    m_loading = makeLoading();
    // The loading view and the list both stretch, and only one of them is visible, so that one
    // fills the space under the header.
    column->addWidget(m_loading, 1);
    // The model reads the store through this reference every time it syncs, so the store must
    // outlive the model.
    m_filesModel = new JunkItemsModel([&st] { return &st.appFiles(); }, this);
    m_files = new PaintedList(m_chosen);
    m_files->setModel(m_filesModel);
    m_files->setRecordRole(JunkItemsModel::IdRole);
    // A checkbox toggle writes the file's selection into the store, keyed by the item's id.
    m_files->setItemDelegate(new JunkItemDelegate(
        [&st](const QUuid& item, bool on) { st.setAppFileSelected(item, on); }, m_files, itemPadding));
    m_files->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_files, 1);
    stack->addWidget(m_chosen, 1);
    sync();
}

QWidget* AppDetail::makeEmpty()
{
    auto* empty = new QWidget(this);
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new IconTile(Symbols::name("app.badge"), 52, DS::primary(), empty), 0, Qt::AlignHCenter);
    column->addWidget(Labels::make(L("Escolha um app na lista"), DS::font(15, DS::Weight::semibold), DS::text(), empty),
        0, Qt::AlignHCenter);
    column->addWidget(
        Labels::make(L("Mostramos o app e todos os restos que ele deixou."), DS::font(12), DS::muted(), empty), 0,
        Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QWidget* AppDetail::makeHeader()
{
    auto* header = new QWidget(m_chosen);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(14);
    m_icon = new FileIcon(QString(), 56, header);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new ElidedLabel(QString(), DS::font(20, DS::Weight::bold), DS::text(), 1, Qt::ElideRight, header);
    m_bundle = new ElidedLabel(QString(), DS::mono(11), DS::muted(), 1, Qt::ElideRight, header);
    texts->addWidget(m_name);
    texts->addWidget(m_bundle);
    row->addLayout(texts, 1);
    m_version = new Chip(QString(), DS::primary(), header);
    row->addWidget(m_version, 0, Qt::AlignVCenter);
    return header;
}

QWidget* AppDetail::makeLoading()
{
    auto* loading = new QWidget(m_chosen);
    auto* column = new QVBoxLayout(loading);
    column->setSpacing(10);
    column->addStretch(1);
    // This wave is created active and only shows while files are being searched.
    m_wave = new SignalLine(true, DS::primary(), 7, loading);
    m_wave->setFixedSize(260, 50);
    column->addWidget(m_wave, 0, Qt::AlignHCenter);
    column->addWidget(Labels::make(L("Procurando restos…"), DS::font(12), DS::muted(), loading), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return loading;
}

void AppDetail::sync()
{
    // The model is synced before the form is chosen, even when the list is hidden, so the list
    // matches the store when it next shows.
    m_filesModel->sync();
    const AppInfo* app = chosenApp(m_st);
    // For example, with no app the form is empty. With an app while appLoading is true, it is
    // loading. With an app and loading done, it is files.
    m_form = !app ? Form::empty : m_st.appLoading() ? Form::loading : Form::files;
    m_empty->setVisible(m_form == Form::empty);
    m_chosen->setVisible(m_form != Form::empty);
    m_loading->setVisible(m_form == Form::loading);
    m_files->setVisible(m_form == Form::files);
    // With no app, the header keeps its previous texts but stays hidden.
    if (!app)
        return;
    m_icon->setPath(app->url);
    m_name->setText(app->name);
    // The tracked font is worked out again for each name, because the tracking is computed from
    // the text itself.
    m_name->setTextFont(DS::tracked(DS::font(20, DS::Weight::bold), -0.4, app->name));
    m_bundle->setText(app->bundleID);
    // The version is shown with a "v" before it, so "2.1" becomes "v2.1".
    m_version->setText(QStringLiteral("v") + app->version);
}
