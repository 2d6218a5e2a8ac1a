/*
 * Tests the numeric models behind the app's animated visuals. For the signal line it covers the
 * wave, sampling, amplitude and travelling dots; for the star field, the seeded stars, their
 * twinkle and the shooting star shown at the start of each 11-second period; for the nebula, the
 * density cutoff, the clouds and the fading mask; for the orbit logo, its sparks, pulse, paths and
 * size-dependent detail. Pure functions are checked against values worked out by hand. Whole
 * drawings are painted onto a Recorder device and judged by the kinds and counts of the operations
 * it logged. The shared clock value today is large, so the formulas are exercised far from t = 0
 * as well as at it.
 */
#include "tests/design/Recorder.h"
#include "tests/support/TestEnv.h"

#include "design/visuals/Nebula.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"
#include "design/visuals/Starfield.h"

#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// 71545455 × 11 = 787000005, so this is meteor period 71545455 plus 0.3 s, the same period
// meteorPlace uses.
constexpr double today = 787000005.3; // 0.3 s into a shooting star's flight
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Used only to compare and print spark angles in degrees.
double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

class VisualsTest : public QObject {
    Q_OBJECT

private slots:
    // Signal line.
    void waveMeetsTheBaselineAtBothEnds()
    {
        // For all three layers and all three times, including a large t, y equals the baseline 30
        // exactly at u = 0 and within 1e-9 at u = 1. The envelope therefore vanishes at both ends
        // whatever the carrier is doing.
        for (int layer = 0; layer < 3; ++layer) {
            for (double t : { 0.0, 1.7, today }) {
                QCOMPARE(SignalLine::y(0, t, 30, 21.6, layer), 30.0);
                QVERIFY(std::abs(SignalLine::y(1, t, 30, 21.6, layer) - 30) < 1e-9);
            }
        }
        // In the middle the envelope is 1: y = mid + amp · carrier.
        const double t = 2;
        // Layer 0's carrier is a sum of three sines weighted 0.55, 0.28 and 0.17. The weights add
        // up to 1, so the carrier stays within ±1.
        const double carrier
            = 0.55 * std::sin(2.2 * t + 5.5) + 0.28 * std::sin(11.5 - 3.4 * t) + 0.17 * std::sin(0.9 * t + 2.5);
        QVERIFY(std::abs(SignalLine::y(0.5, t, 30, 10, 0) - (30 + 10 * carrier)) < 1e-9);
    }

    void sampling_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("segments");
        // The segment count is floor(width / 2.5): 400 / 2.5 = 160, 261 / 2.5 = 104.4 gives 104,
        // 7.5 gives 3 and 7.4 gives 2. Zero, NaN and infinite widths all give 2.
        QTest::newRow("one per 2.5 points") << 400.0 << 160;
        QTest::newRow("fraction dropped") << 261.0 << 104;
        QTest::newRow("7.5 points") << 7.5 << 3;
        QTest::newRow("narrower than 7.5 points") << 7.4 << 2;
        QTest::newRow("zero") << 0.0 << 2;
        QTest::newRow("not a number") << notANumber << 2;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2;
    }
    void sampling()
    {
        QFETCH(double, width);
        QFETCH(int, segments);
        QCOMPARE(SignalLineGeometry::segments(width), segments);
        // A path is built only for finite positive widths. It has one point more than the segment
        // count, evenly spaced from x = 0 to x = width.
        if (std::isfinite(width) && width > 0) {
            const QPolygonF path = SignalLine::wavePath(QSizeF(width, 60), 3.2, 30, 20, 1);
            QCOMPARE(path.size(), segments + 1);
            QCOMPARE(path.first().x(), 0.0);
            QVERIFY(std::abs(path.last().x() - width) < 1e-9);
            QVERIFY(std::abs(path[1].x() - width / segments) < 1e-9);
        }
    }

    void calmMode()
    {
        const double t = 100;
        // With the flag off, the amplitude is 0.08 / 0.36 of the flag-on amplitude at the same
        // moment. The time-varying factor is shared by both, so it cancels in the ratio.
        QVERIFY(std::abs(SignalLineGeometry::amplitude(60, false, t) / SignalLineGeometry::amplitude(60, true, t)
                    - 0.08 / 0.36)
            < 1e-12);
        // The wave breathes between 72 % and 100 % of H · base.
        for (double s = 0; s < 10; s += 0.01) {
            const double a = SignalLineGeometry::amplitude(60, true, s);
            // 60 · 0.36 = 21.6, the amplitude used in the baseline test; the lower bound is 0.72
            // of that, 15.552. The 1e-9 margins absorb rounding at the extremes.
            QVERIFY(a >= 60 * 0.36 * 0.72 - 1e-9 && a <= 60 * 0.36 + 1e-9);
        }
    }

    void dots()
    {
        // A single dot has r = 0 and sits at the fractional part of 0.8 · speed · t.
        const double t = today;
        // The flag picks a speed of 0.13 when on and 0.04 when off. At today's large t the
        // tolerance is 1e-6 rather than the 1e-12 used at t = 0.
        QVERIFY(
            std::abs(SignalLineGeometry::dot(0, 1, true, t).u - (0.8 * 0.13 * t - std::floor(0.8 * 0.13 * t))) < 1e-6);
        QVERIFY(
            std::abs(SignalLineGeometry::dot(0, 1, false, t).u - (0.8 * 0.04 * t - std::floor(0.8 * 0.04 * t))) < 1e-6);
        // At t = 0 the dots are spread evenly and dark at the ends.
        for (int i = 0; i < 7; ++i)
            QVERIFY(std::abs(SignalLineGeometry::dot(i, 7, true, 0).u - i / 7.0) < 1e-12);
        // The first dot sits at u = 0, the end of the line, where the brightness is 0.
        QCOMPARE(SignalLineGeometry::dot(0, 7, true, 0).brightness, 0.0);
        // The spark shows only in the short part of the twinkle above 0.93.
        int sparks = 0;
        const int samples = 10000;
        for (int k = 0; k < samples; ++k)
            sparks += SignalLineGeometry::dot(2, 7, true, k * 0.001).twinkle > 0.93;
        // Ten seconds sampled every millisecond: dot 2's twinkle must pass 0.93 at least once, but
        // in fewer than a quarter of the samples, so the spark stays brief.
        QVERIFY(sparks > 0 && sparks < samples / 4);
    }

    // Star field.
    void stars()
    {
        // Two generators with the same seed must produce the same field, so the star layout
        // depends only on the generator.
        QRandomGenerator a(7), b(7);
        const QList<StarPoint> first = Starfield::makeStars(a);
        const QList<StarPoint> second = Starfield::makeStars(b);
        // 150 stars, each with its position in the unit square, radius in 0.35–1.3, phase in
        // 0–6.28 and speed in 0.3–1.5.
        QCOMPARE(first.size(), 150);
        for (qsizetype i = 0; i < first.size(); ++i) {
            const StarPoint& s = first[i];
            QVERIFY(s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1);
            QVERIFY(s.r >= 0.35 && s.r <= 1.3);
            QVERIFY(s.phase >= 0 && s.phase <= 6.28);
            QVERIFY(s.speed >= 0.3 && s.speed <= 1.5);
            QCOMPARE(s.x, second[i].x);
        }
        QRandomGenerator c(8);
        QVERIFY(Starfield::makeStars(c).first().x != first.first().x);
        // Two fields made from the system's source differ.
        QVERIFY(Starfield(1.0).stars().first().x != Starfield(1.0).stars().first().x);
    }

    void twinkle()
    {
        // A phase of π/2 puts the twinkle's sine at its peak at t = 0. The opacity is then 0.6
        // times the brightness, so 1.6 gives 0.96 and 0 gives 0. A phase of −π/2 gives the trough,
        // 0.15.
        const StarPoint brightest { 0.5, 0.5, 1, std::numbers::pi / 2, 1 };
        QVERIFY(std::abs(Starfield::starOpacity(brightest, 1, 0) - 0.6) < 1e-12);
        QVERIFY(std::abs(Starfield::starOpacity(brightest, 1.6, 0) - 0.96) < 1e-12);
        QCOMPARE(Starfield::starOpacity(brightest, 0, 0), 0.0);
        const StarPoint dimmest { 0.5, 0.5, 1, -std::numbers::pi / 2, 1 };
        QVERIFY(std::abs(Starfield::starOpacity(dimmest, 1, 0) - 0.15) < 1e-12);
    }

    void meteorWindow_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("visible");
        // The meteor period is 11 s and the meteor shows for its first 1.1 s. 11000 starts a
        // period; 11000 + 1.099 is still inside the window, while 11000 + 1.1 is already outside
        // it. A NaN time never shows.
        QTest::newRow("start of a period") << 11.0 * 1000 << true;
        QTest::newRow("just before 1.1 s") << 11.0 * 1000 + 1.099 << true;
        QTest::newRow("at 1.1 s") << 11.0 * 1000 + 1.1 << false;
        QTest::newRow("later in the period") << 11.0 * 1000 + 5 << false;
        QTest::newRow("today, in flight") << today << true;
        QTest::newRow("not a number") << notANumber << false;
    }
    void meteorWindow()
    {
        QFETCH(double, t);
        QFETCH(bool, visible);
        QCOMPARE(Starfield::meteor(QSizeF(400, 300), 1, t).visible, visible);
    }

    void meteorPlace()
    {
        const QSizeF size(1080, 700);
        // The period index is floor(today / 11) = 71545455, and n · 11 is the first instant of
        // that period.
        const double n = 71545455; // today's period
        const double r1 = 0.6924485311319586; // fract(sin(12.9898 n) · 43758.5453), in double
        // The second pseudo-random value for the period is the fractional part of sin(78.233 n) ·
        // 12345.678, computed the same way here.
        const double r2 = std::sin(78.233 * n) * 12345.678 - std::floor(std::sin(78.233 * n) * 12345.678);
        const Starfield::Meteor start = Starfield::meteor(size, 1, n * 11);
        QVERIFY(start.visible);
        // The head starts at x = (0.6 r1 + 0.1) W, which keeps it between 10 % and 70 % of the
        // width, and at y = 0.45 r2 H, in the top 45 % of the height.
        QVERIFY(std::abs(start.head.x() - (0.6 * r1 + 0.1) * 1080) < 1e-3);
        QVERIFY(std::abs(start.head.y() - 0.45 * r2 * 700) < 1e-3);
        QVERIFY(std::abs(start.headOpacity - 0.85) < 1e-12);
        // The tail trails the head by (0.55, 0.2) × 0.18 W. Both offsets scale with the width, so
        // the streak's length follows W and not H.
        QVERIFY(std::abs(start.tail.x() - (start.head.x() - 0.55 * 0.18 * 1080)) < 1e-9);
        QVERIFY(std::abs(start.tail.y() - (start.head.y() - 0.2 * 0.18 * 1080)) < 1e-9);
        // Brightness 1.6 takes the head above full opacity; the painter clamps it.
        QVERIFY(Starfield::meteor(size, 1.6, n * 11).headOpacity > 1);
        // 0.3 s on, the meteor has moved down and right and faded.
        const Starfield::Meteor later = Starfield::meteor(size, 1, today);
        QVERIFY(later.head.x() > start.head.x() && later.head.y() > start.head.y());
        QVERIFY(later.headOpacity < start.headOpacity);
        // Every field shows it at the same relative place.
        const Starfield::Meteor half = Starfield::meteor(size / 2, 1, today);
        QVERIFY(std::abs(half.head.x() * 2 - later.head.x()) < 1e-6);
    }

    // Nebula.
    void density_data()
    {
        QTest::addColumn<double>("density");
        QTest::addColumn<double>("strength"); // -1: nothing drawn
        // −1 marks rows where nothing is drawn: a density at or below 0.01, a negative density or
        // NaN. Anything above 0.01 is used as is, capped at 1.
        QTest::newRow("zero") << 0.0 << -1.0;
        QTest::newRow("0.01") << 0.01 << -1.0;
        QTest::newRow("negative") << -0.5 << -1.0;
        QTest::newRow("not a number") << notANumber << -1.0;
        QTest::newRow("0.011") << 0.011 << 0.011;
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("3 draws as 1") << 3.0 << 1.0;
        QTest::newRow("infinite draws as 1") << std::numeric_limits<double>::infinity() << 1.0;
    }
    void density()
    {
        QFETCH(double, density);
        QFETCH(double, strength);
        const auto d = Nebula::strength(density);
        QCOMPARE(d.has_value(), strength >= 0);
        if (d)
            QCOMPARE(*d, strength);
    }

    void clouds()
    {
        const QSizeF size(1080, 700);
        // min(1080, 1.6 · 700 = 1120) is 1080.
        const double s = 1080; // min(W, 1.6 H)
        for (int i = 0; i < 6; ++i) {
            const Nebula::Cloud full = Nebula::cloud(i, size, 1, 0);
            // At density 1 each cloud's radius is its blob's r times s, and its alpha is about
            // 0.3. At density 0.5 the radius grows by a quarter and the alpha halves to 0.15.
            QVERIFY(std::abs(full.radius - Nebula::blobs[size_t(i)].r * s) < 1e-9);
            QVERIFY(std::abs(full.color.alphaF() - 0.3) < 0.003);
            const Nebula::Cloud half = Nebula::cloud(i, size, 0.5, 0);
            QVERIFY(std::abs(half.radius - 1.25 * full.radius) < 1e-9);
            QVERIFY(std::abs(half.color.alphaF() - 0.15) < 0.003);
        }
        // The blur is 0.07 · min(W, 1.6 H). For 480 × 240 that is min(480, 384) = 384, so about
        // 26.9.
        QVERIFY(std::abs(Nebula::blurRadius(QSizeF(480, 240)) - 0.07 * 384) < 1e-9);
        QCOMPARE(Nebula::dotCorner(0, size), QPointF(0, 0));
    }

    void mask_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("opacity");
        // Over a 400 × 200 field the mask is 1 at the centre and 0.85 at 0.7 of the half-extent
        // along either axis. From there it falls linearly to 0 at the edge, so 0.85 of the way
        // gives 0.425.
        QTest::newRow("centre") << QPointF(200, 100) << 1.0;
        QTest::newRow("0.7 across") << QPointF(200 + 0.7 * 200, 100) << 0.85;
        QTest::newRow("0.7 down") << QPointF(200, 100 + 0.7 * 100) << 0.85;
        QTest::newRow("halfway between") << QPointF(200 + 0.85 * 200, 100) << 0.425;
        QTest::newRow("edge") << QPointF(400, 100) << 0.0;
        QTest::newRow("corner") << QPointF(0, 0) << 0.0;
    }
    void mask()
    {
        QFETCH(QPointF, point);
        QFETCH(double, opacity);
        QVERIFY(std::abs(Nebula::mask(point, QSizeF(400, 200)) - opacity) < 1e-9);
    }

    // Orbit logo.
    void stillSparks()
    {
        // When not animated, the three sparks sit at the fixed positions 0.25, 0.55 and 0.8
        // whatever time is given, at about 256.4°, 144.6° and 54.5°, and none is faded.
        const auto sparks = OrbitMark::sparks(12345, false, false);
        const double expected[] = { 256.4, 144.6, 54.5 };
        const double u[] = { 0.25, 0.55, 0.8 };
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(sparks[size_t(k)].u, u[k]);
            QVERIFY2(std::abs(degrees(sparks[size_t(k)].a) - expected[k]) < 0.1,
                qPrintable(QString::number(degrees(sparks[size_t(k)].a))));
            QCOMPARE(OrbitMark::fade(u[k]), 1.0);
        }
        // Far when the sine is negative: only the first.
        QVERIFY(std::sin(sparks[0].a) < 0 && std::sin(sparks[1].a) > 0 && std::sin(sparks[2].a) > 0);
    }

    void animatedSparks()
    {
        // Progress is the fractional part of t · speed + k/3, at today's clock too.
        const double t = today;
        for (bool fast : { false, true }) {
            // The flag picks 0.42 runs per second when fast and 0.15 otherwise. The three sparks
            // are a third of a run apart.
            const double speed = fast ? 0.42 : 0.15;
            const auto sparks = OrbitMark::sparks(t, true, fast);
            for (int k = 0; k < 3; ++k) {
                const double raw = t * speed + k / 3.0;
                QVERIFY(std::abs(sparks[size_t(k)].u - (raw - std::floor(raw))) < 1e-6);
                // Every animated spark's angle stays between 0 and startAngle.
                QVERIFY(sparks[size_t(k)].a >= 0 && sparks[size_t(k)].a <= OrbitMark::startAngle);
            }
        }
        // A run starts at the start angle and ends at 0.
        QCOMPARE(OrbitMark::sparks(0, true, false)[0].a, OrbitMark::startAngle);
        // fade is 0 at u = 0 and only 0.275 at u = 0.99, so a spark dims out toward the end of its
        // run.
        QVERIFY(std::abs(OrbitMark::fade(0.99) - 0.275) < 1e-12);
        QCOMPARE(OrbitMark::fade(0), 0.0);
        // Before the reference date the progress still lies in 0…1.
        for (const auto& s : OrbitMark::sparks(-10.5, true, true))
            QVERIFY(s.u >= 0 && s.u < 1);
        // A NaN time still yields finite angles, so nothing downstream is drawn at a NaN position.
        for (const auto& s : OrbitMark::sparks(notANumber, true, true))
            QVERIFY(std::isfinite(s.a));
    }

    void pulse()
    {
        // The first field of a Spark is the angle and the second is u. Spark 0 is at angle 0,
        // where a run ends, with u just under 1. With the flag on this arrival flashes almost
        // fully and the scale grows by 0.35 · flash; with the flag off there is no flash and the
        // scale stays at 1.
        std::array<OrbitMark::Spark, 3> arriving { { { 0, 0.999 }, { 2, 0.333 }, { 4, 0.666 } } };
        const OrbitMark::Pulse p = OrbitMark::pulse(arriving, 0, true);
        QVERIFY(p.flash > 0.99);
        QVERIFY(std::abs(p.scale - (1 + 0.35 * p.flash)) < 1e-12);
        const OrbitMark::Pulse still = OrbitMark::pulse(arriving, 0, false);
        QCOMPARE(still.scale, 1.0);
        QCOMPARE(still.flash, 0.0);
    }

    void ringAndStar()
    {
        // An arc with radii 10 and 4 from 0 to π gives a move followed by 48 more points. It
        // starts at (10, 0), passes the top (0, 4) at element 24 and ends at (−10, 0).
        const QPainterPath ring = OrbitMark::ringPath(10, 4, 0, std::numbers::pi);
        QCOMPARE(ring.elementCount(), 49);
        QVERIFY(ring.elementAt(0).isMoveTo());
        QCOMPARE(QPointF(ring.elementAt(0)), QPointF(10, 0));
        QVERIFY(std::abs(ring.elementAt(24).y - 4) < 1e-12 && std::abs(ring.elementAt(24).x) < 1e-12);
        QVERIFY(std::abs(ring.elementAt(48).x + 10) < 1e-12);

        const QPainterPath star = OrbitMark::star(QPointF(5, 5), 2);
        // A star of radius 2 at (5, 5) starts at its top point, (5, 3), and its curves stay within
        // the 4 × 4 box around the centre.
        QCOMPARE(QPointF(star.elementAt(0)), QPointF(5, 3));
        QCOMPARE(star.elementCount(), 1 + 4 * 3); // a move, then four curves (control, control, end)
        QCOMPARE(star.boundingRect(), QRectF(3, 3, 4, 4));
        // Concave: the centre's neighbourhood is inside, the box's corners are not.
        QVERIFY(star.contains(QPointF(5.2, 5.2)));
        QVERIFY(!star.contains(QPointF(6.5, 3.5)));
    }

    void logoDetails_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("innerRing");
        QTest::addColumn<int>("planetFill");
        QTest::addColumn<int>("heads");
        QTest::addColumn<int>("halos");
        QTest::newRow("24 colour: inner ring, no sparks") << 24.0 << false << true << 1 << 0 << 0;
        QTest::newRow("24 mono: outer ring only") << 24.0 << true << false << 0 << 0 << 0;
        QTest::newRow("25 mono: inner ring back, sparks") << 25.0 << true << true << 0 << 3 << 0;
        QTest::newRow("40 colour: sparks, no halos") << 40.0 << false << true << 1 << 3 << 0;
        QTest::newRow("41 colour: halos") << 41.0 << false << true << 1 << 3 << 3;
        QTest::newRow("41 mono: no halos") << 41.0 << true << true << 0 << 3 << 0;
        QTest::newRow("18 mono (menu bar)") << 18.0 << true << false << 0 << 0 << 0;
    }
    void logoDetails()
    {
        QFETCH(double, size);
        QFETCH(bool, mono);
        QFETCH(bool, innerRing);
        QFETCH(int, planetFill);
        QFETCH(int, heads);
        QFETCH(int, halos);
        Recorder device;
        {
            QPainter p(&device);
            // The logo is drawn still, at time 0, so only its size and the mono flag vary between
            // rows.
            OrbitMark::draw(p, QRectF(0, 0, size, size), OrbitMark::Style { size, false, false, mono }, 0);
        }
        // Lines up to two device pixels wide are drawn as side-by-side hairlines.
        auto strands = [](double width) { return width > 2 ? 1 : int(std::ceil(width - 1e-6)); };
        // The line width is 3.5 % of the size but never less than 1 pixel. At size 24, lw = 1, so
        // the two outer strokes give 1 + 1 and the inner ring adds 2 · strands(0.55) = 2, for 4 in
        // all.
        const double lw = std::max(0.035 * size, 1.0);
        int rings = strands(0.75 * lw) + strands(lw);
        if (innerRing)
            rings += 2 * strands(0.55 * lw);
        QCOMPARE(device.strokes(), rings);
        // The colour logo fills one ellipse for the planet; mono fills none.
        QCOMPARE(device.ellipses(), planetFill);
        // Sharp images are the spark heads and soft ones are their halos. Halos appear only above
        // 40 points and only in colour.
        QCOMPARE(device.images(false), heads);
        QCOMPARE(device.images(true), halos);
    }

    void animatedLogoGlowsAbove40()
    {
        for (const double size : { 40.0, 41.0 }) {
            Recorder device;
            {
                QPainter p(&device);
                // Animated at today's clock. Only the 41-point logo may add a soft image centred
                // on the star.
                OrbitMark::draw(p, QRectF(0, 0, size, size), OrbitMark::Style { size, true, false, false }, today);
            }
            // The star's glow is centred on the star, at (0.42 s, 0) of the tilted frame.
            const QPointF star(
                size / 2 + 0.42 * size * std::cos(OrbitMark::tilt), size / 2 + 0.42 * size * std::sin(OrbitMark::tilt));
            int glows = 0;
            for (const Recorder::Op& op : device.ops())
                glows += op.kind == Recorder::Op::image && op.soft && QLineF(op.bounds.center(), star).length() < 0.01;
            QCOMPARE(glows, size > 40 ? 1 : 0);
        }
    }

    void newSparkGrowsItsTail()
    {
        // Just after setting off, trail points beyond the start angle are not drawn.
        Recorder early, later;
        auto dots = [](Recorder& device, double t) {
            QPainter p(&device);
            // One spark per third of a run; pick t so spark 0 has u = 0.01 (and 0.2 later).
            OrbitMark::drawSparks(p, OrbitMark::Style { 100, true, false, false }, 100, 42, 11.8, t, false);
            OrbitMark::drawSparks(p, OrbitMark::Style { 100, true, false, false }, 100, 42, 11.8, t, true);
        };
        // Spark 0's progress is 0.15 · t, so t = 0.01 / 0.15 gives u = 0.01 and t = 0.2 / 0.15
        // gives u = 0.2.
        dots(early, 0.01 / 0.15);
        dots(later, 0.2 / 0.15);
        // Fewer head images early on means that trail points which would lie past the start angle
        // were skipped.
        QVERIFY(early.images(false) < later.images(false));
    }

    void zeroSizeDrawsNothing()
    {
        Recorder device;
        {
            QPainter p(&device);
            QRandomGenerator random(1);
            const auto stars = Starfield::makeStars(random);
            // Zero width, zero height and a NaN width are each passed to all four painters, with
            // default styles and null extras.
            for (const QRectF& r : { QRectF(0, 0, 0, 10), QRectF(0, 0, 10, 0), QRectF(0, 0, notANumber, 10) }) {
                Starfield::paint(p, r, stars, 1, today);
                Nebula::paint(p, r, 1, today, nullptr);
                SignalLine::paint(p, r, {}, today, nullptr);
                OrbitMark::draw(p, r, {}, today);
            }
        }
        QVERIFY(device.ops().isEmpty());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(VisualsTest)
#include "tst_visuals.moc"
