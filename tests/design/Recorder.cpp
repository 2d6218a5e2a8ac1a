/*
 * Records each drawing call that a QPainter makes on a Recorder as an Op, so tests can ask what
 * was drawn instead of reading pixels. The nested Engine receives the painter's calls. updateState
 * keeps the latest pen, brush, opacity and transform. Each draw method maps its geometry through
 * that transform and appends an Op to the owner's list, carrying the state in force at that
 * moment. The counting methods then filter that list by kind, brush, pen or image softness.
 */
#include "tests/design/Recorder.h"

#include <QPainterPath>

class Recorder::Engine : public QPaintEngine {
public:
    // The engine keeps a raw pointer back to the Recorder that creates it and deletes it in its
    // destructor, so the list it appends to outlives it.
    explicit Engine(Recorder* owner)
        : QPaintEngine(AllFeatures)
        , m_owner(owner)
    { }

    // Opening and closing always succeed and clear nothing, so several painters can draw on one
    // Recorder in turn and all their ops are kept.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Only the parts the painter marks dirty are copied. The rest keep their earlier values, so
    // each op gets the state in force when it was drawn.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen)
            m_pen = s.pen();
        if (s.state() & DirtyBrush)
            m_brush = s.brush();
        if (s.state() & DirtyOpacity)
            m_opacity = s.opacity();
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
    }

    void drawEllipse(const QRectF& r) override { add(Op::ellipse, m_transform.mapRect(r)); }
    void drawPath(const QPainterPath& path) override { add(Op::path, m_transform.map(path).boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        add(Op::polygon, m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }
    void drawLines(const QLineF* lines, int count) override
    {
        // Each line becomes an op of its own. Normalizing gives a line drawn right to left or
        // upwards a rectangle of positive size.
        for (int i = 0; i < count; ++i)
            add(Op::line, m_transform.mapRect(QRectF(lines[i].p1(), lines[i].p2()).normalized()));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(Op::rect, m_transform.mapRect(rects[i]));
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& s) override
    {
        // Pixmaps go through drawImage, so they count as images and get the same softness test.
        drawImage(r, pm.toImage(), s, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(Op::image, m_transform.mapRect(r));
        const int w = image.width(), h = image.height();
        // Samples the centre and a point three quarters across on the middle row. For a
        // 40-pixel-wide image that is x 30 against x 20. With a centre alpha of 200, the image is
        // soft when the outer alpha is below 150. Images 2 pixels or less in either direction keep
        // soft false.
        if (w > 2 && h > 2)
            m_owner->m_ops.last().soft
                = qAlpha(image.pixel(w / 2 + w / 4, h / 2)) < qAlpha(image.pixel(w / 2, h / 2)) * 3 / 4;
    }
    void drawTextItem(const QPointF& p, const QTextItem&) override
    {
        // Text is recorded as an empty rectangle at its mapped start point; the glyphs' extent is
        // not recorded.
        add(Op::text, QRectF(m_transform.map(p), QSizeF()));
    }

private:
    // Appends to the owner's list, which is why drawImage can then mark the op it just added
    // through last().
    void add(Op::Kind kind, const QRectF& bounds) { m_owner->m_ops << Op { kind, bounds, m_brush, m_pen, m_opacity }; }

    Recorder* m_owner;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1;
    QTransform m_transform;
};

Recorder::Recorder(QSize size)
    : m_size(size)
    , m_engine(new Engine(this))
{ }

Recorder::~Recorder()
{
    delete m_engine;
}

QPaintEngine* Recorder::paintEngine() const
{
    return m_engine;
}

int Recorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        // The device reports 72 dots per inch, 32 bits of depth and a pixel ratio of 1.
        return 72;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

int Recorder::ellipses() const
{
    int n = 0;
    for (const Op& op : m_ops)
        n += op.kind == Op::ellipse && op.brush.style() != Qt::NoBrush;
    return n;
}

int Recorder::gradientEllipses() const
{
    int n = 0;
    for (const Op& op : m_ops)
        n += op.kind == Op::ellipse && op.brush.style() == Qt::RadialGradientPattern;
    return n;
}

int Recorder::images(bool soft) const
{
    int n = 0;
    for (const Op& op : m_ops)
        n += op.kind == Op::image && op.soft == soft;
    return n;
}

int Recorder::strokes() const
{
    int n = 0;
    // Ellipses, rectangles and lines from drawLines are never counted here, whatever pen they use.
    for (const Op& op : m_ops)
        n += (op.kind == Op::path || op.kind == Op::polygon) && op.brush.style() == Qt::NoBrush
            && op.pen.style() != Qt::NoPen;
    return n;
}
