/*
 * Checks that each icon name in the list below, or found in the app's sources, maps to a bundled
 * image at three weights and renders as a tinted picture of the expected size. The names come from
 * two places, merged into one sorted data set: the hand-kept list below and a scan of the Halcyra
 * sources for Symbols::name("…") calls. A second slot checks the table against the hand-kept list,
 * and checks that unknown names and bad sizes are turned away. The last slot checks that a
 * directional symbol is mirrored for right-to-left layouts while a symmetric one comes back
 * unchanged.
 */
#include "tests/support/TestEnv.h"

#include "design/theme/Symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every system symbol the app's screens, panels and tables name.
const QStringList named = {
    "airpods",
    "app.badge",
    "archivebox.fill",
    "arrow.forward",
    "arrow.left.arrow.right",
    "arrow.up.arrow.down",
    "arrow.up.forward.square",
    "arrow.up.right",
    "arrow.up.right.circle",
    "battery.100",
    "battery.100.bolt",
    "battery.25",
    "battery.50",
    "battery.75",
    "bell.badge",
    "checkmark",
    "chevron.backward",
    "chevron.down",
    "circle.hexagongrid",
    "computermouse",
    "cpu",
    "cpu.fill",
    "doc.on.doc",
    "doc.text.fill",
    "dock.rectangle",
    "dot.radiowaves.left.and.right",
    "eject.fill",
    "ellipsis.circle",
    "exclamationmark.triangle.fill",
    "externaldrive",
    "eye",
    "fanblades",
    "film.stack.fill",
    "gamecontroller",
    "gearshape",
    "gearshape.2",
    "globe",
    "hammer.fill",
    "hand.point.up.left",
    "headphones",
    "internaldrive",
    "keyboard",
    "list.bullet.rectangle",
    "lock",
    "lock.shield",
    "macwindow.on.rectangle",
    "magnifyingglass",
    "memorychip",
    "minus",
    "network",
    "opticaldiscdrive.fill",
    "paperclip",
    "person",
    "power",
    "powerplug",
    "rectangle.split.3x3",
    "shippingbox.fill",
    "slider.horizontal.3",
    "sparkles",
    "speaker.slash",
    "speaker.wave.2",
    "square.grid.2x2",
    "square.grid.3x3",
    "square.stack.3d.up",
    "stopwatch",
    "terminal",
    "terminal.fill",
    "textformat",
    "thermometer.high",
    "thermometer.medium",
    "trash",
    "trash.fill",
    "wand.and.stars",
    "waveform.path.ecg",
    "wifi",
    "wifi.exclamationmark",
};

// The symbol names written in the sources as Symbols::name("…").
QStringList namedInSources()
{
    // Captures the literal between the quotes. Whitespace inside the parentheses is allowed, but a
    // name built at run time, or passed as anything other than one plain literal, is not seen.
    static const QRegularExpression call(QStringLiteral("Symbols::name\\(\\s*\"([^\"]*)\"\\s*\\)"));
    QStringList found;
    // Walks every .cpp and .h file under the source tree's Halcyra folder, subfolders included.
    // HALCYRA_SOURCE_DIR is a string macro pasted in front of the literal.
    QDirIterator it(QStringLiteral(HALCYRA_SOURCE_DIR "/Halcyra"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped. It adds no names rather than failing the test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Duplicates are kept here; the data function removes them through a set.
        auto matches = call.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            found << matches.next().captured(1);
    }
    return found;
}

} // namespace

class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    void everyNamedSymbolResolves_data()
    {
        QTest::addColumn<QString>("symbol");
        // The set collapses names that appear both in the list and in the sources, or many times
        // in the sources, so each name gets exactly one row.
        QSet<QString> all(named.cbegin(), named.cend());
        const QStringList sources = namedInSources();
        // Guards the scan itself: if the path or the pattern stopped matching, the source half
        // would be empty and the test would quietly shrink to the hand list.
        QVERIFY(sources.contains(QStringLiteral("checkmark")));
        for (const QString& s : sources)
            all.insert(s);
        // QSet has no fixed order, so the names are sorted to keep the rows, and therefore the
        // log, the same from run to run.
        QStringList sorted = all.values();
        sorted.sort();
        for (const QString& s : sorted)
            QTest::newRow(qPrintable(s)) << s;
    }
    void everyNamedSymbolResolves()
    {
        QFETCH(QString, symbol);
        // A name missing from the table fails here, before any file or image is checked.
        const auto entry = Symbols::lookup(symbol);
        QVERIFY2(entry, qPrintable(symbol + QStringLiteral(" has no icon")));
        // Medium is not drawn here; table() shows that it maps to the plain file name.
        for (const DS::Weight weight : { DS::Weight::regular, DS::Weight::semibold, DS::Weight::heavy }) {
            const QString path = Symbols::resourcePath(symbol, weight);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            const QImage image = Symbols::image(symbol, 12, weight, Qt::white, 2);
            QCOMPARE(image.size(), QSize(29, 29));
            QCOMPARE(image.devicePixelRatio(), 2.0);
            // Drawn and tinted: some pixels are opaque enough, and all are the tint.
            int ink = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb px = image.pixel(x, y);
                    // Counts pixels that are more than half opaque. The check after the loop needs
                    // more than 10 of them, so an icon that renders blank fails.
                    ink += qAlpha(px) > 128;
                    // With a white tint, red and blue must follow alpha in every pixel. A pixel
                    // left in another colour, or left untinted, fails here. Green is not checked.
                    QVERIFY(qRed(px) == qAlpha(px) && qBlue(px) == qAlpha(px));
                }
            }
            QVERIFY2(ink > 10, qPrintable(path));
        }
    }

    void table()
    {
        // The table must hold exactly as many names as the hand list, so adding an icon to one
        // without the other fails here.
        QCOMPARE(Symbols::names().size(), named.size());
        // A filled symbol resolves to the -fill file. For an unfilled one, semibold picks the
        // -bold file and medium picks the bare name.
        QCOMPARE(Symbols::lookup(QStringLiteral("trash.fill"))->filled, true);
        QVERIFY(Symbols::resourcePath(QStringLiteral("trash.fill"), DS::Weight::regular).endsWith(u"-fill.svg"));
        QVERIFY(Symbols::resourcePath(QStringLiteral("trash"), DS::Weight::semibold).endsWith(u"-bold.svg"));
        QVERIFY(Symbols::resourcePath(QStringLiteral("trash"), DS::Weight::medium).endsWith(u"trash.svg"));
        // An unknown name, a size of 0 and a NaN size each give a null image rather than a drawn
        // or empty-sized one.
        QVERIFY(!Symbols::lookup(QStringLiteral("no.such.symbol")));
        QVERIFY(Symbols::image(QStringLiteral("no.such.symbol"), 12, DS::Weight::regular, Qt::white, 1).isNull());
        QVERIFY(Symbols::image(QStringLiteral("trash"), 0, DS::Weight::regular, Qt::white, 1).isNull());
        QVERIFY(Symbols::image(
            QStringLiteral("trash"), std::numeric_limits<double>::quiet_NaN(), DS::Weight::regular, Qt::white, 1)
                    .isNull());
    }

    void directionalSymbolsTurnRound()
    {
        // The symbol is chosen because it is not left-right symmetric, so mirroring it changes it.
        const QString symbol = QStringLiteral("arrow.up.forward.square");
        const QImage ltr = Symbols::image(symbol, 20, DS::Weight::regular, Qt::white, 1);
        const QImage rtl = Symbols::image(symbol, 20, DS::Weight::regular, Qt::white, 1, true);
        // How far an image is from another one turned round, relative to its ink.
        auto apart = [](const QImage& a, const QImage& b) {
            double diff = 0, ink = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    diff += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(a.width() - 1 - x, y)));
                    ink += qAlpha(a.pixel(x, y));
                }
            }
            return diff / ink;
        };
        // Against its own mirror the arrow differs by more than 30 % of its ink. That makes the
        // next check meaningful, since a symmetric icon would pass it trivially.
        QVERIFY(apart(ltr, ltr) > 0.3); // not symmetric itself
        // The right-to-left rendering must be within 10 % of the left-to-right one turned round.
        QVERIFY(apart(rtl, ltr) < 0.1);
        // The trailing true asks for right-to-left. A non-directional symbol such as trash must
        // come back pixel-identical to the plain rendering.
        const QImage still = Symbols::image(QStringLiteral("trash"), 20, DS::Weight::regular, Qt::white, 1, true);
        QCOMPARE(still, Symbols::image(QStringLiteral("trash"), 20, DS::Weight::regular, Qt::white, 1));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this .cpp file.
HALCYRA_TEST_MAIN_GUI(SymbolsTest)
#include "tst_symbols.moc"
