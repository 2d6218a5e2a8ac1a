#include "bench/monitor_ui/Timing.h"
#include "bench/support/Goal.h"

#include "monitor/MonColor.h"
#include "monitor/TimeGraph.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace GraphBench {
namespace {

constexpr int samples = 1800;

// An hour of readings every 2 s, in local time as the engine stamps them.
QList<Sample> history(const QDateTime& end, double phase)
{
    QList<Sample> out;
    for (int i = samples - 1; i >= 0; --i)
        out << Sample { end.addSecs(-2 * i), 0.5 + 0.4 * std::sin(i / 17.0 + phase) };
    return out;
}

// The reference: what a bare Qt program paints for the same two hours of data, with the
// positions known in advance: each area filled and each line drawn as segments (the
// painter's fast way; one long path stroked is ten times slower).
void bare(QImage& image, const QList<Sample>& a, const QList<Sample>& b)
{
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QList<Sample>* s : { &a, &b }) {
        QPolygonF area;
        area << QPointF(0, 90);
        QList<QLineF> lines;
        for (qsizetype i = 0; i < s->size(); ++i) {
            const QPointF point(double(i) / samples * 520, 90 * (1 - (*s)[i].v));
            if (i > 0)
                lines << QLineF(area.last(), point);
            area << point;
        }
        area << QPointF(520, 90);
        QLinearGradient shade(0, 0, 0, 90);
        shade.setColorAt(0, QColor(255, 255, 255, 70));
        shade.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(area);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::SquareCap));
        p.drawLines(lines);
    }
}

} // namespace

void run()
{
    QDateTime end = QDateTime::currentDateTime();
    QList<Sample> cpu = history(end, 0);
    QList<Sample> gpu = history(end, 1);
    TimeGraph graph({}, 3600, 1.0);
    graph.resize(520, 90);
    QImage image;
    int tick = 0;
    // A snapshot: each history gains a sample and loses its oldest, and the graph repaints.
    const auto snapshot = [&] {
        end = end.addSecs(2);
        ++tick;
        cpu.removeFirst();
        cpu << Sample { end, 0.5 + 0.4 * std::sin(tick / 5.0) };
        gpu.removeFirst();
        gpu << Sample { end, 0.3 };
        graph.setSeries({ { cpu, MonColor::cpu() }, { gpu, MonColor::gpu() } });
        Timing::paint(graph, image);
    };
    const double live = Bench::median(Timing::times(snapshot));

    // Everything drawn again, as after a change of window or scale.
    double window = 3600;
    const double full = Bench::median(Timing::times([&] {
        window = window == 3600 ? 3599 : 3600;
        graph.setWindow(window);
        Timing::paint(graph, image);
    }));

    // A graph that is not on screen: the snapshot only hands it the data.
    graph.hide();
    const double hidden = Bench::median(Timing::times([&] {
        end = end.addSecs(2);
        cpu.removeFirst();
        cpu << Sample { end, 0.5 };
        graph.setSeries({ { cpu, MonColor::cpu() }, { gpu, MonColor::gpu() } });
    }));

    const double geometry = Bench::median(Timing::times([&] {
        const TimeGraph::Plot plot = TimeGraph::compute(
            { { cpu, MonColor::cpu() }, { gpu, MonColor::gpu() } }, 3600, 1.0, QSizeF(520, 90), end);
        (void)plot;
    }));
    QList<Sample> utcCpu = cpu, utcGpu = gpu;
    for (QList<Sample>* list : { &utcCpu, &utcGpu })
        for (Sample& s : *list)
            s.t = s.t.toUTC();
    const double geometryUtc = Bench::median(Timing::times([&] {
        const TimeGraph::Plot plot = TimeGraph::compute(
            { { utcCpu, MonColor::cpu() }, { utcGpu, MonColor::gpu() } }, 3600, 1.0, QSizeF(520, 90), end);
        (void)plot;
    }));

    QImage reference(520, 90, QImage::Format_ARGB32_Premultiplied);
    const double plain = Bench::median(Timing::times([&] { bare(reference, cpu, gpu); }));

    std::printf("TimeGraph 520x90, two series of %d samples (one hour), median of %d\n", samples, Timing::rounds);
    std::printf("  snapshot applied and repainted   %8.3f ms\n", live);
    std::printf("  everything drawn again           %8.3f ms\n", full);
    std::printf("  hidden graph handed a snapshot   %8.3f ms\n", hidden);
    std::printf("  reference: the same drawn bare   %8.3f ms\n", plain);
    std::printf("  its geometry alone, dates in local time %.3f ms, in UTC %.3f ms\n", geometry, geometryUtc);
    Bench::goal("goal TimeGraph 520x90 per snapshot", live, "<=", 1.5, " ms", 3);
    Bench::goal("goal TimeGraph per snapshot against the same drawn bare", live / plain, "<=", 1, "x", 3);
    Bench::goal("goal hidden TimeGraph per snapshot", hidden, "<=", 0.05, " ms", 3);
}

} // namespace GraphBench
