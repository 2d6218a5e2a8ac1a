/*
 * Paints the animated header: a nebula whose density follows the cloudiness, a starfield made once
 * from a random generator, the orbit logo, the title over a line of text, and the model name at
 * the trailing end. paint is static and works with any painter; paintEvent passes the widget's
 * scene, the time from now() and its own cache. The texts change only through set, so with a cache
 * they are rendered once into an image keyed by content, size, scale and direction, and each frame
 * lays that image over the moving sky.
 */
#include "monitor/SkyHeader.h"

#include "design/components/ElidedLabel.h"
#include "design/paint/Sprites.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"
#include "monitor/PanelTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace {

QFont titleFont(const QString& text)
{
    return DS::tracked(DS::font(18, DS::Weight::bold), -0.4, text);
}

QFont textFont()
{
    return DS::font(11);
}

QFont modelFont()
{
    return DS::mono(10);
}

} // namespace

// The default draws stars from the system generator; the second constructor lets a seeded
// generator give a repeatable starfield.
SkyHeader::SkyHeader(QWidget* parent)
    : SkyHeader(*QRandomGenerator::system(), parent)
{ }

SkyHeader::SkyHeader(QRandomGenerator& random, QWidget* parent)
    : AnimatedWidget(fps, parent)
{
    m_scene.stars = Starfield::makeStars(random);
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SkyHeader::set(double cloudiness, const QString& title, const QString& text, const QString& model)
{
    // Only a change in some value repaints; cloudiness is compared exactly.
    if (cloudiness == m_scene.cloudiness && title == m_scene.title && text == m_scene.text && model == m_scene.model)
        return;
    m_scene.cloudiness = cloudiness;
    m_scene.title = title;
    m_scene.text = text;
    m_scene.model = model;
    update();
}

void SkyHeader::paintTexts(QPainter& p, const QRectF& frame, const Scene& scene, bool rightToLeft)
{
    p.save();
    const double mid = frame.center().y();
    // The logo sits at the leading side; start is its left edge in either direction.
    const double start = rightToLeft ? frame.right() - sidePadding - logo : frame.left() + sidePadding;
    const QFont modelFace = modelFont();
    const QFontMetricsF modelMetrics(modelFace);
    const double modelWidth = modelMetrics.horizontalAdvance(scene.model);
    // room is what the title and text get once both paddings, the logo, two spacings and the
    // model's full width are taken, never below 0. Were sidePadding 16, logo 32, spacing 10 and
    // the model 60 wide, a 400 frame leaves 400 - 32 - 32 - 20 - 60 = 256.
    const double room = std::max(0.0, frame.width() - 2 * sidePadding - logo - 2 * spacing - modelWidth);
    // Right to left, the text block ends one spacing before the logo's left edge.
    const double textX = rightToLeft ? start - spacing - room : start + logo + spacing;

    const QFont head = titleFont(scene.title);
    const QFont line = textFont();
    const double headHeight = std::ceil(QFontMetricsF(head).height());
    const double lineHeight = std::ceil(QFontMetricsF(line).height());
    // The title and the line, 1 point apart, are centred together on the frame's middle.
    const double top = mid - (headHeight + 1 + lineHeight) / 2;
    p.setFont(head);
    p.setPen(DS::text());
    ElidedLabel::drawLine(p, QRectF(textX, top, room, headHeight),
        QFontMetricsF(head).elidedText(scene.title, Qt::ElideRight, room), rightToLeft);
    p.setFont(line);
    p.setPen(DS::muted());
    ElidedLabel::drawLine(p, QRectF(textX, top + headHeight + 1, room, lineHeight),
        QFontMetricsF(line).elidedText(scene.text, Qt::ElideRight, room), rightToLeft);

    p.setFont(modelFace);
    // The model is measured at full width and never elided; only the title and line give way.
    const double modelX = rightToLeft ? frame.left() + sidePadding : frame.right() - sidePadding - modelWidth;
    ElidedLabel::drawLine(p, QRectF(modelX, mid - modelMetrics.height() / 2, modelWidth, modelMetrics.height()),
        scene.model, rightToLeft);
    p.restore();
}

void SkyHeader::paint(QPainter& p, const QRectF& frame, const Scene& scene, double t, Cache* cache, bool rightToLeft)
{
    p.save();
    p.setClipRect(frame);
    // Without a cache the nebula is drawn uncached as well.
    Nebula::paint(p, frame, PanelTexts::nebulaDensity(scene.cloudiness), t, cache ? &cache->clouds : nullptr);
    Starfield::paint(p, frame, scene.stars, 1, t, 0.8);
    const double mid = frame.center().y();
    const double start = rightToLeft ? frame.right() - sidePadding - logo : frame.left() + sidePadding;
    OrbitMark::draw(p, QRectF(start, mid - logo / 2, logo, logo), OrbitMark::Style { logo, true, false, false }, t);
    // Without a cache the texts are drawn directly on every call.
    if (!cache) {
        paintTexts(p, frame, scene, rightToLeft);
        p.restore();
        return;
    }
    const double scale = Sprites::deviceScale(p);
    // The key holds everything that changes the text image; cloudiness and stars are left out, as
    // they are drawn beneath it on every frame.
    const QString key = scene.title + u'\n' + scene.text + u'\n' + scene.model + u'\n' + QString::number(frame.width())
        + u'x' + QString::number(frame.height()) + u'@' + QString::number(scale) + (rightToLeft ? u'<' : u'>');
    if (key != cache->key) {
        // Sized in device pixels and tagged with the ratio, so drawing it at frame.topLeft covers
        // the frame in logical points.
        cache->texts = QImage((frame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        cache->texts.setDevicePixelRatio(scale);
        // A transparent ground lets the sky show around the glyphs.
        cache->texts.fill(Qt::transparent);
        QPainter texts(&cache->texts);
        texts.setRenderHint(QPainter::Antialiasing);
        paintTexts(texts, QRectF(QPointF(0, 0), frame.size()), scene, rightToLeft);
        // The key is stored only once the image holds the new texts.
        cache->key = key;
    }
    p.drawImage(frame.topLeft(), cache->texts);
    p.restore();
}

void SkyHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_scene, now(), &m_cache, isRightToLeft());
}
