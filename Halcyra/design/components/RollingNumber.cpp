/*
 * Shows a formatted number that rolls like an odometer between values. The widget stores the old
 * and new strings and a timing curve, and rollAt turns a time into a Roll. The static paint lays
 * out both strings, slides their common start and end into their new places, and moves the changed
 * middle vertically, the old characters fading out while the new ones fade in. Frames come from
 * AnimatedWidget while a roll lasts, and setValue jumps without animating.
 */
#include "design/components/RollingNumber.h"

#include "core/Bidi.h"
#include "design/theme/Geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// How far a rolling character travels, in line heights: a whole line, as on an odometer,
// so the leaving and the arriving characters never overlap.
constexpr double travel = 1;

// A text laid out whole on one line, placed in the frame.
class Line {
public:
    // Lays the text out once on a single unwrapped line. Its origin is centred, placed at the
    // right (for right alignment, or leading alignment in a right-to-left layout) or placed at the
    // left, and centred vertically in the frame.
    Line(const QString& text, const QFont& font, const QRectF& frame, Qt::Alignment alignment,
        Qt::LayoutDirection direction)
        : m_layout(text, font)
    {
        // The text reads in its paragraph direction; the layout's decides where it sits.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Bidi::paragraph(text, direction));
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        // A very large line width keeps the whole text on one line.
        if (m_line.isValid())
            m_line.setLineWidth(1e6);
        m_layout.endLayout();
        const double width = m_line.isValid() ? m_line.naturalTextWidth() : 0;
        const double height = m_line.isValid() ? m_line.height() : 0;
        const bool leadingIsRight = direction == Qt::RightToLeft;
        if (alignment & Qt::AlignHCenter)
            m_origin.setX(frame.center().x() - width / 2);
        else if (bool(alignment & Qt::AlignRight) || (bool(alignment & Qt::AlignLeading) && leadingIsRight))
            m_origin.setX(frame.right() - width);
        else
            m_origin.setX(frame.left());
        m_origin.setY(frame.top() + (frame.height() - height) / 2);
    }

    [[nodiscard]] qsizetype size() const { return m_layout.text().size(); }
    [[nodiscard]] bool boundary(qsizetype i) const { return m_layout.isValidCursorPosition(int(i)); }
    [[nodiscard]] qsizetype next(qsizetype i) const { return m_layout.nextCursorPosition(int(i)); }
    [[nodiscard]] double height() const { return m_line.isValid() ? m_line.height() : 0; }

    // The horizontal extent, in the frame, of the characters from `a` to `b`.
    [[nodiscard]] std::pair<double, double> extent(qsizetype a, qsizetype b) const
    {
        double lo = 1e300, hi = -1e300;
        // Walks the cursor positions from a to b, taking the smallest and largest x, since in
        // bidirectional text the positions need not increase from left to right; it stops at b or
        // where no further position exists.
        for (qsizetype i = a;; i = next(i)) {
            int cursor = int(i);
            const double x = m_line.cursorToX(&cursor);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            if (i >= b || next(i) == i)
                break;
        }
        return { m_origin.x() + lo, m_origin.x() + hi };
    }

    // Draws the characters from `a` to `b` moved by `offset`.
    void draw(QPainter& p, qsizetype a, qsizetype b, QPointF offset) const
    {
        if (a >= b)
            return;
        const auto [x0, x1] = extent(a, b);
        p.save();
        p.translate(offset);
        const double h = height();
        // Horizontally the clip keeps only the characters from a to b; vertically it leaves a line
        // height of room above and below. The translation comes first, so the clip moves with the
        // offset.
        p.setClipRect(QRectF(x0, m_origin.y() - h, x1 - x0, 3 * h), Qt::IntersectClip);
        m_layout.draw(&p, m_origin);
        p.restore();
    }

    void drawWhole(QPainter& p) const { m_layout.draw(&p, m_origin); }

private:
    QTextLayout m_layout;
    QTextLine m_line;
    QPointF m_origin;
};

// The longest common start of two lines that ends between characters in both.
qsizetype commonStart(const Line& a, const QString& ta, const Line& b, const QString& tb)
{
    // Compares code units, then backs off until n is a cursor position in both layouts, so no
    // character is split: "1,234" and "1,299" share 3.
    qsizetype n = 0;
    while (n < ta.size() && n < tb.size() && ta[n] == tb[n])
        ++n;
    while (n > 0 && !(a.boundary(n) && b.boundary(n)))
        --n;
    return n;
}

// The longest common end, not reaching into the first `start` characters of either.
qsizetype commonEnd(const Line& a, const QString& ta, const Line& b, const QString& tb, qsizetype start)
{
    qsizetype n = 0;
    // Bounded by size − start, so the common end never overlaps the common start: from "11" to
    // "111" the start is 2 and the end 0, so a single "1" rolls in.
    while (n < ta.size() - start && n < tb.size() - start && ta[ta.size() - 1 - n] == tb[tb.size() - 1 - n])
        ++n;
    while (n > 0 && !(a.boundary(ta.size() - n) && b.boundary(tb.size() - n)))
        --n;
    return n;
}

} // namespace

RollingNumber::RollingNumber(Format format, const QFont& font, const QColor& color, QWidget* parent)
    : AnimatedWidget(60, parent)
    , m_format(std::move(format))
    , m_font(font)
    , m_color(color)
{
    // Starts idle, showing the formatted zero without rolling.
    setAnimating(false);
    setValue(0);
}

void RollingNumber::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void RollingNumber::setValue(double value)
{
    m_value = value;
    // Without a format the text is empty.
    m_from = m_to = m_format ? m_format(value) : QString();
    m_seconds = 0;
    setAnimating(false);
    updateGeometry();
    update();
}

void RollingNumber::rollTo(double value, double seconds, CubicBezier curve, std::optional<double> start)
{
    // An interrupted roll restarts from the string it was heading for, not from what is drawn
    // mid-way.
    m_from = m_to;
    // A comparison with NaN is false, so an equal value or a NaN counts as rising.
    m_rising = !(value < m_value);
    m_value = value;
    m_to = m_format ? m_format(value) : QString();
    // A supplied start time replaces now; one in the past skips that part of the roll.
    m_start = start.value_or(now());
    // A duration that is zero, negative or not finite means no animation, and rollAt returns the
    // finished state.
    m_seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    m_curve = curve;
    setAnimating(m_seconds > 0);
    updateGeometry();
    update();
}

RollingNumber::Roll RollingNumber::rollAt(double t) const
{
    // Nothing changed or no duration: the roll is complete at progress 1.
    if (m_seconds <= 0 || m_from == m_to)
        return { m_to, m_to, 1, m_rising };
    // The elapsed fraction of the duration, passed through Geometry::unit and then the curve.
    const double x = Geometry::unit((t - m_start) / m_seconds);
    return { m_from, m_to, m_curve(x), m_rising };
}

void RollingNumber::paint(QPainter& p, const QRectF& frame, const Roll& roll, const QFont& font, const QColor& color,
    Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    if (!Geometry::drawable(frame))
        return;
    p.save();
    p.setPen(color);
    const double e = Geometry::unit(roll.progress);
    const Line to(roll.to, font, frame, alignment, direction);
    // A finished roll, or identical strings, draws the new line in one go.
    if (e >= 1 || roll.from == roll.to) {
        to.drawWhole(p);
        p.restore();
        return;
    }
    const Line from(roll.from, font, frame, alignment, direction);
    // For "12 KB" to "15 KB": head 1 and tail 3 (" KB"), so fromEnd and toEnd are both 2 and only
    // "2" rolls into "5".
    const qsizetype head = commonStart(from, roll.from, to, roll.to);
    const qsizetype tail = commonEnd(from, roll.from, to, roll.to, head);
    const qsizetype fromEnd = roll.from.size() - tail;
    const qsizetype toEnd = roll.to.size() - tail;
    // The characters that stay slide from their old places to their new ones.
    const auto slide = [&](qsizetype fa, qsizetype fb, qsizetype ta, qsizetype tb) {
        if (ta >= tb)
            return;
        // At e = 0 the kept characters sit where they were in the old string and at e = 1 where
        // they are in the new; they are drawn once, from the new layout.
        const double dx = (1 - e) * (from.extent(fa, fb).first - to.extent(ta, tb).first);
        to.draw(p, ta, tb, QPointF(dx, 0));
    };
    slide(0, head, 0, head);
    slide(fromEnd, roll.from.size(), toEnd, roll.to.size());
    // The others roll, one character at a time.
    const double shift = travel * to.height() * (roll.rising ? 1 : -1);
    const double opacity = p.opacity();
    // The fades multiply the painter's existing opacity, so a translucent caller stays
    // translucent.
    p.setOpacity(opacity * (1 - e));
    // One cursor position at a time, each character clipped to its own extent.
    for (qsizetype i = head; i < fromEnd; i = from.next(i))
        from.draw(p, i, std::min(from.next(i), fromEnd), QPointF(0, -e * shift));
    p.setOpacity(opacity * e);
    for (qsizetype i = head; i < toEnd; i = to.next(i))
        to.draw(p, i, std::min(to.next(i), toEnd), QPointF(0, (1 - e) * shift));
    p.restore();
}

QSize RollingNumber::sizeHint() const
{
    const QFontMetricsF m(m_font);
    // Wide enough for both strings of the last roll, plus a pixel for rounding.
    const double width = std::max(m.horizontalAdvance(m_from), m.horizontalAdvance(m_to));
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(m.height())));
}

QSize RollingNumber::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never clips the number.
    return sizeHint();
}

void RollingNumber::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), rollAt(now()), m_font, m_color, m_alignment, layoutDirection());
}

void RollingNumber::frame()
{
    update();
    // Stops the frames once the roll's duration has passed; the repaint just requested shows the
    // final state.
    if (now() >= m_start + m_seconds)
        setAnimating(false);
}
