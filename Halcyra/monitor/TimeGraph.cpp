/*
 * Turns telemetry histories into canvas geometry and paints it. compute maps each series to runs
 * of points, split where samples lie too far apart. The static paint draws a whole Plot. The
 * widget's paint event draws the grid itself and leaves the curves to a TimeStrip, which owns the
 * scrolling cached image. Setters store a value and schedule a repaint; the window and maximum
 * skip the repaint when unchanged, and setSeries always repaints.
 */
#include "monitor/TimeGraph.h"

#include "design/theme/Color.h"
#include "design/theme/Geometry.h"
#include "monitor/TimeScale.h"
#include "monitor/TimeStrip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVarLengthArray>

#include <cmath>

TimeGraph::TimeGraph(const QList<GraphSeries>& series, double window, std::optional<double> maxValue, QWidget* parent)
    : QWidget(parent)
    , m_series(series)
    , m_window(window)
    , m_maxValue(maxValue)
    , m_strip(std::make_unique<TimeStrip>())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Defined here, where TimeStrip is a complete type, as unique_ptr's deleter needs.
TimeGraph::~TimeGraph() = default;

void TimeGraph::setSeries(const QList<GraphSeries>& series)
{
    m_series = series;
    update();
}

void TimeGraph::setWindow(double seconds)
{
    if (seconds == m_window)
        return;
    m_window = seconds;
    update();
}

void TimeGraph::setMaxValue(std::optional<double> maxValue)
{
    if (maxValue == m_maxValue)
        return;
    m_maxValue = maxValue;
    update();
}

bool TimeGraph::lastPaintWasFull() const
{
    return m_strip->lastWasFull();
}

TimeGraph::Plot TimeGraph::compute(
    const QList<GraphSeries>& series, double window, std::optional<double> maxValue, QSizeF size, const QDateTime& now)
{
    return compute(series, TimeScale::times(series), window, maxValue, size, now);
}

TimeGraph::Plot TimeGraph::compute(const QList<GraphSeries>& series, const QList<QList<qint64>>& times, double window,
    std::optional<double> maxValue, QSizeF size, const QDateTime& now)
{
    const double w = size.width();
    const double h = size.height();
    Plot plot;
    plot.grid = { h / 4, h / 2, 3 * h / 4 };
    const std::optional<qint64> end = TimeScale::end(times);
    plot.end = end ? *end : now.toMSecsSinceEpoch();
    // Runs are sized to the series before the early return below, so runs[i] exists for every
    // series even when nothing is drawn.
    plot.runs.resize(series.size());
    if (!TimeScale::usable(window) || times.size() != series.size())
        return plot;
    const double windowMs = window * 1000;
    // Example: with a 120 s window, start is end − 120 000 ms, and the gap is max(3, 20) = 20 s.
    plot.start = plot.end - qint64(std::llround(windowMs));
    plot.top = TimeScale::top(series, times, plot.start, maxValue);
    plot.gap = TimeScale::gap(window);
    const double gapMs = plot.gap * 1000;

    for (qsizetype i = 0; i < series.size(); ++i) {
        const QList<Sample>& samples = series[i].samples;
        const QList<qint64>& t = times[i];
        QList<QPolygonF>& runs = plot.runs[i];
        QPolygonF run;
        // Samples before start − gap are left out; the next one counts its gap from the
        // previous sample kept.
        for (qsizetype k = TimeScale::firstFrom(t, plot.start - qint64(std::ceil(gapMs))); k < samples.size(); ++k) {
            if (double(t[k]) < double(plot.start) - gapMs)
                continue;
            // Only a pause strictly longer than the gap breaks the line: with a 20 s gap, samples
            // 20 s apart stay joined.
            if (!run.isEmpty() && double(t[k] - t[k - 1]) > gapMs) {
                runs << run;
                run.clear();
            }
            // A kept sample from before start would have a negative x, so it is pinned to the left
            // edge. Example: 60 s into a 120 s window on a 240-wide canvas gives x 120.
            const double x = std::max(double(t[k] - plot.start) / windowMs * w, 0.0);
            run << QPointF(x, TimeScale::y(samples[k].v, plot.top, h));
        }
        if (!run.isEmpty())
            runs << run;
    }
    return plot;
}

void TimeGraph::paintGrid(QPainter& p, const QRectF& frame)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color::white(0.05), 1));
    // The same fractions as Plot::grid.
    for (const double f : { 0.25, 0.5, 0.75 }) {
        const double y = frame.top() + frame.height() * f;
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    p.restore();
}

void TimeGraph::paintRun(QPainter& p, const QPolygonF& run, double bottom, const QColor& color)
{
    if (run.size() < 2)
        return;
    QPolygonF area;
    area.reserve(run.size() + 2);
    // The area drops to the bottom at both ends, so the fill lies under the line.
    area << QPointF(run.first().x(), bottom);
    area += run;
    area << QPointF(run.last().x(), bottom);
    // The shade runs from the canvas's top to its bottom, whatever the run's height.
    QLinearGradient shade(0, 0, 0, bottom);
    shade.setColorAt(0, Color::withOpacity(color, areaOpacity));
    shade.setColorAt(1, Color::withOpacity(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPolygon(area);

    // One line per segment: the painter draws separate lines on a fast path, while a long
    // path stroked with round joins takes ten times as long. Square ends overlap at every
    // point, so the joins close; a 1.6-point line shows no difference from round ones.
    QVarLengthArray<QLineF, 256> segments;
    // run has at least two points here, so this is never negative.
    segments.reserve(run.size() - 1);
    for (qsizetype i = 1; i < run.size(); ++i) {
        // A reading taken twice at one time adds nothing, not even a square end.
        if (run[i] != run[i - 1])
            segments.append(QLineF(run[i - 1], run[i]));
    }
    p.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLines(segments.constData(), int(segments.size()));
}

void TimeGraph::paint(QPainter& p, const QRectF& frame, const Plot& plot, const QList<GraphSeries>& series)
{
    if (!Geometry::drawable(frame))
        return;
    paintGrid(p, frame);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The runs are in canvas coordinates with the origin at the top left, so the painter moves to
    // the frame.
    p.translate(frame.topLeft());
    // The loop stops at the shorter of the two lists.
    for (qsizetype i = 0; i < series.size() && i < plot.runs.size(); ++i) {
        for (const QPolygonF& run : plot.runs[i])
            paintRun(p, run, frame.height(), series[i].color);
    }
    p.restore();
}

void TimeGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF frame = rect();
    // The grid is drawn outside the strip, so the cached image holds only the curves.
    paintGrid(p, frame);
    m_strip->paint(p, frame, m_series, m_window, m_maxValue);
}
