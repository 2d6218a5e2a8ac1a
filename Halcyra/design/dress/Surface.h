#pragma once

#include "design/paint/FrameLayer.h"
#include "design/theme/DS.h"

#include <QObject>
#include <QRectF>

#include <array>

class QPainter;
class QWidget;
class DropShadow;

// The card look: a continuous rounded rectangle filled DS::surface behind the widget's
// content, a 1-point border with a top-to-bottom gradient over it (white at 9 % to
// DS::border at 90 %), and a soft black shadow (35 %, blur 18, 10 points down) on the
// widget's parent. It adds no padding: callers pad their content first.
class Surface : public QObject {
    Q_OBJECT

public:
    Surface(QWidget* widget, double radius);
    ~Surface() override;

    [[nodiscard]] double radius() const { return m_radius; }
    [[nodiscard]] DropShadow* shadow() const { return m_shadow; }

    // The card's fill and border for a rectangle, for components that draw cards
    // themselves.
    static void paintFill(QPainter& painter, const QRectF& rect, double radius);
    static void paintBorder(QPainter& painter, const QRectF& rect, double radius);

private:
    // The fill or the border, kept as drawn for the card's rim (where the corners curve and
    // the border runs) in the window until the card's size, that part or the scale changes: a
    // card is painted again under every change of what lies on it (a list's row, a ticking
    // figure), and a rounded outline costs far more than a copy of it. Inside the rim the fill
    // is one colour and the border nothing, which costs no buffer.
    void paintLayer(QPainter& painter, bool border);
    // The rim's four strips (top, bottom, left, right); one rectangle, the whole card, when
    // the card is too small to have an inside.
    [[nodiscard]] std::array<QRect, 4> rim() const;

    QWidget* m_widget;
    double m_radius;
    DropShadow* m_shadow;
    std::array<FrameLayer, 4> m_fill, m_border;
};

namespace DS {

// Dresses `widget` as a card; returns the dressing, owned by the widget.
Surface* surface(QWidget* widget, double radius = DS::radius);

} // namespace DS
