/*
 * Dresses a widget as a card by hooking two paint passes, fill and border, into the widget's
 * PaintHooks, both of which run through paintLayer. paintLayer draws the costly rounded outline
 * only inside the four rim strips that rim computes, each strip cached in its own FrameLayer (one
 * array per pass), and fills the flat inside of the card with plain rectangles. The constructor
 * also creates the card's DropShadow with the same radius, and the destructor takes the hooks away
 * again.
 */
#include "design/dress/Surface.h"

#include "design/dress/DropShadow.h"
#include "design/dress/PaintHooks.h"
#include "design/theme/Color.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <cmath>

Surface::Surface(QWidget* widget, double radius)
    : QObject(widget)
    , m_widget(widget)
    , m_radius(radius)
    , m_shadow(new DropShadow(widget, Color::black(0.35), 18, QPointF(0, 10), radius))
{
    // The card paints its own background, so the shadows of what it holds go on it; its fill
    // hides the middle of its own shadow.
    DropShadow::markHost(widget);
    m_shadow->setOpaque(true);
    PaintHooks* hooks = PaintHooks::of(widget);
    // Both lambdas capture this and are registered under this as owner, which is the key the
    // destructor passes to remove.
    hooks->add(this, PaintHooks::fill, [this](QPainter& p) { paintLayer(p, false); });
    hooks->add(this, PaintHooks::border, [this](QPainter& p) { paintLayer(p, true); });
}

std::array<QRect, 4> Surface::rim() const
{
    // The corner's reach, and room for the antialiased edge and the border's line.
    const int side = int(std::ceil(Shapes::continuousReach(m_radius))) + 2;
    const QRect card = m_widget->rect();
    // With a side of 24, a card 48 wide or 48 high is too small to split, so the whole card goes
    // through the first layer and the three empty strips are skipped.
    if (card.width() <= 2 * side || card.height() <= 2 * side)
        return { card, QRect(), QRect(), QRect() };
    const int w = card.width(), h = card.height();
    // The side strips cover only the height between top and bottom, so no pixel is in two strips:
    // at 300×200 with side 24 they are (0,0,300,24), (0,176,300,24), (0,24,24,152) and
    // (276,24,24,152).
    return { QRect(0, 0, w, side), QRect(0, h - side, w, side), QRect(0, side, side, h - 2 * side),
        QRect(w - side, side, side, h - 2 * side) };
}

void Surface::paintLayer(QPainter& painter, bool border)
{
    const QRectF rect(m_widget->rect());
    const QRegion& region = PaintHooks::of(m_widget)->region();
    const std::array<QRect, 4> strips = rim();
    // Each pass needs its own four caches, since a strip's layer holds the picture of one pass
    // only.
    std::array<FrameLayer, 4>& layers = border ? m_border : m_fill;
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i].isEmpty())
            continue;
        // The drawer always paints the whole card path, and the strip's rectangle is passed along
        // with it.
        layers[i].paintStill(
            painter, *m_widget, region, 0,
            [&](QPainter& layer) {
                if (border)
                    paintBorder(layer, rect, m_radius);
                else
                    paintFill(layer, rect, m_radius);
            },
            strips[i]);
    }
    // The inside needs filling only on the fill pass and only when the card was split; an empty
    // bottom strip means the whole card already went through the first layer.
    if (border || strips[1].isEmpty())
        return;
    // QRect corners are inclusive: a left strip (0,24,24,152) has top-right (23,24) and a right
    // strip (276,24,24,152) has bottom-left (276,175), giving an inside from (24,24) to (275,175).
    const QRect inside(strips[2].topRight() + QPoint(1, 0), strips[3].bottomLeft() - QPoint(1, 0));
    // Only the parts of the inside that are being repainted get filled.
    for (const QRect& part : region& QRegion(inside))
        painter.fillRect(part, DS::surface());
}

Surface::~Surface()
{
    if (auto* hooks = PaintHooks::of(m_widget, false))
        hooks->remove(this);
}

void Surface::paintFill(QPainter& painter, const QRectF& rect, double radius)
{
    // Saving and restoring keeps the antialiasing, pen and brush from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DS::surface());
    painter.drawPath(Shapes::continuousRect(rect, radius));
    painter.restore();
}

void Surface::paintBorder(QPainter& painter, const QRectF& rect, double radius)
{
    // The line is centred half a point inside the edge, so all of it shows within the
    // widget's own rectangle.
    const QRectF line = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, Color::white(0.09));
    gradient.setColorAt(1, Color::withOpacity(DS::border(), 0.9));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting the outline by half a point takes the same amount off its radius so it stays
    // parallel to the fill's edge: 18 becomes 17.5, and radii under 0.5 clamp to 0.
    painter.drawPath(Shapes::continuousRect(line, std::max(0.0, radius - 0.5)));
    painter.restore();
}

namespace DS {

Surface* surface(QWidget* widget, double radius)
{
    // Surface is parented to the widget, so the widget deletes it.
    return new Surface(widget, radius);
}

} // namespace DS
