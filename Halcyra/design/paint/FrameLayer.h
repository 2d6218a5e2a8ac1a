#pragma once

#include "design/paint/Sprites.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cmath>
#include <limits>
#include <utility>

// One frame of an animated widget, drawn at its own tick into a buffer of the device's pixels
// and laid again by every repaint until the next tick. Whatever else repaints the widget's
// area in between (a star twinkling under it, a faster visual over it) costs a copy of the
// few pixels it asks for, not a frame. Kept by the widget; GUI thread.
//
// A widget that does not move itself but sits over a moving backdrop (a card's texts over
// the stars) keeps one too, through `paintStill`: its drawing is redone only when what it
// shows changes, so the backdrop's frames cost it a copy, not a fresh layout of its texts.
//
//   void Card::paintEvent(QPaintEvent* event)
//   {
//       QPainter p(this);
//       m_layer.paintStill(p, *this, event->region(), qHashMulti(0, m_title, m_hover),
//           [&](QPainter& layer) { paint(layer, QRectF(rect()), m_title, m_hover); });
//   }
class FrameLayer {
public:
    // The next paint draws the frame afresh (the widget's tick, a change of its look).
    void invalidate() { m_stale = true; }

    // Lays the frame on `painter` over `region` of `widget`, drawing it first with `draw`
    // (given a painter on a clear buffer of the widget's size, with the widget's font, pen
    // and direction) when it is stale, the size or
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
            // As a painter on the widget itself would start.
            layer.setFont(widget.font());
            layer.setPen(widget.palette().color(widget.foregroundRole()));
            layer.setLayoutDirection(widget.layoutDirection());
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

    // Lays a drawing that changes only with `key` (a hash of everything it shows): drawn
    // afresh when the key, the size or the pixel ratio changed since the last one.
    template <typename Draw>
    void paintStill(QPainter& painter, const QWidget& widget, const QRegion& region, size_t key, Draw&& draw)
    {
        if (key != m_key)
            m_stale = true;
        m_key = key;
        paint(painter, widget, region, m_time, std::numeric_limits<double>::infinity(), std::forward<Draw>(draw));
    }

    // Rows from which a copy under a clip of several rectangles goes to worker threads.
    static constexpr int tallCopy = 64;

private:
    QImage m_image;
    double m_time = 0;
    size_t m_key = 0;
    bool m_stale = true;
};
