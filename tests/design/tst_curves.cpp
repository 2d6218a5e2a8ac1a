/*
 * Checks the motion helpers. The cubic-bezier easing curves and their QEasingCurve adapters are
 * compared against tabulated values, and the Spring response against its formula. Also covered are
 * the fract helper, the AnimationClock's time source, freezing and frame intervals, and the rule
 * that an AnimatedWidget gets frames only while it is animating and on screen. Ticker is a minimal
 * AnimatedWidget that counts frame() calls, so tests can see whether its clock is driving it. The
 * widget tests use real windows, wait for exposure and poll with QTRY macros, because ticking
 * follows visibility and expose events.
 */
#include "tests/support/TestEnv.h"

#include "design/motion/AnimatedWidget.h"
#include "design/motion/AnimationClock.h"
#include "design/motion/Easing.h"
#include "design/theme/Fract.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

// A widget that counts its frames.
class Ticker : public AnimatedWidget {
public:
    // Alone, it is a window drawn off the screen.
    explicit Ticker(AnimationClock* clock, QWidget* parent = nullptr)
        : AnimatedWidget(60, parent)
    {
        // Binding to the test's own clock lets clock.subscribers() be checked for this widget
        // alone.
        setClock(clock);
        // A child appears only with its parent window, so only a top-level Ticker needs keeping
        // off the screen.
        if (!parent)
            setAttribute(Qt::WA_DontShowOnScreen);
    }
    // Marks the drawing still; a still Ticker must not tick even while shown.
    void stop() { setAnimating(false); }
    int frames = 0;

protected:
    // Tests compare this counter before and after a wait to see whether frames stopped.
    void frame() override { ++frames; }
};

} // namespace

class CurvesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a curve name, an input progress x and the expected y. The in table mirrors
    // out, in[i] = 1 − out[4−i], e.g. 1 − 0.982973 = 0.017027, and inOut is symmetric about 0.5.
    void bezier_data()
    {
        QTest::addColumn<QString>("curve");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Reference values from a 200-step bisection of the curves' definitions.
        const double xs[] = { 0.1, 0.25, 0.5, 0.75, 0.9 };
        const double out[] = { 0.160572, 0.378138, 0.684643, 0.906535, 0.982973 };
        const double in[] = { 0.017027, 0.093465, 0.315357, 0.621862, 0.839428 };
        const double inOut[] = { 0.019722, 0.129162, 0.5, 0.870838, 0.980278 };
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("ease-out %g", xs[i]) << "out" << xs[i] << out[i];
            QTest::addRow("ease-in %g", xs[i]) << "in" << xs[i] << in[i];
            QTest::addRow("ease-in-out %g", xs[i]) << "inOut" << xs[i] << inOut[i];
        }
        // Endpoints must be exact, inputs outside [0,1] give the nearer end, and NaN gives 0.
        for (const char* c : { "out", "in", "inOut" }) {
            QTest::addRow("%s at 0", c) << c << 0.0 << 0.0;
            QTest::addRow("%s at 1", c) << c << 1.0 << 1.0;
            QTest::addRow("%s before 0", c) << c << -1.0 << 0.0;
            QTest::addRow("%s after 1", c) << c << 2.0 << 1.0;
            QTest::addRow("%s not a number", c) << c << std::numeric_limits<double>::quiet_NaN() << 0.0;
        }
    }
    void bezier()
    {
        QFETCH(QString, curve);
        QFETCH(double, x);
        QFETCH(double, y);
        // Any name other than "out" or "in" selects inOut.
        const CubicBezier& c = curve == u"out" ? Ease::out : curve == u"in" ? Ease::in : Ease::inOut;
        // 2e-6 allows for the six-decimal rounding of the references; the message prints the
        // actual value.
        QVERIFY2(std::abs(c(x) - y) < 2e-6, qPrintable(QString::number(c(x), 'g', 10)));
        // The Qt adapter gives the same curve.
        const QEasingCurve q = curve == u"out" ? Ease::outCurve()
            : curve == u"in"                   ? Ease::inCurve()
                                               : Ease::inOutCurve();
        // The adapter is compared only inside [0,1]; the clamping and NaN rows test the
        // CubicBezier alone.
        if (x >= 0 && x <= 1)
            QVERIFY(std::abs(q.valueForProgress(x) - y) < 2e-6);
    }

    // At 0.25 OutCubic gives 1 − 0.75³ = 0.578125 while Ease::out gives 0.378138, a gap of about
    // 0.2.
    void easeOutIsNotOutCubic()
    {
        // The platform's ease-out is gentler than Qt's OutCubic at the start.
        QVERIFY(std::abs(Ease::out(0.25) - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.25)) > 0.15);
    }

    void spring()
    {
        // Checked against the critically damped formula below, so it must never pass 1; times at
        // or before 0 give 0.
        const Spring critical(0.5, 1);
        QCOMPARE(critical(0), 0.0);
        QCOMPARE(critical(-1), 0.0);
        // x(t) = 1 − e^(−ωt)(1 + ωt) with ω = 2π/0.5.
        const double w = 2 * M_PI / 0.5;
        // Worked: ω ≈ 12.566, ωt ≈ 1.257, e^−1.257 ≈ 0.285, times 2.257 ≈ 0.642, so x ≈ 0.358.
        QVERIFY(std::abs(critical(0.1) - (1 - std::exp(-w * 0.1) * (1 + w * 0.1))) < 1e-12);
        double peak = 0;
        // 3000 samples at 1 ms steps stand in for the whole curve.
        for (double t = 0; t < 3; t += 0.001)
            peak = std::max(peak, critical(t));
        QVERIFY(peak <= 1.0);

        // The celebration's spring overshoots and settles.
        const Spring bouncy(0.55, 0.7);
        peak = 0;
        for (double t = 0; t < 3; t += 0.001)
            peak = std::max(peak, bouncy(t));
        // It must overshoot, but by less than 10%.
        QVERIFY(peak > 1.0 && peak < 1.1);
        const double settle = bouncy.settlingTime();
        QVERIFY2(settle > 0.4 && settle < 2.0, qPrintable(QString::number(settle)));
        // 10 ms past the reported settling time, the value must be within 0.001 of 1.
        QVERIFY(std::abs(bouncy(settle + 0.01) - 1) < 0.001);
        // A zero first argument jumps straight to the target.
        QCOMPARE(Spring(0, 0.5)(0.1), 1.0);
    }

    void fraction_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("positive") << 2.75 << 0.75;
        // The fraction is measured up from the floor: −0.25 − (−1) = 0.75, not 0.25.
        QTest::newRow("negative") << -0.25 << 0.75;
        QTest::newRow("integer") << 3.0 << 0.0;
        QTest::newRow("negative integer") << -2.0 << 0.0;
        // −1e-20 − floor(−1e-20) = 1 − 1e-20, which rounds to 1.0 in double, so this row proves
        // the result is kept below 1.
        QTest::newRow("tiny negative stays below 1") << -1e-20 << 0.0;
        // The shooting star's hash for the period holding 787000005.3 s: in double the value
        // is 0.6924…; in float the product's fraction is lost and the result is 0.999.
        QTest::newRow("today's magnitude") << std::sin(12.9898 * 71545455.0) * 43758.5453 << 0.6924485311319586;
    }
    void fraction()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        // 17 significant digits show the full double on failure.
        QVERIFY2(std::abs(fract(x) - expected) < 1e-9, qPrintable(QString::number(fract(x), 'g', 17)));
        QVERIFY(fract(x) >= 0 && fract(x) < 1);
    }

    void floatLosesTheHash()
    {
        const float n = 71545455.0f;
        // 12.9898f × n is about 9.29e8, where float values are 64 apart, so the sine's argument
        // keeps no fraction.
        const float v = std::sin(12.9898f * n) * 43758.5453f;
        QVERIFY(std::abs((v - std::floor(v)) - 0.6924485311319586) > 0.1);
    }

    void clock()
    {
        AnimationClock clock;
        // Read before clock.now(), so the 5 s bound covers the gap between the two reads.
        const double before = AnimationClock::systemNow();
        // Seconds since 2001: about 7.9e8 in 2026, far beyond what a float counts in steps
        // smaller than a minute.
        QVERIFY(before > 7.5e8 && before < 2e9);
        QVERIFY(std::abs(clock.now() - before) < 5);
        // freeze pins now() to the given value until release() returns it to system time.
        clock.freeze(123.25);
        QCOMPARE(clock.now(), 123.25);
        clock.release();
        QVERIFY(clock.now() > 7.5e8);
        // Frame intervals are rounded up to whole milliseconds: 1000/24 = 41.7 → 42, 1000/30 =
        // 33.3 → 34, 1000/60 = 16.7 → 17.
        QCOMPARE(AnimationClock::intervalFor(24), 42);
        QCOMPARE(AnimationClock::intervalFor(30), 34);
        QCOMPARE(AnimationClock::intervalFor(60), 17);
    }

    void framesOnlyWhileVisible()
    {
        AnimationClock clock;
        Ticker ticker(&clock);
        QVERIFY(!ticker.ticking());
        QCOMPARE(clock.subscribers(), 0);
        ticker.show();
        QVERIFY(ticker.ticking());
        // Frames come from the event loop, so the test waits up to 2 s for three.
        QTRY_VERIFY_WITH_TIMEOUT(ticker.frames >= 3, 2000);
        ticker.hide();
        QVERIFY(!ticker.ticking());
        QCOMPARE(clock.subscribers(), 0);
        const int frames = ticker.frames;
        // 100 ms spans several 17 ms intervals, so a subscription left behind would add frames.
        QTest::qWait(100);
        QCOMPARE(ticker.frames, frames);
        // A still drawing asks for no frames even while shown.
        ticker.stop();
        ticker.show();
        QVERIFY(!ticker.ticking());
    }

    // Frames run only while someone can see them: each way out of sight stops them, and the
    // way back starts them again.
    void framesOnlyOnScreen_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("window hidden") << "window";
        QTest::newRow("window minimised") << "minimise";
        QTest::newRow("container hidden") << "container";
        QTest::newRow("scrolled out of view") << "scroll";
        QTest::newRow("container squeezed to nothing") << "squeeze";
    }

    void framesOnlyOnScreen()
    {
        QFETCH(QString, away);
        AnimationClock clock;
        QWidget window;
        window.resize(300, 200);
        // The ticker sits at y 10–60 inside a 1000 px tall content in a 200 px high view.
        // Scrolling to 500 puts it wholly above the viewport, while 50 leaves its last 10 rows
        // visible.
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(window.rect());
        auto* content = new QWidget;
        content->resize(280, 1000);
        auto* container = new QWidget(content);
        container->setGeometry(0, 0, 280, 100);
        auto* ticker = new Ticker(&clock, container);
        ticker->setGeometry(10, 10, 100, 50);
        scroll->setWidget(content);
        window.show();
        // Shown, but nothing is on the screen until the window is exposed.
        QCOMPARE(ticker->ticking(), window.windowHandle()->isExposed());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(ticker->ticking());

        // go(false) takes the ticker out of sight by the row's route and go(true) undoes it. The
        // last route resizes the container to zero width, which clips the ticker to nothing.
        const auto go = [&](bool back) {
            if (away == QLatin1String("window"))
                window.setVisible(back);
            else if (away == QLatin1String("minimise"))
                back ? window.showNormal() : window.showMinimized();
            else if (away == QLatin1String("container"))
                container->setVisible(back);
            else if (away == QLatin1String("scroll"))
                scroll->verticalScrollBar()->setValue(back ? 0 : 500);
            else
                container->resize(back ? 280 : 0, 100);
        };
        go(false);
        // Polled, because minimising and exposure changes arrive as later events.
        QTRY_VERIFY(!ticker->ticking());
        QCOMPARE(clock.subscribers(), 0);
        const int frames = ticker->frames;
        // One event-loop pass delivers any frame still queued.
        QCoreApplication::processEvents();
        QCOMPARE(ticker->frames, frames);
        go(true);
        QTRY_VERIFY(ticker->ticking());
        QTRY_VERIFY(ticker->frames > frames);
        // Partly in view is in view.
        if (away == QLatin1String("scroll")) {
            scroll->verticalScrollBar()->setValue(50);
            QVERIFY(ticker->ticking());
        }
    }

    void destroyedSubscriberLeaves()
    {
        AnimationClock clock;
        // The subscription is tied to owner's lifetime, so deleting the owner must remove it with
        // no explicit unsubscribe.
        auto* owner = new QObject;
        int ticks = 0;
        clock.subscribe(owner, 60, [&ticks] { ++ticks; });
        QCOMPARE(clock.subscribers(), 1);
        delete owner;
        QCOMPARE(clock.subscribers(), 0);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(CurvesTest)
#include "tst_curves.moc"
