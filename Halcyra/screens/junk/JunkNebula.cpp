/*
 * The nebula density follows the store: construction starts at the store's value, and each change
 * eases from the drawn density to the new target. finishLayer masks every frame: painters not on
 * an image get the mask drawn directly; on an image, a cached mask at the frame's pixel size is
 * laid only over the parts the mask changes.
 */
#include "screens/junk/JunkNebula.h"

#include "core/AppState.h"
#include "design/motion/Easing.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

JunkNebula::JunkNebula(AppState& st, Mask mask, QWidget* parent)
    : Nebula(st.nebulaDensity(), parent)
    , m_st(st)
    , m_mask(mask)
    , m_target(st.nebulaDensity())
{
    connect(&m_st, &AppState::nebulaDensityChanged, this, &JunkNebula::follow);
}

void JunkNebula::follow()
{
    const double next = m_st.nebulaDensity();
    // Skipping an unchanged target keeps repeated signals from restarting the ease.
    if (next == m_target)
        return;
    m_target = next;
    // Easing from the drawn density makes a change mid-ease continue without a jump.
    Ease::animate(this, m_animation, density(), next, easeSeconds, Ease::inOutCurve(),
        [this](double value) { setDensity(value); });
}

void JunkNebula::applyMask(QPainter& p, const QRectF& frame, Mask mask)
{
    p.save();
    p.setPen(Qt::NoPen);
    if (mask == Mask::card) {
        QPainterPath outside;
        outside.addRect(frame);
        outside = outside.subtracted(Shapes::continuousRect(frame, DS::radius));
        p.setRenderHint(QPainter::Antialiasing);
        // Clear erases everything outside the rounded rectangle.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::black);
        p.drawPath(outside);
    } else {
        // Opaque, opaque, clear, evenly spaced from the top.
        QLinearGradient fade(frame.topLeft(), frame.bottomLeft());
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(0.5, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        // DestinationIn scales the drawn alpha by the gradient's, keeping the top half and fading
        // to nothing at the bottom.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(frame, fade);
    }
    p.restore();
}

void JunkNebula::finishLayer(QPainter& layer, const QRectF& frame)
{
    const QImage* target = dynamic_cast<const QImage*>(layer.device());
    if (!target) {
        applyMask(layer, frame, m_mask);
        return;
    }
    // The mask covers the frame, wherever the layer's buffer begins.
    const double maskScale = target->devicePixelRatio();
    const QSize pixels = (frame.size() * maskScale).toSize();
    if (m_maskImage.size() != pixels || m_maskImage.devicePixelRatio() != maskScale) {
        m_maskImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_maskImage.setDevicePixelRatio(maskScale);
        m_maskImage.fill(Qt::black);
        QPainter mask(&m_maskImage);
        // Shifting by the frame's corner puts the frame at the image's origin.
        mask.translate(-frame.topLeft());
        applyMask(mask, frame, m_mask);
    }
    // Only where the mask takes something away: the card's corners, the lower half's fade.
    QRectF parts[4];
    int count = 0;
    if (m_mask == Mask::card) {
        // Corner squares of twice the radius, capped at half the frame; e.g. radius 12 on a 100 by
        // 60 frame gives min(24, 50, 30) = 24.
        const double side = std::min({ 2 * DS::radius, frame.width() / 2, frame.height() / 2 });
        parts[count++] = QRectF(frame.left(), frame.top(), side, side);
        parts[count++] = QRectF(frame.right() - side, frame.top(), side, side);
        parts[count++] = QRectF(frame.left(), frame.bottom() - side, side, side);
        parts[count++] = QRectF(frame.right() - side, frame.bottom() - side, side, side);
    } else {
        // Only the lower half, since the gradient is fully opaque above it.
        parts[count++] = QRectF(frame.left(), frame.center().y(), frame.width(), frame.height() / 2);
    }
    const double scale = m_maskImage.devicePixelRatio();
    layer.save();
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    for (int i = 0; i < count; ++i) {
        // Parts are snapped to whole pixels inside the frame, and the source is the same offset
        // times scale; e.g. 10 points right of the frame at scale 2 reads from 20 pixels in.
        const QRectF part = parts[i].toAlignedRect() & frame.toAlignedRect();
        const QRectF source((part.topLeft() - frame.topLeft()) * scale, part.size() * scale);
        layer.drawImage(part, m_maskImage, source);
    }
    layer.restore();
}
