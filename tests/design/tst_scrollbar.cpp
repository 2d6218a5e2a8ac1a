#include "tests/support/TestEnv.h"

#include "design/dress/ScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <memory>

namespace {

// A scroll view 300 × 200 over content `contentHeight` high, shown offscreen.
std::unique_ptr<QScrollArea> view(int contentHeight, Qt::LayoutDirection direction)
{
    auto area = std::make_unique<QScrollArea>();
    area->setAttribute(Qt::WA_DontShowOnScreen);
    area->setFrameShape(QFrame::NoFrame);
    area->setLayoutDirection(direction);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(contentHeight);
    area->setWidget(content);
    area->resize(300, 200);
    area->show();
    return area;
}

// The bar drawn alone onto a transparent image.
QImage drawn(QScrollBar* bar)
{
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The smallest rectangle holding every pixel with any opacity.
QRect inked(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class ScrollBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ScrollBarStyle); }

    // The capsule hugs the bar's outer side: the right edge, the left one right to left, the
    // bottom of a horizontal bar; it widens under the pointer and keeps clear of the slider's
    // ends.
    void capsule_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<ScrollBarStyle::Look>("look");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QRectF>("expected");
        const double e = ScrollBarStyle::edge;
        const double thin = ScrollBarStyle::thin;
        const double wide = ScrollBarStyle::wide;
        // The bar spans x 0–14 (a vertical one) or y 0–14 (a horizontal one), the slider 40–101.
        QTest::newRow("at rest, on the right")
            << Qt::Vertical << ScrollBarStyle::Look::rest << false << QRectF(14 - e - thin, 40 + e, thin, 61 - 2 * e);
        QTest::newRow("at rest, on the left right to left")
            << Qt::Vertical << ScrollBarStyle::Look::rest << true << QRectF(e, 40 + e, thin, 61 - 2 * e);
        QTest::newRow("under the pointer, wider") << Qt::Vertical << ScrollBarStyle::Look::hovered << false
                                                  << QRectF(14 - e - wide, 40 + e, wide, 61 - 2 * e);
        QTest::newRow("dragged, wider on the left")
            << Qt::Vertical << ScrollBarStyle::Look::dragged << true << QRectF(e, 40 + e, wide, 61 - 2 * e);
        QTest::newRow("horizontal, at the bottom")
            << Qt::Horizontal << ScrollBarStyle::Look::rest << false << QRectF(40 + e, 14 - e - thin, 61 - 2 * e, thin);
    }
    void capsule()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(ScrollBarStyle::Look, look);
        QFETCH(bool, rightToLeft);
        QFETCH(QRectF, expected);
        const bool vertical = orientation == Qt::Vertical;
        const QRect bar
            = vertical ? QRect(0, 0, ScrollBarStyle::extent, 300) : QRect(0, 0, 300, ScrollBarStyle::extent);
        const QRect slider
            = vertical ? QRect(0, 40, ScrollBarStyle::extent, 61) : QRect(40, 0, 61, ScrollBarStyle::extent);
        QCOMPARE(ScrollBarStyle::capsule(bar, slider, orientation, look, rightToLeft), expected);
    }

    // The looks grow plainer towards rest, so the pointer's and the drag's are told apart.
    void looksDiffer()
    {
        const int rest = ScrollBarStyle::color(ScrollBarStyle::Look::rest).alpha();
        const int hovered = ScrollBarStyle::color(ScrollBarStyle::Look::hovered).alpha();
        const int dragged = ScrollBarStyle::color(ScrollBarStyle::Look::dragged).alpha();
        QVERIFY(rest > 0);
        QVERIFY(rest < hovered);
        QVERIFY(hovered < dragged);
    }

    // The bar lies over the view's trailing edge: the content keeps the view's whole width.
    void barOverTheContent_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("barLeft");
        QTest::newRow("left to right") << Qt::LeftToRight << 300 - ScrollBarStyle::extent;
        QTest::newRow("right to left") << Qt::RightToLeft << 0;
    }
    void barOverTheContent()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, barLeft);
        const auto area = view(1000, direction);
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(area->viewport()->width(), 300);
        QCOMPARE(area->widget()->width(), 300);
        QCOMPARE(bar->width(), ScrollBarStyle::extent);
        QCOMPARE(bar->mapTo(area.get(), QPoint(0, 0)).x(), barLeft);
        QCOMPARE(bar->height(), 200);
    }

    // No arrows: the slider runs the bar's whole length, and a click at either end pages.
    void noArrows()
    {
        const auto area = view(1000, Qt::LeftToRight);
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->maximum();
        option.sliderValue = bar->maximum();
        option.rect = bar->rect();
        QStyle* style = bar->style();
        for (const auto sub : { QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarFirst,
                 QStyle::SC_ScrollBarLast })
            QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, sub, bar).isEmpty());
        const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(slider.bottom(), bar->rect().bottom());
        QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, 1), bar),
            QStyle::SC_ScrollBarSubPage);
        option.sliderPosition = option.sliderValue = 0;
        QCOMPARE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).top(), 0);
        QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(7, 198), bar),
            QStyle::SC_ScrollBarAddPage);
    }

    // The slider is as long as the visible share of the content, but never shorter than the
    // capsule's least length.
    void sliderLength_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("length");
        QTest::newRow("half shown") << 400 << 100;
        QTest::newRow("a sliver shown") << 100000 << ScrollBarStyle::minLength;
    }
    void sliderLength()
    {
        QFETCH(int, contentHeight);
        QFETCH(int, length);
        const auto area = view(contentHeight, Qt::LeftToRight);
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.rect = bar->rect();
        QCOMPARE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).height(),
            length);
    }

    // Only the capsule is drawn: no track, no arrows; and nothing at all without a range.
    void drawsTheCapsuleAlone()
    {
        const auto area = view(400, Qt::LeftToRight);
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QRect box = inked(drawn(bar));
        QVERIFY(!box.isEmpty());
        QVERIFY2(box.width() <= int(ScrollBarStyle::thin) + 1, qPrintable(QString::number(box.width())));
        QVERIFY(box.right() <= bar->width() - int(ScrollBarStyle::edge));
        QVERIFY(box.top() >= int(ScrollBarStyle::edge) - 1 && box.bottom() <= 100);

        bar->setRange(0, 0);
        QVERIFY(inked(drawn(bar)).isEmpty());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(ScrollBarTest)
#include "tst_scrollbar.moc"
