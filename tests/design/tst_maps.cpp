/*
 * Tests the geometry behind the orbit map and the treemap, from choosing the largest children to
 * hit testing, drawing order, labels and tile styling, and one test drives the OrbitMap widget
 * with real pointer events. Most inputs come from sized, whose entries are named "/f/<index>", so
 * an expected order can be read off the input list; hand-made scenes skip the layout to put
 * planets exactly where a hit or drawing-order case needs them. Time-dependent cases pass an
 * explicit time to the layout, while mapPointer freezes the shared animation clock, and cleanup
 * releases that clock after every test function so that no frozen time carries over.
 */
#include "tests/support/TestEnv.h"

#include "design/motion/AnimationClock.h"
#include "design/theme/DS.h"
#include "design/visuals/Entries.h"
#include "design/visuals/OrbitGeometry.h"
#include "design/visuals/OrbitMap.h"
#include "design/visuals/OrbitPaint.h"
#include "design/visuals/TreeTileView.h"
#include "design/visuals/Treemap.h"

#include <QMouseEvent>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// A fixed clock time at which mapPointer builds its map; the quarter turn it waits for is counted
// from here.
constexpr double t0 = 787000005.3;

// Entry i gets url "/f/i", the i-th size and a third field that is true at even indices, so
// results can be matched to input positions.
QList<SizeEntry> sized(const QList<qint64>& sizes)
{
    QList<SizeEntry> out;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        out << SizeEntry { QStringLiteral("/f/%1").arg(i), sizes[i], i % 2 == 0 };
    return out;
}

// Absolute tolerance; the default of 1e-9 suits values computed with plain arithmetic, and callers
// pass 1e-6 where trigonometry or division is involved.
bool near(double a, double b, double eps = 1e-9)
{
    return std::abs(a - b) <= eps;
}

// A hand-made scene: the sun in the middle of a 560 × 400 view and planets where a test
// wants them.
OrbitGeometry::Layout scene(const QList<std::tuple<QPointF, double, double>>& planets)
{
    OrbitGeometry::Layout l;
    l.center = QPointF(280, 200);
    l.sunRadius = 30;
    int i = 0;
    for (const auto& [p, radius, depth] : planets) {
        // Each planet has url "/p/<i>", size 100, the given radius and rank i, which drawingOrder
        // reads back to report the order.
        OrbitBody body { SizeEntry { QStringLiteral("/p/%1").arg(i), 100, true }, radius, 0, 0, i };
        // Placed at the given point and depth with scale 1, with no layout step in between.
        l.planets.push_back({ body, p, depth, 1 });
        ++i;
    }
    return l;
}

// Reduces a hit to one string per case: the planet's id, "sun", or "none", so data rows can state
// the expected result as text.
QString hitId(const OrbitGeometry::Layout& l, QPointF at)
{
    const OrbitGeometry::Hit h = OrbitGeometry::hit(l, at);
    switch (h.kind) {
    case OrbitGeometry::Hit::Kind::planet:
        return h.entry.id();
    case OrbitGeometry::Hit::Kind::sun:
        return QStringLiteral("sun");
    case OrbitGeometry::Hit::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

class MapsTest : public QObject {
    Q_OBJECT

private slots:
    // mapPointer freezes the shared clock; releasing it after each test keeps other tests free of
    // that frozen time.
    void cleanup() { AnimationClock::shared().release(); }

    void largestEntries()
    {
        // Unmeasured and empty children are left out; equal sizes keep the page's order,
        // even when only some of them fit.
        const QList<SizeEntry> kept = Entries::largest(sized({ 5, -1, 7, 0, 5, 5, 9 }), 3);
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept[0].url, QStringLiteral("/f/6"));
        QCOMPARE(kept[1].url, QStringLiteral("/f/2"));
        QCOMPARE(kept[2].url, QStringLiteral("/f/0"));
        // No measured, non-empty child means an empty result, even with room for twelve.
        QCOMPARE(Entries::largest(sized({ 0, -1 }), 12).size(), 0);
        // The name is the last path component, and the root path keeps "/".
        QCOMPARE(Entries::name({ QStringLiteral("/Users/ana/Movies"), 1, true }), QStringLiteral("Movies"));
        QCOMPARE(Entries::name({ QStringLiteral("/"), 1, true }), QStringLiteral("/"));
    }

    void planets()
    {
        // Radii follow the square root of the share of the largest.
        const std::vector<OrbitBody> three = OrbitGeometry::bodies(sized({ 25, 100, 1 }));
        QCOMPARE(three.size(), size_t(3));
        QCOMPARE(three[0].r, 30.0);
        QCOMPARE(three[1].r, 18.0);
        QVERIFY(near(three[2].r, 8.4));
        QCOMPARE(three[0].entry.url, QStringLiteral("/f/1"));

        // Thirteen of equal size: the first twelve, 3, 4 and 5 to an orbit, each orbit's set
        // spread evenly and turned 0.9 rad further than the one inside it.
        const std::vector<OrbitBody> twelve = OrbitGeometry::bodies(sized(QList<qint64>(13, 4)));
        QCOMPARE(twelve.size(), size_t(12));
        QCOMPARE(twelve.back().entry.url, QStringLiteral("/f/11"));
        const QList<int> orbits = { 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2 };
        for (int j = 0; j < 12; ++j) {
            QCOMPARE(twelve[size_t(j)].orbit, orbits[j]);
            QCOMPARE(twelve[size_t(j)].rank, j);
        }
        // On the inner orbit the three bodies sit 2π/3 apart, starting at 0.
        QVERIFY(near(twelve[1].phase, 2 * std::numbers::pi / 3));
        QVERIFY(near(twelve[3].phase, 0.9));
        // Body 9 is the third of orbit 2 (bodies 7 to 11): the orbit's 1.8 offset plus two steps
        // of 2π/5.
        QVERIFY(near(twelve[9].phase, 1.8 + 2 * (2 * std::numbers::pi / 5)));

        QVERIFY(OrbitGeometry::bodies({}).empty());
        QVERIFY(OrbitGeometry::bodies(sized({ 0, -1, 0 })).empty());
    }

    void layoutFrames_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("base");
        QTest::addColumn<QList<double>>("axes");
        QTest::addColumn<double>("sun");
        // Axes list width and height per orbit, inner first, each height half its width; base is
        // the scale a planet at depth 1 would have, and sun is the sun's radius.
        QTest::newRow("560 x 400") << QSizeF(560, 400) << 1.0 << QList<double> { 100.8, 50.4, 168, 84, 232.8, 116.4 }
                                   << 30.0;
        QTest::newRow("800 x 600") << QSizeF(800, 600) << 1.35 << QList<double> { 151.2, 75.6, 252, 126, 349.2, 174.6 }
                                   << 45.0;
        QTest::newRow("300 x 200") << QSizeF(300, 200) << 0.6 << QList<double> { 46.2, 23.1, 77, 38.5, 106.7, 53.35 }
                                   << 18.0;
        // Narrower than 240 points: the orbits keep their least room and reach past the view.
        QTest::newRow("100 x 60") << QSizeF(100, 60) << 0.6 << QList<double> { 33.6, 16.8, 56, 28, 77.6, 38.8 } << 18.0;
    }
    void layoutFrames()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, base);
        QFETCH(QList<double>, axes);
        QFETCH(double, sun);
        // One child: a planet of radius 30 on the inner orbit, at its right end when first
        // shown, at depth 0 and so drawn in front of the sun.
        const std::vector<OrbitBody> one = OrbitGeometry::bodies(sized({ 42 }));
        const OrbitGeometry::Layout l = OrbitGeometry::layout(one, size, 0);
        QCOMPARE(l.center, QPointF(size.width() / 2, size.height() / 2));
        QVERIFY(near(l.sunRadius, sun));
        for (int k = 0; k < 3; ++k) {
            QVERIFY2(near(l.orbits[size_t(k)].width(), axes[2 * k]), qPrintable(QString::number(k)));
            QVERIFY2(near(l.orbits[size_t(k)].height(), axes[2 * k + 1]), qPrintable(QString::number(k)));
        }
        const OrbitPlaced& p = l.planets.front();
        QCOMPARE(p.body.r, 30.0);
        // The planet starts at the inner orbit's right end, centre.x + axes[0], so each orbit's
        // width and height are semi-axes, not full extents.
        QVERIFY(near(p.p.x(), l.center.x() + axes[0]));
        QVERIFY(near(p.p.y(), l.center.y()));
        QCOMPARE(p.depth, 0.0);
        // At depth 0 the planet is drawn at nine tenths of the view's base scale.
        QVERIFY(near(p.scale, 0.9 * base));
        // Starts at 99 so the test shows that drawingOrder writes it; 0 means the sun is drawn
        // before every planet.
        size_t front = 99;
        QCOMPARE(OrbitGeometry::drawingOrder(l, &front).size(), size_t(1));
        QCOMPARE(front, size_t(0));
    }

    void motion()
    {
        // Clockwise on screen at the orbit's speed: a quarter turn of the inner orbit brings
        // the planet to the bottom, the very front, at full scale.
        const std::vector<OrbitBody> one = OrbitGeometry::bodies(sized({ 42 }));
        // The inner orbit turns 0.11 rad per unit of time, so a time of (π/2)/0.11 is exactly a
        // quarter turn.
        const OrbitGeometry::Layout l = OrbitGeometry::layout(one, QSizeF(560, 400), std::numbers::pi / 2 / 0.11);
        const OrbitPlaced& p = l.planets.front();
        QVERIFY(near(p.depth, 1));
        // At the bottom the planet is one inner semi-axis (50.4) below the centre at y 200; the
        // looser tolerance allows for the sine and cosine.
        QVERIFY(near(p.p.y(), 200 + 50.4, 1e-6));
        // At depth 1 the scale reaches base, which is 1.0 for a 560 × 400 view.
        QVERIFY(near(p.scale, 1.0));
    }

    void hits_data()
    {
        using Planets = QList<std::tuple<QPointF, double, double>>;
        QTest::addColumn<Planets>("planets");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("expected");
        const Planets lone = { { QPointF(400, 200), 26, 0.2 } };
        // The lone planet at (400, 200) has radius 26 and is hit up to radius + 4 = 30 from its
        // centre, inclusive.
        QTest::newRow("inside") << lone << QPointF(410, 210) << QStringLiteral("/p/0");
        QTest::newRow("exactly radius + 4") << lone << QPointF(400, 230) << QStringLiteral("/p/0");
        QTest::newRow("outside by a hair") << lone << QPointF(400, 230.001) << QStringLiteral("none");
        // (285, 195) is about 7 from the sun's centre at (280, 200), inside its radius of 30.
        QTest::newRow("on the sun") << lone << QPointF(285, 195) << QStringLiteral("sun");
        // A planet behind the sun is hidden where the sun covers it, and hit where it shows.
        const Planets behind = { { QPointF(290, 190), 20, -0.6 } };
        QTest::newRow("planet behind the sun, under its disc") << behind << QPointF(285, 195) << QStringLiteral("sun");
        // (298, 172) is about 33.3 from the sun's centre, so outside the disc, and about 19.7 from
        // the planet's centre, within its 24.
        QTest::newRow("planet behind the sun, where it shows") << behind << QPointF(298, 172) << QStringLiteral("/p/0");
        const Planets inFront = { { QPointF(290, 190), 20, 0.1 } };
        QTest::newRow("planet in front of the sun") << inFront << QPointF(285, 195) << QStringLiteral("/p/0");
        // Where two planets overlap, the one in front wins, whatever their order.
        const Planets overlap = { { QPointF(400, 200), 20, -0.3 }, { QPointF(420, 200), 20, 0.4 } };
        // (410, 200) is 10 from both centres; depth 0.4 is in front of -0.3, so /p/1 wins here and
        // /p/0 once the depths are swapped.
        QTest::newRow("overlap: front wins") << overlap << QPointF(410, 200) << QStringLiteral("/p/1");
        const Planets overlapReversed = { { QPointF(400, 200), 20, 0.4 }, { QPointF(420, 200), 20, -0.3 } };
        QTest::newRow("overlap: front wins, reversed")
            << overlapReversed << QPointF(410, 200) << QStringLiteral("/p/0");
        QTest::newRow("empty sky") << Planets {} << QPointF(10, 10) << QStringLiteral("none");
    }
    void hits()
    {
        using Planets = QList<std::tuple<QPointF, double, double>>;
        QFETCH(Planets, planets);
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        QCOMPARE(hitId(scene(planets), at), expected);
    }

    // The planets behind the sun (depth below 0) come first, back to front, then the sun, then
    // those in front, back to front; equal depths keep the bodies' order.
    void drawingOrder_data()
    {
        QTest::addColumn<QList<double>>("depths");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("front");
        QTest::newRow("none") << QList<double> {} << QList<int> {} << 0;
        QTest::newRow("all behind") << QList<double> { -0.2, -0.9, -0.5 } << QList<int> { 1, 2, 0 } << 3;
        QTest::newRow("all in front") << QList<double> { 0.1, 0.0 } << QList<int> { 1, 0 } << 0;
        // Behind: -0.9 (3), then -0.4 (1); the sun; then 0.0 (2), 0.3 (0), 0.8 (4). Depth 0 counts
        // as in front, and the two planets behind put the sun at position 2.
        QTest::newRow("behind and in front")
            << QList<double> { 0.3, -0.4, 0.0, -0.9, 0.8 } << QList<int> { 3, 1, 2, 0, 4 } << 2;
        QTest::newRow("equal depths keep their order")
            << QList<double> { 0.5, -0.5, 0.5, -0.5 } << QList<int> { 1, 3, 0, 2 } << 2;
    }
    void drawingOrder()
    {
        QFETCH(QList<double>, depths);
        QFETCH(QList<int>, order);
        QFETCH(int, front);
        QList<std::tuple<QPointF, double, double>> planets;
        // Every planet sits at the same point with the same radius, so only depth decides the
        // order.
        for (const double depth : depths)
            planets << std::tuple { QPointF(400, 200), 20.0, depth };
        const OrbitGeometry::Layout l = scene(planets);
        size_t frontAt = 99;
        QList<int> drawn;
        // rank equals the planet's index in the input, so drawn lists input positions.
        for (const OrbitPlaced* planet : OrbitGeometry::drawingOrder(l, &frontAt))
            drawn << planet->body.rank;
        QCOMPARE(drawn, order);
        QCOMPARE(int(frontAt), front);
    }

    // A planet carries its name and size when it is among the five largest, or selected, or
    // under the pointer.
    void labelledPlanets_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<bool>("selected");
        // Left empty, the scene's hover stays unset.
        QTest::addColumn<QString>("hover"); // the id under the pointer; empty for none
        QTest::addColumn<bool>("labelled");
        QTest::newRow("the largest") << 0 << false << "" << true;
        // Ranks 0 to 4 are the five largest; rank 5 is the first that needs selection or the
        // pointer.
        QTest::newRow("the fifth") << 4 << false << "" << true;
        QTest::newRow("the sixth") << 5 << false << "" << false;
        QTest::newRow("the sixth, selected") << 5 << true << "" << true;
        QTest::newRow("the sixth, under the pointer") << 5 << false << "/p/x" << true;
        // Only the planet's own id under the pointer counts.
        QTest::newRow("the sixth, another under the pointer") << 5 << false << "/p/y" << false;
    }
    void labelledPlanets()
    {
        QFETCH(int, rank);
        QFETCH(bool, selected);
        QFETCH(QString, hover);
        QFETCH(bool, labelled);
        const OrbitPlaced planet { OrbitBody { SizeEntry { QStringLiteral("/p/x"), 100, true }, 20, 0, 0, rank },
            QPointF(400, 200), 0, 1 };
        OrbitPaint::Scene scene;
        if (selected)
            scene.selected.insert(QStringLiteral("/p/x"));
        if (!hover.isEmpty())
            scene.hover = hover;
        QCOMPARE(OrbitPaint::labelled(planet, scene), labelled);
    }

    void clicks_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("kind");
        const int none = int(OrbitGeometry::Click::Kind::none), center = int(OrbitGeometry::Click::Kind::center);
        // The middle's zone is a tenth of the smaller side, past the sun's disc (30 here).
        QTest::newRow("in the zone, off the sun") << QSizeF(560, 400) << QPointF(280, 238) << center;
        QTest::newRow("at the zone's edge") << QSizeF(560, 400) << QPointF(280, 240) << none;
        QTest::newRow("far out") << QSizeF(560, 400) << QPointF(5, 5) << none;
        // In a small view the sun (18) is larger than the zone (6): its whole disc is the middle.
        QTest::newRow("small view, on the sun") << QSizeF(100, 60) << QPointF(50, 45) << center;
        QTest::newRow("small view, past the sun") << QSizeF(100, 60) << QPointF(50, 49) << none;
    }
    void clicks()
    {
        QFETCH(QSizeF, size);
        QFETCH(QPointF, at);
        QFETCH(int, kind);
        // Without children only the middle can be hit.
        const OrbitGeometry::Layout l = OrbitGeometry::layout({}, size, 3);
        QCOMPARE(int(OrbitGeometry::click(l, size, at).kind), kind);
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("18 whole") << QStringLiteral("abcdefghijklmnopqr") << QStringLiteral("abcdefghijklmnopqr");
        // Past 18 characters a name is cut to 16 and an ellipsis is added.
        QTest::newRow("19 cut") << QStringLiteral("abcdefghijklmnopqrs") << QStringLiteral("abcdefghijklmnop…");
        QTest::newRow("combining marks count once") << accented.repeated(18) << accented.repeated(18);
        // Each e with a combining accent is one character, so 19 of them keep 16 whole pairs and
        // never split a mark from its letter.
        QTest::newRow("combining marks cut whole") << accented.repeated(19) << accented.repeated(16) + u'…';
        // 15 letters, the family and "xyz" make 19 characters, so the cut falls after the family
        // and keeps it whole.
        QTest::newRow("emoji family at the cut") << QStringLiteral("abcdefghijklmno") + family + QStringLiteral("xyz")
                                                 << QStringLiteral("abcdefghijklmno") + family + u'…';
        QTest::newRow("emoji family counts once") << QStringLiteral("abcdefghijklmno") + family + QStringLiteral("xy")
                                                  << QStringLiteral("abcdefghijklmno") + family + QStringLiteral("xy");
        QTest::newRow("empty") << QString() << QString();
    }
    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(OrbitGeometry::shortName(name), expected);
    }

    void mapPointer()
    {
        // Frozen before the map is built, so the map's set-up time is t0.
        AnimationClock::shared().freeze(t0);
        QList<SizeEntry> tapped;
        int centre = 0;
        // One child of size 42: a tap on it is recorded in tapped, and a click on the middle
        // increments centre.
        auto* map = new OrbitMap(
            sized({ 42 }), {}, QStringLiteral("ana"), 42, [&](const SizeEntry& e) { tapped << e; }, [&] { ++centre; });
        map->setFixedSize(560, 400);
        QWidget window;
        // The window is never shown on screen, yet it gets real geometry for hit testing and
        // mapping to global coordinates.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* layout = new QVBoxLayout(&window);
        // No size constraint on the window: the offscreen platform warns about size hints.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(map);
        window.resize(560, 400);
        window.show();
        // The clock counts from the map's set-up: a quarter turn later the lone planet is at
        // the bottom of the inner orbit.
        AnimationClock::shared().freeze(t0 + std::numbers::pi / 2 / 0.11);
        // Centre (280, 200) plus the inner semi-axis of 50.4, rounded, lies within the planet's
        // radius of 30.
        const QPoint planet(280, 250);
        const auto move = [map](QPoint at) {
            QMouseEvent event(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(map, &event);
        };
        move(planet);
        QCOMPARE(map->hover(), std::optional<QString>(QStringLiteral("/f/0")));
        // A left click on the planet reports its entry once.
        QTest::mouseClick(map, Qt::LeftButton, {}, planet);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().url, QStringLiteral("/f/0"));
        // The centre point is on the sun, so this click goes to the middle's callback.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(280, 200));
        QCOMPARE(centre, 1);
        // A click on empty space and a right click on the planet call neither callback, as the
        // unchanged counts show.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(map, Qt::RightButton, {}, planet);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(centre, 1);
        move(QPoint(10, 10));
        QCOMPARE(map->hover(), std::nullopt);
        move(planet);
        // A Leave event clears the hover as well as moving off the planet does.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(map, &leave);
        QCOMPARE(map->hover(), std::nullopt);
        // New children take their places at once, on the clock that runs on.
        map->setEntries(sized({ 1, 42 }));
        QCOMPARE(map->hit(QPointF(planet))->url, QStringLiteral("/f/1"));
    }

    void worstRatio_data()
    {
        QTest::addColumn<QList<double>>("areas");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("none") << QList<double> {} << 10.0 << inf;
        // Any zero area, or a total that is not positive, makes the ratio infinite instead of
        // dividing by zero.
        QTest::newRow("a zero area") << QList<double> { 0, 5 } << 10.0 << inf;
        QTest::newRow("negative sum") << QList<double> { -3 } << 10.0 << inf;
        QTest::newRow("a square") << QList<double> { 100 } << 10.0 << 1.0;
        // 50 + 50 laid along a side of 10 gives a row 10 thick; each cell is 10 × 5, so the worst
        // ratio is 2.
        QTest::newRow("two halves") << QList<double> { 50, 50 } << 10.0 << 2.0;
    }
    void worstRatio()
    {
        QFETCH(QList<double>, areas);
        QFETCH(double, side);
        QFETCH(double, expected);
        const std::vector<double> a(areas.begin(), areas.end());
        QCOMPARE(Treemap::worst(a, side), expected);
    }

    void treemapClassic()
    {
        // Total 24 over 600 × 400 gives 10000 area per unit. The 6s fill a 300-wide column; 4 and
        // 3 fill a row 700/3 tall across the remaining 300; 2, 2 and 1 fill the last 500/3.
        const std::vector<TreeTile> tiles = Treemap::layout(sized({ 6, 6, 4, 3, 2, 2, 1 }), QRectF(0, 0, 600, 400));
        const QList<QRectF> expected = {
            { 0, 0, 300, 200 },
            { 0, 200, 300, 200 },
            { 300, 0, 1200.0 / 7, 700.0 / 3 },
            { 300 + 1200.0 / 7, 0, 900.0 / 7, 700.0 / 3 },
            { 300, 700.0 / 3, 120, 500.0 / 3 },
            { 420, 700.0 / 3, 120, 500.0 / 3 },
            { 540, 700.0 / 3, 60, 500.0 / 3 },
        };
        QCOMPARE(tiles.size(), size_t(expected.size()));
        for (size_t i = 0; i < tiles.size(); ++i) {
            const QRectF& r = tiles[i].rect;
            const QRectF& e = expected[qsizetype(i)];
            QVERIFY2(near(r.x(), e.x(), 1e-6) && near(r.y(), e.y(), 1e-6) && near(r.width(), e.width(), 1e-6)
                    && near(r.height(), e.height(), 1e-6),
                qPrintable(QStringLiteral("tile %1").arg(i)));
            QCOMPARE(tiles[i].rank, int(i));
            // The sizes are already in descending order, so each tile's rank and id match its
            // input index.
            QCOMPARE(tiles[i].id(), QStringLiteral("/f/%1").arg(i));
        }
    }

    void treemapEdges()
    {
        // Two of equal size side by side: the second would make the first column worse.
        const std::vector<TreeTile> two = Treemap::layout(sized({ 7, 7 }), QRectF(0, 0, 200, 100));
        QCOMPARE(two.size(), size_t(2));
        QCOMPARE(two[0].rect, QRectF(0, 0, 100, 100));
        QCOMPARE(two[1].rect, QRectF(100, 0, 100, 100));
        // Only /f/1 has a usable size; its single tile fills the whole rectangle, and its rank
        // counts only the kept entries.
        const std::vector<TreeTile> one = Treemap::layout(sized({ 0, 5, -1 }), QRectF(3, 4, 50, 40));
        QCOMPARE(one.size(), size_t(1));
        QCOMPARE(one[0].rect, QRectF(3, 4, 50, 40));
        QCOMPARE(one[0].rank, 0);
        QVERIFY(Treemap::layout({}, QRectF(0, 0, 100, 100)).empty());
        QVERIFY(Treemap::layout(sized({ 0, -1 }), QRectF(0, 0, 100, 100)).empty());
        // A side of 10 gives no tiles in either orientation, while 10.5 gives one.
        QVERIFY(Treemap::layout(sized({ 5 }), QRectF(0, 0, 10, 1000)).empty());
        QVERIFY(Treemap::layout(sized({ 5 }), QRectF(0, 0, 1000, 10)).empty());
        QCOMPARE(Treemap::layout(sized({ 5 }), QRectF(0, 0, 10.5, 1000)).size(), size_t(1));
        // Forty children: only the 36 largest, equal sizes in input order.
        QList<qint64> forty(40, 3);
        // /f/39 is the only 9 and comes first; the 35 threes kept after it are /f/0 to /f/34, so
        // the last tile is /f/34.
        forty[39] = 9;
        const std::vector<TreeTile> many = Treemap::layout(sized(forty), QRectF(0, 0, 900, 900));
        QCOMPARE(many.size(), size_t(36));
        QCOMPARE(many[0].id(), QStringLiteral("/f/39"));
        QCOMPARE(many[35].id(), QStringLiteral("/f/34"));
    }

    void treemapInvariants()
    {
        // Whatever the sizes and the rectangle: tiles lie inside it, never overlap, have areas
        // in proportion to their sizes, and cover it except for what is left once it has
        // grown too thin.
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            QList<qint64> sizes;
            const int n = random.bounded(1, 60);
            for (int i = 0; i < n; ++i) {
                const int kind = random.bounded(10);
                // One in ten sizes is 0 and one in ten is -1; one in ten is scaled by 1000 past
                // the 32-bit range, hence qint64.
                sizes << (kind == 0 ? 0 : kind == 1 ? -1 : qint64(random.bounded(1, 1 << 30)) * (kind == 2 ? 1000 : 1));
            }
            const QRectF rect(
                random.bounded(100.0), random.bounded(100.0), 11 + random.bounded(1500.0), 11 + random.bounded(900.0));
            const QList<SizeEntry> entries = sized(sizes);
            const std::vector<TreeTile> tiles = Treemap::layout(entries, rect);
            const QList<SizeEntry> kept = Entries::largest(entries, Treemap::maxTiles);
            QVERIFY(tiles.size() <= size_t(kept.size()));
            double total = 0;
            for (const SizeEntry& e : kept)
                total += double(e.size);
            // Area per unit of size, taken over the kept entries only, since each tile's area must
            // match its share of those.
            const double scale = rect.width() * rect.height() / total;
            double covered = 0;
            const QRectF slack = rect.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
            for (size_t i = 0; i < tiles.size(); ++i) {
                const TreeTile& t = tiles[i];
                QVERIFY(slack.contains(t.rect));
                // A tile's rank indexes the list of kept entries.
                QCOMPARE(t.entry.url, kept[t.rank].url);
                const double area = t.rect.width() * t.rect.height();
                QVERIFY(std::abs(area - double(t.entry.size) * scale) <= 1e-6 * area + 1e-9);
                covered += area;
                for (size_t j = i + 1; j < tiles.size(); ++j) {
                    const QRectF overlap = t.rect.intersected(tiles[j].rect);
                    QVERIFY(overlap.width() * overlap.height() < 1e-6);
                }
            }
            const double full = rect.width() * rect.height();
            QVERIFY(covered <= full * (1 + 1e-9));
            if (kept.isEmpty())
                QVERIFY(tiles.empty());
            else if (tiles.size() == size_t(kept.size()))
                QVERIFY2(std::abs(covered - full) <= 1e-6 * full, qPrintable(QString::number(round)));
            else
                QVERIFY(full - covered <= std::max(rect.width(), rect.height()) * 1.0 + 1e-6 * full);
        }
    }

    void tileCards_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<double>("strength");
        QTest::addColumn<bool>("dark");
        // These rows fit 0.9 − 0.06 × rank, held at 0.18 from rank 12 on; ranks up to 7 take
        // DS::bg for their label and from 8 on DS::text.
        QTest::newRow("first") << 0 << 0.9 << true;
        QTest::newRow("rank 3") << 3 << 0.72 << true;
        QTest::newRow("rank 7") << 7 << 0.48 << true;
        QTest::newRow("rank 8") << 8 << 0.42 << false;
        QTest::newRow("rank 12") << 12 << 0.18 << false;
        QTest::newRow("rank 30") << 30 << 0.18 << false;
    }
    void tileCards()
    {
        QFETCH(int, rank);
        QFETCH(double, strength);
        QFETCH(bool, dark);
        QVERIFY(near(TreeTileView::strength(rank), strength, 1e-12));
        QCOMPARE(TreeTileView::labelColor(rank), dark ? DS::bg() : DS::text());
    }

    void tileLabels()
    {
        // The card is inset by 2 on every side: 74 × 45 becomes 70 × 41.
        QCOMPARE(TreeTileView::card(QRectF(10, 10, 74, 45)), QRectF(12, 12, 70, 41));
        QVERIFY(!TreeTileView::labelled(QRectF(0, 0, 70, 41)));
        // A rectangle is labelled when its width is above 70 and its height at least 41.
        QVERIFY(TreeTileView::labelled(QRectF(0, 0, 71, 41)));
        QVERIFY(!TreeTileView::labelled(QRectF(0, 0, 71, 40)));
        // A tile thinner than its insets gives an empty card at its centre.
        QCOMPARE(TreeTileView::card(QRectF(0, 0, 3, 30)), QRectF(1.5, 2, 0, 26));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MapsTest)
#include "tst_maps.moc"
