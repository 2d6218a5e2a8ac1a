#pragma once

#include "monitor/GraphSeries.h"
#include "monitor/TimeScale.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

// The time graph's cached drawing: an image twice the graph's width whose left edge is a
// fixed moment, onto which the series are drawn at their times. Showing the graph copies
// the image's part under the current window. When new samples only extend what was drawn
// (same window, scale, size, pixel ratio and colours, the last drawn samples still there,
// the newest still inside the image), only the stretch from the oldest of the previously
// last samples onward is cleared and drawn again; anything else draws the whole window
// afresh, exactly as the graph's geometry says. Owned by one TimeGraph; GUI thread.
class TimeStrip {
public:
    // Draws the series (not the grid) into `frame`.
    void paint(QPainter& painter, const QRectF& frame, const QList<GraphSeries>& series, double window,
        std::optional<double> maxValue);

    // Whether the last paint drew the whole window afresh.
    [[nodiscard]] bool lastWasFull() const { return m_full; }

    // Room kept clear around a line: half its width and its antialiased edge.
    static constexpr double margin = 3;

private:
    struct Mark {
        qint64 t;
        double v;
    };
    struct Frame {
        QSizeF size;
        double dpr;
        double window;
        std::optional<double> maxValue;
        double top;
        QList<QColor> colors;
        bool operator==(const Frame&) const = default;
    };

    [[nodiscard]] bool extend(const Frame& frame, const QList<GraphSeries>& series,
        const QList<TimeScale::Times>& times, qint64 start, qint64 end);
    void rebuild(
        const Frame& frame, const QList<GraphSeries>& series, const QList<TimeScale::Times>& times, qint64 start);
    void remember(const QList<GraphSeries>& series, const QList<TimeScale::Times>& times);
    [[nodiscard]] double x(qint64 t) const;
    [[nodiscard]] double stripWidth() const { return 2 * m_frame.size.width(); }

    QImage m_image;
    Frame m_frame;
    qint64 m_origin = 0; // the moment at the image's left edge, ms since the epoch
    QList<std::optional<Mark>> m_marks; // the last sample drawn of each series
    QList<SampleTimes> m_times;
    bool m_full = true;
};
