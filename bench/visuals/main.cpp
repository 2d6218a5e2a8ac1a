// Paint time per frame of the always-running visuals, which set the app's idle cost: the
// median over 500 frames, drawn offscreen at successive times of the animation clock into
// an image of the view's size, with the caches a view keeps between frames. The reference
// is a plain fill of the same image, measured in the same run. Also the treemap's layout of
// a large folder, against a plain stable sort of the same sizes. Arguments, if any, pick
// the measurements whose names contain one of them (for profiling one alone). The run ends
// with one line per goal.

#include "bench/support/Goal.h"
#include "design/motion/AnimationClock.h"
#include "design/visuals/AppBackground.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/OrbitPaint.h"
#include "design/visuals/SignalLine.h"
#include "design/visuals/Starfield.h"
#include "design/visuals/Treemap.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int frames = 500;

struct Result {
    double median;
    double p90;
};

// Times `paint` drawing frame i at time t0 + i / fps; the image is cleared outside the
// measurement.
Result measure(QSize size, double scale, int fps, const std::function<void(QPainter&, const QRectF&, double)>& paint)
{
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    const double t0 = AnimationClock::systemNow();
    std::vector<double> ms;
    ms.reserve(frames);
    for (int i = -20; i < frames; ++i) { // the first frames fill the caches
        image.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        {
            QPainter p(&image);
            paint(p, QRectF(QPointF(0, 0), QSizeF(size)), t0 + double(i) / fps);
        }
        if (i >= 0)
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double middle = Bench::median(ms);
    std::sort(ms.begin(), ms.end());
    return { middle, ms[ms.size() * 9 / 10] };
}

QStringList filters;

// The goal lines, printed at the end.
QList<QByteArray> goals;

void goal(const char* what, double figure, double limit)
{
    goals << Bench::goalLine(what, figure, "<=", limit, " ms", 3);
}

bool picked(const char* what)
{
    const QString name = QString::fromUtf8(what);
    return filters.isEmpty() || std::any_of(filters.cbegin(), filters.cend(), [&](const QString& f) {
        return name.contains(f, Qt::CaseInsensitive);
    });
}

void report(const char* what, double goal, QSize size, int fps,
    const std::function<void(QPainter&, const QRectF&, double)>& paint)
{
    if (!picked(what))
        return;
    for (const double scale : { 1.0, 2.0 }) {
        const Result r = measure(size, scale, fps, paint);
        const Result ref = measure(
            size, scale, fps, [](QPainter& p, const QRectF& f, double) { p.fillRect(f, QColor(14, 14, 14)); });
        // A visual without a goal of its own is timed for comparison only.
        const char* verdict = scale > 1 || goal <= 0 ? "      " : (r.median <= goal ? "met   " : "MISSED");
        const QByteArray goalText = goal > 0 ? QByteArray::number(goal, 'f', 2) + " ms" : QByteArray("none");
        std::printf("%-28s %4dx%-4d @%.0fx  median %7.3f ms  p90 %7.3f ms  goal %8s  %s  "
                    "(plain fill %6.3f ms, ratio %5.1f)\n",
            what, size.width(), size.height(), scale, r.median, r.p90, goalText.constData(), verdict, ref.median,
            ref.median > 0 ? r.median / ref.median : 0.0);
        if (scale == 1 && goal > 0)
            ::goal((QByteArray("goal ") + what + " paint per frame at scale 1").constData(), r.median, goal);
    }
}

// The median time of `run` over `rounds` calls, in milliseconds.
double timed(int rounds, const std::function<void()>& run)
{
    std::vector<double> ms;
    ms.reserve(size_t(rounds));
    for (int i = -5; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        if (i >= 0)
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Bench::median(std::move(ms));
}

// A folder's children for the maps: sizes spread over several orders of magnitude.
QList<SizeEntry> children(int count, QRandomGenerator& random)
{
    QList<SizeEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qint64 size = qint64(std::pow(10.0, 3 + random.bounded(8.0)));
        out << SizeEntry { QStringLiteral("/Users/ana/item-%1").arg(i), size, i % 3 != 0 };
    }
    return out;
}

void treemap(QRandomGenerator& random)
{
    const char* what = "Treemap layout (10000 entries)";
    if (!picked(what))
        return;
    const QList<SizeEntry> entries = children(10000, random);
    size_t tiles = 0;
    const double ms = timed(200, [&] { tiles += Treemap::layout(entries, QRectF(0, 0, 900, 560)).size(); });
    const double ref = timed(200, [&] {
        std::vector<qint64> sizes;
        sizes.reserve(size_t(entries.size()));
        for (const SizeEntry& e : entries)
            sizes.push_back(e.size);
        std::stable_sort(sizes.begin(), sizes.end(), std::greater<>());
        tiles += sizes.empty() ? 0 : 1;
    });
    std::printf("%-28s median %7.3f ms  (stable sort of the sizes %6.3f ms, ratio %5.2f)  [%zu]\n", what, ms, ref,
        ref > 0 ? ms / ref : 0.0, tiles);
    goal("goal Treemap layout of 10000 entries", ms, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    filters = app.arguments().mid(1);
    std::printf("Visuals: median paint time per frame over %d frames (the goal applies at scale 1)\n", frames);

    QRandomGenerator random(1);
    const QList<StarPoint> stars = Starfield::makeStars(random);
    QImage base;
    report("AppBackground", 2.0, QSize(1080, 700), 24,
        [&](QPainter& p, const QRectF& f, double t) { AppBackground::paint(p, f, stars, t, &base); });
    Nebula::Cache clouds;
    report("Nebula (density 1)", 2.0, QSize(1080, 700), 24,
        [&](QPainter& p, const QRectF& f, double t) { Nebula::paint(p, f, 1, t, &clouds); });
    report("OrbitMark (30, animated)", 0.3, QSize(30, 30), 30, [](QPainter& p, const QRectF& f, double t) {
        OrbitMark::draw(p, f, OrbitMark::Style { 30, true, false, false }, t);
    });
    report("OrbitMark (56, animated)", 0, QSize(56, 56), 30, [](QPainter& p, const QRectF& f, double t) {
        OrbitMark::draw(p, f, OrbitMark::Style { 56, true, true, false }, t);
    });
    SignalLineCanvas line;
    report("SignalLine (7 dots)", 0.5, QSize(400, 60), 60,
        [&](QPainter& p, const QRectF& f, double t) { SignalLine::paint(p, f, {}, t, &line); });
    // Twelve planets, every one ticked and so labelled, one under the pointer, with the
    // map's clock counting from the start of the run.
    OrbitPaint::Scene scene;
    scene.entries = children(12, random);
    for (const SizeEntry& e : scene.entries)
        scene.selected << e.url;
    scene.hover = scene.entries[5].url;
    scene.centerName = QStringLiteral("ana");
    scene.total = 129'000'000'000;
    const double start = AnimationClock::systemNow();
    report("OrbitMap (12 planets, labels)", 2.0, QSize(800, 600), 30,
        [&](QPainter& p, const QRectF& f, double t) { OrbitPaint::paint(p, f, scene, t - start); });
    treemap(random);
    for (const QByteArray& line : goals)
        std::printf("%s\n", line.constData());
    return 0;
}
