/*
 * Evaluates timing curves. CubicBezier inverts the curve's x polynomial to find the parameter for
 * a time fraction and returns y at that parameter. Ease wraps its three fixed curves as
 * QEasingCurve custom functions and starts QVariantAnimations through them. Spring evaluates the
 * closed-form step response of a damped oscillator and scans that response to find its settling
 * time.
 */
#include "design/motion/Easing.h"

#include "design/theme/Geometry.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr double epsilon = 1e-7;

} // namespace

double CubicBezier::axis(double a1, double a2, double s)
{
    // Bernstein form of a cubic from 0 to 1 with inner control values a1, a2.
    const double u = 1 - s;
    // For the ease-in x values (0.42, 1) at s 0.5: 0.1575 + 0.375 + 0.125 = 0.6575.
    return 3 * u * u * s * a1 + 3 * u * s * s * a2 + s * s * s;
}

double CubicBezier::slope(double a1, double a2, double s)
{
    const double u = 1 - s;
    // This is the derivative of axis with respect to s, which the Newton step needs.
    return 3 * u * u * a1 + 6 * u * s * (a2 - a1) + 3 * s * s * (1 - a2);
}

double CubicBezier::operator()(double x) const
{
    x = Geometry::unit(x);
    // The curve passes through (0,0) and (1,1), so the endpoints need no search.
    if (x <= 0 || x >= 1)
        return x;
    // Newton's method from x itself, falling back to bisection where the slope is flat;
    // x(s) is monotonic for control x values within 0…1.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = axis(m_x1, m_x2, s) - x;
        if (std::abs(err) < epsilon)
            return axis(m_y1, m_y2, s);
        const double d = slope(m_x1, m_x2, s);
        // Near a flat slope a Newton step would jump far outside 0…1, so the search is left to
        // bisection instead.
        if (std::abs(d) < 1e-6)
            break;
        s -= err / d;
    }
    // Bisection restarts from x over the whole range, and 60 halvings shrink the interval far
    // below epsilon.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double v = axis(m_x1, m_x2, s);
        if (std::abs(v - x) < epsilon)
            break;
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return axis(m_y1, m_y2, s);
}

namespace Ease {

namespace {

// setCustomType takes a plain function pointer, while the curves are objects called through
// operator(), so these wrappers bridge the two.
qreal outFn(qreal x)
{
    return out(x);
}

qreal inFn(qreal x)
{
    return in(x);
}

qreal inOutFn(qreal x)
{
    return inOut(x);
}

QEasingCurve custom(QEasingCurve::EasingFunction fn)
{
    QEasingCurve curve;
    curve.setCustomType(fn);
    return curve;
}

} // namespace

QEasingCurve outCurve()
{
    return custom(outFn);
}

void animate(QObject* owner, QPointer<QVariantAnimation>& slot, double from, double to, double seconds,
    std::function<void(double)> apply)
{
    animate(owner, slot, from, to, seconds, outCurve(), std::move(apply));
}

void animate(QObject* owner, QPointer<QVariantAnimation>& slot, double from, double to, double seconds,
    const QEasingCurve& curve, std::function<void(double)> apply)
{
    // The earlier animation was started with DeleteWhenStopped, so stopping it also disposes of
    // it.
    if (slot)
        slot->stop();
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The duration is truncated to whole milliseconds: 0.3505 s gives 350.
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(curve);
    // The connection's context is owner, so apply is no longer called once owner is destroyed.
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [apply = std::move(apply)](const QVariant& value) { apply(value.toDouble()); });
    slot = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QEasingCurve inCurve()
{
    return custom(inFn);
}

QEasingCurve inOutCurve()
{
    return custom(inOutFn);
}

} // namespace Ease

double Spring::operator()(double t) const
{
    // The negated comparisons also catch NaN.
    if (!(m_response > 0) || !std::isfinite(m_response))
        return 1;
    if (!(t > 0))
        return 0;
    // The natural angular frequency: a response of 0.55 s gives about 11.42 rad/s.
    const double omega = 2 * std::numbers::pi / m_response;
    // Damping above 1 is treated as critical, since the result is clamped to 0…1.
    const double zeta = Geometry::clamp(m_damping, 0, 1, 1);
    const double decay = std::exp(-zeta * omega * t);
    // At critical damping the response is 1 − e^(−ωt)(1 + ωt), which never overshoots.
    if (zeta >= 1)
        return 1 - decay * (1 + omega * t);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    // Below critical damping the response oscillates at the damped frequency inside the decaying
    // envelope.
    return 1 - decay * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

double Spring::settlingTime() const
{
    if (!(m_response > 0) || !std::isfinite(m_response))
        return 0;
    // The envelope of the motion bounds it; scan on from where the envelope is small
    // enough, in steps fine enough for the quickest spring.
    const double step = m_response / 200;
    double last = 0;
    // The scan covers 200 periods in steps of one two-hundredth of a period, which is 40 000
    // samples; with a response of 0.55 that is steps of 2.75 ms up to 110 s. The result ends one
    // step after the last sample that is still 0.001 or more away from 1.
    for (double t = 0; t < m_response * 200; t += step) {
        if (std::abs((*this)(t)-1) >= 0.001)
            last = t + step;
    }
    return last;
}
