#pragma once

#include <QEasingCurve>
#include <QPointer>

#include <functional>

class QObject;
class QVariantAnimation;

// Timing curves of the animations: the platform's ease-in, ease-out and ease-in-out are
// cubic Bézier curves from (0, 0) to (1, 1), and its spring is a damped oscillator.
class CubicBezier {
public:
    constexpr CubicBezier(double x1, double y1, double x2, double y2)
        : m_x1(x1)
        , m_y1(y1)
        , m_x2(x2)
        , m_y2(y2)
    { }

    // The eased progress at time fraction x (clamped to 0…1): y of the curve's point whose
    // x is `x`.
    [[nodiscard]] double operator()(double x) const;

private:
    [[nodiscard]] static double axis(double a1, double a2, double s);
    [[nodiscard]] static double slope(double a1, double a2, double s);
    double m_x1, m_y1, m_x2, m_y2;
};

namespace Ease {

inline constexpr CubicBezier out(0, 0, 0.58, 1);
inline constexpr CubicBezier in(0.42, 0, 1, 1);
inline constexpr CubicBezier inOut(0.42, 0, 0.58, 1);

// The same curves for Qt's property animations.
[[nodiscard]] QEasingCurve outCurve();
[[nodiscard]] QEasingCurve inCurve();
[[nodiscard]] QEasingCurve inOutCurve();

// Eases a value from `from` to `to` over `seconds` with the ease-out curve, handing each
// step to `apply`. The animation belongs to `owner` and is kept in `slot`, replacing (and
// stopping) the one running there, so a new target starts from wherever the last stopped.
void animate(QObject* owner, QPointer<QVariantAnimation>& slot, double from, double to, double seconds,
    std::function<void(double)> apply);
// The same with another curve.
void animate(QObject* owner, QPointer<QVariantAnimation>& slot, double from, double to, double seconds,
    const QEasingCurve& curve, std::function<void(double)> apply);

} // namespace Ease

// A critically or under-damped spring of unit mass from 0 to 1, described as the platform
// describes it: `response` is the period of the undamped oscillation in seconds,
// `dampingFraction` the damping ratio (1 settles without overshoot).
class Spring {
public:
    constexpr Spring(double response = 0.55, double dampingFraction = 0.825)
        : m_response(response)
        , m_damping(dampingFraction)
    { }

    // Progress at `t` seconds after the start; 0 before it, 1 for a spring that cannot
    // move (response not above 0).
    [[nodiscard]] double operator()(double t) const;

    // The time after which the progress stays within 0.001 of 1.
    [[nodiscard]] double settlingTime() const;

private:
    double m_response;
    double m_damping;
};
