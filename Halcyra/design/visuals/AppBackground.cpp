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

void AppBackground::paint(
    QPainter& p, const QRectF& frame, const QList<StarPoint>& stars, double t, QImage* cache, const QRegion* only)
{
    if (!Geometry::drawable(frame))
        return;
    const double scale = p.device() ? p.device()->devicePixelRatioF() * std::abs(p.worldTransform().m11()) : 1.0;
    const QSize pixels(Geometry::pixels(frame.width() * scale), Geometry::pixels(frame.height() * scale));
    if (cache && pixels.width() < 16384 && pixels.height() < 16384) {
        // The still layers change only with the size; drawn from a copy they cost a blit.
        if (cache->size() != pixels || cache->devicePixelRatio() != scale) {
            *cache = QImage(pixels, QImage::Format_RGB32);
            cache->setDevicePixelRatio(scale);
            QPainter q(cache);
            paintBase(q, QRectF(QPointF(0, 0), frame.size()));
        }
        if (only && p.worldTransform().type() <= QTransform::TxTranslate) {
            // A frame's repaint is a scatter of small squares: each is copied on its own.
            for (const QRect& r : *only) {
                const QRectF target = QRectF(r) & frame;
                p.drawImage(
                    target, *cache, QRectF((target.topLeft() - frame.topLeft()) * scale, target.size() * scale));
            }
        } else {
            p.drawImage(frame.topLeft(), *cache);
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
