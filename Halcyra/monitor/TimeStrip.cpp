/*
 * Keeps an image wider than the widget in which each sample is drawn at a fixed x counted from an
 * origin time, and shows the window by copying from an offset that grows as time moves on. Each
 * paint converts times through one SampleTimes per series. It then either draws only the new
 * samples at the image's right end or draws everything again. Last, it records each series' final
 * sample as a mark, which the next extension checks. m_full reports which of the two paths was
 * taken.
 */
#include "monitor/TimeStrip.h"

#include "design/theme/Geometry.h"
#include "monitor/TimeGraph.h"
#include "monitor/TimeScale.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

bool sameValue(double a, double b)
{
    // Compares the bits, so a NaN matches itself while 0.0 and −0.0 differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QList<QColor> colorsOf(const QList<GraphSeries>& series)
{
    QList<QColor> colors;
    colors.reserve(series.size());
    for (const GraphSeries& s : series)
        colors << s.color;
    return colors;
}

} // namespace

void TimeStrip::paint(
    QPainter& p, const QRectF& frame, const QList<GraphSeries>& series, double window, std::optional<double> maxValue)
{
    // Set first, so the early return below also counts as a full paint.
    m_full = true;
    // SampleTimes at index i follows series i from one paint to the next.
    m_times.resize(series.size());
    QList<TimeScale::Times> times;
    times.reserve(series.size());
    for (qsizetype i = 0; i < series.size(); ++i)
        times << m_times[i].update(series[i].samples);
    const std::optional<qint64> end = TimeScale::end(times);
    if (!Geometry::drawable(frame) || !TimeScale::usable(window) || !end) {
        // With the image dropped, the next paint has to draw everything again.
        m_image = QImage();
        return;
    }
    const qint64 start = *end - qint64(std::llround(window * 1000));
    // The pixels of what is painted on: a widget rendered into a larger image has more than
    // its screen.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    const double dpr = target ? target->devicePixelRatioF() : 1.0;
    const Frame now { frame.size(), dpr, window, maxValue, TimeScale::top(series, times, start, maxValue),
        colorsOf(series) };
    if (extend(now, series, times, start, *end))
        m_full = false;
    else
        rebuild(now, series, times, start);
    remember(series, times);

    // Rounded to a whole device pixel. Example: start 10 s after the origin, window 120 s, width
    // 240 gives x 20, which at dpr 2 is offset 40.
    const double offset = std::round(x(start) * dpr);
    const QRectF source(offset, 0, frame.width() * dpr, frame.height() * dpr);
    p.drawImage(frame, m_image, source);
}

double TimeStrip::x(qint64 t) const
{
    return double(t - m_origin) / (m_frame.window * 1000) * m_frame.size.width();
}

bool TimeStrip::extend(const Frame& frame, const QList<GraphSeries>& series, const QList<TimeScale::Times>& times,
    qint64 start, qint64 end)
{
    // Any change of size, device scale, window, maximum, computed top or colours, a different
    // series count, a window that moved before the origin, or a newest sample within margin of the
    // image's end means drawing everything again.
    if (m_image.isNull() || !(frame == m_frame) || m_marks.size() != series.size() || start < m_origin
        || x(end) > stripWidth() - margin)
        return false;
    // Where the new stretch begins: at the oldest of the previously last samples of the
    // series that have grown.
    std::optional<double> from;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const QList<Sample>& samples = series[i].samples;
        const TimeScale::Times& t = times[i];
        const std::optional<Mark>& mark = m_marks[i];
        qsizetype next = 0;
        if (mark) {
            const qsizetype k = TimeScale::firstFrom(t, mark->t);
            // The previously last sample must still be there with the same time and the same value
            // bits; if not, the history was replaced.
            if (k >= samples.size() || t[k] != mark->t || !sameValue(samples[k].v, mark->v))
                return false; // not the history drawn last
            next = k + 1;
        }
        if (next >= samples.size())
            continue;
        // A series that grew is redrawn from its old last sample, so the line joins it to the new
        // ones; a series without a mark starts at its first sample.
        const double begin = x(mark ? mark->t : t[next]);
        from = from ? std::min(*from, begin) : begin;
    }
    if (!from)
        return true;
    const double dpr = frame.dpr;
    // Floored to a device pixel, so the clearing covers whole pixels.
    const double clearFrom = std::floor((*from - margin) * dpr) / dpr;
    // Near the window's left edge the lines enter from the edge; only a fresh drawing gets
    // that right.
    if (clearFrom < x(start) + margin)
        return false;

    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF stretch(clearFrom, 0, stripWidth() - clearFrom, frame.size.height());
    // Source mode writes transparency into the stretch instead of blending over it; normal
    // blending comes back for the curves.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(stretch, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The clip keeps the redraw inside the cleared stretch, so the translucent fill left of it is
    // not painted a second time.
    p.setClipRect(stretch);
    const double gapMs = TimeScale::gap(frame.window) * 1000;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const QList<Sample>& samples = series[i].samples;
        const TimeScale::Times& t = times[i];
        qsizetype j = samples.size() - 1;
        // Steps back to the last sample before clearFrom − margin, so each run starts outside the
        // clip and enters the stretch as it did when first drawn.
        while (j > 0 && x(t[j]) >= clearFrom - margin)
            --j;
        QPolygonF run;
        for (qsizetype k = std::max<qsizetype>(j, 0); k < samples.size(); ++k) {
            // Same break rule as compute: a pause longer than the gap ends the run.
            if (k > j && double(t[k] - t[k - 1]) > gapMs) {
                TimeGraph::paintRun(p, run, frame.size.height(), series[i].color);
                run.clear();
            }
            run << QPointF(x(t[k]), TimeScale::y(samples[k].v, frame.top, frame.size.height()));
        }
        TimeGraph::paintRun(p, run, frame.size.height(), series[i].color);
    }
    return true;
}

void TimeStrip::rebuild(
    const Frame& frame, const QList<GraphSeries>& series, const QList<TimeScale::Times>& times, qint64 start)
{
    m_frame = frame;
    m_origin = start;
    // The image is as wide as the strip, in device pixels, and is reallocated only when that pixel
    // size changes.
    const QSize pixels(Geometry::pixels(stripWidth() * frame.dpr), Geometry::pixels(frame.size.height() * frame.dpr));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(frame.dpr);
    m_image.fill(Qt::transparent);

    const TimeGraph::Plot plot
        = TimeGraph::compute(series, times, frame.window, frame.maxValue, frame.size, QDateTime());
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < series.size(); ++i) {
        for (const QPolygonF& run : plot.runs[i])
            TimeGraph::paintRun(p, run, frame.size.height(), series[i].color);
    }
}

void TimeStrip::remember(const QList<GraphSeries>& series, const QList<TimeScale::Times>& times)
{
    // Rebuilt on every paint; an empty series gets no mark.
    m_marks.clear();
    for (qsizetype i = 0; i < series.size(); ++i) {
        if (series[i].samples.isEmpty())
            m_marks << std::nullopt;
        else
            m_marks << Mark { times[i].constLast(), series[i].samples.constLast().v };
    }
}
