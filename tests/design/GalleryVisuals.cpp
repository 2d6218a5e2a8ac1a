/*
 * Builds the gallery entries for signal lines, gauges, sparklines, meter bars, steppers, brand
 * marks, the app background, the starfield and nebula sky, and the orbit logo. Many shots feed
 * edge inputs such as zero, one, out-of-range values, NaN, negatives and empty lists. The shots
 * whose caption says nothing should show set the sixth field to true. Widgets that need randomness
 * seed a fresh generator with the shared seed, so their stars repeat between runs.
 */
#include "tests/design/Gallery.h"

#include "design/components/ArcGauge.h"
#include "design/components/BrandMark.h"
#include "design/components/FlowStepper.h"
#include "design/components/MeterBar.h"
#include "design/components/Sparkline.h"
#include "design/motion/AnimationClock.h"
#include "design/theme/Color.h"
#include "design/visuals/AppBackground.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"
#include "design/visuals/Starfield.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace Gallery {

namespace {

// Returns the same pointer after fixing its size, so a sized widget can be written inline in a row
// list.
QWidget* sized(QWidget* w, QSize size)
{
    w->setFixedSize(size);
    return w;
}

// Four step labels, so 3 is the last valid index in the stepper shots.
QStringList steps(bool rtl)
{
    return { text("Apps", rtl), text("Limpeza", rtl), text("Arquivos grandes", rtl), text("Espaço", rtl) };
}

// A quiet NaN shared by the shots that pass not-a-number input.
const double nan = std::numeric_limits<double>::quiet_NaN();

} // namespace

QList<Shot> signalShots()
{
    const QString t = QStringLiteral("signal");
    QList<Shot> shots;
    // The third constructor argument varies as 5, 3, 0 and 1 across the shots below, matching the
    // dot counts in their captions.
    shots << Shot { t, QStringLiteral("active, 7 dots, 400 x 60"), [](bool) { return new SignalLine; },
        QSize(400, 60) };
    shots << Shot { t, QStringLiteral("calm"), [](bool) { return new SignalLine(false); }, QSize(400, 60) };
    shots << Shot { t, QStringLiteral("overlay size 260 x 56, 5 dots"),
        [](bool) { return new SignalLine(true, DS::primary(), 5); }, QSize(260, 56) };
    shots << Shot { t, QStringLiteral("3 dots in the success colour"),
        [](bool) { return new SignalLine(true, DS::success(), 3); }, QSize(400, 60) };
    shots << Shot { t, QStringLiteral("no dots"), [](bool) { return new SignalLine(true, DS::primary(), 0); },
        QSize(400, 60) };
    shots << Shot { t, QStringLiteral("one dot"), [](bool) { return new SignalLine(true, DS::primary(), 1); },
        QSize(400, 60) };
    // The frame is 6 pixels wide, below the 7.5 points the caption names.
    shots << Shot { t, QStringLiteral("narrower than 7.5 points"), [](bool) { return new SignalLine; }, QSize(6, 40) };
    return shots;
}

QList<Shot> gaugeShots()
{
    const QString t = QStringLiteral("gauges");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("sparklines: series, 0 to 1, out of range"),
        [](bool) {
            // The first series stays within 0 to 1, the second has only the two endpoints, and the
            // third mixes a value above 1, one below 0 and a NaN.
            return row({ sized(new Sparkline(QList<double> { 0.2, 0.35, 0.3, 0.6, 0.55, 0.8, 0.62, 0.7, 0.4, 0.5 }),
                             { 160, 44 }),
                           sized(new Sparkline(QList<double> { 0, 1 }), { 160, 44 }),
                           sized(new Sparkline(QList<double> { 1.7, -0.2, nan, 0.5 }, DS::warning()), { 160, 44 }) },
                20);
        } };
    // A single value and an empty list are both flagged as blank shots.
    shots << Shot { t, QStringLiteral("sparkline of one value (nothing shown)"),
        [](bool) { return new Sparkline(QList<double> { 0.5 }); }, QSize(160, 44), {}, true };
    shots << Shot { t, QStringLiteral("sparkline without values (nothing shown)"),
        [](bool) { return new Sparkline(QList<double> {}); }, QSize(160, 44), {}, true };
    shots << Shot { t, QStringLiteral("arc gauges: 0, 0.5, 1, 1.3, not a number"), [](bool) {
                       // The values run 0, 0.5, 1, 1.3 and NaN. Only the 1.3 gauge passes a third
                       // argument, 10.
                       return row({ sized(new ArcGauge(0), { 90, 90 }), sized(new ArcGauge(0.5), { 90, 90 }),
                                      sized(new ArcGauge(1, DS::success()), { 90, 90 }),
                                      sized(new ArcGauge(1.3, DS::danger(), 10), { 90, 90 }),
                                      sized(new ArcGauge(nan, DS::warning()), { 90, 90 }) },
                           20);
                   } };
    shots << Shot { t, QStringLiteral("meter bars: 0, 0.5, 1.3"),
        [](bool) {
            auto* w = new QWidget;
            auto* column = new QVBoxLayout(w);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            column->addWidget(new MeterBar(0));
            column->addWidget(new MeterBar(0.5));
            column->addWidget(new MeterBar(1.3, DS::warning()));
            return w;
        },
        QSize(300, 38) };
    // The expected size in the fifth field combines the fixed 200-pixel width with
    // MeterBar::height.
    shots << Shot { t, QStringLiteral("meter bar height"),
        [](bool) {
            auto* bar = new MeterBar(0.3);
            bar->setFixedWidth(200);
            return static_cast<QWidget*>(bar);
        },
        {}, QSize(200, MeterBar::height) };
    // The stepper shots use step indexes 0, 2 and 3 of the four steps, then one step and none.
    shots << Shot { t, QStringLiteral("stepper at the first step"),
        [](bool rtl) { return new FlowStepper(steps(rtl), 0); }, QSize(460, 44) };
    shots << Shot { t, QStringLiteral("stepper at step 2"), [](bool rtl) { return new FlowStepper(steps(rtl), 2); },
        QSize(460, 44) };
    shots << Shot { t, QStringLiteral("stepper at the last step"),
        [](bool rtl) { return new FlowStepper(steps(rtl), 3); }, QSize(460, 44) };
    shots << Shot { t, QStringLiteral("stepper with one step"),
        [](bool rtl) { return new FlowStepper({ text("Limpeza", rtl) }, 0); }, QSize(200, 44) };
    // An empty step list with index 0 is flagged as a blank shot.
    shots << Shot { t, QStringLiteral("stepper without steps (nothing shown)"),
        [](bool) { return new FlowStepper({}, 0); }, QSize(200, 44), {}, true };
    shots << Shot { t, QStringLiteral("brand marks 26 and 64"), [](bool) {
                       return row({ new BrandMark, new BrandMark(64) }, 20);
                   } };
    return shots;
}

QList<Shot> backgroundShots()
{
    const QString t = QStringLiteral("background");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("app background 1080 x 700"),
        [](bool) {
            QRandomGenerator random(seed);
            return new AppBackground(random);
        },
        QSize(1080, 700), {}, false, 0 };
    // Each static paint function gets a rect with zero width, zero height or both. none is 0 x 0
    // at (10, 10), the starfield gets 40 x 0, and the nebula gets 0 x 40. The whole canvas is
    // flagged as blank.
    shots << Shot { t, QStringLiteral("zero-size frames draw nothing"),
        [](bool) {
            return new Canvas(QSize(40, 40), [](QPainter& p, const QRectF&) {
                QRandomGenerator random(seed);
                const QList<StarPoint> stars = Starfield::makeStars(random);
                const QRectF none(10, 10, 0, 0);
                AppBackground::paint(p, none, stars, time, nullptr);
                Starfield::paint(p, QRectF(0, 0, 40, 0), stars, 1, time);
                Nebula::paint(p, QRectF(0, 0, 0, 40), 1, time, nullptr);
                SignalLine::paint(p, none, {}, time, nullptr);
                OrbitMark::draw(p, none, {}, time);
                Sparkline::paint(p, none, { 0, 1 }, DS::primary());
                ArcGauge::paint(p, none, 1, DS::primary(), 7, nullptr);
                MeterBar::paint(p, none, 1, DS::primary(), false);
                FlowStepper::paint(p, none, { QStringLiteral("a") }, 0, 0, 0, false);
                BrandMark::paint(p, none, false);
            });
        },
        {}, {}, true };
    return shots;
}

QList<Shot> skyShots()
{
    const QString t = QStringLiteral("sky");
    QList<Shot> shots;
    // Returns a factory that captures the brightness. Each call seeds a new generator, so every
    // starfield shot gets the same stars.
    auto stars = [](double brightness) {
        return [brightness](bool) {
            QRandomGenerator random(seed);
            return static_cast<QWidget*>(new Starfield(brightness, random));
        };
    };
    // Returns a factory that captures the density and builds a Nebula with it.
    auto nebula = [](double density) { return [density](bool) { return static_cast<QWidget*>(new Nebula(density)); }; };
    const QSize field(480, 240);
    shots << Shot { t, QStringLiteral("starfield, brightness 1, shooting star"), stars(1), field, {}, false, 0 };
    shots << Shot { t, QStringLiteral("starfield, brightness 1.6"), stars(1.6), field, {}, false, 0 };
    shots << Shot { t, QStringLiteral("starfield, brightness 0 (nothing shown)"), stars(0), field, {}, true, 0 };
    shots << Shot { t, QStringLiteral("nebula, density 1"), nebula(1), field, {}, false, 0 };
    shots << Shot { t, QStringLiteral("nebula, density 0.5"), nebula(0.5), field, {}, false, 0 };
    // Densities of 0.011 and above are expected to draw. The 0.01, -1 and NaN shots below are
    // flagged blank, and the density-3 shot is captioned as drawn like 1.
    shots << Shot { t, QStringLiteral("nebula, density 0.011"), nebula(0.011), field, {}, false, 0 };
    shots << Shot { t, QStringLiteral("nebula, density 3 (as 1)"), nebula(3), field, {}, false, 0 };
    shots << Shot { t, QStringLiteral("nebula, density 0.01 (nothing shown)"), nebula(0.01), field, {}, true, 0 };
    shots << Shot { t, QStringLiteral("nebula, density -1 (nothing shown)"), nebula(-1), field, {}, true, 0 };
    shots << Shot { t, QStringLiteral("nebula, density not a number (nothing shown)"), nebula(nan), field, {}, true,
        0 };
    shots << Shot { t, QStringLiteral("sky: nebula 0.6 over a brighter starfield"),
        [](bool) {
            return new Canvas(QSize(480, 240), [](QPainter& p, const QRectF& r) {
                QRandomGenerator random(seed);
                p.fillRect(r, DS::bg());
                // The stars are painted first and the nebula over them, on a bg fill. Starfield
                // brightness is 1.3 and nebula density 0.6.
                Starfield::paint(p, r, Starfield::makeStars(random), 1.3, time);
                Nebula::paint(p, r, 0.6, time, nullptr);
            });
        },
        {}, {}, false, 0 };
    return shots;
}

QList<Shot> logoShots()
{
    const QString t = QStringLiteral("logo");
    QList<Shot> shots;
    // Builds a row of nine OrbitMarks from 18 to 128, with the three flags copied in by [=] so
    // each factory keeps its own combination.
    auto marks = [](bool animated, bool fast, bool mono) {
        return [=](bool) {
            QList<QWidget*> items;
            for (double size : { 18.0, 24.0, 30.0, 34.0, 40.0, 41.0, 56.0, 64.0, 128.0 })
                items << new OrbitMark(size, animated, fast, mono);
            return row(items, 18);
        };
    };
    shots << Shot { t, QStringLiteral("still, colour: 18 24 30 34 40 41 56 64 128"), marks(false, false, false) };
    shots << Shot { t, QStringLiteral("still, mono"), marks(false, false, true) };
    shots << Shot { t, QStringLiteral("animated"), marks(true, false, false) };
    shots << Shot { t, QStringLiteral("animated, fast"), marks(true, true, false) };
    shots << Shot { t, QStringLiteral("animated, mono"), marks(true, false, true) };
    // A single 56 mark, with its 56 x 56 size in the fifth field.
    shots << Shot { t, QStringLiteral("logo size 56"), [](bool) { return new OrbitMark(56, true, true); }, {},
        QSize(56, 56) };
    shots << Shot { t, QStringLiteral("menu-bar image, 36 x 36 pixels"), [](bool) {
                       return new Canvas(QSize(36, 36), [](QPainter& p, const QRectF&) {
                           // Draws the image from menuBarRendering at the origin of a 36 x 36
                           // canvas, matching the caption's pixel size.
                           p.drawImage(QPointF(0, 0), OrbitMark::menuBarRendering());
                       });
                   } };
    return shots;
}

} // namespace Gallery
