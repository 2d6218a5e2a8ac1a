/*
 * Draws and animates a row of steps: the widget keeps the step list, the current index and an
 * animated progress counted in steps, and hands them to the static paint, which row-painting lists
 * can also call directly. setCurrent eases m_progress toward the new index and repaints the whole
 * row on each value, while the pulse runs on AnimatedWidget frames that repaint only haloArea. The
 * pulse clock starts at the first show, so the halo's phase is the time since then, wrapped by
 * period. connector and halo are pure helpers that paint relies on.
 */
#include "design/components/FlowStepper.h"

#include "design/motion/AnimationClock.h"
#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Fract.h"
#include "design/theme/Geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The marker band at the top: the track, the bar and the markers sit on its middle line, and the
// labels start `spacing` points below it.
constexpr double markerHeight = 20;
constexpr double spacing = 7;

// The current step's label is semibold and the others are regular; sizeHint measures with the
// semibold font so that the widest case fits.
QFont labelFont(bool current)
{
    return DS::font(11, current ? DS::Weight::semibold : DS::Weight::regular);
}

} // namespace

FlowStepper::FlowStepper(const QStringList& steps, int current, QWidget* parent)
    : AnimatedWidget(60, parent)
    , m_steps(steps)
    , m_current(current)
    , m_progress(current)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Called here as well, so a stepper built with a current index outside the row never asks for
    // frames.
    syncPulse();
}

void FlowStepper::syncPulse()
{
    // Only a current step inside the row pulses; otherwise no frames are needed.
    setAnimating(m_current >= 0 && m_current < m_steps.size());
}

void FlowStepper::setSteps(const QStringList& steps)
{
    m_steps = steps;
    syncPulse();
    updateGeometry();
    update();
}

void FlowStepper::setCurrent(int current)
{
    // An unchanged index neither restarts the progress animation nor rechecks the pulse.
    if (current == m_current)
        return;
    m_current = current;
    syncPulse();
    // The animation starts from the present m_progress, so a change during a slide continues from
    // where the bar is; going from 1 to 3 moves the bar's end across two column widths.
    Ease::animate(this, m_animation, m_progress, double(current), 0.6, [this](double value) {
        m_progress = value;
        update();
    });
}

FlowStepper::Connector FlowStepper::connector(double width, int steps, double current)
{
    // The track runs from the first column's centre to the last one's. For width 400 and 4 steps:
    // half is 50, span is 300, and current 2 gives progress 2 × 300 / 3 = 200. With one step the
    // span is 0; a negative current gives progress 0.
    const double half = width / (2 * std::max(steps, 1));
    const double span = width - 2 * half;
    return { half, span, std::max(0.0, current * span / std::max(steps - 1, 1)) };
}

FlowStepper::Halo FlowStepper::halo(double elapsed)
{
    // fract wraps the elapsed time into one period. With e the eased phase, the scale is 0.8 +
    // 0.7e and the opacity is 1 − e: at e = 0 the halo is 0.8 of its 10 points and opaque, and at
    // e = 1 it is 1.5 and gone.
    const double e = Ease::out(fract(elapsed / period));
    return { 0.8 + 0.7 * e, 1 - e };
}

QSize FlowStepper::sizeHint() const
{
    // Every column gets room for the widest label in semibold: 3 steps whose widest label is 60
    // points ask for 180. The height is the marker band, the spacing and one line.
    const QFontMetricsF m(labelFont(true));
    double widest = 0;
    for (const QString& s : m_steps)
        widest = std::max(widest, m.horizontalAdvance(s));
    return QSize(int(std::ceil(widest * std::max<qsizetype>(m_steps.size(), 1))),
        int(std::ceil(markerHeight + spacing + m.height())));
}

QSize FlowStepper::minimumSizeHint() const
{
    // Width 0 lets the stepper shrink, with labels eliding to their columns; the height stays the
    // hint's.
    return QSize(0, sizeHint().height());
}

void FlowStepper::showEvent(QShowEvent* event)
{
    // The pulse starts when the stepper first comes on screen and then repeats forever.
    if (m_pulseStart < 0)
        m_pulseStart = now();
    AnimatedWidget::showEvent(event);
}

void FlowStepper::paint(QPainter& p, const QRectF& frame, const QStringList& steps, int current, double progress,
    double pulse, bool rightToLeft)
{
    const int n = int(steps.size());
    if (!Geometry::drawable(frame) || n == 0)
        return;
    const double w = frame.width();
    // Reflects an x coordinate about the frame's horizontal centre for right-to-left rows.
    auto mirror = [&](double x) { return rightToLeft ? frame.left() + frame.right() - x : x; };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const Connector c = connector(w, n, progress);
    // With a single step the span is 0 and no track is drawn.
    if (c.width > 0) {
        const QRectF track(frame.left() + c.start, frame.top() + markerHeight / 2, c.width, 1);
        p.setBrush(Color::white(0.08));
        p.drawRect(rightToLeft ? Geometry::mirrored(track, frame) : track);
        // The bar starts at the track's left and is mirrored within the same frame, so in a
        // right-to-left row it grows from the right end.
        const QRectF bar(track.left(), track.top(), c.progress, 1);
        p.setBrush(Color::withOpacity(DS::primary(), 0.6));
        p.drawRect(rightToLeft ? Geometry::mirrored(bar, frame) : bar);
    }

    // Markers sit at the column centres, which match the connector's ends because its start is
    // half a column.
    const double column = w / n;
    const Halo h = halo(pulse);
    for (int i = 0; i < n; ++i) {
        const double cx = mirror(frame.left() + column * (i + 0.5));
        const QPointF marker(cx, frame.top() + markerHeight / 2);
        // The halo is drawn before the dot, so the dot stays on top of it.
        if (i == current) {
            p.setBrush(Color::withOpacity(DS::primary(), 0.35 * h.opacity));
            p.drawEllipse(marker, 10 * h.scale, 10 * h.scale);
        }
        // Steps up to and including the current one are lit; a negative current lights none.
        p.setBrush(i <= current ? DS::primary() : Color::white(0.18));
        p.drawEllipse(marker, 4, 4);

        const bool isCurrent = i == current;
        const QFont font = labelFont(isCurrent);
        const QFontMetricsF m(font);
        const QRectF label(cx - column / 2, frame.top() + markerHeight + spacing, column, m.height());
        // A frame of the pulse repaints the halo alone: the labels below it are not laid out
        // again for it.
        if (p.hasClipping() && !p.clipBoundingRect().intersects(label))
            continue;
        p.setFont(font);
        p.setPen(isCurrent ? DS::text() : DS::muted());
        // Each label is cut with an ellipsis to its column's width and centred in it.
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, m.elidedText(steps[i], Qt::ElideRight, column));
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

QRect FlowStepper::haloArea() const
{
    const int n = int(m_steps.size());
    // No current step in the row yields an empty rect, and updating it repaints nothing.
    if (m_current < 0 || m_current >= n)
        return {};
    const double column = double(width()) / n;
    double cx = column * (m_current + 0.5);
    if (isRightToLeft())
        cx = width() - cx;
    // The halo's largest circle (1.5 × 10 points) and a pixel to spare.
    const double reach = 15 + 1;
    // With width 300, 3 steps and current 1: column 100, cx 150, so the rect spans x 134…166 and y
    // −6…26.
    return QRectF(cx - reach, markerHeight / 2 - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void FlowStepper::frame()
{
    // Only the halo square is invalidated; paint then skips the labels that lie outside the clip.
    update(haloArea());
}

void FlowStepper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Before the first show the pulse stays at its first phase.
    const double elapsed = m_pulseStart < 0 ? 0 : now() - m_pulseStart;
    paint(p, rect(), m_steps, m_current, m_progress, elapsed, isRightToLeft());
}
