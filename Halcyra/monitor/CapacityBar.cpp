/*
 * Draws a disk's capacity as a faint capsule with used and purgeable segments laid from the
 * leading edge. setDisk stores a reading and repaints only when it differs, and widths turns byte
 * counts into lengths.
 */
#include "monitor/CapacityBar.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QPainter>

CapacityBar::CapacityBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CapacityBar::setDisk(const DiskDetail& disk)
{
    if (disk == m_disk)
        return;
    m_disk = disk;
    update();
}

CapacityBar::Widths CapacityBar::widths(const DiskDetail& disk, double width)
{
    // A total of zero or less counts as one byte so the division stays defined. A negative
    // purgeable count yields zero width.
    const double total = double(std::max<qint64>(disk.total, 1));
    return { double(disk.used()) / total * width, double(std::max<qint64>(disk.purgeable, 0)) / total * width };
}

void CapacityBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    const QPainterPath capsule = Shapes::capsule(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::white(0.07));
    p.drawPath(capsule);
    // Clipping to the capsule rounds the segments at the bar's ends and hides anything running
    // past it.
    p.setClipPath(capsule);
    const Widths w = widths(m_disk, frame.width());
    QRectF used(0, 0, w.used, frame.height());
    QRectF purgeable(w.used, 0, w.purgeable, frame.height());
    if (isRightToLeft()) {
        used = Geometry::mirrored(used, frame);
        purgeable = Geometry::mirrored(purgeable, frame);
    }
    p.fillRect(used, DS::primary());
    p.fillRect(purgeable, Color::withOpacity(DS::primary(), 0.35));
}
