/*
 * Pins the design tokens: how a 24-bit hex number becomes an opaque colour, the value of each
 * theme colour, and the corner radius. It also covers how opacity and mixing handle out-of-range
 * and NaN input, the numeric guards in Geometry, the bundled fonts with their weights and pixel
 * sizes, and letter spacing that is skipped for scripts whose letters join. Each _data function
 * adds rows that QTest feeds, one at a time, to the slot of the same name without the suffix.
 */
#include "tests/support/TestEnv.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"

#include <QFontInfo>

#include <limits>

class TokensTest : public QObject {
    Q_OBJECT

private slots:
    void hexColour_data()
    {
        QTest::addColumn<quint32>("hex");
        QTest::addColumn<QColor>("expected");
        // This row ties Color::hex to the theme's primary token.
        QTest::newRow("accent") << quint32(0x9498F2) << DS::primary();
        // Only the low 24 bits count: a top byte that looks like alpha is dropped, and alpha is
        // always 255.
        QTest::newRow("top byte ignored") << quint32(0xFF000000) << QColor(0, 0, 0);
        QTest::newRow("top byte ignored, colour kept") << quint32(0xAB3BA7E0) << QColor(0x3B, 0xA7, 0xE0);
        QTest::newRow("white") << quint32(0xFFFFFF) << QColor(255, 255, 255);
        // 0x010203 gives red 1, green 2 and blue 3, so the bytes read from high to low as red,
        // green, blue.
        QTest::newRow("channels in order") << quint32(0x010203) << QColor(1, 2, 3);
    }
    void hexColour()
    {
        QFETCH(quint32, hex);
        QFETCH(QColor, expected);
        const QColor c = Color::hex(hex);
        QCOMPARE(c, expected);
        QCOMPARE(c.alpha(), 255);
        // The spec check makes sure the colour is built from RGB channels and not converted from
        // another model.
        QCOMPARE(c.spec(), QColor::Rgb);
    }

    void tokens_data()
    {
        QTest::addColumn<QColor>("token");
        QTest::addColumn<quint32>("hex");
        QTest::newRow("bg") << DS::bg() << quint32(0x0E0E0E);
        QTest::newRow("surface") << DS::surface() << quint32(0x16161A);
        QTest::newRow("elevated") << DS::elevated() << quint32(0x1F1F25);
        QTest::newRow("border") << DS::border() << quint32(0x26262E);
        QTest::newRow("primary") << DS::primary() << quint32(0x9498F2);
        QTest::newRow("primaryDeep") << DS::primaryDeep() << quint32(0x6E73E8);
        QTest::newRow("glow") << DS::glow() << quint32(0xB4B7F7);
        QTest::newRow("text") << DS::text() << quint32(0xF4F4F5);
        QTest::newRow("muted") << DS::muted() << quint32(0xA1A1AA);
        QTest::newRow("success") << DS::success() << quint32(0x2ECC71);
        QTest::newRow("warning") << DS::warning() << quint32(0xF39C12);
        QTest::newRow("danger") << DS::danger() << quint32(0xE74C3C);
    }
    void tokens()
    {
        QFETCH(QColor, token);
        QFETCH(quint32, hex);
        QCOMPARE(token, Color::hex(hex));
        // The radius does not depend on the row; it is simply checked again in each one.
        QCOMPARE(DS::radius, 14.0);
    }

    void opacity_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("alpha");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("plain") << QColor(Qt::white) << 0.35 << 0.35;
        // Opacity multiplies: white at 0.55, given 0.45, ends at 0.55 × 0.45 = 0.2475.
        QTest::newRow("multiplies an existing opacity") << Color::white(0.55) << 0.45 << 0.2475;
        // Out-of-range values clamp into 0…1. Below, NaN is treated like a negative value (clear)
        // and infinity like a large one (opaque).
        QTest::newRow("above 1 is opaque") << QColor(Qt::white) << 1.36 << 1.0;
        QTest::newRow("negative is clear") << QColor(Qt::white) << -0.2 << 0.0;
        QTest::newRow("not a number is clear") << QColor(Qt::white) << nan << 0.0;
        QTest::newRow("infinite is opaque") << QColor(Qt::white) << std::numeric_limits<double>::infinity() << 1.0;
    }
    void opacity()
    {
        QFETCH(QColor, color);
        QFETCH(double, opacity);
        QFETCH(double, alpha);
        // Compared within 1e-3 because QColor keeps alpha as an integer, so alphaF is not an exact
        // double.
        QVERIFY(qAbs(Color::withOpacity(color, opacity).alphaF() - alpha) < 1e-3);
    }

    void mix()
    {
        // The ends are the colours themselves; between them every channel, opacity
        // included, moves by the same fraction (a pressed button, a box being ticked).
        QCOMPARE(Color::mix(DS::primary(), DS::primaryDeep(), 0), DS::primary());
        QCOMPARE(Color::mix(DS::primary(), DS::primaryDeep(), 1), DS::primaryDeep());
        // White at opacity 0.25, mixed halfway toward opaque black: red is (1 + 0) / 2 = 0.5 and
        // alpha is (0.25 + 1) / 2 = 0.625. This shows opacity is blended rather than taken from
        // either end.
        const QColor half = Color::mix(Color::white(0.25), QColor(0, 0, 0), 0.5);
        QVERIFY(qAbs(half.redF() - 0.5) < 1e-3);
        QVERIFY(qAbs(half.alphaF() - 0.625) < 1e-3);
    }

    void guards()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A NaN does not pass through the clamp; it comes out as 0.01.
        QCOMPARE(Geometry::clamp(nan, 0.01, 1, 0.01), 0.01);
        // toInt returns the fallback for NaN and for values too large for an int. Otherwise it
        // truncates toward zero, so -3.7 gives -3, not -4.
        QCOMPARE(Geometry::toInt(nan, 7), 7);
        QCOMPARE(Geometry::toInt(1e300, 7), 7);
        QCOMPARE(Geometry::toInt(-3.7), -3);
        // A rectangle counts as drawable only with a positive, real width and height; half a point
        // in each direction is enough.
        QVERIFY(!Geometry::drawable(QRectF(0, 0, 0, 10)));
        QVERIFY(!Geometry::drawable(QRectF(0, 0, nan, 10)));
        QVERIFY(Geometry::drawable(QRectF(0, 0, 0.5, 0.5)));
    }

    void fonts_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("pixels");
        // mono with no weight gives Medium, while font with no weight gives Normal.
        QTest::newRow("mono defaults to medium") << DS::mono(15) << "JetBrains Mono" << int(QFont::Medium) << 15;
        QTest::newRow("mono semibold") << DS::mono(15, DS::Weight::semibold) << "JetBrains Mono" << int(QFont::DemiBold)
                                       << 15;
        QTest::newRow("interface regular") << DS::font(14) << "Inter" << int(QFont::Normal) << 14;
        QTest::newRow("interface bold title") << DS::font(34, DS::Weight::bold) << "Inter" << int(QFont::Bold) << 34;
        QTest::newRow("heavy") << DS::font(9, DS::Weight::heavy) << "Inter" << int(QFont::ExtraBold) << 9;
        // Sizes are pixel sizes rounded to the nearest whole pixel, so 11.76 becomes 12.
        QTest::newRow("fractional size rounds") << DS::font(11.76) << "Inter" << int(QFont::Normal) << 12;
    }
    void fonts()
    {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(int, pixels);
        QCOMPARE(font.weight(), QFont::Weight(weight));
        QCOMPARE(font.pixelSize(), pixels);
        // The bundled faces resolve, whatever the machine has installed.
        const QFontInfo info(font);
        // QFontInfo reports the face actually matched, so these comparisons fail if the bundled
        // fonts were not registered before the test runs.
        QCOMPARE(info.family(), family);
        QCOMPARE(info.weight(), weight);
    }

    void tracking()
    {
        const QFont base = DS::font(11, DS::Weight::semibold);
        // Qt keeps spacing in 64ths of a pixel.
        QVERIFY(std::abs(DS::tracked(base, 2.2, QStringLiteral("LIMPEZA")).letterSpacing() - 2.2) <= 1.0 / 64);
        // Absolute spacing adds a fixed number of pixels per letter, instead of a percentage of
        // the normal spacing.
        QCOMPARE(DS::tracked(base, 2.2, QStringLiteral("LIMPEZA")).letterSpacingType(), QFont::AbsoluteSpacing);
        // Joined scripts keep their natural spacing.
        QCOMPARE(DS::tracked(base, 2.2, QStringLiteral("التنظيف")).letterSpacing(), 0.0);
        // One joining-script letter anywhere in the string is enough, even mixed with Latin text.
        // Han, kana and Latin letters alone do not count as joining.
        QVERIFY(DS::joinsLetters(QStringLiteral("abc التنظيف")));
        QVERIFY(!DS::joinsLetters(QStringLiteral("清理 クリーン Bereinigung")));
    }
};

HALCYRA_TEST_MAIN_GUI(TokensTest)
#include "tst_tokens.moc"
