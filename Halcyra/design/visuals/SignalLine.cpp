/*
 * Widget and static painter for the signal line. The widget keeps its three parameters, a
 * SignalLineCanvas that holds buffers between frames, and a FrameLayer that holds the last tick's
 * picture. Each setter and each animation tick invalidates that layer; other repaints reuse it.
 * paint lets the canvas draw first and falls back to paintDirect when the canvas reports it
 * cannot. paintDirect layers the baseline, the band, the blurred glow, the three waves from back
 * to front, and then the dot marks that SignalLineGeometry produces.
 */
#include "design/visuals/SignalLine.h"

#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

using namespace SignalLineGeometry;

namespace {

void drawMark(QPainter& p, const Mark& m)
{
    switch (m.kind) {
    case Mark::Kind::disc:
        Sprites::disc(p, m.center, m.radius, m.color);
        break;
    case Mark::Kind::glow:
        Sprites::glow(p, m.center, m.radius, m.color);
        break;
    // A spark is a plus sign: two strokes, each reaching `radius` from the centre on both sides.
    case Mark::Kind::spark:
        p.setPen(Shapes::stroke(m.color, sparkWidth));
        p.drawLine(m.center - QPointF(m.radius, 0), m.center + QPointF(m.radius, 0));
        p.drawLine(m.center - QPointF(0, m.radius), m.center + QPointF(0, m.radius));
        break;
    }
}

} // namespace

SignalLine::SignalLine(bool active, const QColor& color, int dots, QWidget* parent)
    : AnimatedWidget(60, parent)
    , m_params { active, color, std::max(0, dots) }
{ }

void SignalLine::setActive(bool active)
{
    m_params.active = active;
    // Without invalidating, repaints before the next tick would keep copying the old frame and the
    // change would not show.
    m_layer.invalidate();
    update();
}

void SignalLine::setColor(const QColor& color)
{
    m_params.color = color;
    m_layer.invalidate();
    update();
}

void SignalLine::setDots(int dots)
{
    m_params.dots = std::max(0, dots);
    m_layer.invalidate();
    update();
}

double SignalLine::y(double x, double t, double mid, double amp, int layer)
{
    return SignalLineGeometry::y(x, t, mid, amp, layer);
}

QPolygonF SignalLine::wavePath(QSizeF size, double t, double mid, double amp, int layer)
{
    return SignalLineGeometry::wavePath(size, t, mid, amp, layer);
}

void SignalLine::paint(QPainter& p, const QRectF& frame, const Params& params, double t, SignalLineCanvas* cache)
{
    if (!Geometry::drawable(frame) || !std::isfinite(t))
        return;
    SignalLineCanvas local;
    // With no cache, a local canvas serves only this call, so nothing carries over to the next
    // frame.
    SignalLineCanvas& canvas = cache ? *cache : local;
    // A false result means the canvas could not draw into this painter. The fallback still takes
    // wave tables and the glow buffer from the same canvas.
    if (!canvas.draw(p, frame, params.active, params.color, params.dots, t))
        paintDirect(p, frame, params, t, canvas);
}

void SignalLine::paintDirect(QPainter& p, const QRectF& frame, const Params& params, double t, SignalLineCanvas& cache)
{
    // The midline is in the painter's coordinates, hence the offset by frame.top().
    const double mid = frame.top() + frame.height() / 2;
    const double amp = amplitude(frame.height(), params.active, t);
    const std::array<QPolygonF, 3>& waves = cache.waves(frame, amp, t);
    const Paints paint = paints(frame, params.color);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    Sprites::polyline(p, QPolygonF({ QPointF(frame.left(), mid), QPointF(frame.right(), mid) }),
        paint.baseline.gradient, paint.baseline.width);

    // The main wave left to right, then the middle wave right to left, closes one outline around
    // the area between the two.
    QPolygonF band = waves[0];
    for (qsizetype i = waves[1].size() - 1; i >= 0; --i)
        band << waves[1][i];
    // The band's edges lie under the two lines drawn over it, so its faint fill is
    // rasterised without antialiasing: the engine's antialiased fill of a polygon of
    // several hundred edges costs more than the rest of the frame together.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(paint.band);
    p.drawPolygon(band, Qt::WindingFill);
    // Antialiasing is switched back on for the strokes that follow.
    p.setRenderHint(QPainter::Antialiasing, true);

    const QPen glowPen = Shapes::stroke(paint.glow.gradient, paint.glow.width);
    BlurLayer& layer = cache.glowLayer();
    // Only the main wave feeds the glow; it is drawn into the layer's buffer and blurred by
    // glowRadius.
    layer.render(
        frame, glowRadius, Sprites::deviceScale(p),
        [&](QPainter& q) {
            // Edges are blurred away, so the hairline needs no antialiasing.
            q.setRenderHint(QPainter::Antialiasing, false);
            q.setPen(glowPen);
            q.drawPolyline(waves[0]);
        },
        glowBufferScale);
    layer.composite(p);

    // Drawn back to front, so the main wave, layer 0, ends up on top.
    Sprites::polyline(p, waves[2], paint.back.gradient, paint.back.width);
    Sprites::polyline(p, waves[1], paint.middle.gradient, paint.middle.width);
    Sprites::polyline(p, waves[0], paint.main.gradient, paint.main.width);

    // The dots come last so they sit above every wave.
    dotMarks(frame, params, t, amp, [&](const Mark& m) { drawMark(p, m); });
    p.restore();
}

void SignalLine::frame()
{
    // Each tick drops the held frame so the next paint draws a new one at the current clock.
    m_layer.invalidate();
    update();
}

void SignalLine::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The lambda is how the layer gets a fresh frame: it paints the whole rect at the current
    // clock, reusing m_cache.
    m_layer.paint(p, *this, event->region(), now(), 1.0 / 60,
        [this](QPainter& layer) { paint(layer, rect(), m_params, now(), &m_cache); });
}
