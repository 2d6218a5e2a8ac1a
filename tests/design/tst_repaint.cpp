// What one frame of each animated visual costs its window: after the first frame, a step of
// the clock repaints no more than what moved.
#include "tests/design/Repaints.h"
#include "tests/support/TestEnv.h"

#include "design/motion/AnimationClock.h"
#include "design/visuals/AppBackground.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/OrbitMap.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"
#include "design/visuals/Starfield.h"

#include <QApplication>
#include <QRandomGenerator>

#include <functional>

namespace {

// The size of the main window when it opens.
const QSize windowSize(1080, 700);
// A moment of the clock with no shooting star in flight (5 s into an eleven-second period).
constexpr double calm = 11 * 70000000.0 + 5;

using Make = std::function<AnimatedWidget*(QWidget* window)>;

} // namespace

// Registers the factory type so it can be a data column of the test.
Q_DECLARE_METATYPE(Make)

class RepaintTest : public QObject {
    Q_OBJECT

private slots:
    void oneStepRepaintsWhatMoved_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<double>("step");
        // The most of the window's area the step may repaint.
        QTest::addColumn<double>("share");

        // A fixed seed gives the same stars on every run; it is static so the capture-free lambdas
        // can reach it when they run later.
        static QRandomGenerator seeded(7);
        QTest::newRow("window background: the stars' dots")
            << Make([](QWidget* w) { return new AppBackground(seeded, w); }) << QRect(QPoint(0, 0), windowSize)
            << 1 / 24.0 << 0.012;
        QTest::newRow("star field: the stars' dots") << Make([](QWidget* w) { return new Starfield(1.0, seeded, w); })
                                                     << QRect(QPoint(0, 0), windowSize) << 1 / 24.0 << 0.012;
        // The step -5 + 0.3 takes calm back to 0.3 s into its period, away from the calm moment,
        // so the streak may be repainted too, hence the larger share.
        QTest::newRow("star field with a shooting star: its streak too")
            << Make([](QWidget* w) { return new Starfield(1.0, seeded, w); }) << QRect(QPoint(0, 0), windowSize)
            << -5 + 0.3 << 0.03;
        // 900 pixels is the logo's own 30 × 30 square.
        QTest::newRow("sidebar logo: its square")
            << Make([](QWidget* w) { return new OrbitMark(30, true, false, false, w); }) << QRect(24, 20, 30, 30)
            << 1 / 30.0 << 900.0 / (1080 * 700);
        QTest::newRow("signal line: its band")
            << Make([](QWidget* w) { return new SignalLine(true, DS::primary(), 7, w); }) << QRect(300, 400, 520, 56)
            << 1 / 60.0 << 520.0 * 56 / (1080 * 700);
        QTest::newRow("nebula: its clouds") << Make([](QWidget* w) { return new Nebula(1, w); })
                                            << QRect(224, 0, 856, 300) << 1 / 24.0 << 856.0 * 300 / (1080 * 700);
        QTest::newRow("empty nebula: nothing")
            << Make([](QWidget* w) { return new Nebula(0, w); }) << QRect(224, 0, 856, 300) << 1 / 24.0 << 0.0;
        // Twelve entries from 1000 down to 340 bytes, every other one flagged.
        QTest::newRow("orbit map: its planets") << Make([](QWidget* w) {
            QList<SizeEntry> entries;
            for (int i = 0; i < 12; ++i)
                entries.append({ QStringLiteral("/home/u/item%1").arg(i), qint64(1000 - 60 * i), i % 2 == 0 });
            return new OrbitMap(entries, {}, QStringLiteral("u"), 10000, {}, {}, w);
        }) << QRect(224, 100, 856, 600) << 1 / 30.0
                                                << 856.0 * 600 / (1080 * 700);
    }

    void oneStepRepaintsWhatMoved()
    {
        QFETCH(Make, make);
        QFETCH(QRect, place);
        QFETCH(double, step);
        QFETCH(double, share);
        // A clock of its own, not the shared one, so the test alone decides when time moves.
        AnimationClock clock;
        QWidget window;
        window.resize(windowSize);
        AnimatedWidget* visual = make(&window);
        visual->setClock(&clock);
        visual->setGeometry(place);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Repaints repaints(&window);
        const QRegion region = repaints.oneStep(clock, calm, step);
        const double area = double(Repaints::area(region));
        // Turns the row's share into pixels of the full window.
        const double limit = share * windowSize.width() * windowSize.height();
        QVERIFY2(
            area <= limit + 0.5, qPrintable(QStringLiteral("%1 pixels repainted, at most %2").arg(area).arg(limit)));
        // Whatever is repainted must lie inside the visual's own rectangle.
        QVERIFY(place.contains(region.boundingRect()) || region.isEmpty());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(RepaintTest)
#include "tst_repaint.moc"
