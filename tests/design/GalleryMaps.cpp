/*
 * Builds the "maps" gallery entries. Orbit maps are painted straight through OrbitPaint on a
 * Canvas at several sizes and times, and OrbitMap widgets are built from the same data. Treemaps
 * come from Treemap::layout, with one TreeTileView per tile. A fixed list of home-folder children
 * feeds both the orbit scene and the first treemap, so an index into that list picks the same
 * entry in every shot.
 */
#include "tests/design/Gallery.h"

#include "design/theme/DS.h"
#include "design/visuals/OrbitMap.h"
#include "design/visuals/OrbitPaint.h"
#include "design/visuals/TreeTileView.h"
#include "design/visuals/Treemap.h"

#include <QPainter>

namespace Gallery {

namespace {

// A folder's children: folders and files of many sizes, one not measured yet and one
// empty, with names long enough to be shortened.
QList<SizeEntry> children(bool rtl)
{
    const QString home = QStringLiteral("/Users/ana/");
    // Sizes are in bytes, sorted from largest down. The tail holds the edge cases: a 1000-byte
    // entry, -1 for the one not measured yet, and 0 for the empty one.
    const QList<std::pair<QString, qint64>> named = {
        { text("Arquivos grandes", rtl), 48'000'000'000 },
        { QStringLiteral("Library"), 31'000'000'000 },
        { QStringLiteral("Movies"), 22'500'000'000 },
        { QStringLiteral("Xcode-DerivedData-cache-old"), 9'100'000'000 },
        { QStringLiteral("Pictures"), 7'400'000'000 },
        { QStringLiteral("backup.dmg"), 4'200'000'000 },
        { QStringLiteral("Music"), 2'100'000'000 },
        { QStringLiteral("Documents"), 1'300'000'000 },
        { QStringLiteral("notes.zip"), 640'000'000 },
        { QStringLiteral("Desktop"), 410'000'000 },
        { QStringLiteral("Public"), 120'000'000 },
        { QStringLiteral("talk.key"), 60'000'000 },
        { QStringLiteral("left out: 13th"), 1'000 },
        { QStringLiteral("Downloads"), -1 },
        { QStringLiteral("empty"), 0 },
    };
    QList<SizeEntry> out;
    for (const auto& [name, size] : named) {
        // An entry counts as a file only when its name contains a dot, so backup.dmg, notes.zip
        // and talk.key become files and Library, Movies, Downloads and the rest become folders.
        // The third SizeEntry field is the negation of that test.
        const bool file = name.contains(u'.');
        out << SizeEntry { home + name, size, !file };
    }
    return out;
}

OrbitPaint::Scene scene(bool rtl)
{
    OrbitPaint::Scene s;
    s.entries = children(rtl);
    // In right-to-left mode the centre label is longer, because a translated phrase is put in
    // front of the name.
    s.centerName = rtl ? text("Arquivos grandes", rtl) + QStringLiteral(" ana") : QStringLiteral("ana");
    // The total is fixed rather than summed from the entries.
    s.total = 129'000'000'000;
    // A planet behind the sun and one far out, ticked; a small one under the pointer.
    s.selected = { s.entries[1].url, s.entries[8].url };
    s.hover = s.entries[10].url;
    return s;
}

QWidget* map(QSize size, double t, bool rtl, bool withPointer = true)
{
    OrbitPaint::Scene s = scene(rtl);
    // Clears both the ticks and the hover, so the smaller maps show the orbits with no selection.
    if (!withPointer) {
        s.selected.clear();
        s.hover.reset();
    }
    // The scene and time are captured by value, so each canvas paints from its own copy after map
    // returns.
    return new Canvas(size, [s, t](QPainter& p, const QRectF& r) {
        p.fillRect(r, DS::bg());
        OrbitPaint::paint(p, r, s, t);
    });
}

// Tiles laid out absolutely in a container of the treemap's size.
QWidget* treemap(const QList<SizeEntry>& entries, QSize size, const QString& selected, const QString& hovered)
{
    auto* w = new QWidget;
    w->setFixedSize(size);
    // A tile is drawn ticked or hovered when its id equals the given string. Each TreeTileView is
    // parented to the fixed-size container and is not put in a layout.
    for (const TreeTile& tile : Treemap::layout(entries, QRectF(QPointF(), QSizeF(size))))
        new TreeTileView(tile, tile.id() == selected, tile.id() == hovered, w);
    return w;
}

QList<SizeEntry> sized(const QList<qint64>& sizes)
{
    QList<SizeEntry> out;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        out << SizeEntry { QStringLiteral("/data/item-%1.bin").arg(i + 1), sizes[i], false };
    return out;
}

} // namespace

QList<Shot> mapShots()
{
    const QString t = QStringLiteral("maps");
    QList<Shot> shots;
    shots << Shot { t, QStringLiteral("orbit map 560 x 400: two ticked, one under the pointer"),
        [](bool rtl) { return map(QSize(560, 400), 0, rtl); }, {}, {}, false, 0 };
    shots << Shot { t, QStringLiteral("orbit map 800 x 600, 40 s on"),
        [](bool rtl) { return map(QSize(800, 600), 40, rtl); }, {}, {}, false, 0 };
    shots << Shot { t, QStringLiteral("orbit map 300 x 200, 95 s on"),
        [](bool rtl) { return map(QSize(300, 200), 95, rtl, false); }, {}, {}, false, 0 };
    shots << Shot { t, QStringLiteral("orbit map 200 x 150: the orbits keep their room"),
        [](bool rtl) { return map(QSize(200, 150), 12, rtl, false); }, {}, {}, false, 0 };
    shots << Shot { t, QStringLiteral("orbit map widget without children"),
        [](bool rtl) {
            // The map gets a single empty folder with size 0 and a total of 0. The last two
            // arguments are nullptr.
            return new OrbitMap(
                { { QStringLiteral("/Users/ana/empty"), 0, true } }, {}, text("Limpeza", rtl), 0, nullptr, nullptr);
        },
        QSize(560, 400), {}, false, 0 };
    shots << Shot { t, QStringLiteral("orbit map widget"),
        [](bool rtl) {
            const OrbitPaint::Scene s = scene(rtl);
            return new OrbitMap(s.entries, s.selected, s.centerName, s.total, nullptr, nullptr);
        },
        QSize(640, 420), {}, false, 0 };
    shots << Shot { t, QStringLiteral("treemap 600 x 360: one tile ticked, one under the pointer"), [](bool rtl) {
                       const QList<SizeEntry> entries = children(rtl);
                       // Index 2 (Movies) is ticked and index 4 (Pictures) is under the pointer.
                       return treemap(entries, QSize(600, 360), entries[2].url, entries[4].url);
                   } };
    shots << Shot { t, QStringLiteral("treemap of 6 6 4 3 2 2 1 in 600 x 400"), [](bool) {
                       return treemap(sized({ 6, 6, 4, 3, 2, 2, 1 }), QSize(600, 400), {}, {});
                   } };
    shots << Shot { t, QStringLiteral("treemap of 40 children, ranks fading"), [](bool) {
                       QList<qint64> sizes;
                       // Sizes fall with rank: i = 0 gives 1000 + 37 * 1600 = 60200, and i = 39
                       // gives 1000 + 37 = 1037.
                       for (int i = 0; i < 40; ++i)
                           sizes << qint64(1000 + 37 * (40 - i) * (40 - i));
                       return treemap(sized(sizes), QSize(600, 360), {}, {});
                   } };
    return shots;
}

} // namespace Gallery
