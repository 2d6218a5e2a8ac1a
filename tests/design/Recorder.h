#pragma once

#include <QBrush>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>

// A paint device that keeps a list of what was drawn on it, for tests that ask what a
// drawing contains rather than how its pixels look.
class Recorder : public QPaintDevice {
public:
    struct Op {
        enum Kind { ellipse, path, polygon, image, line, text, rect } kind;
        QRectF bounds; // in device coordinates
        QBrush brush;
        QPen pen;
        double opacity;
        bool soft = false; // an image whose centre is much denser than halfway out (a glow)
    };

    explicit Recorder(QSize size = { 200, 200 });
    ~Recorder() override;

    [[nodiscard]] QPaintEngine* paintEngine() const override;
    [[nodiscard]] const QList<Op>& ops() const { return m_ops; }

    // Filled ellipses, and those among them filled with a radial gradient.
    [[nodiscard]] int ellipses() const;
    [[nodiscard]] int gradientEllipses() const;
    // Paths and polylines drawn with a visible pen and no brush (stroked lines).
    [[nodiscard]] int strokes() const;
    // Images drawn: solid discs and glows.
    [[nodiscard]] int images(bool soft) const;

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    Engine* m_engine;
    QList<Op> m_ops;
};
