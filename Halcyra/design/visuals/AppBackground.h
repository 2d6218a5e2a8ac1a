#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/visuals/Starfield.h"

#include <QImage>

class QRandomGenerator;

// The backdrop of the main window: DS::bg, a soft accent glow falling from the middle of
// the top edge (DS::primary at 16 % fading to clear over 620 points) and a dimmed star field
// (brightness 1 at 70 % opacity). It fills whatever it is given; clicks pass through.
class AppBackground : public AnimatedWidget {
    Q_OBJECT

public:
    explicit AppBackground(QWidget* parent = nullptr);
    AppBackground(QRandomGenerator& random, QWidget* parent = nullptr);

    [[nodiscard]] const QList<StarPoint>& stars() const { return m_stars; }

    static constexpr double glowRadius = 620;
    static constexpr double starOpacity = 0.7;

    // The still layers (base colour and glow) for a frame.
    static void paintBase(QPainter& painter, const QRectF& frame);
    // The part of a frame the glow reaches; beyond it the base colour alone shows.
    [[nodiscard]] static QRectF glowArea(const QRectF& frame);
    // One frame; `cache` keeps the glow's pixels between frames and may be null; with `only`,
    // just what reaches into that region.
    static void paint(QPainter& painter, const QRectF& frame, const QList<StarPoint>& stars, double t, QImage* cache,
        const QRegion* only = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    QList<StarPoint> m_stars;
    QImage m_base;
    Starfield::Frames m_frames;
};
