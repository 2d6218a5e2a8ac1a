#include "design/visuals/SignalLineCanvas.h"

#include "design/paint/Blur.h"
#include "design/paint/Painting.h"
#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"
#include "design/visuals/SignalLineGeometry.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

enum Paint { basePaint, bandPaint, backPaint, middlePaint, mainPaint, glowPaint };

// The carrier's x coefficients for a layer: 11·g, 23·g and 5, with g = 1 + 0.18·layer.
std::array<double, 3> coefficients(int layer)
{
    const double g = 1 + 0.18 * layer;
    return { 11 * g, 23 * g, 5 };
}

} // namespace

void SignalLineCanvas::makeTables(int n)
{
    m_segments = n;
    m_envelope.resize(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        m_envelope[size_t(i)] = std::pow(std::max(0.0, std::sin(pi * i / n)), 1.4);
    for (int k = 0; k < 3; ++k) {
        const std::array<double, 3> c = coefficients(k);
        for (size_t j = 0; j < 3; ++j) {
            std::vector<double>& s = m_sines[size_t(k) * 3 + j];
            std::vector<double>& co = m_cosines[size_t(k) * 3 + j];
            s.resize(size_t(n) + 1);
            co.resize(size_t(n) + 1);
            for (int i = 0; i <= n; ++i) {
                const double x = double(i) / n;
                s[size_t(i)] = std::sin(c[j] * x);
                co[size_t(i)] = std::cos(c[j] * x);
            }
        }
    }
}

const std::array<QPolygonF, 3>& SignalLineCanvas::waves(const QRectF& frame, double amp, double t)
{
    const int n = SignalLineGeometry::segments(frame.width());
    if (n != m_segments)
        makeTables(n);
    const double w = frame.width();
    const double mid = frame.top() + frame.height() / 2;
    // The time terms reduced to one turn: at today's clock the products are near 2·10^9,
    // where the sine's own reduction takes its slow path, and the remainder is exact.
    const double fast = std::fmod(2.2 * t, 2 * pi);
    const double backward = std::fmod(3.4 * t, 2 * pi);
    const double slow = std::fmod(0.9 * t, 2 * pi);
    const std::array<double, 3> gains = { 1.0, 0.75, 0.5 };
    for (int k = 0; k < 3; ++k) {
        // sin(φ + c·x) = sin φ · cos(c·x) + cos φ · sin(c·x): only φ changes with time.
        const double h = 1.9 * k;
        const std::array<double, 3> phase = { fast + h, 0.7 * h - backward, slow + h };
        std::array<double, 3> ps {}, pc {};
        for (size_t j = 0; j < 3; ++j) {
            ps[j] = std::sin(phase[j]);
            pc[j] = std::cos(phase[j]);
        }
        const auto table
            = [&](const std::array<std::vector<double>, 9>& t, size_t j) { return t[size_t(k) * 3 + j].data(); };
        const double* s0 = table(m_sines, 0);
        const double* s1 = table(m_sines, 1);
        const double* s2 = table(m_sines, 2);
        const double* c0 = table(m_cosines, 0);
        const double* c1 = table(m_cosines, 1);
        const double* c2 = table(m_cosines, 2);
        QPolygonF& wave = m_waves[size_t(k)];
        wave.resize(n + 1);
        const double a = gains[size_t(k)] * amp;
        for (int i = 0; i <= n; ++i) {
            const double x = double(i) / n;
            const double carrier = 0.55 * (ps[0] * c0[i] + pc[0] * s0[i]) + 0.28 * (ps[1] * c1[i] + pc[1] * s1[i])
                + 0.17 * (ps[2] * c2[i] + pc[2] * s2[i]);
            wave[i] = QPointF(frame.left() + x * w, mid + a * m_envelope[size_t(i)] * carrier);
        }
    }
    return m_waves;
}

bool SignalLineCanvas::draw(QPainter& p, const QRectF& frame, bool active, const QColor& color, int dots, double t)
{
    if (!::Geometry::drawable(frame) || !std::isfinite(t))
        return true;
    const QTransform device = p.deviceTransform();
    // Besides, a widget rendered into an image of another pixel ratio is drawn at its own
    // ratio and scaled by the painter; through it, the frame keeps that look.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || !(device.m11() > 0)
        || std::abs(device.m11() - Sprites::deviceScale(p)) > 1e-9 || p.opacity() < 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    Placement g { device, {}, {}, device.m11(), BlurLayer::coverage(frame, SignalLineGeometry::glowRadius) };
    // The glow's area, placed where the painter puts an image drawn there; the canvas is the
    // part of it the painter can change.
    const QPointF corner = device.map(g.covered.topLeft());
    const QSize size(Geometry::pixels(g.covered.width() * g.scale), Geometry::pixels(g.covered.height() * g.scale));
    if (size.isEmpty() || size.width() >= 16384 || size.height() >= 16384 || !(std::abs(corner.x()) < 1e9)
        || !(std::abs(corner.y()) < 1e9))
        return false;
    g.glow = QRect(QPoint(qRound(corner.x()), qRound(corner.y())), size);
    const std::optional<QRect> visible = Painting::changeable(p);
    const QRect area = visible ? g.glow & *visible : g.glow;
    if (area.isEmpty())
        return true;
    g.origin = area.topLeft();
    if (m_canvas.size() != area.size())
        m_canvas = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    prepare(g, frame, color);

    const double mid = frame.top() + frame.height() / 2;
    const double amp = SignalLineGeometry::amplitude(frame.height(), active, t);
    const std::array<QPolygonF, 3>& w = waves(frame, amp, t);
    // The glow is drawn first, straight into every pixel of the canvas; the band and the
    // baseline, which lie beneath it, are slid under it. Over each other the layers
    // combine as if drawn bottom up, and the canvas needs no clearing nor the glow a
    // blend of its own.
    drawGlow(g);
    Raster::fillPolygon(m_canvas, band(g), m_columns[bandPaint], Raster::Layer::under);
    line(QPolygonF({ QPointF(frame.left(), mid), QPointF(frame.right(), mid) }), basePaint, g, Raster::Layer::under);
    line(w[2], backPaint, g);
    line(w[1], middlePaint, g);
    line(w[0], mainPaint, g);
    SignalLineGeometry::dotMarks(frame, { active, color, dots }, t, amp, [&](const SignalLineGeometry::Mark& m) {
        if (m.kind == SignalLineGeometry::Mark::Kind::spark)
            drawSpark(m.center, m.radius, m.color, g);
        else
            drawSprite(m.kind == SignalLineGeometry::Mark::Kind::glow, m.center, m.radius, m.color, g);
    });

    // One copy, pixel for pixel. The painter's nearest-pixel path is the fast one at whole
    // scales, its smooth path at fractional ones.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, g.scale != std::round(g.scale));
    m_canvas.setDevicePixelRatio(g.scale);
    p.drawImage(device.inverted().map(QPointF(g.origin)), m_canvas);
    p.restore();
    return true;
}

void SignalLineCanvas::prepare(const Placement& g, const QRectF& frame, const QColor& color)
{
    const QTransform toCanvas = g.device * QTransform::fromTranslate(-g.origin.x(), -g.origin.y());
    if (m_prepared && toCanvas == m_preparedFor && frame == m_preparedFrame && color == m_preparedColor
        && m_canvas.width() == m_preparedWidth)
        return;
    m_prepared = true;
    m_preparedFor = toCanvas;
    m_preparedFrame = frame;
    m_preparedColor = color;
    m_preparedWidth = m_canvas.width();
    const SignalLineGeometry::Paints paints = SignalLineGeometry::paints(frame, color);
    const std::array<const SignalLineGeometry::Stroke*, 5> strokes
        = { &paints.baseline, nullptr, &paints.back, &paints.middle, &paints.main };
    for (size_t i = 0; i < strokes.size(); ++i) {
        m_gradients[i] = strokes[i] ? strokes[i]->gradient : paints.band;
        m_widths[i] = strokes[i] ? strokes[i]->width : 0;
        m_columns[i] = Raster::Columns(m_gradients[i], toCanvas, m_canvas.width());
    }
    m_gradients[glowPaint] = paints.glow.gradient;
    m_widths[glowPaint] = paints.glow.width;
    // The glow's own buffer: its colours are those of that buffer's columns.
    const double scale
        = BlurLayer::bufferScale(SignalLineGeometry::glowRadius, g.scale, SignalLineGeometry::glowBufferScale);
    const QTransform toGlow = QTransform::fromScale(scale, scale).translate(-g.covered.left(), -g.covered.top());
    m_columns[glowPaint]
        = Raster::Columns(paints.glow.gradient, toGlow, std::max(1, Geometry::pixels(g.covered.width() * scale)));
}

const QPolygonF& SignalLineCanvas::mapped(const QPolygonF& line, const QTransform& to, QPoint origin, size_t slot)
{
    QPolygonF& out = m_scratch[slot];
    out.resize(line.size());
    for (qsizetype i = 0; i < line.size(); ++i)
        out[i] = to.map(line[i]) - QPointF(origin);
    return out;
}

// The band's outline: the main wave, then the middle one back.
const QPolygonF& SignalLineCanvas::band(const Placement& g)
{
    const QPolygonF& upper = m_waves[0];
    const QPolygonF& lower = m_waves[1];
    QPolygonF& out = m_scratch[0];
    out.resize(upper.size() + lower.size());
    for (qsizetype i = 0; i < upper.size(); ++i)
        out[i] = g.device.map(upper[i]) - QPointF(g.origin);
    for (qsizetype i = 0; i < lower.size(); ++i)
        out[upper.size() + i] = g.device.map(lower[lower.size() - 1 - i]) - QPointF(g.origin);
    return out;
}

const QPolygonF& SignalLineCanvas::onCanvas(const QPolygonF& line, const Placement& g, size_t slot)
{
    return mapped(line, g.device, g.origin, slot);
}

// As Sprites::polyline draws it: hairlines side by side up to two device pixels, one stroke
// beyond.
void SignalLineCanvas::line(const QPolygonF& points, int paint, const Placement& g, Raster::Layer layer)
{
    const double width = m_widths[size_t(paint)];
    const int count = Sprites::strands(width * g.scale);
    if (count == 0) {
        QPainter q(&m_canvas);
        q.setRenderHint(QPainter::Antialiasing);
        if (layer == Raster::Layer::under)
            q.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        q.setTransform(g.device * QTransform::fromTranslate(-g.origin.x(), -g.origin.y()));
        q.setPen(QPen(QBrush(m_gradients[size_t(paint)]), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        q.drawPolyline(points);
        return;
    }
    const double strand = width / count;
    // The engine's opacity for a pen narrower than a pixel, computed as it does.
    const int opacity = std::clamp(int(256 * strand * g.scale), 0, 256);
    const Raster::Columns& colors = m_columns[size_t(paint)];
    if (count == 1) {
        Raster::hairline(m_canvas, onCanvas(points, g, 2), colors, opacity, true, layer);
        return;
    }
    // Side by side the strands share their columns' colour, so the order they are laid in
    // does not matter.
    Sprites::normals(points, m_normals);
    QPolygonF& offset = m_scratch[3];
    offset.resize(points.size());
    for (int s = 0; s < count; ++s) {
        const double o = (s - (count - 1) / 2.0) * strand;
        for (qsizetype i = 0; i < points.size(); ++i)
            offset[i] = points[i] + m_normals[size_t(i)] * o;
        Raster::hairline(m_canvas, onCanvas(offset, g, 2), colors, opacity, true, layer);
    }
}

// As BlurLayer draws it: an aliased hairline in a buffer of a fifth of a pixel per point,
// blurred and scaled up to the device's pixels, here over the whole canvas.
void SignalLineCanvas::drawGlow(const Placement& g)
{
    const double scale
        = BlurLayer::bufferScale(SignalLineGeometry::glowRadius, g.scale, SignalLineGeometry::glowBufferScale);
    const QSize size(std::max(1, Geometry::pixels(g.covered.width() * scale)),
        std::max(1, Geometry::pixels(g.covered.height() * scale)));
    if (m_glowBuffer.size() != size)
        m_glowBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_glowBuffer.fill(Qt::transparent);
    const QTransform toGlow = QTransform::fromScale(scale, scale).translate(-g.covered.left(), -g.covered.top());
    Raster::hairline(m_glowBuffer, mapped(m_waves[0], toGlow, QPoint(), 2), m_columns[glowPaint],
        std::clamp(int(256 * m_widths[glowPaint] * scale), 0, 256), false);
    Blur::gaussian(m_glowBuffer, SignalLineGeometry::glowRadius * scale);
    // The glow spread over its device pixels, of which the canvas takes its part. Where the
    // glow's corner falls between device pixels (at fractional scales) the painter would
    // have drawn it there, resampled: the source is shifted to match.
    const QPointF shift = (QPointF(g.glow.topLeft()) - g.device.map(g.covered.topLeft())) * (scale / g.scale);
    const double perX = g.covered.width() * scale / g.glow.width();
    const double perY = g.covered.height() * scale / g.glow.height();
    const QPoint skip = g.origin - g.glow.topLeft();
    Blur::upscale(m_glowBuffer,
        QRectF(shift.x() + skip.x() * perX, shift.y() + skip.y() * perY, m_canvas.width() * perX,
            m_canvas.height() * perY),
        m_canvas);
}

// As Sprites draws a disc or a glow.
void SignalLineCanvas::drawSprite(bool soft, QPointF center, double radius, const QColor& color, const Placement& g)
{
    const double alpha = color.alphaF();
    if (!(radius > 0) || !std::isfinite(radius) || !(alpha > 0) || !std::isfinite(center.x())
        || !std::isfinite(center.y()))
        return;
    const double side = 2 * radius * g.scale;
    const QImage& image = soft ? Sprites::glowImage(color.rgb(), side) : Sprites::discImage(color.rgb(), side);
    const QRectF rect(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    Raster::drawScaled(m_canvas, image, g.device.mapRect(rect).translated(-QPointF(g.origin)), qRound(alpha * 256),
        { true, g.scale != 1 });
}

// Two lines through the centre as the painter strokes them: hairlines while the pen is a
// pixel wide at most, else the rectangles its stroke of a flat-ended straight line fills.
void SignalLineCanvas::drawSpark(QPointF center, double radius, const QColor& color, const Placement& g)
{
    if (!(color.alphaF() > 0))
        return;
    const quint32 premultiplied = color.rgba64().premultiplied().toArgb32();
    const double width = SignalLineGeometry::sparkWidth;
    const QPointF across(radius, 0), down(0, radius);
    if (width * g.scale <= 1) {
        const int opacity = std::clamp(int(256 * width * g.scale), 0, 256);
        for (const QPointF& d : { across, down })
            Raster::hairline(m_canvas, onCanvas(QPolygonF({ center - d, center + d }), g, 2),
                Raster::Columns(premultiplied), opacity, true);
        return;
    }
    for (const QPointF& d : { across, down }) {
        const QPointF grow(d.y() != 0 ? width / 2 : 0, d.x() != 0 ? width / 2 : 0);
        const QRectF rect(center - d - grow, center + d + grow);
        Raster::fillRect(m_canvas, g.device.mapRect(rect).translated(-QPointF(g.origin)), premultiplied);
    }
}
