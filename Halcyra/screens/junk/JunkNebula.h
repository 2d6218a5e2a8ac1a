#pragma once

#include "design/visuals/Nebula.h"

#include <QImage>
#include <QPointer>

class AppState;
class QVariantAnimation;

// The nebula behind the junk screens: its density follows the store's, easing in and out
// over 2.5 s from wherever it is, so the cloud thickens as junk is found and thins as items
// are deselected. Drawn through a mask: `card` clips it to a card's rounded rectangle (the
// overview's scan panel), `fadeDown` fades it out towards its bottom (the junk page). The
// store must outlive it. Main thread.
class JunkNebula : public Nebula {
    Q_OBJECT

public:
    enum class Mask { card, fadeDown };

    JunkNebula(AppState& st, Mask mask, QWidget* parent = nullptr);

    // The density the store asks for, which the drawn one is easing towards.
    [[nodiscard]] double target() const { return m_target; }

    static constexpr double easeSeconds = 2.5;

    // Lays the mask over a layer already drawn.
    static void applyMask(QPainter& painter, const QRectF& frame, Mask mask);

protected:
    void finishLayer(QPainter& layer, const QRectF& frame) override;

private:
    void follow();

    AppState& m_st;
    Mask m_mask;
    double m_target;
    // The mask for the widget's size, made once per size and laid over each frame.
    QImage m_maskImage;
    QPointer<QVariantAnimation> m_animation;
};
