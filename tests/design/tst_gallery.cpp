/*
 * Renders every gallery shot offscreen, left to right and right to left at 1x and 2x, checks each
 * rendering's size, blankness and repeatability, and saves it as a PNG in one folder per topic,
 * plus one contact sheet per topic. initTestCase has to run first: it starts collecting warnings,
 * freezes the shared animation clock at Gallery::time and loads the fonts, so every shot draws the
 * same frame with the same faces. Each topic row fails on warnings raised while its own shots
 * render, and cleanupTestCase fails on any warning collected over the whole run. A separate test
 * checks that the menu bar icon is a one-colour mask.
 */
#include "tests/design/Gallery.h"
#include "tests/support/TestEnv.h"

#include "design/motion/AnimationClock.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

namespace {

// Encodes the image as PNG in memory, so that shoot can compare two renderings byte for byte.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lowercases the name, keeps letters and digits, and turns each run of other characters into one
// hyphen, then trims trailing hyphens; "Orbit logo (dark)" becomes "orbit-logo-dark". A leading
// hyphen stays, because an empty result does not end with one.
QString fileName(const QString& name)
{
    QString out;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            out += c;
        else if (!out.endsWith(u'-'))
            out += u'-';
    }
    while (out.endsWith(u'-'))
        out.chop(1);
    return out;
}

} // namespace

class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Gallery::collectWarnings();
        // Frozen before any shot is staged, so animated components draw the same instant in every
        // round and on every run.
        AnimationClock::shared().freeze(Gallery::time);
        DS::loadFonts();
        // Only this gallery's own folders are cleared, each as it is drawn again: the page and
        // monitor galleries write beside them, perhaps at this very moment.
        QVERIFY(QDir().mkpath(QStringLiteral(GALLERY_DIR)));
    }

    void cleanupTestCase()
    {
        const QStringList warnings = Gallery::stopCollectingWarnings();
        // Reports every warning still collected at the end of the run, one per line.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // Each row's index picks the function at the same position in topic's list, so the titles here
    // and that list must stay in the same order.
    void topic_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("index");
        const QStringList titles = { QStringLiteral("Design tokens and surfaces"),
            QStringLiteral("Headers and buttons"), QStringLiteral("Small components"), QStringLiteral("Symbols"),
            QStringLiteral("Signal line"), QStringLiteral("Gauges and marks"), QStringLiteral("App background"),
            QStringLiteral("Starfield and nebula"), QStringLiteral("Orbit logo"),
            QStringLiteral("Orbit map and treemap"), QStringLiteral("Overlays") };
        for (int i = 0; i < titles.size(); ++i)
            QTest::newRow(qPrintable(titles[i])) << titles[i] << i;
    }

    void topic()
    {
        QFETCH(QString, title);
        QFETCH(int, index);
        const QList<QList<Gallery::Shot> (*)()> topics = { Gallery::tokenShots, Gallery::headerShots,
            Gallery::componentShots, Gallery::symbolShots, Gallery::signalShots, Gallery::gaugeShots,
            Gallery::backgroundShots, Gallery::skyShots, Gallery::logoShots, Gallery::mapShots, Gallery::overlayShots };
        // A topic with no shots fails here rather than writing an empty folder and sheet.
        const QList<Gallery::Shot> shots = topics[index]();
        QVERIFY(!shots.isEmpty());
        // The folder is named after the first shot's topic, and every shot of the list is written
        // into it.
        const QString folder = QStringLiteral(GALLERY_DIR "/") + shots.first().topic;
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));

        QList<QString> names;
        QList<QImage> ltr, rtl;
        for (const Gallery::Shot& shot : shots) {
            // The warning count before this shot lets the check after its four renderings name
            // only the warnings that it raised.
            const int before = int(Gallery::warnings().size());
            for (const bool rightToLeft : { false, true }) {
                for (const double scale : { 1.0, 2.0 }) {
                    const QImage image = shoot(shot, rightToLeft, scale);
                    // qFail inside shoot records the failure but does not leave this function, so
                    // the row has to stop here itself.
                    if (QTest::currentTestFailed())
                        return;
                    const QString base = QStringLiteral("%1/%2-%3@%4x.png")
                                             .arg(folder, fileName(shot.name), rightToLeft ? u"rtl" : u"ltr")
                                             .arg(int(scale));
                    QVERIFY(Gallery::onBackground(image).save(base));
                    // Only the 1x renderings, laid on the background, go onto the topic's sheet,
                    // in the order of the names.
                    if (scale == 1.0)
                        (rightToLeft ? rtl : ltr) << Gallery::onBackground(image);
                }
            }
            QVERIFY2(Gallery::warnings().size() == before,
                qPrintable(shot.name + QStringLiteral(": ") + Gallery::warnings().mid(before).join(u'\n')));
            names << shot.name;
        }
        const QImage sheet = Gallery::sheet(title, names, ltr, rtl);
        QVERIFY(sheet.save(QStringLiteral(GALLERY_DIR "/sheet-%1.png").arg(shots.first().topic)));
    }

    void menuBarImageIsAMask()
    {
        const QIcon icon = OrbitMark::menuBarImage();
        QVERIFY(icon.isMask());
        const QImage image = OrbitMark::menuBarRendering();
        // 36 × 36 pixels at a device pixel ratio of 2 is the 18 × 18 point menu bar image.
        QCOMPARE(image.size(), QSize(36, 36));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.deviceIndependentSize(), QSizeF(18, 18));
        QVERIFY(!Gallery::blank(image));
        // One colour: every pixel is white at some opacity.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y); // premultiplied
                if (qAlpha(c) > 0)
                    QVERIFY2(qRed(c) == qAlpha(c) && qGreen(c) == qAlpha(c) && qBlue(c) == qAlpha(c),
                        qPrintable(QString::number(c, 16)));
            }
        }
    }

private:
    // Renders one shot twice from scratch and checks size, content and repeatability.
    static QImage shoot(const Gallery::Shot& shot, bool rightToLeft, double scale)
    {
        // Names the shot, direction and scale in every failure message, such as "Symbols (rtl,
        // @2x)".
        const QString what = QStringLiteral("%1 (%2, @%3x)").arg(shot.name, rightToLeft ? u"rtl" : u"ltr").arg(scale);
        QImage first;
        // The first drawing of a script at a size fills Qt's glyph caches, and glyphs drawn
        // while the cache fills differ by a shade from cached ones: warm the caches once, then
        // demand identical bytes from two renderings.
        {
            const Gallery::Staged warmUp = Gallery::stage(shot, rightToLeft);
            Gallery::render(warmUp.host, scale);
            delete warmUp.host;
        }
        // Each round stages the shot from scratch; round 0 provides the returned image and round 1
        // must match it exactly.
        for (int round = 0; round < 2; ++round) {
            const Gallery::Staged staged = Gallery::stage(shot, rightToLeft);
            const QSize size = staged.component->size();
            // A negative expected width or height leaves that side unchecked, and an empty fixed
            // size means no size was imposed.
            if (shot.expect.width() >= 0 && size.width() != shot.expect.width())
                QTest::qFail(qPrintable(what + QStringLiteral(": width %1").arg(size.width())), __FILE__, __LINE__);
            if (shot.expect.height() >= 0 && size.height() != shot.expect.height())
                QTest::qFail(qPrintable(what + QStringLiteral(": height %1").arg(size.height())), __FILE__, __LINE__);
            if (!shot.fixed.isEmpty() && size != shot.fixed)
                QTest::qFail(qPrintable(what + QStringLiteral(": not the size it was given")), __FILE__, __LINE__);
            const QImage image = Gallery::render(staged.host, scale);
            // The host's size is read before the host is deleted, since the image size is checked
            // against it.
            const QSize hostSize = staged.host->size();
            delete staged.host;
            // The image must be the host's size times the scale, rounded by toSize: a 101 × 40
            // host at 2x must give 202 × 80.
            if (image.size() != (QSizeF(hostSize) * scale).toSize() || image.isNull()) {
                QTest::qFail(qPrintable(what + QStringLiteral(": image of the wrong size")), __FILE__, __LINE__);
                return {};
            }
            // A shot marked blank must draw nothing, and any other shot must draw something.
            if (Gallery::blank(image) != shot.blank) {
                QTest::qFail(
                    qPrintable(
                        what + (shot.blank ? QStringLiteral(": drew something") : QStringLiteral(": drew nothing"))),
                    __FILE__, __LINE__);
                return {};
            }
            if (round == 0)
                first = image;
            else if (pngBytes(image) != pngBytes(first))
                QTest::qFail(qPrintable(what + QStringLiteral(": differs between two renderings")), __FILE__, __LINE__);
        }
        return first;
    }
};

HALCYRA_TEST_MAIN_WIDGETS(GalleryTest)
#include "tst_gallery.moc"
