/*
 * Builds the Full Disk Access banner: a card with a warning tile, a title, a wrapped explanation
 * and two buttons, one opening the system's privacy pane and one relaunching the app. The banner
 * wraps the card in side margins and shows or hides itself from the store's access figure, both
 * when `fdaChanged` fires and when it gets a parent.
 */
#include "design/overlays/FDABanner.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/L.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/components/StyledButton.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The card's buttons act on the system through `FS`, not on the store.
QWidget* makeCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(new IconTile(Symbols::name("lock.shield"), 30, DS::warning(), card), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        Labels::make(L("Acesso Total ao Disco desativado"), DS::font(13, DS::Weight::semibold), DS::text(), card));
    QLabel* detail
        = Labels::make(L("Ative o Halcyra em Privacidade e Segurança para ver Lixeira, Mail e caches protegidos."),
            DS::font(11), DS::muted(), card);
    // Wrapping, with stretch 1 on the text column, lets the long detail take the spare width and
    // break into lines while the buttons keep their size.
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);

    auto* open = new StyledButton(L("Abrir Ajustes"), ButtonStyle::ghostSmall, card);
    QObject::connect(open, &QAbstractButton::clicked, card, [] { FS::openFullDiskAccessSettings(); });
    auto* relaunch = new StyledButton(L("Já ativei"), ButtonStyle::zelvoSmall, card);
    QObject::connect(relaunch, &QAbstractButton::clicked, card, [] { FS::relaunch(); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    row->addWidget(relaunch, 0, Qt::AlignVCenter);
    DS::surface(card, 12);
    return card;
}

} // namespace

FDABanner::FDABanner(AppState& st, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 0, 32, 14);
    outer->addWidget(makeCard(this));
    connect(&m_st, &AppState::fdaChanged, this, &FDABanner::follow);
    // Without a parent yet, this call changes nothing; the ParentChange event applies the store's
    // figure later.
    follow();
}

bool FDABanner::event(QEvent* event)
{
    // Runs `follow` again once the banner is placed in a page, since the constructor's call may
    // have found no parent.
    if (event->type() == QEvent::ParentChange)
        follow();
    return QWidget::event(event);
}

void FDABanner::follow()
{
    // Decided once the banner is placed in a page: on its own it would open as a window.
    if (parentWidget())
        setVisible(!m_st.fda());
}
