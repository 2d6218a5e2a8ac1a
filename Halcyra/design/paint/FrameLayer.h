#pragma once

#include "design/paint/Sprites.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cmath>

// One frame of an animated widget, drawn at its own tick into a buffer of the device's pixels
// and laid again by every repaint until the next tick. Whatever else repaints the widget's
// area in between (a star twinkling under it, a faster visual over it) costs a copy of the
// few pixels it asks for, not a frame. Kept by the widget; GUI thread.
class FrameLayer {
public:
    // The next paint draws the frame afresh (the widget's tick, a change of its look).
    void invalidate() { m_stale = true; }

    // Lays the frame on `painter` over `region` of `widget`, drawing it first with `draw`
    // (given a painter on a clear buffer of the widget's size) when it is stale, the size or
    // pixel ratio changed, or it is `maxAge` seconds or more older than `t` (the widget was
    // not ticking).
    template <typename Draw>
    void paint(QPainter& painter, const QWidget& widget, const QRegion& region, double t, double maxAge, Draw&& draw)
    {
        const double scale = Sprites::deviceScale(painter);
        const QSize pixels = (QSizeF(widget.size()) * scale).toSize();
        if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384)
            return;
        if (m_image.size() != pixels || m_image.devicePixelRatio() != scale) {
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(scale);
            m_stale = true;
        }
        if (m_stale || !(std::abs(t - m_time) < maxAge)) {
            m_stale = false;
            m_time = t;
            m_image.fill(Qt::transparent);
            QPainter layer(&m_image);
            draw(layer);
        }
        if (painter.worldTransform().type() > QTransform::TxTranslate) {
            painter.drawImage(QRectF(widget.rect()), m_image);
            return;
        }
        // Under a clip of several rectangles the engine blends a tall copy on worker threads
        // and waits for them; under a clip of one it copies row by row.
        const bool scattered = region.rectCount() > 1;
        for (const QRect& r : region) {
            const QRect target = r & widget.rect();
            if (scattered && target.height() >= tallCopy) {
                painter.save();
                painter.setClipRect(target);
            }
            painter.drawImage(
                QRectF(target), m_image, QRectF(QPointF(target.topLeft()) * scale, QSizeF(target.size()) * scale));
            if (scattered && target.height() >= tallCopy)
                painter.restore();
        }
    }

    // Rows from which a copy under a clip of several rectangles goes to worker threads.
    static constexpr int tallCopy = 64;

private:
    QImage m_image;
    double m_time = 0;
    bool m_stale = true;
};
