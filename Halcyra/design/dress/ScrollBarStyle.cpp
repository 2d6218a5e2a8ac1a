/*
 * A proxy over the given style, or Fusion, that changes only scroll bars. subControlRect lays out
 * a groove, a slider and two pages, with no arrow buttons. drawComplexControl paints only the
 * capsule that capsule() derives from the slider rect, in a look chosen from the bar's state.
 * pixelMetric fixes the bar's extent, its overlap of the view, and the minimum slider length.
 * polish installs an event filter on each scroll bar, so that entering or leaving the bar repaints
 * it in the other look.
 */
#include "design/dress/ScrollBarStyle.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

ScrollBarStyle::ScrollBarStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")))
{ }

QRectF ScrollBarStyle::capsule(
    const QRect& bar, const QRect& slider, Qt::Orientation orientation, Look look, bool rightToLeft)
{
    // Rest gives 6; hovered and dragged give 10.
    const double thickness = look == Look::rest ? thin : wide;
    const QRectF b(bar);
    const QRectF s(slider);
    if (orientation == Qt::Horizontal)
        return QRectF(s.left() + edge, b.bottom() - edge - thickness, std::max(0.0, s.width() - 2 * edge), thickness);
    // The outer side: the view's edge, which is the window's more often than not.
    const double x = rightToLeft ? b.left() + edge : b.right() - edge - thickness;
    // A slider shorter than twice the edge gives an empty capsule, which paint skips.
    return QRectF(x, s.top() + edge, thickness, std::max(0.0, s.height() - 2 * edge));
}

QColor ScrollBarStyle::color(Look look)
{
    switch (look) {
    case Look::rest:
        return Color::withOpacity(DS::muted(), 0.3);
    case Look::hovered:
        return Color::withOpacity(DS::muted(), 0.45);
    case Look::dragged:
        return Color::withOpacity(DS::muted(), 0.6);
    }
    // Only reached for values outside the enum.
    return {};
}

void ScrollBarStyle::paint(
    QPainter& p, const QRect& bar, const QRect& slider, Qt::Orientation orientation, Look look, bool rightToLeft)
{
    const QRectF shape = capsule(bar, slider, orientation, look, rightToLeft);
    if (shape.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::capsule(shape), color(look));
    p.restore();
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return extent;
    // A bar that overlaps the view leaves the view its whole size.
    case PM_ScrollView_ScrollBarOverlap:
        return extent;
    case PM_ScrollBarSliderMin:
        return minLength;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect ScrollBarStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    // 64-bit, so a range like INT_MAX minus INT_MIN does not overflow.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // With nothing to scroll, the slider fills the bar; drawComplexControl draws nothing then
    // anyway.
    int sliderLength = length;
    int start = 0;
    if (range > 0 && length > 0) {
        const qint64 page = std::max(0, bar->pageStep);
        // A length of 400, range 600 and page 200 give 400×200/800 = 100.
        const qint64 proportional = qint64(length) * page / (range + page);
        // Taking min with the length keeps the lower bound under the upper one when the bar is
        // shorter than 32.
        sliderLength = int(std::clamp<qint64>(proportional, std::min(minLength, length), length));
        // Maps the position into 0 to length minus slider: position 300 of 0..600 over a span of
        // 300 gives 150.
        start = sliderPositionFromValue(
            bar->minimum, bar->maximum, bar->sliderPosition, length - sliderLength, bar->upsideDown);
    }
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(r.left() + from, r.top(), size, r.height())
                          : QRect(r.left(), r.top() + from, r.width(), size);
    };
    QRect out;
    switch (sub) {
    case SC_ScrollBarGroove:
        out = r;
        break;
    case SC_ScrollBarSlider:
        out = along(start, sliderLength);
        break;
    case SC_ScrollBarSubPage:
        out = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        out = along(start + sliderLength, length - start - sliderLength);
        break;
    default:
        // No arrow buttons, no jumps to either end.
        return {};
    }
    // Mirrors the part in right-to-left bars.
    return visualRect(bar->direction, r, out);
}

void ScrollBarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Nothing to scroll: nothing to show.
    if (bar->maximum <= bar->minimum)
        return;
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    // Dragged only while the slider itself is pressed; a pressed page area counts as hover or
    // rest.
    const bool dragged = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const Look look = dragged ? Look::dragged : (bar->state & State_MouseOver) ? Look::hovered : Look::rest;
    paint(*painter, bar->rect, slider, bar->orientation, look, bar->direction == Qt::RightToLeft);
}

void ScrollBarStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Only scroll bars are filtered; unpolish removes the same filter.
    if (qobject_cast<QScrollBar*>(widget))
        widget->installEventFilter(this);
}

void ScrollBarStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QScrollBar*>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ScrollBarStyle::eventFilter(QObject* watched, QEvent* event)
{
    // The capsule widens wherever the pointer is on the bar, not only over the capsule: the
    // bar repaints whole as the pointer comes and goes.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto* bar = qobject_cast<QScrollBar*>(watched))
            bar->update();
    }
    return QProxyStyle::eventFilter(watched, event);
}
