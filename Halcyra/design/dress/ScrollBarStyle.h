#pragma once

#include <QColor>
#include <QProxyStyle>
#include <QRectF>

class QPainter;

// The app's one look for scroll bars, over the style that dresses everything else: a thin
// capsule without arrows or track at the view's trailing edge (the left one in
// right-to-left layouts), that widens while the pointer is over the bar or drags it. The
// bar lies over the view's edge instead of taking room beside it, so content keeps its full
// width and the bar sits in the content's edge padding. Set once on the application; every
// scroll view takes it. GUI thread.
class ScrollBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes ownership of `base`; Fusion when null.
    explicit ScrollBarStyle(QStyle* base = nullptr);

    // The bar's own thickness: the strip that takes the pointer.
    static constexpr int extent = 14;
    // The capsule's thickness at rest and under the pointer, and its gap to the view's edge
    // and to the ends of its slider.
    static constexpr double thin = 6;
    static constexpr double wide = 10;
    static constexpr double edge = 2;
    // The shortest capsule, however long the content.
    static constexpr int minLength = 32;

    enum class Look { rest, hovered, dragged };

    // The capsule drawn for a slider rectangle of a bar `bar`, on the bar's outer side.
    [[nodiscard]] static QRectF capsule(
        const QRect& bar, const QRect& slider, Qt::Orientation orientation, Look look, bool rightToLeft);
    // The capsule's colour in each look.
    [[nodiscard]] static QColor color(Look look);
    // Draws the capsule of a bar `bar` whose slider is `slider`: nothing else of the bar shows.
    static void paint(QPainter& painter, const QRect& bar, const QRect& slider, Qt::Orientation orientation, Look look,
        bool rightToLeft);

    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
        const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
