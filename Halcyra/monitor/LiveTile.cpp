/*
 * Keeps the tile's texts so StatTile hears only real changes, and fills the dirty area with the
 * card surface before StatTile paints, which the opaque-paint attribute relies on.
 */
#include "monitor/LiveTile.h"

#include "design/theme/DS.h"

#include <QPaintEvent>
#include <QPainter>

LiveTile::LiveTile(bool accent, QWidget* parent)
    : StatTile(QString(), QString(), accent, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LiveTile::setTexts(const QString& label, const QString& value)
{
    if (label != m_label) {
        m_label = label;
        setLabel(label);
    }
    if (value != m_value) {
        m_value = value;
        setValue(value);
    }
}

void LiveTile::paintEvent(QPaintEvent* event)
{
    {
        // Scoped so this painter ends before StatTile::paintEvent opens its own on the same
        // widget.
        QPainter ground(this);
        ground.fillRect(event->rect(), DS::surface());
    }
    StatTile::paintEvent(event);
}
