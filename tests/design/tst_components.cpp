/*
 * Tests the design components as widgets and as pure helpers. Most tests build a component, place
 * it in an offscreen window through the local window helper, and then check its geometry, signals,
 * animated values or rendered pixels against a reference. The reference is either a plain QLabel,
 * the painter's own drawing, or the same content drawn whole. Animated values are polled with
 * timeouts rather than stepped. Each window is held in a unique_ptr, and the layout has made it
 * the parent of its content, so the content is destroyed with it.
 */
#include "tests/design/Pixels.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/ArcGauge.h"
#include "design/components/CheckBox.h"
#include "design/components/ElidedLabel.h"
#include "design/components/Eyebrow.h"
#include "design/components/FileIcon.h"
#include "design/components/FlowStepper.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/components/MeterBar.h"
#include "design/components/PageHeader.h"
#include "design/components/RevealButton.h"
#include "design/components/Sparkline.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/dress/DropShadow.h"
#include "design/dress/Surface.h"
#include "design/theme/Color.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

// A NaN input, used where a helper must fall back to a default or a floor instead of passing the
// value on.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// A window holding `content`, shown offscreen.
QWidget* window(QWidget* content, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    // The window becomes the owner of content through its layout, so the caller must delete only
    // the window.
    auto* w = new QWidget;
    // show() still polishes, lays out and paints the window, but nothing appears on a display.
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->setLayoutDirection(direction);
    auto* layout = new QVBoxLayout(w);
    // No size constraint on the window: the offscreen platform warns about size hints.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Content starts 40 pixels in from each side: in a 1000-wide window it gets 920 pixels of
    // width.
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(content);
    // The height is at least 400, taller when the content's layout asks for more.
    w->resize(1000, std::max(400, layout->sizeHint().height()));
    w->show();
    return w;
}

} // namespace

class ComponentsTest : public QObject {
    Q_OBJECT

private slots:
    void checkBoxTaps_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("after");
        // Each row gives the starting state, the mark name expected, and the on state after one
        // click. The rows show that a click turns the box on unless it was already on, whatever
        // mixed says.
        QTest::newRow("empty") << false << false << "" << true;
        QTest::newRow("mixed, not on: minus, becomes ticked") << false << true << "minus" << true;
        QTest::newRow("on: tick") << true << false << "checkmark" << false;
        QTest::newRow("on and mixed: tick") << true << true << "checkmark" << false;
    }
    void checkBoxTaps()
    {
        QFETCH(bool, on);
        QFETCH(bool, mixed);
        QFETCH(QString, mark);
        QFETCH(bool, after);
        // The box is never shown; the click is delivered to it directly.
        CheckBox box(on, mixed);
        QCOMPARE(box.size(), QSize(16, 16));
        QCOMPARE(box.mark(), mark);
        QCOMPARE(box.lit(), on || mixed);
        QSignalSpy spy(&box, &CheckBox::toggledOn);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(box.on(), after);
        // A click emits toggledOn exactly once, carrying the new state.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toBool(), after);
        // Setting the caller's value does not announce it.
        box.setOn(!after);
        QCOMPARE(spy.size(), 1);
    }

    // The caller's value wins over the fill a tap started easing towards, when the caller
    // did not take the tap (a group without items).
    void checkBoxCallerWinsOverATap()
    {
        CheckBox box(false, false);
        box.setAttribute(Qt::WA_DontShowOnScreen);
        box.show();
        QTest::mouseClick(&box, Qt::LeftButton);
        // The caller overrides the tap before the fill's easing has finished.
        box.setOn(false);
        QTest::qWait(300); // longer than the fill's easing
        QVERIFY(!box.lit());
        CheckBox empty(false, false);
        // A freshly made empty box is the reference, pixel for pixel.
        QVERIFY2(box.grab().toImage() == empty.grab().toImage(), "the box stays empty");
    }

    // A label keeps its drawing for the backdrop's frames, yet looks as QLabel draws it and
    // follows every change of its text, colour, alignment or state.
    void labelsDrawAsQLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("indent");
        QTest::addColumn<bool>("enabled");
        const QString paragraph = QStringLiteral("Caches of apps and browsers, logs, developer tools and installers "
                                                 "forgotten in Downloads.");
        const int leading = int(Qt::AlignLeading | Qt::AlignVCenter);
        QTest::newRow("a line") << QStringLiteral("Junk found: 1.2 GB") << leading << false << -1 << true;
        QTest::newRow("a right-to-left line")
            << QStringLiteral("تم العثور على 1.2 غيغابايت") << leading << false << -1 << true;
        QTest::newRow("a wrapped paragraph") << paragraph << int(Qt::AlignLeft | Qt::AlignTop) << true << -1 << true;
        QTest::newRow("centred") << QStringLiteral("Painel") << int(Qt::AlignCenter) << false << -1 << true;
        QTest::newRow("trailing, indented")
            << QStringLiteral("42 %") << int(Qt::AlignTrailing | Qt::AlignBottom) << false << 9 << true;
        QTest::newRow("disabled") << QStringLiteral("Nothing to clean") << leading << false << -1 << false;
    }
    void labelsDrawAsQLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, wrap);
        QFETCH(int, indent);
        QFETCH(bool, enabled);
        // Both labels get identical settings and a fixed 260 by 80 size, so their layouts within
        // their windows match.
        const auto shape = [&](QLabel* label, const QString& shown, const QColor& color) {
            label->setText(shown);
            Labels::setColor(label, color);
            label->setAlignment(Qt::Alignment(alignment));
            label->setWordWrap(wrap);
            label->setIndent(indent);
            label->setEnabled(enabled);
            label->setFixedSize(260, 80);
        };
        // Renders the whole window over an opaque dark fill, so both labels blend over the same
        // backdrop.
        const auto picture = [](QWidget* w) {
            QWidget* window = w->window();
            QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(20, 24, 40));
            window->render(&image, {}, {}, QWidget::DrawChildren);
            return image;
        };
        QLabel* kept = Labels::make(QStringLiteral("Before"), DS::font(14), DS::text(), nullptr);
        std::unique_ptr<QWidget> keptWindow(window(kept));
        // Drawing before shape makes the later comparison fail if the kept drawing is not
        // refreshed and still shows "Before".
        picture(kept); // the drawing of the first text is kept now
        shape(kept, text, DS::primary());

        auto* plain = new QLabel;
        // Plain text, so the reference does not interpret markup.
        plain->setTextFormat(Qt::PlainText);
        plain->setFont(DS::font(14));
        std::unique_ptr<QWidget> plainWindow(window(plain));
        shape(plain, text, DS::primary());

        const QImage a = picture(kept), b = picture(plain);
        QCOMPARE(a.size(), b.size());
        int differing = 0, worst = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                // Only colour channels are compared: the backdrop makes every pixel opaque.
                const int d = std::max(
                    { std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
                // The count of differing pixels is kept only for the failure message.
                differing += d > 0;
                worst = std::max(worst, d);
            }
        }
        // Text laid on a clear layer and then on the window blends its edges up to some 30 levels
        // apart from text laid on the window; a wrong or stale text differs by far more.
        QVERIFY2(
            worst <= 40, qPrintable(QStringLiteral("worst difference %1 over %2 pixels").arg(worst).arg(differing)));
    }

    // In a right-to-left interface a label's trailing edge is the left one, whatever the
    // direction of its text: a figure ends where the column of figures ends.
    void labelsAlignWithTheInterface()
    {
        // The label spans 260 pixels in a right-to-left window; the string is short, so where it
        // lands shows its alignment.
        QLabel* label = Labels::make(QStringLiteral("70 KB"), DS::font(14), DS::text(), nullptr);
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        label->setFixedSize(260, 40);
        std::unique_ptr<QWidget> w(window(label, Qt::RightToLeft));
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        // Over black, any pixel brighter than mid-grey is counted as text.
        image.fill(Qt::black);
        w->render(&image, {}, {}, QWidget::DrawChildren);
        const QRect area = label->geometry();
        // first starts at the right edge and last at the left, so if no text pixel is found, first
        // stays beyond last.
        int first = area.right(), last = area.left();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(image.pixel(x, y)) > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        QVERIFY(first <= last);
        // The text must begin within 4 pixels of the label's left edge and end more than 150
        // pixels before its right edge.
        QVERIFY2(first - area.left() < 4 && area.right() - last > 150,
            qPrintable(QStringLiteral("text from %1 to %2 in %3..%4")
                           .arg(first)
                           .arg(last)
                           .arg(area.left())
                           .arg(area.right())));
    }

    // Texts that keep to their lines: one line shortened where asked, several wrapped with the
    // last one ending in an ellipsis, control characters read as spaces.
    void elidedLabelLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        const QString name = QStringLiteral("com.example.a-very-long-cache-folder-name-that-goes-on.cache");
        const QString paragraph = QStringLiteral("Caches of apps and browsers, logs, developer tools, media caches "
                                                 "of every kind, installers forgotten in Downloads and the Trash.");
        // Each row gives a width in pixels, the most lines allowed, and the elide mode, then the
        // expected line count and whether the last line ends elided.
        QTest::newRow("a name that fits")
            << QStringLiteral("cache.db") << 300 << 1 << int(Qt::ElideMiddle) << 1 << false;
        QTest::newRow("a long name, shortened in the middle") << name << 120 << 1 << int(Qt::ElideMiddle) << 1 << true;
        QTest::newRow("line breaks in a one-line name")
            << QStringLiteral("first\nsecond\rthird") << 600 << 1 << int(Qt::ElideMiddle) << 1 << false;
        QTest::newRow("a paragraph cut after two lines") << paragraph << 200 << 2 << int(Qt::ElideRight) << 2 << true;
        QTest::newRow("a short paragraph")
            << QStringLiteral("Two words") << 200 << 2 << int(Qt::ElideRight) << 1 << false;
        QTest::newRow("a paragraph with room") << paragraph << 2000 << 2 << int(Qt::ElideRight) << 1 << false;
    }
    void elidedLabelLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, maxLines);
        QFETCH(int, mode);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const QFont font = DS::font(12);
        const QStringList shown = ElidedLabel::lines(text, font, width, maxLines, Qt::TextElideMode(mode));
        QCOMPARE(shown.size(), lines);
        // U+2026 is the horizontal ellipsis character.
        QCOMPARE(shown.last().contains(QChar(0x2026)), ellipsis);
        for (const QString& line : shown) {
            // Half a pixel of slack covers rounding in the measured advance.
            QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= width + 0.5);
            QVERIFY(!line.contains(u'\n') && !line.contains(u'\r'));
        }
        if (mode == Qt::ElideMiddle && ellipsis) {
            // Both ends of the name stay.
            QVERIFY(shown.first().startsWith(text.left(3)));
            QVERIFY(shown.first().endsWith(text.right(3)));
        }
        // An unelided paragraph must read back exactly when joined with single spaces, so wrapping
        // breaks only at spaces and drops them.
        if (maxLines > 1 && !ellipsis)
            QCOMPARE(shown.join(u' '), text);
    }

    void eyebrowCapitals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("plain") << "Limpeza"
                               << "LIMPEZA";
        QTest::newRow("accents") << "Inicialização"
                                 << "INICIALIZAÇÃO";
        QTest::newRow("sharp s") << "Straße"
                                 << "STRASSE";
        // With the default locale set to Turkish, "istanbul" must still become a plain dotless
        // "ISTANBUL", so the capitals do not follow the default locale.
        QTest::newRow("dotted i everywhere the same") << "istanbul"
                                                      << "ISTANBUL";
        QTest::newRow("Arabic has no case") << "التنظيف"
                                            << "التنظيف";
    }
    void eyebrowCapitals()
    {
        QFETCH(QString, text);
        QFETCH(QString, capitals);
        // The default locale is Turkish only while the eyebrow is made. It is restored before the
        // comparison so that a failure, which returns early, does not leave it set for later
        // tests.
        QLocale::setDefault(QLocale(QLocale::Turkish));
        Eyebrow eyebrow(text);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(eyebrow.text(), capitals);
    }

    void headerWithoutSub()
    {
        auto* header
            = new PageHeader(QStringLiteral("Monitor"), QStringLiteral("Cada sinal"), QStringLiteral("ao vivo."));
        std::unique_ptr<QWidget> w(window(header));
        // Without a sub line or a trailing widget, the header makes neither.
        QVERIFY(!header->subLabel());
        QVERIFY(!header->trailing());
        // Title block at the leading edge, 32 points in.
        QCOMPARE(header->titleBlock()->x(), 32);
    }

    void headerSubWrapsAndGrows()
    {
        const QString shortSub = QStringLiteral("Processador, memória, sensores.");
        // Eight repetitions make a sub line far wider than subWidth, so it must wrap.
        const QString longSub = QString(shortSub + QLatin1Char(' ')).repeated(8);
        auto* one = new PageHeader(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), shortSub);
        auto* many = new PageHeader(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), longSub);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(one);
        layout->addWidget(many);
        std::unique_ptr<QWidget> w(window(column));
        // The wrapped sub line fills nearly all of subWidth, within 40 pixels, without going past
        // it.
        QVERIFY(many->subLabel()->width() <= PageHeader::subWidth);
        QVERIFY(many->subLabel()->width() > PageHeader::subWidth - 40);
        // At least three times the height of the one-line sub label, so at least three lines.
        QVERIFY(many->subLabel()->height() >= 3 * one->subLabel()->height());
        QVERIFY(many->height() > one->height());
        // A short line keeps its natural width.
        QVERIFY(one->subLabel()->width() < PageHeader::subWidth - 100);
    }

    void headerTrailingSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void headerTrailingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        auto* trailing = new StyledButton(QStringLiteral("Limpar"), ButtonStyle::zelvoSmall);
        auto* header = new PageHeader(
            QStringLiteral("A"), QStringLiteral("Title"), QStringLiteral("Two"), QStringLiteral("Sub"), trailing);
        std::unique_ptr<QWidget> w(window(header, direction));
        const QRect block = header->titleBlock()->geometry();
        const QRect button = trailing->geometry();
        // Right-to-left mirrors the inset: the button's right edge is 32 in from the header's
        // right edge, minus one because QRect::right is width minus one.
        if (direction == Qt::LeftToRight)
            QCOMPARE(button.right(), header->width() - 32 - 1);
        else
            QCOMPARE(button.left(), 32);
        // Bottom-aligned with the title block.
        QCOMPARE(button.bottom(), block.bottom());
    }

    void buttonSizes_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("v");
        // The first column indexes the styles array below; h and v are the horizontal and vertical
        // padding on each side.
        QTest::newRow("zelvo") << 0 << 20.0 << 10.0;
        QTest::newRow("zelvoSmall") << 1 << 14.0 << 7.0;
        QTest::newRow("ghost") << 2 << 18.0 << 9.0;
        QTest::newRow("ghostSmall") << 3 << 12.0 << 6.0;
    }
    void buttonSizes()
    {
        QFETCH(int, style);
        QFETCH(double, h);
        QFETCH(double, v);
        const ButtonStyle styles[]
            = { ButtonStyle::zelvo, ButtonStyle::zelvoSmall, ButtonStyle::ghost, ButtonStyle::ghostSmall };
        StyledButton button(QStringLiteral("Limpar"), styles[style]);
        const QFontMetricsF m(styles[style].font());
        // For example, a text advance of 40.3 and a font height of 15.6, with h 20 and v 10, give
        // ceil(80.3) by ceil(35.6), that is 81 by 36.
        QCOMPARE(button.sizeHint(),
            QSize(int(std::ceil(m.horizontalAdvance(QStringLiteral("Limpar")) + 2 * h)),
                int(std::ceil(m.height() + 2 * v))));
        // Compact styles use a 12-pixel font, the others 13.
        QCOMPARE(styles[style].font().pixelSize(), styles[style].compact ? 12 : 13);
    }

    void pressing()
    {
        // The holder owns both buttons and deletes them at the end of the test.
        std::unique_ptr<QWidget> holder(new QWidget);
        auto* zelvo = new StyledButton(QStringLiteral("Limpar"), ButtonStyle::zelvo, holder.get());
        auto* ghost = new StyledButton(QStringLiteral("Limpar"), ButtonStyle::ghost, holder.get());
        // The outline style changes at once.
        QTest::mousePress(ghost, Qt::LeftButton);
        // The outline style reaches fully pressed on the press itself.
        QCOMPARE(ghost->pressedAmount(), 1.0);
        QCOMPARE(ButtonStyle::ghost.fill(1).alphaF(), Color::white(0.08).alphaF());
        QTest::mouseRelease(ghost, Qt::LeftButton);
        QCOMPARE(ghost->pressedAmount(), 0.0);
        // The filled style animates towards pressed over 0.12 s.
        QTest::mousePress(zelvo, Qt::LeftButton);
        // Just after the press the filled style is still easing, so its amount is below 1.
        QVERIFY(zelvo->pressedAmount() < 1.0);
        // Polls for up to a second until the easing reaches fully pressed.
        QTRY_COMPARE_WITH_TIMEOUT(zelvo->pressedAmount(), 1.0, 1000);
        QCOMPARE(ButtonStyle::zelvo.fill(1), DS::primaryDeep());
        // Fully pressed, the filled style shrinks to 0.97 and its shadow's alpha is about 0.20.
        QCOMPARE(ButtonStyle::scale(1), 0.97);
        QVERIFY(std::abs(ButtonStyle::zelvo.shadow(1).alphaF() - 0.20) < 0.01);
        QTest::mouseRelease(zelvo, Qt::LeftButton);
        // Release eases back down to 0.
        QTRY_COMPARE_WITH_TIMEOUT(zelvo->pressedAmount(), 0.0, 1000);
    }

    void actionBarSecondary_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<bool>("action");
        QTest::newRow("both") << true << true;
        QTest::newRow("title without action") << true << false;
        QTest::newRow("action without title") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void actionBarSecondary()
    {
        QFETCH(bool, title);
        QFETCH(bool, action);
        int secondary = 0;
        const std::optional<QString> secondaryTitle
            = title ? std::optional<QString>(QStringLiteral("Mostrar")) : std::nullopt;
        // Left empty when there is no action, so the bar gets an empty callback.
        std::function<void()> secondaryAction;
        if (action)
            secondaryAction = [&secondary] { ++secondary; };
        ActionBar bar(QStringLiteral("Selecionado"), QStringLiteral("2 GB"), secondaryTitle, secondaryAction,
            QStringLiteral("Limpar"), false, [] {});
        // A secondary button is made only when both a title and an action are given.
        QCOMPARE(bar.secondaryButton() != nullptr, title && action);
        if (bar.secondaryButton()) {
            QTest::mouseClick(bar.secondaryButton(), Qt::LeftButton);
            // One click runs the action once.
            QCOMPARE(secondary, 1);
        }
    }

    void actionBarDisabled()
    {
        int main = 0, secondary = 0;
        ActionBar bar(
            QStringLiteral("selecionado"), QStringLiteral("0 bytes"), QStringLiteral("Mostrar"),
            [&secondary] { ++secondary; }, QStringLiteral("Limpar"), true, [&main] { ++main; });
        std::unique_ptr<QWidget> w(window(&bar));
        QTest::mouseClick(bar.mainButton(), Qt::LeftButton);
        QCOMPARE(main, 0);
        QCOMPARE(bar.mainButton()->opacity(), 0.4);
        QTest::mouseClick(bar.secondaryButton(), Qt::LeftButton);
        QCOMPARE(secondary, 1);
        // Re-enabling restores both the click and full opacity.
        bar.setDisabled(false);
        QTest::mouseClick(bar.mainButton(), Qt::LeftButton);
        QCOMPARE(main, 1);
        QCOMPARE(bar.mainButton()->opacity(), 1.0);
        // The bar lives on the stack but became a child of the window, which is destroyed first.
        // Detaching it keeps the window from deleting it.
        bar.setParent(nullptr);
    }

    void iconTileGeometry()
    {
        IconTile big(QStringLiteral("sparkles"), 56);
        QCOMPARE(big.size(), QSize(56, 56));
        // The expected values are 0.42 and 0.28 of the 56-pixel side.
        QVERIFY(std::abs(big.symbolSize() - 23.52) < 1e-9);
        QVERIFY(std::abs(big.cornerRadius() - 15.68) < 1e-9);
        IconTile small(QStringLiteral("sparkles"));
        // The default tile is 28 pixels: 0.42 × 28 = 11.76 and 0.28 × 28 = 7.84.
        QVERIFY(std::abs(small.symbolSize() - 11.76) < 1e-9);
        QVERIFY(std::abs(small.cornerRadius() - 7.84) < 1e-9);
        // Sizes that are not numbers fall back to the default; absurd ones are bounded.
        QCOMPARE(IconTile(QStringLiteral("trash"), notANumber).size(), QSize(28, 28));
        // A huge requested size is bounded to 16384 pixels.
        QCOMPARE(IconTile(QStringLiteral("trash"), 1e300).width(), 16384);
    }

    // A file's icon is drawn from the theme's pixmap at the pixel ratio of what it is painted
    // on, a window or an image it is rendered into: pixel for pixel, never enlarged.
    void fileIconAtTheTargetScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("1.5") << 1.5;
    }
    void fileIconAtTheTargetScale()
    {
        QFETCH(double, scale);
        FileIcon icon(TestEnv::home(), 18);
        // The image has the icon's size in device pixels, with the scale as its pixel ratio.
        QImage image((QSizeF(icon.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        icon.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

        QImage expected(image.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter p(&expected);
        // The reference is the provider's pixmap of the same file, at the same size and scale.
        QPixmap pixmap = QFileIconProvider().icon(QFileInfo(TestEnv::home())).pixmap(QSize(18, 18), scale);
        // The pixmap must already have the device size, so nothing is enlarged to fill the image.
        QCOMPARE(pixmap.size(), expected.size());
        // A ratio of 1 lays the pixmap one device pixel per pixel on the unscaled reference.
        pixmap.setDevicePixelRatio(1);
        p.drawPixmap(0, 0, pixmap);
        p.end();
        // The ratio is set only after drawing, so both images end up carrying the same ratio.
        expected.setDevicePixelRatio(scale);
        QCOMPARE(image, expected);
    }

    void revealButton()
    {
        RevealButton button(QStringLiteral("/tmp/x"));
        // The tooltip must equal the fixed string passed through L.
        QCOMPARE(button.toolTip(), L(QStringLiteral("Mostrar no Finder")));
    }

    void figures()
    {
        // Sparkline points: spread evenly, clamped, NaN at the bottom.
        const QList<QPointF> pts = Sparkline::points({ 0, 1, 1.7, -0.2, notANumber }, QSizeF(100, 50));
        QCOMPARE(pts, (QList<QPointF> { { 0, 50 }, { 25, 0 }, { 50, 0 }, { 75, 50 }, { 100, 50 } }));
        // A single value sits at x 0; an empty list gives no points.
        QCOMPARE(Sparkline::points({ 0.5 }, QSizeF(100, 50)), (QList<QPointF> { { 0, 25 } }));
        QVERIFY(Sparkline::points({}, QSizeF(100, 50)).isEmpty());
        // Arc gauge trims.
        QCOMPARE(ArcGauge::trim(0), 0.00375);
        QCOMPARE(ArcGauge::trim(-1), 0.00375);
        QCOMPARE(ArcGauge::trim(notANumber), 0.00375);
        QCOMPARE(ArcGauge::trim(0.004), 0.00375);
        QCOMPARE(ArcGauge::trim(0.005), 0.00375);
        QCOMPARE(ArcGauge::trim(0.5), 0.375);
        QCOMPARE(ArcGauge::trim(1.3), 0.75);
        // Meter fill.
        QCOMPARE(MeterBar::fill(0), 0.01);
        QCOMPARE(MeterBar::fill(notANumber), 0.01);
        QCOMPARE(MeterBar::fill(1.3), 1.0);
        QCOMPARE(MeterBar::fill(0.4), 0.4);
        // Stepper connector.
        const auto none = FlowStepper::connector(400, 1, 0);
        QCOMPARE(none.width, 0.0);
        // With four steps in 400 points, the expected connector runs 300 from 50, consistent with
        // step centres 100 apart from 50 to 350. A single step gives no connector. Progress is 300
        // at the last step and 0 before the first.
        const auto first = FlowStepper::connector(400, 4, 0);
        QCOMPARE(first.start, 50.0);
        QCOMPARE(first.width, 300.0);
        QCOMPARE(first.progress, 0.0);
        QCOMPARE(FlowStepper::connector(400, 4, 3).progress, 300.0);
        QCOMPARE(FlowStepper::connector(400, 4, -1).progress, 0.0);
        // The halo pulses from 0.8 and opaque to 1.5 and clear, every 1.4 s.
        QCOMPARE(FlowStepper::halo(0).scale, 0.8);
        QCOMPARE(FlowStepper::halo(0).opacity, 1.0);
        QVERIFY(std::abs(FlowStepper::halo(1.3999).scale - 1.5) < 1e-3);
        // At 1.4 s the pulse starts over at 0.8.
        QVERIFY(std::abs(FlowStepper::halo(1.4).scale - 0.8) < 1e-9);
    }

    void gaugesAnimate()
    {
        ArcGauge gauge(0);
        gauge.setFraction(1);
        // The gauge eases towards the new fraction rather than jumping.
        QVERIFY(gauge.shown() < 1);
        QTRY_COMPARE_WITH_TIMEOUT(gauge.shown(), 1.0, 2000);
        MeterBar bar(0);
        // Even a NaN fraction set on the bar fills to the 0.01 floor.
        bar.setFraction(notANumber);
        QCOMPARE(MeterBar::fill(bar.fraction()), 0.01);
    }

    void appearTiming()
    {
        auto* card = new QLabel(QStringLiteral("card"));
        Appear* appear = DS::appear(card, 0.3);
        // The entrance turns on only once its widget is shown.
        QVERIFY(!appear->on());
        std::unique_ptr<QWidget> w(window(card));
        QVERIFY(appear->on());
        QTest::qWait(200);
        // 200 ms after showing, it has not started moving, though its effect is installed.
        QCOMPARE(appear->progress(), 0.0);
        QVERIFY(card->graphicsEffect());
        QTRY_VERIFY_WITH_TIMEOUT(appear->progress() > 0, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(appear->progress(), 1.0, 2000);
        // Finished: the widget paints directly again, and the entrance does not replay.
        QVERIFY(!card->graphicsEffect());
        w->hide();
        w->show();
        // Hiding and showing again leaves the finished entrance at 1.
        QCOMPARE(appear->progress(), 1.0);
    }

    void shadowsFollowEntrances()
    {
        // An entrance that tells whether anyone follows it.
        struct Watched : Appear {
            using Appear::Appear;
            [[nodiscard]] bool followed() const
            {
                // isSignalConnected is protected, which is why a subclass is needed to ask it.
                return isSignalConnected(QMetaMethod::fromSignal(&Appear::progressChanged));
            }
        };
        // A card dressed before and one dressed after its entrance was given: both shadows
        // follow the entrance's progress, and stop when they go.
        for (const bool entranceFirst : { false, true }) {
            auto* card = new QWidget;
            Watched* appear = entranceFirst ? new Watched(card, 0) : nullptr;
            Surface* surface = DS::surface(card);
            if (!entranceFirst)
                appear = new Watched(card, 0);
            std::unique_ptr<QWidget> w(window(card));
            QVERIFY(appear->followed());
            // Deleting the shadow must disconnect it from the entrance's progress.
            delete surface->shadow();
            QVERIFY(!appear->followed());
        }
    }

    // The primary button's glow lies centred under it, whatever the length of its label, and
    // follows it when its label changes its width.
    void buttonGlowCentred_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("retitled");
        QTest::newRow("short") << QStringLiteral("OK") << QStringLiteral("Limpar 422 KB e mais um pouco");
        QTest::newRow("Arabic") << QStringLiteral("تم") << QStringLiteral("完了");
        QTest::newRow("long") << QStringLiteral("Limpar tudo o que foi encontrado agora") << QStringLiteral("完了");
    }
    void buttonGlowCentred()
    {
        QFETCH(QString, title);
        QFETCH(QString, retitled);
        auto* button = new StyledButton(title, ButtonStyle::zelvo);
        std::unique_ptr<QWidget> w(window(button));
        // Flushes pending layout requests so the button and its glow have their final geometry
        // before measuring.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto centred = [button] {
            const DropShadow* glow = button->findChild<DropShadow*>();
            QVERIFY(glow);
            // The button's centre is taken in the coordinates of the glow's host, where the glow's
            // extent is measured.
            const QPointF centre = QRectF(button->rect()).center() + QPointF(button->mapTo(glow->host(), QPoint()));
            const QPointF glowCentre = QRectF(glow->extent()).center();
            // Centred to within one pixel horizontally; the glow is also wider than the button.
            QVERIFY2(std::abs(glowCentre.x() - centre.x()) <= 1,
                qPrintable(QStringLiteral("%1 vs %2").arg(glowCentre.x()).arg(centre.x())));
            QVERIFY(glow->extent().width() > button->width());
        };
        centred();
        button->setText(retitled);
        button->updateGeometry();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // After the retitle and a layout pass, the button takes its new size hint.
        QCOMPARE(button->QWidget::size(), button->sizeHint());
        centred();
    }

    // A card far taller than any window keeps its fill and border only for the part being
    // painted: that part, wherever it lies, shows what the whole card drawn at once would (the
    // border's gradient runs over the whole height, the corners at both ends).
    void tallCardPartAsTheWhole_data()
    {
        QTest::addColumn<int>("top");
        // The three parts start at 0, at 9850 (the middle, (20000 − 300) / 2) and at 19700 (the
        // last 300 rows).
        QTest::newRow("top") << 0;
        QTest::newRow("middle") << 9850;
        QTest::newRow("bottom") << 19700;
    }
    void tallCardPartAsTheWhole()
    {
        QFETCH(int, top);
        // The card is never shown; it is only rendered part by part.
        QWidget card;
        card.resize(400, 20000);
        DS::surface(&card);
        const QRect part(0, top, 400, 300);
        const auto blank = [&part] {
            QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        // The fill and the border, each drawn whole on an image of its own, laid one over the
        // other.
        const auto whole = [&](void (*paint)(QPainter&, const QRectF&, double)) {
            QImage image = blank();
            QPainter p(&image);
            p.translate(-part.topLeft());
            paint(p, QRectF(card.rect()), DS::radius);
            return image;
        };
        // The fill goes first and the border is laid over it, as the card draws them.
        QImage expected = whole(Surface::paintFill);
        {
            QPainter p(&expected);
            p.drawImage(0, 0, whole(Surface::paintBorder));
        }
        // Twice: first from a fresh card, then after another part was painted.
        for (const int before : { -1, top == 0 ? 5000 : 0 }) {
            if (before >= 0) {
                QImage other = blank();
                // Moves the part so that it starts at row before instead of at top.
                card.render(&other, QPoint(), QRegion(part.translated(0, before - top)), QWidget::DrawChildren);
            }
            QImage painted = blank();
            card.render(&painted, QPoint(), QRegion(part), QWidget::DrawChildren);
            // The border's gradient, evaluated from another origin, may round a level apart.
            const int worst = Pixels::compare(painted, expected).first;
            // One level of difference per channel is allowed.
            QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel %1 levels apart").arg(worst)));
        }
    }

    // An entrance over a tall content draws offscreen only the part being painted, and that
    // part shows what the whole content faded and lowered would.
    void entrancePartAsTheWhole_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<double>("progress");
        QTest::newRow("top, early") << 0 << 0.25;
        QTest::newRow("middle, halfway") << 1500 << 0.5;
        QTest::newRow("bottom, late") << 2800 << 0.75;
    }
    void entrancePartAsTheWhole()
    {
        QFETCH(int, top);
        QFETCH(double, progress);
        // A content whose bands of rows all differ, and a mark that tells left from right.
        struct Tall : QWidget {
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                // Each 8-row band gets its own hue, (y / 8 × 7) mod 360, so any vertical offset
                // shows up.
                for (int y = 0; y < height(); y += 8)
                    p.fillRect(0, y, width(), 8, QColor::fromHsv(y / 8 * 7 % 360, 200, 255));
                // A white strip 20 pixels wide on the left.
                p.fillRect(0, 0, 20, height(), Qt::white);
            }
        };
        QWidget host;
        host.resize(400, 3000);
        auto* tall = new Tall;
        tall->setParent(&host);
        tall->setGeometry(host.rect());
        const auto blank = [](QSize size) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        // The content is rendered whole before any effect is set, as the reference.
        QImage whole = blank(tall->size());
        tall->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);

        auto* effect = new AppearEffect(tall);
        tall->setGraphicsEffect(effect);
        effect->setProgress(progress);
        const QRect part(0, top, 400, 200);
        QImage painted = blank(part.size());
        host.render(&painted, QPoint(), QRegion(part), QWidget::DrawChildren);
        QImage expected = blank(part.size());
        {
            QPainter p(&expected);
            p.setOpacity(progress);
            // The reference is the whole content at the progress's opacity, lowered by
            // Appear::drop × (1 − progress) and shifted up by the part's top. At 0.5 that lowers
            // it by half of drop.
            p.drawImage(QPointF(0, Appear::drop * (1 - progress)) - QPointF(part.topLeft()), whole);
        }
        // The part must match the reference exactly, with no tolerance.
        QCOMPARE(painted, expected);
    }

    void shadowsGoOnThePaintingAncestor()
    {
        auto* card = new QWidget;
        auto* row = new QWidget(card);
        // The button is made inside the row before the card is dressed.
        auto* button = new StyledButton(QStringLiteral("Limpar"), ButtonStyle::zelvo, row);
        (new QVBoxLayout(row))->addWidget(button);
        (new QVBoxLayout(card))->addWidget(row);
        Surface* surface = DS::surface(card);
        std::unique_ptr<QWidget> w(window(card));
        // Dressing gives the card the design's standard radius.
        QCOMPARE(surface->radius(), DS::radius);
        // The card is dressed after the button was made: its shadow went to the window, and
        // moves to the card when the button is made again there.
        auto* second = new StyledButton(QStringLiteral("Cancelar"), ButtonStyle::zelvo, row);
        row->layout()->addWidget(second);
        const DropShadow* shadow = second->findChild<DropShadow*>();
        QVERIFY(shadow);
        // A button made after the card was dressed gets its shadow hosted by the card.
        QCOMPARE(shadow->host(), card);
        // The card's own shadow is hosted by the window.
        QCOMPARE(surface->shadow()->host(), w.get());
        // The shadow's extent reaches past the button.
        QVERIFY(
            shadow->extent().contains(second->geometry().translated(second->mapTo(card, QPoint()) - second->pos())));
        // The shadow's extent is more than 30 pixels taller than the button.
        QVERIFY(shadow->extent().height() > second->height() + 30);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(ComponentsTest)
#include "tst_components.moc"
