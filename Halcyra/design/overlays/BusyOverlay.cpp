/*
 * Covers its parent with a dimmed layer and a centred busy card, and blocks use of everything
 * under it. The constructor builds the card and filters the parent's events, so cover can keep the
 * overlay's geometry equal to the parent's rect and keep it on top. event swallows each input type
 * that isInput lists, and the focus overrides keep the keyboard on the overlay. Showing records
 * the window's focus widget and takes focus; hiding gives focus back to that widget if it is still
 * visible.
 */
#include "design/overlays/BusyOverlay.h"

#include "core/L.h"
#include "design/components/Eyebrow.h"
#include "design/components/Labels.h"
#include "design/dress/DropShadow.h"
#include "design/dress/Surface.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Only these types are blocked; painting, showing, resizing and the like still reach
// QWidget::event.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

QWidget* makeCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(new Eyebrow(L("Limpando"), DS::primary(), card));
    column->addWidget(
        Labels::make(L("Removendo os itens selecionados…"), DS::font(15, DS::Weight::semibold), DS::text(), card));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new OrbitMark(56, true, true, false, card), 0, Qt::AlignVCenter);
    auto* line = new SignalLine(true, DS::primary(), 7, card);
    line->setFixedSize(260, 56);
    row->addWidget(line, 0, Qt::AlignVCenter);
    column->addLayout(row);
    DS::surface(card, 18);
    return card;
}

} // namespace

BusyOverlay::BusyOverlay(QWidget* parent)
    : QWidget(parent)
    , m_card(makeCard(this))
{
    // Without a focus policy it could not take focus in showEvent, and keys would go to the widget
    // under it.
    setFocusPolicy(Qt::StrongFocus);
    // The dim is this widget's own painting, so the card's shadow goes on it.
    DropShadow::markHost(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card, 0, Qt::AlignCenter);
    if (parent)
        parent->installEventFilter(this);
    cover();
}

void BusyOverlay::cover()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // Raising the overlay above its siblings makes it draw over them and receive their clicks.
    raise();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        cover();
    // Returning false lets the parent still handle its own resize.
    return false;
}

bool BusyOverlay::event(QEvent* event)
{
    // Nothing under the cover may be used while the items are being removed.
    if (isInput(event->type())) {
        // Accepting and returning true marks the event handled, so it is not propagated any
        // further.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool BusyOverlay::focusNextPrevChild(bool)
{
    // Returning false stops Tab and Backtab from moving focus to a widget under the cover.
    return false;
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Color::black(dim));
}

void BusyOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cover();
    // The window's focus widget, whether or not the window is active.
    QWidget* focused = window()->focusWidget();
    // Only a widget outside the overlay is recorded, so hiding never hands focus back into the
    // cover itself.
    if (focused && focused != this && !isAncestorOf(focused))
        m_returnFocus = focused;
    setFocus(Qt::OtherFocusReason);
}

void BusyOverlay::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The QPointer is null if the widget was deleted while the overlay was showing.
    if (m_returnFocus && m_returnFocus->isVisible())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    m_returnFocus = nullptr;
}
