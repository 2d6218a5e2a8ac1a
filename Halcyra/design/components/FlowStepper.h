#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QPointer>
#include <QStringList>

class QVariantAnimation;

// A row of steps with a pulsing current step: equal columns, each a marker (a lit or faint
// dot, and for the current step a halo that grows and fades every 1.4 s) over its label,
// joined by a connector whose progress bar ends at the current marker. The steps run from
// the leading edge.
class FlowStepper : public AnimatedWidget {
    Q_OBJECT

public:
    FlowStepper(const QStringList& steps, int current, QWidget* parent = nullptr);

    void setCurrent(int current);
    void setSteps(const QStringList& steps);
    [[nodiscard]] int current() const { return m_current; }

    // The connector's left end, width and progress width for a row W wide with n steps.
    struct Connector {
        double start;
        double width;
        double progress;
    };
    [[nodiscard]] static Connector connector(double width, int steps, double current);

    // The halo's scale and opacity `elapsed` seconds into its pulse.
    struct Halo {
        double scale;
        double opacity;
    };
    [[nodiscard]] static Halo halo(double elapsed);

    static constexpr double period = 1.4;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static void paint(QPainter& painter, const QRectF& frame, const QStringList& steps, int current, double progress,
        double pulse, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A frame of the pulse changes the current marker's halo alone.
    void frame() override;

private:
    void syncPulse();
    [[nodiscard]] QRect haloArea() const;

    QStringList m_steps;
    int m_current;
    double m_progress; // the connector's progress, in steps (animated)
    double m_pulseStart = -1;
    QPointer<QVariantAnimation> m_animation;
};
