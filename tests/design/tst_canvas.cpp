// The software drawing of the per-frame visuals against plain references: the blur and
// the scaling against straightforward per-pixel forms of the same arithmetic (they must
// agree exactly), the signal line's canvas against the same frame drawn through the
// painter (they must agree to a few levels of rounding).

#include "tests/design/Pixels.h"
#include "tests/support/TestEnv.h"

#include "design/paint/Blur.h"
#include "design/paint/Radial.h"
#include "design/paint/Sprites.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/SignalLine.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <array>
#include <cmath>

namespace {

constexpr double today = 787000005.3;

QImage noise(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = random.bounded(256);
            image.setPixel(x, y, qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a));
        }
    }
    return image;
}

// One box pass of `width` pixels along x (or y), pixels outside counting as transparent,
// each channel's sum divided and rounded down.
QImage box(const QImage& in, int width, bool alongX)
{
    QImage out(in.size(), in.format());
    const int half = (width - 1) / 2;
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            std::array<int, 4> sum {};
            for (int k = -half; k <= half; ++k) {
                const int sx = alongX ? x + k : x, sy = alongX ? y : y + k;
                if (sx < 0 || sy < 0 || sx >= in.width() || sy >= in.height())
                    continue;
                const QRgb p = in.pixel(sx, sy);
                sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
            }
            out.setPixel(x, y, qRgba(sum[0] / width, sum[1] / width, sum[2] / width, sum[3] / width));
        }
    }
    return out;
}

// The three box widths that approximate a Gaussian of deviation sigma.
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    return { 0 < m ? lower : lower + 2, 1 < m ? lower : lower + 2, 2 < m ? lower : lower + 2 };
}

// The bilinear sample positions of `count` target pixels spread over `extent` source
// pixels from `start`: the two neighbours and the weight of the second in 256ths.
struct Tap {
    int a, b, w;
};
Tap tap(int i, int count, double start, double extent, int limit)
{
    const double s = std::clamp(start + (i + 0.5) * extent / count - 0.5, 0.0, double(limit - 1));
    const int a = int(s);
    return { a, std::min(a + 1, limit - 1), int((s - a) * 256 + 0.5) };
}

int mixed(int a, int b, int w)
{
    return (a * (256 - w) + b * w + 128) >> 8;
}

using Pixels::compare;
using Pixels::difference;

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void gaussian_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("sigma");
        QTest::newRow("signal glow: boxes of 3") << QSize(89, 21) << 1.393;
        QTest::newRow("nebula clouds: boxes of 5") << QSize(51, 39) << 2.5;
        QTest::newRow("boxes of 13 and 15") << QSize(40, 30) << 7.0;
        QTest::newRow("running sums") << QSize(60, 50) << 12.0;
        QTest::newRow("wider than the image") << QSize(9, 7) << 6.0;
        QTest::newRow("boxes above 256") << QSize(300, 3) << 140.0;
    }
    void gaussian()
    {
        QFETCH(QSize, size);
        QFETCH(double, sigma);
        const QImage source = noise(size.width(), size.height(), 7);
        QImage expected = source;
        for (int width : boxWidths(sigma))
            expected = box(box(expected, width, true), width, false);
        QImage blurred = source;
        Blur::gaussian(blurred, sigma);
        QCOMPARE(blurred, expected);
    }

    void upscale_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<QSize>("to");
        QTest::newRow("signal glow") << QSize(89, 21) << QRectF(0, 0, 87.96, 20.3) << QSize(442, 102);
        QTest::newRow("part of the clouds") << QSize(51, 39) << QRectF(7.5, 7.4, 35.7, 23.1) << QSize(1080, 700);
        QTest::newRow("shifted past the edge") << QSize(20, 10) << QRectF(-0.5, 0.25, 20, 10) << QSize(61, 29);
        QTest::newRow("one pixel") << QSize(1, 1) << QRectF(0, 0, 1, 1) << QSize(5, 3);
    }
    void upscale()
    {
        QFETCH(QSize, from);
        QFETCH(QRectF, source);
        QFETCH(QSize, to);
        const QImage image = noise(from.width(), from.height(), 11);
        QImage scaled(to, QImage::Format_ARGB32_Premultiplied);
        // Twice: the second call reuses what the first kept.
        for (int round = 0; round < 2; ++round)
            Blur::upscale(image, source, scaled);
        for (int y = 0; y < to.height(); ++y) {
            const Tap ty = tap(y, to.height(), source.top(), source.height(), from.height());
            for (int x = 0; x < to.width(); ++x) {
                const Tap tx = tap(x, to.width(), source.left(), source.width(), from.width());
                auto along = [&](int row, int shift) {
                    return mixed(
                        int(image.pixel(tx.a, row) >> shift) & 255, int(image.pixel(tx.b, row) >> shift) & 255, tx.w);
                };
                QRgb want = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    want |= QRgb(mixed(along(ty.a, shift), along(ty.b, shift), ty.w)) << shift;
                if (scaled.pixel(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    // Scaled part by part, as the nebula scales its clouds band by band, the image is the same.
    void upscaleInParts()
    {
        const QImage image = noise(51, 39, 5);
        const QRectF source(7.5, 7.4, 35.7, 23.1);
        QImage whole(300, 200, QImage::Format_ARGB32_Premultiplied);
        Blur::upscale(image, source, whole);
        Blur::Upscaler upscaler;
        upscaler.prepare(image, source, whole.size(), 40, 230);
        for (const QRect& part : { QRect(40, 0, 230, 32), QRect(100, 37, 17, 50), QRect(269, 199, 1, 1) }) {
            QImage piece(part.size(), QImage::Format_ARGB32_Premultiplied);
            upscaler.scale(part, piece);
            QCOMPARE(piece, whole.copy(part));
        }
    }

    // The nebula scales its clouds up band by band, only where anything shows and only where
    // the painter can change the image, with its dots laid into the bands: the same as the
    // clouds scaled whole and drawn, the dots drawn over them.
    void nebulaBands_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("density");
        QTest::addColumn<QRect>("clip");
        QTest::newRow("1080 x 700") << QRectF(0, 0, 1080, 700) << 1.0 << 1.0 << QRect();
        QTest::newRow("card at 2x, thin") << QRectF(20.2, 10.1, 300.5, 180.3) << 2.0 << 0.3 << QRect();
        QTest::newRow("clipped") << QRectF(0, 0, 480, 240) << 1.0 << 0.8 << QRect(100, 50, 200, 120);
        QTest::newRow("clipped at 1.5x") << QRectF(0, 0, 480, 240) << 1.5 << 0.8 << QRect(33, 17, 300, 100);
    }
    void nebulaBands()
    {
        QFETCH(QRectF, frame);
        QFETCH(double, scale);
        QFETCH(double, density);
        QFETCH(QRect, clip);
        const QSize size = (QSizeF(frame.right() + 5, frame.bottom() + 5) * scale).toSize();
        QImage banded(size, QImage::Format_ARGB32_Premultiplied);
        banded.setDevicePixelRatio(scale);
        banded.fill(DS::bg());
        QImage whole = banded;
        Nebula::Cache cache;
        {
            QPainter p(&banded);
            if (!clip.isNull())
                p.setClipRect(clip);
            Nebula::paint(p, frame, density, today, &cache);
        }
        {
            // The same clouds, from the cache's blurred buffer, scaled whole.
            const BlurLayer& clouds = cache.clouds;
            const QRectF source((frame.left() - clouds.covered().left()) * clouds.scale(),
                (frame.top() - clouds.covered().top()) * clouds.scale(), frame.width() * clouds.scale(),
                frame.height() * clouds.scale());
            QImage scaled((frame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            Blur::upscale(cache.clouds.image(), source, scaled);
            scaled.setDevicePixelRatio(scale);
            QPainter p(&whole);
            if (!clip.isNull())
                p.setClipRect(clip);
            p.drawImage(frame.topLeft(), scaled);
            for (int i = 0; i < Nebula::dotCount; ++i) {
                const QPointF corner = Nebula::dotCorner(i, frame.size()) + QPointF(0.8, 0.8);
                const double a = Nebula::dotOpacity(i, density, today) * Nebula::mask(corner, frame.size());
                if (a > 0)
                    Sprites::disc(p, frame.topLeft() + corner, 0.8, Color::white(a));
            }
        }
        const auto [worst, many] = compare(banded, whole);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
        QCOMPARE(many, 0);
    }

    // The canvas stands in for the painter: the same frame drawn both ways, at today's clock
    // and later, in device pixels at whole and fractional scales, placed off the pixel grid.
    void signalLineCanvas_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("dots");
        QTest::newRow("400 x 60, 7 dots") << QRectF(0, 0, 400, 60) << 1.0 << true << 7;
        QTest::newRow("400 x 60 at 2x") << QRectF(0, 0, 400, 60) << 2.0 << true << 7;
        QTest::newRow("overlay at 1.5x") << QRectF(0, 0, 260, 56) << 1.5 << true << 5;
        QTest::newRow("off the grid, calm") << QRectF(13.3, 7.7, 333.3, 47.7) << 1.0 << false << 3;
        QTest::newRow("off the grid at 2x") << QRectF(13.3, 7.7, 333.3, 47.7) << 2.0 << true << 1;
        QTest::newRow("narrow") << QRectF(2, 3, 6, 20) << 1.0 << true << 7;
    }
    void signalLineCanvas()
    {
        QFETCH(QRectF, frame);
        QFETCH(double, scale);
        QFETCH(bool, active);
        QFETCH(int, dots);
        const QSize size = (QSizeF(frame.right() + frame.left(), frame.bottom() + frame.top()) * scale).toSize();
        for (double t : { today, today + 0.37, today + 2.91, today + 86400 * 300.0 }) {
            QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(scale);
            canvas.fill(Qt::transparent);
            QImage painted = canvas;
            SignalLineCanvas cache;
            const SignalLine::Params params { active, DS::primary(), dots };
            {
                QPainter p(&canvas);
                QVERIFY(cache.draw(p, frame, params.active, params.color, params.dots, t));
            }
            {
                QPainter p(&painted);
                SignalLine::paintDirect(p, frame, params, t, cache);
            }
            // Rounding differs by a level here and there; where the seven dots of the narrow
            // line pile up on a few pixels, their sprites' roundings add up to a few levels.
            const auto [worst, many] = compare(canvas, painted);
            QVERIFY2(worst <= 6, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
            QVERIFY2(many <= std::max(16, size.width() * size.height() / 200),
                qPrintable(QStringLiteral("%1 pixels differ by more than 2").arg(many)));
        }
    }

    void radialDisc_data()
    {
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QPointF>("light");
        QTest::addColumn<double>("reach");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QGradientStops>("stops");
        const QGradientStops halo = { { 0, Color::withOpacity(DS::primary(), 0.2) },
            { 0.28, Color::withOpacity(DS::primary(), 0.2) }, { 1, Color::withOpacity(DS::primary(), 0) } };
        const QGradientStops body = { { 0, Color::white(0.8) }, { 1.0 / 3, DS::primary() },
            { 2.0 / 3, Color::withOpacity(DS::primaryDeep(), 0.7) }, { 1, Color::hex(0x14143A) } };
        QTest::newRow("halo") << QPointF(60, 50) << 40.0 << QPointF(60, 50) << 40.0 << 1.0 << halo;
        QTest::newRow("lit body off the grid")
            << QPointF(61.3, 48.7) << 30.0 << QPointF(50.8, 36.7) << 48.0 << 1.0 << body;
        QTest::newRow("lit body at 2x") << QPointF(61.3, 48.7) << 30.0 << QPointF(50.8, 36.7) << 48.0 << 2.0 << body;
        QTest::newRow("small at 1.5x") << QPointF(20.2, 20.9) << 6.5 << QPointF(18, 18.3) << 10.4 << 1.5 << body;
    }
    void radialDisc()
    {
        // The disc drawn pixel by pixel matches the painter's own fill of it: within a few
        // levels inside, and within the difference of two antialiasings at the edge.
        QFETCH(QPointF, center);
        QFETCH(double, radius);
        QFETCH(QPointF, light);
        QFETCH(double, reach);
        QFETCH(double, scale);
        QFETCH(QGradientStops, stops);
        QImage drawn((QSizeF(130, 110) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(scale);
        drawn.fill(Qt::transparent);
        QImage painted = drawn;
        {
            QPainter p(&drawn);
            Radial::disc(p, center, radius, { light, reach, stops });
        }
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            QRadialGradient g(light, reach);
            g.setStops(stops);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(center, radius, radius);
        }
        int inside = 0, edge = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const int d = difference(drawn.pixel(x, y), painted.pixel(x, y));
                const double r = std::hypot((x + 0.5) / scale - center.x(), (y + 0.5) / scale - center.y());
                int& worst = r < radius - 1.5 / scale ? inside : edge;
                worst = std::max(worst, d);
            }
        }
        QVERIFY2(inside <= 4, qPrintable(QStringLiteral("inside: %1").arg(inside)));
        QVERIFY2(edge <= 32, qPrintable(QStringLiteral("edge: %1").arg(edge)));
    }

    // A painter that rotates, or paints translucently, gets the frame drawn through it.
    void signalLineCanvasDeclines()
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        SignalLineCanvas cache;
        QPainter p(&image);
        p.rotate(10);
        QVERIFY(!cache.draw(p, QRectF(0, 0, 80, 30), true, DS::primary(), 3, today));
        p.resetTransform();
        p.setOpacity(0.5);
        QVERIFY(!cache.draw(p, QRectF(0, 0, 80, 30), true, DS::primary(), 3, today));
        p.setOpacity(1);
        QVERIFY(cache.draw(p, QRectF(0, 0, 80, 30), true, DS::primary(), 3, today));
    }
};

HALCYRA_TEST_MAIN_GUI(CanvasTest)
#include "tst_canvas.moc"
