#include "design/visuals/AppBackground.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

AppBackground::AppBackground(QWidget* parent)
    : AppBackground(*QRandomGenerator::system(), parent)
{ }

AppBackground::AppBackground(QRandomGenerator& random, QWidget* parent)
    : AnimatedWidget(24, parent)
    , m_stars(Starfield::makeStars(random))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AppBackground::paintBase(QPainter& p, const QRectF& frame)
{
    p.fillRect(frame, DS::bg());
    QRadialGradient glow(QPointF(frame.center().x(), frame.top()), glowRadius);
    glow.setColorAt(0, Color::withOpacity(DS::primary(), 0.16));
    glow.setColorAt(1, Color::withOpacity(DS::primary(), 0));
    const QRectF reach(frame.center().x() - glowRadius, frame.top(), 2 * glowRadius, glowRadius);
    p.fillRect(reach.intersected(frame), glow);
}

QRectF AppBackground::glowArea(const QRectF& frame)
{
    // Whole pixels, so that the glow's pixels and the plain colour meet without a seam.
    const QRectF reach(frame.center().x() - glowRadius, frame.top(), 2 * glowRadius, glowRadius);
    return QRectF(reach.toAlignedRect()) & frame;
}

void AppBackground::paint(
    QPainter& p, const QRectF& frame, const QList<StarPoint>& stars, double t, QImage* cache, const QRegion* only)
{
    if (!Geometry::drawable(frame))
        return;
    const double scale = p.device() ? p.device()->devicePixelRatioF() * std::abs(p.worldTransform().m11()) : 1.0;
    // Only the glow's reach is kept as pixels; the rest is the plain base colour.
    const QRectF glow = glowArea(frame);
    const QSize pixels(Geometry::pixels(glow.width() * scale), Geometry::pixels(glow.height() * scale));
    if (cache && !pixels.isEmpty() && pixels.width() < 16384 && pixels.height() < 16384) {
        // The still layers change only with the size; drawn from a copy they cost a blit.
        if (cache->size() != pixels || cache->devicePixelRatio() != scale) {
            *cache = QImage(pixels, QImage::Format_RGB32);
            cache->setDevicePixelRatio(scale);
            QPainter q(cache);
            q.translate(frame.topLeft() - glow.topLeft());
            paintBase(q, frame);
        }
        const auto lay = [&](const QRectF& area) {
            const QRectF lit = area & glow;
            if (lit.isEmpty()) {
                p.fillRect(area, DS::bg());
                return;
            }
            if (lit != area) {
                // The base colour around the glow's rectangle (at most four strips).
                p.fillRect(QRectF(area.left(), area.top(), area.width(), lit.top() - area.top()), DS::bg());
                p.fillRect(QRectF(area.left(), lit.bottom(), area.width(), area.bottom() - lit.bottom()), DS::bg());
                p.fillRect(QRectF(area.left(), lit.top(), lit.left() - area.left(), lit.height()), DS::bg());
                p.fillRect(QRectF(lit.right(), lit.top(), area.right() - lit.right(), lit.height()), DS::bg());
            }
            p.drawImage(lit, *cache, QRectF((lit.topLeft() - glow.topLeft()) * scale, lit.size() * scale));
        };
        if (only && p.worldTransform().type() <= QTransform::TxTranslate) {
            // A frame's repaint is a scatter of small squares: each is laid on its own.
            for (const QRect& r : *only)
                lay(QRectF(r) & frame);
        } else {
            lay(frame);
        }
    } else {
        paintBase(p, frame);
    }
    Starfield::paint(p, frame, stars, 1.0, t, starOpacity, only);
}

void AppBackground::frame()
{
    m_frames.frame(*this, m_stars, 1.0, now());
}

void AppBackground::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    paint(p, rect(), m_stars, now(), &m_base, &event->region());
}
