#include "screens/junk/JunkNebula.h"

#include "core/AppState.h"
#include "design/motion/Easing.h"
#include "design/paint/Sprites.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"

#include <QLinearGradient>
#include <QPainter>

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
    if (next == m_target)
        return;
    m_target = next;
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
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::black);
        p.drawPath(outside);
    } else {
        // Opaque, opaque, clear, evenly spaced from the top.
        QLinearGradient fade(frame.topLeft(), frame.bottomLeft());
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(0.5, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(frame, fade);
    }
    p.restore();
}

void JunkNebula::paintEvent(QPaintEvent*)
{
    if (!strength(density()))
        return;
    QPainter p(this);
    // Drawn at the pixels of whatever it is drawn on (a window, a picture at scale 2).
    const double scale = Sprites::deviceScale(p);
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (m_layer.size() != pixels || m_layer.devicePixelRatio() != scale) {
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(scale);
    }
    m_layer.fill(Qt::transparent);
    {
        QPainter layer(&m_layer);
        paint(layer, rect(), density(), now(), &m_cache);
        applyMask(layer, rect(), m_mask);
    }
    p.drawImage(QRectF(rect()), m_layer);
}
