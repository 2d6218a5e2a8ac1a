// The monitor's kit as the user sees it: cards, key/value rows, legends, levels and time
// graphs, left to right and right to left, at scales 1 and 2. Fails on Qt warnings and on
// blank pictures.
#include "tests/design/Gallery.h"
#include "tests/support/TestEnv.h"

#include "design/components/Chip.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/KV.h"
#include "monitor/LegendDot.h"
#include "monitor/LevelBar.h"
#include "monitor/MonCard.h"
#include "monitor/MonColor.h"
#include "monitor/PressureInfo.h"
#include "monitor/TimeGraph.h"

#include <QDir>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using Gallery::Shot;
using Gallery::text;

// A fixed end instant, so every sample time, and every picture, is the same on each run.
const QDateTime end = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

// A wavy history of `seconds`, one sample every 2 s, with an optional pause.
QList<Sample> wave(double seconds, double base, double swing, double pauseFrom = -1, double pauseFor = 0)
{
    QList<Sample> out;
    // Steps of 2 from -seconds up to 0, so wave(120, ...) gives 61 samples, the last one at end
    // itself.
    for (double t = -seconds; t <= 0; t += 2) {
        // Samples strictly inside the window are dropped. Given pauseFrom -70 and pauseFor 30, t
        // from -68 through -42 is dropped and -40 is kept. With the defaults -1 and 0 the window
        // is empty, so nothing is dropped.
        if (t > pauseFrom && t < pauseFrom + pauseFor)
            continue;
        // The product of sine and cosine stays within ±1, so values stay within base ± swing, and
        // at t = 0 the value is exactly base.
        out << Sample { end.addMSecs(qint64(t * 1000)), base + swing * std::sin(t / 9) * std::cos(t / 23) };
    }
    return out;
}

// A vertical stack of fixed width with no margins and gaps of 14; the returned widget owns the
// items through its layout.
QWidget* column(const QList<QWidget*>& items, int width)
{
    auto* w = new QWidget;
    auto* stack = new QVBoxLayout(w);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    for (QWidget* item : items)
        stack->addWidget(item);
    w->setFixedWidth(width);
    return w;
}

// The items sit at the start and the stretch pushes the optional trailing widget to the far end.
QWidget* legendRow(const QList<QWidget*>& items, QWidget* trailing = nullptr)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* item : items)
        row->addWidget(item);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return w;
}

// Each Shot's lambda builds new widgets for the direction it is given, and kit() calls it once per
// rendering.
QList<Shot> shots()
{
    const QString t = QStringLiteral("monitor");
    QList<Shot> out;
    out << Shot { t, QStringLiteral("cards: value and caption, neither, a long headline"), [](bool rtl) {
                     auto* cpu = new MonCard(text("Processador", rtl), Symbols::name("cpu"), MonColor::cpu(),
                         QStringLiteral("23%"), QStringLiteral("Usuário 15% · Sistema 8%"));
                     auto* graph = new TimeGraph({ { wave(120, 0.3, 0.2), MonColor::cpu() },
                                                     { wave(120, 0.1, 0.08, -70, 30), MonColor::gpu() } },
                         120, 1.0);
                     graph->setFixedHeight(90);
                     cpu->add(graph);
                     cpu->add(legendRow({ new LegendDot(MonColor::cpu(), text("Processador", rtl)),
                                            new LegendDot(MonColor::gpu(), QStringLiteral("Gráficos 4%")) },
                         new Chip(QStringLiteral("Pressão Normal"), DS::success())));
                     auto* bare = new MonCard(text("Núcleos do processador", rtl), Symbols::name("square.grid.3x3"));
                     bare->add(new LevelBar(0.4, MonColor::mem()));
                     auto* shrunk = new MonCard(text("Rede", rtl), Symbols::name("arrow.up.arrow.down"),
                         MonColor::down(), QStringLiteral("↓ 123.4 MB/s"), QStringLiteral("↑ 1.2 MB/s"));
                     // Both network cards are held at 250 px wide; the second one carries a longer
                     // headline than the first.
                     shrunk->setFixedWidth(250);
                     auto* cut = new MonCard(text("Rede", rtl), Symbols::name("arrow.up.arrow.down"), MonColor::down(),
                         QStringLiteral("↓ 123.4 MB/s · ↑ 99.9 MB/s"), QStringLiteral("↑ 1.2 MB/s"));
                     cut->setFixedWidth(250);
                     return column({ cpu, bare, shrunk, cut }, 420);
                 } };
    out << Shot { t, QStringLiteral("key/value rows: plain, cut in the middle, coloured"), [](bool rtl) {
                     auto* card = new MonCard(text("Conexão", rtl), Symbols::name("network"), DS::primary(),
                         std::nullopt, QStringLiteral("Interface en0"));
                     card->add(new KV(text("IP local", rtl), QStringLiteral("192.168.1.23")));
                     // The long IPv6 address goes into a card fixed at 300 px, which the shot's
                     // name expects to be cut in the middle.
                     card->add(
                         new KV(QStringLiteral("IPv6"), QStringLiteral("fe80:0000:0000:0000:1c2d:3e4f:5a6b:7c8d")));
                     card->add(new KV(text("Roteador", rtl), QStringLiteral("—")));
                     card->add(new KV(QStringLiteral("VPN"), QStringLiteral("Conectada (utun3)"), DS::success()));
                     card->setFixedWidth(300);
                     return card;
                 } };
    out << Shot { t, QStringLiteral("level bars: 0, NaN, 0.5, 1.7"), [](bool) {
                     const double nan = std::numeric_limits<double>::quiet_NaN();
                     // Values outside 0 to 1: a NaN and 1.7, with the first bar built without a
                     // colour.
                     return column({ new LevelBar(0), new LevelBar(nan, MonColor::temp()),
                                       new LevelBar(0.5, MonColor::mem()), new LevelBar(1.7, DS::danger()) },
                         200);
                 } };
    out << Shot { t, QStringLiteral("graphs: rates scaled to the data, a pause, an hour, values off the scale"),
        [](bool) {
            auto* rates = new TimeGraph(
                { { wave(120, 4e6, 3e6), MonColor::down() }, { wave(120, 1e6, 0.8e6, -80, 25), MonColor::up() } });
            // wave(3600, ...) yields 1801 samples, so indices 100, 900 and 1200 exist and receive
            // a NaN, a negative value and an infinity.
            QList<Sample> odd = wave(3600, 0.5, 0.4);
            odd[100].v = std::numeric_limits<double>::quiet_NaN();
            odd[900].v = -0.5;
            odd[1200].v = std::numeric_limits<double>::infinity();
            auto* hour = new TimeGraph({ { odd, MonColor::mem() } }, 3600, 1.0);
            // A series with no samples at all.
            auto* empty = new TimeGraph({ { {}, MonColor::cpu() } }, 120, 1.0);
            for (TimeGraph* g : { rates, hour, empty })
                g->setFixedHeight(90);
            return column({ rates, hour, empty }, 520);
        } };
    return out;
}

} // namespace

class MonitorGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Warnings are collected from the start, and cleanupTestCase fails if any were raised.
        Gallery::collectWarnings();
        DS::loadFonts();
        QVERIFY(QDir().mkpath(QStringLiteral(GALLERY_DIR)));
    }

    void cleanupTestCase()
    {
        const QStringList warnings = Gallery::stopCollectingWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void kit()
    {
        QList<QString> names;
        QList<QImage> ltr, rtl;
        int index = 0;
        for (const Shot& shot : shots()) {
            for (const bool rightToLeft : { false, true }) {
                for (const double scale : { 1.0, 2.0 }) {
                    const Gallery::Staged staged = Gallery::stage(shot, rightToLeft);
                    const QImage image = Gallery::render(staged.host, scale);
                    // Each rendering stages a fresh host and deletes it afterwards, so every image
                    // comes from newly built widgets.
                    delete staged.host;
                    QVERIFY2(!Gallery::blank(image), qPrintable(shot.name));
                    const QImage shown = Gallery::onBackground(image);
                    QVERIFY(shown.save(QStringLiteral(GALLERY_DIR "/kit-%1-%2@%3x.png")
                                           .arg(index)
                                           .arg(rightToLeft ? u"rtl" : u"ltr")
                                           .arg(int(scale))));
                    // Only the scale-1 images go to the sheet, split by direction and kept in shot
                    // order so they line up with names.
                    if (scale == 1.0)
                        (rightToLeft ? rtl : ltr) << shown;
                }
            }
            names << shot.name;
            ++index;
        }
        // The contact sheet pairs each name with its left-to-right and right-to-left pictures.
        QVERIFY(Gallery::sheet(QStringLiteral("Monitor kit"), names, ltr, rtl)
                    .save(QStringLiteral(GALLERY_DIR "/sheet-kit.png")));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonitorGallery)
#include "monitor_gallery.moc"
