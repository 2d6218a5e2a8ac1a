#pragma once

#include "monitor/GraphSeries.h"

#include <QDateTime>
#include <QList>
#include <QPolygonF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

class TimeStrip;

// The monitor's chart: filled lines of one or more telemetry histories over a window of
// time that ends at the newest sample, with three faint grid lines and no axes. Later
// series lie over earlier ones. A pause in a history longer than the gap limit (a fortieth
// of the window, at least 20 s) leaves an empty stretch instead of a line across it.
//
//     auto* graph = new TimeGraph({}, 120, 1.0); // fractions: 1 is the top
//     // on every snapshot:
//     graph->setSeries({ { tel.cpuH(), MonColor::cpu() }, { tel.gpuH(), MonColor::gpu() } });
//     graph->setWindow(prefs.monitorLong() ? 3600 : 120);
//
// Values are drawn as they are. One that is not a number, or negative, lies on the bottom
// edge; one above the top (+infinity too) lies on the top edge. Only finite values set an
// automatic scale, so neither a NaN nor an infinity flattens the rest. A window that is not
// a positive number shows the grid only.
//
// `compute` is the drawing's geometry, pure and separate from painting. The widget paints
// from a cached image that scrolls with time: when the new data only extends what it drew
// last (same window, scale, size and colours), it draws just the newest samples; otherwise
// it draws everything again. A hidden graph keeps its data and draws nothing until shown.
// GUI thread.
class TimeGraph : public QWidget {
    Q_OBJECT

public:
    explicit TimeGraph(const QList<GraphSeries>& series = {}, double window = 120,
        std::optional<double> maxValue = std::nullopt, QWidget* parent = nullptr);
    ~TimeGraph() override;

    void setSeries(const QList<GraphSeries>& series);
    void setWindow(double seconds);
    void setMaxValue(std::optional<double> maxValue);
    [[nodiscard]] const QList<GraphSeries>& series() const { return m_series; }
    [[nodiscard]] double window() const { return m_window; }
    [[nodiscard]] std::optional<double> maxValue() const { return m_maxValue; }

    // The geometry of one drawing on a canvas of `size`.
    struct Plot {
        qint64 start = 0; // the window, in milliseconds since the epoch
        qint64 end = 0;
        double top = 1.15; // the value drawn on the top edge
        double gap = 20; // seconds between two samples that break a line
        QList<double> grid; // heights of the grid lines
        QList<QList<QPolygonF>> runs; // per series, its unbroken stretches of points
    };

    // The window ends at the latest last sample of the series; `now` counts only when
    // every series is empty.
    [[nodiscard]] static Plot compute(const QList<GraphSeries>& series, double window, std::optional<double> maxValue,
        QSizeF size, const QDateTime& now);
    // The same with the samples' times already converted, one list per series.
    [[nodiscard]] static Plot compute(const QList<GraphSeries>& series, const QList<QList<qint64>>& times,
        double window, std::optional<double> maxValue, QSizeF size, const QDateTime& now);

    // Draws a plot whole into `frame`, in the series' colours: the grid, then each series'
    // runs, area under line. A run of one point leaves no mark.
    static void paint(QPainter& painter, const QRectF& frame, const Plot& plot, const QList<GraphSeries>& series);
    static void paintGrid(QPainter& painter, const QRectF& frame);
    static void paintRun(QPainter& painter, const QPolygonF& run, double bottom, const QColor& color);

    // How the last paint went: whether it drew everything again.
    [[nodiscard]] bool lastPaintWasFull() const;

    static constexpr double lineWidth = 1.6;
    static constexpr double areaOpacity = 0.28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<GraphSeries> m_series;
    double m_window;
    std::optional<double> m_maxValue;
    std::unique_ptr<TimeStrip> m_strip;
};
