// The time graph: its geometry from the histories, and the cached drawing that scrolls.
#include "tests/support/TestEnv.h"

#include "monitor/TimeGraph.h"
#include "monitor/TimeScale.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// The canvas of the cases: 120 wide, 100 high, so a point's x is its second in a
// two-minute window.
constexpr QSizeF canvas(120, 100);
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

QDateTime at(double secondsFromNow)
{
    return now.addMSecs(qint64(std::llround(secondsFromNow * 1000)));
}

// Samples every `step` seconds from `from` to `to` (seconds from now), all of value `v`.
QList<Sample> every(double step, double from, double to, double v = 0.5)
{
    QList<Sample> out;
    for (double t = from; t <= to + 1e-9; t += step)
        out << Sample { at(t), v };
    return out;
}

TimeGraph::Plot plotOf(const QList<QList<Sample>>& histories, double window = 120, std::optional<double> max = {})
{
    QList<GraphSeries> series;
    for (const QList<Sample>& h : histories)
        series << GraphSeries { h, Qt::white };
    return TimeGraph::compute(series, window, max, canvas, now);
}

QImage shot(TimeGraph& graph, double scale = 1)
{
    QImage image((QSizeF(graph.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    graph.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The largest difference of any channel of any pixel, leaving out a strip at the left edge:
// a fresh graph draws a line entering from before the window as starting on the edge, a
// scrolled one as it ran.
int difference(const QImage& a, const QImage& b, int leftOut = 0)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = leftOut; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({ most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return most;
}

} // namespace

class TimeGraphTest : public QObject {
    Q_OBJECT

private slots:
    void everySeriesEmpty()
    {
        const TimeGraph::Plot plot = plotOf({ {}, {} });
        QCOMPARE(plot.grid, QList<double>({ 25, 50, 75 }));
        QCOMPARE(plot.end, now.toMSecsSinceEpoch()); // the clock counts only now
        QCOMPARE(plot.runs.size(), 2);
        QVERIFY(plot.runs[0].isEmpty() && plot.runs[1].isEmpty());
        QCOMPARE(plot.top, 1.15);
    }

    void thirtySecondsInTwoMinutes()
    {
        QList<Sample> samples = every(2, -30, 0, 0.2);
        samples[7].v = 0.8; // the highest point
        const TimeGraph::Plot plot = plotOf({ samples });
        QCOMPARE(plot.runs[0].size(), 1);
        const QPolygonF& run = plot.runs[0][0];
        QCOMPARE(run.first().x(), 90.0); // the right quarter
        QCOMPARE(run.last().x(), 120.0); // ends at the right edge
        QCOMPARE(plot.top, 0.8 * 1.15);
        QCOMPARE(run[7].y(), 100 * (1 - 1 / 1.15));
    }

    void valuesAgainstAFixedTop_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("y");
        QTest::newRow("half: mid-height") << 0.5 << 50.0;
        QTest::newRow("above the top: top edge") << 1.2 << 0.0;
        QTest::newRow("not a number: bottom edge") << nan << 100.0;
        QTest::newRow("negative: bottom edge") << -0.3 << 100.0;
        QTest::newRow("infinity: top edge") << inf << 0.0;
        QTest::newRow("minus infinity: bottom edge") << -inf << 100.0;
    }
    void valuesAgainstAFixedTop()
    {
        QFETCH(double, value);
        QFETCH(double, y);
        const TimeGraph::Plot plot = plotOf({ { { at(-2), 0 }, { at(0), value } } }, 120, 1.0);
        QCOMPARE(plot.top, 1.0);
        QCOMPARE(plot.runs[0][0].last().y(), y);
    }

    // Only finite values set an automatic scale.
    void automaticScaleIgnoresWhatIsNotANumber()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const TimeGraph::Plot plot = plotOf({ { { at(-6), 2 }, { at(-4), inf }, { at(-2), nan }, { at(0), 4 } } });
        QCOMPARE(plot.top, 4 * 1.15);
        const QPolygonF& run = plot.runs[0][0];
        QCOMPARE(run[1].y(), 0.0);
        QCOMPARE(run[2].y(), 100.0);
        // No finite value at all: the default top, every point on an edge.
        QCOMPARE(plotOf({ { { at(-2), nan }, { at(0), inf } } }).top, 1.15);
        // A value near the largest double keeps a finite top.
        QVERIFY(std::isfinite(plotOf({ { { at(0), std::numeric_limits<double>::max() } } }).top));
        // Nothing tiny or negative makes the top zero.
        QCOMPARE(plotOf({ { { at(-2), -5 }, { at(0), 0 } } }).top, 1e-9);
    }

    void pauses_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("pause");
        QTest::addColumn<int>("runs");
        QTest::newRow("25 s in two minutes: broken") << 120.0 << 25.0 << 2;
        QTest::newRow("25 s in an hour: one line") << 3600.0 << 25.0 << 1;
        QTest::newRow("exactly 20 s: one line") << 120.0 << 20.0 << 1;
        QTest::newRow("91 s in an hour: broken") << 3600.0 << 91.0 << 2;
    }
    void pauses()
    {
        QFETCH(double, window);
        QFETCH(double, pause);
        QFETCH(int, runs);
        QList<Sample> samples = every(2, -100, -60);
        samples << every(2, -60 + pause, -60 + pause + 40);
        const TimeGraph::Plot plot = plotOf({ samples }, window);
        QCOMPARE(plot.runs[0].size(), runs);
    }

    void samplesBeforeTheStart()
    {
        // In two minutes the gap limit is 20 s: 10 s early sits on the left edge, 30 s early
        // is left out, and exactly 20 s early still counts.
        const TimeGraph::Plot plot = plotOf(
            { { { at(-150), 1 }, { at(-130), 2 }, { at(-110), 3 }, { at(0), 4 } }, { { at(-140), 1 }, { at(0), 1 } } });
        const QPolygonF& first = plot.runs[0][0];
        QCOMPARE(first.size(), 2);
        QCOMPARE(first[0].x(), 0.0); // the one 10 s early
        QCOMPARE(plot.runs[0].size(), 2); // 110 s between it and the last: broken
        // Exactly 20 s early is at the limit and kept, on the left edge, broken from the last.
        QCOMPARE(plot.runs[1].size(), 2);
        QCOMPARE(plot.runs[1][0].size(), 1);
        QCOMPARE(plot.runs[1][0][0].x(), 0.0);
    }

    void theWindowFollowsTheNewestSample()
    {
        const TimeGraph::Plot plot = plotOf({ every(2, -720, -600) });
        QCOMPARE(plot.end, at(-600).toMSecsSinceEpoch());
        QCOMPARE(plot.start, at(-720).toMSecsSinceEpoch());
        QCOMPARE(plot.runs[0][0].first().x(), 0.0);
        QCOMPARE(plot.runs[0][0].last().x(), 120.0);
    }

    void seriesEndingApart()
    {
        const TimeGraph::Plot plot = plotOf({ every(2, -60, -30), every(2, -60, -10) });
        QCOMPARE(plot.end, at(-10).toMSecsSinceEpoch());
        QCOMPARE(plot.runs[0][0].last().x(), 100.0);
        QCOMPARE(plot.runs[1][0].last().x(), 120.0);
    }

    void aWindowThatIsNotANumberDrawsTheGridOnly()
    {
        for (const double window : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN() }) {
            const TimeGraph::Plot plot = plotOf({ every(2, -30, 0) }, window);
            QVERIFY(plot.runs[0].isEmpty());
            QCOMPARE(plot.grid.size(), 3);
        }
    }

    // The cached drawing: growing histories draw only their newest samples, and the picture
    // stays what a fresh graph draws of the same data.
    // Widths where every sample lands on a whole device pixel, so that a scrolled picture
    // and a fresh one agree to the shade.
    void scrollingMatchesAFreshDrawing_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::newRow("two minutes") << 120.0 << 600 << 1.0;
        QTest::newRow("two minutes at scale 2") << 120.0 << 600 << 2.0;
        QTest::newRow("an hour at scale 2") << 3600.0 << 900 << 2.0;
    }
    void scrollingMatchesAFreshDrawing()
    {
        QFETCH(double, window);
        QFETCH(int, width);
        QFETCH(double, scale);
        QList<Sample> cpu = every(2, -window * 2, -40, 0.3);
        QList<Sample> gpu = every(2, -window * 2, -40, 0.6);
        TimeGraph live({}, window, 1.0);
        live.resize(width, 90);
        live.setSeries({ { cpu, Qt::red }, { gpu, Qt::green } });
        shot(live, scale);
        QVERIFY(live.lastPaintWasFull());
        for (int tick = 1; tick <= 20; ++tick) {
            const double t = -40 + 2 * tick;
            cpu << Sample { at(t), 0.3 + 0.02 * tick };
            // One series misses a reading now and then, and once for 24 s: a break in two minutes.
            if (tick % 3 != 0 && (tick < 6 || tick > 16))
                gpu << Sample { at(t), 0.6 - 0.01 * tick };
            cpu.removeFirst(); // as the engine trims the hour
            live.setSeries({ { cpu, Qt::red }, { gpu, Qt::green } });
            const QImage scrolled = shot(live, scale);
            QVERIFY2(!live.lastPaintWasFull(), qPrintable(QStringLiteral("tick %1").arg(tick)));
            TimeGraph fresh({ { cpu, Qt::red }, { gpu, Qt::green } }, window, 1.0);
            fresh.resize(live.size());
            // Positions counted from two origins may differ in their last bits.
            const int diff = difference(scrolled, shot(fresh, scale), int(12 * scale));
            QVERIFY2(diff <= 8, qPrintable(QStringLiteral("tick %1 differs by %2").arg(tick).arg(diff)));
        }
    }

    void whatDrawsEverythingAgain()
    {
        QList<Sample> rate = every(2, -60, 0, 100);
        TimeGraph graph({ { rate, Qt::white } });
        graph.resize(300, 80);
        shot(graph);
        rate << Sample { at(2), 100 };
        graph.setSeries({ { rate, Qt::white } });
        shot(graph);
        QVERIFY(!graph.lastPaintWasFull());

        rate << Sample { at(4), 500 }; // a new peak rescales
        graph.setSeries({ { rate, Qt::white } });
        shot(graph);
        QVERIFY(graph.lastPaintWasFull());

        graph.setWindow(3600); // the page's other window
        shot(graph);
        QVERIFY(graph.lastPaintWasFull());

        graph.setSeries({ { every(2, -60, 4, 100), Qt::white } }); // not the history drawn last
        shot(graph);
        QVERIFY(graph.lastPaintWasFull());

        graph.setSeries({ { every(2, -60, 4, 100), Qt::white } });
        shot(graph);
        QVERIFY(!graph.lastPaintWasFull()); // the same data again: nothing new to draw
        graph.setSeries({ { every(2, -60, 4, 100), Qt::yellow } });
        shot(graph);
        QVERIFY(graph.lastPaintWasFull());
    }

    // Dates in local time cost a call into the C library each; the cached drawing converts a
    // history's dates once, and what it keeps must stay each sample's own time.
    void timesAreConvertedOnce()
    {
        QList<Sample> history;
        for (int i = 0; i < 30; ++i)
            history << Sample { now.toLocalTime().addSecs(2 * i), double(i) };
        SampleTimes times;
        QCOMPARE(times.update(history), TimeScale::times(history));
        history.remove(0, 3); // trimmed at the front…
        history << Sample { now.toLocalTime().addSecs(60), 30 } << Sample { now.addSecs(62), 31 }; // …grown at the end
        QCOMPARE(times.update(history), TimeScale::times(history));
        history[10].t = history[10].t.addMSecs(1); // rewritten inside
        QCOMPARE(times.update(history), TimeScale::times(history));
        QCOMPARE(times.update({}), TimeScale::Times());
    }

    // Time runs left to right in every language: a right-to-left page draws the same graph.
    void neverMirrored()
    {
        QList<Sample> rising;
        for (int i = 0; i <= 60; ++i)
            rising << Sample { at(2 * i - 120), i / 60.0 };
        QWidget host;
        host.setLayoutDirection(Qt::RightToLeft);
        auto* mirroredPage = new TimeGraph({ { rising, Qt::red } }, 120, 1.0, &host);
        mirroredPage->resize(600, 90);
        QVERIFY(mirroredPage->isRightToLeft());
        TimeGraph plain({ { rising, Qt::red } }, 120, 1.0);
        plain.resize(600, 90);
        const QImage rtl = shot(*mirroredPage);
        QCOMPARE(difference(rtl, shot(plain)), 0);
        // The newest, highest sample is at the right: the red line is near the top there only.
        const auto litAt = [&rtl](int x) {
            for (int y = 0; y < rtl.height() / 4; ++y) {
                if (qRed(rtl.pixel(x, y)) > qGreen(rtl.pixel(x, y)) + 40)
                    return true;
            }
            return false;
        };
        QVERIFY(litAt(rtl.width() - 3));
        QVERIFY(!litAt(3));
    }

    // A graph that is not on screen keeps its data and draws it when it shows again.
    void hiddenGraphCatchesUp()
    {
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.resize(600, 90);
        auto* graph = new TimeGraph({}, 120, 1.0, &host);
        graph->resize(600, 90);
        QList<Sample> cpu = every(2, -60, 0, 0.4);
        graph->setSeries({ { cpu, Qt::red } });
        host.show();
        graph->hide();
        for (int tick = 1; tick <= 10; ++tick) {
            cpu << Sample { at(2 * tick), 0.9 };
            graph->setSeries({ { cpu, Qt::red } });
        }
        graph->show();
        const QImage caught = shot(*graph);
        TimeGraph fresh({ { cpu, Qt::red } }, 120, 1.0);
        fresh.resize(600, 90);
        QVERIFY(difference(caught, shot(fresh), 12) <= 8);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(TimeGraphTest)
#include "tst_timegraph.moc"
