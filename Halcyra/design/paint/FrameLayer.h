#pragma once

#include "design/paint/Painting.h"
#include "design/paint/Sprites.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cmath>
#include <limits>
#include <optional>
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
// The buffer holds only the part of the widget that lands on the image being painted (the
// window's backing store): a widget far taller than the window (a card holding a long list)
// costs a window's worth of pixels at most, and its part is drawn afresh when scrolling brings
// another part of it into the window.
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
    // (given a painter in the widget's coordinates on a clear buffer of its part in the image,
    // with the widget's font, pen and direction) when it is stale, the widget's size, its part
    // in the image or the pixel ratio changed, or it is `maxAge` seconds or more older than `t`
    // (the widget was not ticking). A painter that does not paint on an image, or turns or
    // scales the drawing, gets it drawn straight, unbuffered. With `within`, the layer holds
    // and lays only that part of the widget.
    template <typename Draw>
    void paint(QPainter& painter, const QWidget& widget, const QRegion& region, double t, double maxAge, Draw&& draw,
        const QRect& within = QRect())
    {
        const QRect part = within.isNull() ? widget.rect() : within & widget.rect();
        const std::optional<QRect> shown = Painting::onImage(painter, part);
        if (!shown) {
            painter.save();
            painter.setClipRect(part, Qt::IntersectClip);
            startLike(painter, widget);
            draw(painter);
            painter.restore();
            return;
        }
        const double scale = Sprites::deviceScale(painter);
        const QSize pixels = (QSizeF(shown->size()) * scale).toSize();
        if (pixels.isEmpty() || pixels.width() > 16384 || pixels.height() > 16384)
            return;
        if (m_image.size() != pixels)
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (m_image.devicePixelRatio() != scale || m_area != *shown || m_size != widget.size()) {
            m_image.setDevicePixelRatio(scale);
            m_area = *shown;
            m_size = widget.size();
            m_stale = true;
        }
        if (m_stale || !(std::abs(t - m_time) < maxAge)) {
            m_stale = false;
            m_time = t;
            m_image.fill(Qt::transparent);
            QPainter layer(&m_image);
            layer.translate(-m_area.topLeft());
            startLike(layer, widget);
            draw(layer);
        }
        // Under a clip of several rectangles the engine blends a tall copy on worker threads
        // and waits for them; under a clip of one it copies row by row.
        const bool scattered = region.rectCount() > 1;
        for (const QRect& r : region) {
            const QRect target = r & m_area;
            if (target.isEmpty())
                continue;
            if (scattered && target.height() >= tallCopy) {
                painter.save();
                painter.setClipRect(target);
            }
            painter.drawImage(QRectF(target), m_image,
                QRectF(QPointF(target.topLeft() - m_area.topLeft()) * scale, QSizeF(target.size()) * scale));
            if (scattered && target.height() >= tallCopy)
                painter.restore();
        }
    }

    // Lays a drawing that changes only with `key` (a hash of everything it shows): drawn
    // afresh when the key, the size, the part in the image or the pixel ratio changed since
    // the last one.
    template <typename Draw>
    void paintStill(QPainter& painter, const QWidget& widget, const QRegion& region, size_t key, Draw&& draw,
        const QRect& within = QRect())
    {
        if (key != m_key)
            m_stale = true;
        m_key = key;
        paint(
            painter, widget, region, m_time, std::numeric_limits<double>::infinity(), std::forward<Draw>(draw), within);
    }

    // Rows from which a copy under a clip of several rectangles goes to worker threads.
    static constexpr int tallCopy = 64;

private:
    // As a painter on the widget itself would start.
    static void startLike(QPainter& painter, const QWidget& widget)
    {
        painter.setFont(widget.font());
        painter.setPen(widget.palette().color(widget.foregroundRole()));
        painter.setLayoutDirection(widget.layoutDirection());
    }

    QImage m_image;
    QRect m_area; // the part of the widget the buffer holds, in its coordinates
    QSize m_size; // the widget's size when it was drawn
    double m_time = 0;
    size_t m_key = 0;
    bool m_stale = true;
};
