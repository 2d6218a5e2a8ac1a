#include "Recorder.h"

#include <QPainterPath>

class Recorder::Engine : public QPaintEngine {
public:
    explicit Engine(Recorder* owner)
        : QPaintEngine(AllFeatures)
        , owner_(owner)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen)
            pen_ = s.pen();
        if (s.state() & DirtyBrush)
            brush_ = s.brush();
        if (s.state() & DirtyOpacity)
            opacity_ = s.opacity();
        if (s.state() & DirtyTransform)
            transform_ = s.transform();
    }

    void drawEllipse(const QRectF& r) override { add(Op::ellipse, transform_.mapRect(r)); }
    void drawPath(const QPainterPath& path) override { add(Op::path, transform_.map(path).boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        add(Op::polygon, transform_.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(Op::line, transform_.mapRect(QRectF(lines[i].p1(), lines[i].p2()).normalized()));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(Op::rect, transform_.mapRect(rects[i]));
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& s) override
    {
        drawImage(r, pm.toImage(), s, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(Op::image, transform_.mapRect(r));
        const int w = image.width(), h = image.height();
        if (w > 2 && h > 2)
            owner_->ops_.last().soft = qAlpha(image.pixel(w / 2 + w / 4, h / 2)) < qAlpha(image.pixel(w / 2, h / 2)) * 3 / 4;
    }
    void drawTextItem(const QPointF& p, const QTextItem&) override { add(Op::text, QRectF(transform_.map(p), QSizeF())); }

private:
    void add(Op::Kind kind, const QRectF& bounds) { owner_->ops_ << Op {kind, bounds, brush_, pen_, opacity_}; }

    Recorder* owner_;
    QPen pen_;
    QBrush brush_;
    double opacity_ = 1;
    QTransform transform_;
};

Recorder::Recorder(QSize size)
    : size_(size)
    , engine_(new Engine(this))
{
}

Recorder::~Recorder()
{
    delete engine_;
}

QPaintEngine* Recorder::paintEngine() const
{
    return engine_;
}

int Recorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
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
    for (const Op& op : ops_)
        n += op.kind == Op::ellipse && op.brush.style() != Qt::NoBrush;
    return n;
}

int Recorder::gradientEllipses() const
{
    int n = 0;
    for (const Op& op : ops_)
        n += op.kind == Op::ellipse && op.brush.style() == Qt::RadialGradientPattern;
    return n;
}

int Recorder::images(bool soft) const
{
    int n = 0;
    for (const Op& op : ops_)
        n += op.kind == Op::image && op.soft == soft;
    return n;
}

int Recorder::strokes() const
{
    int n = 0;
    for (const Op& op : ops_)
        n += (op.kind == Op::path || op.kind == Op::polygon) && op.brush.style() == Qt::NoBrush &&
             op.pen.style() != Qt::NoPen;
    return n;
}
