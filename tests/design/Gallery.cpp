/*
 * Renders design shots offscreen for viewing and checking. stage() builds a shot's component
 * inside a padded, hidden host with the chosen layout direction and finishes its entrances.
 * render() paints that host into a transparent image; blank() tests that image for any opacity,
 * and onBackground() flattens it over the window colour. sheet() stacks left-to-right and
 * right-to-left pairs into one captioned image. The warning collector sits in front of the handler
 * it replaced, so collectWarnings() must come before stopCollectingWarnings(), which puts back
 * whatever `previous` holds.
 */
#include "tests/design/Gallery.h"

#include "core/L.h"
#include "design/dress/Appear.h"
#include "design/theme/DS.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace Gallery {

namespace {

QStringList collected;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only these three kinds are kept, but every message, debug and info too, still goes on to the
    // earlier handler.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        collected << message;
    previous(type, context, message);
}

} // namespace

void collectWarnings()
{
    collected.clear();
    // Calls must alternate with stopCollectingWarnings(): a second call would store collect itself
    // as `previous`.
    previous = qInstallMessageHandler(collect);
}

const QStringList& warnings()
{
    return collected;
}

QStringList stopCollectingWarnings()
{
    qInstallMessageHandler(previous);
    // Returns what was gathered and leaves the list empty for the next collection.
    return std::exchange(collected, {});
}

Canvas::Canvas(QSize size, Paint paint)
    : m_paint(std::move(paint))
{
    // A fixed size keeps layouts from growing or shrinking the canvas.
    setFixedSize(size);
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_paint(p, QRectF(rect()));
}

QString text(const char* source, bool rightToLeft)
{
    const QString pt = QString::fromUtf8(source);
    // Left to right uses the source as given; right to left passes it through L with Lang::ar.
    return rightToLeft ? L(pt, Lang::ar) : pt;
}

QWidget* row(const QList<QWidget*>& items, int spacing)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    return w;
}

Staged stage(const Shot& shot, bool rightToLeft)
{
    auto* host = new QWidget;
    host->setAttribute(Qt::WA_DontShowOnScreen);
    host->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(shot.pad, shot.pad, shot.pad, shot.pad);
    // No size constraint: a top-level window with a fixed size asks the platform for size
    // hints, which the offscreen one answers with a warning.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // A fresh component for each direction, built by the shot's own function.
    QWidget* component = shot.make(rightToLeft);
    if (!shot.fixed.isEmpty())
        component->setFixedSize(shot.fixed);
    layout->addWidget(component);
    // The host takes the layout's hint: for example, a 100×40 component with pad 20 gives a 140×80
    // host.
    host->resize(layout->sizeHint());
    host->show();
    // Entrances are shown finished unless the shot set them itself.
    for (Appear* appear : host->findChildren<Appear*>()) {
        // Only entrances still at 0 and without a true "keep" property jump to 1, so a shot keeps
        // a partial entrance by setting either.
        if (appear->progress() == 0 && !appear->property("keep").toBool())
            appear->setProgress(1);
    }
    return { host, component };
}

QImage render(QWidget* host, double scale)
{
    // Sized in device pixels: a 140×80 host at scale 2 gives 280×160, and the ratio lets painting
    // work in points.
    QImage image((QSizeF(host->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground the host's own background stays unpainted, so undrawn areas
    // remain transparent.
    host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // Reads each scan line as QRgb values, which holds for 32-bit formats such as render()'s.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                return false;
        }
    }
    return true;
}

QImage onBackground(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(DS::bg());
    QPainter p(&out);
    p.drawImage(QPointF(0, 0), image);
    return out;
}

QImage sheet(const QString& title, const QList<QString>& names, const QList<QImage>& ltr, const QList<QImage>& rtl)
{
    constexpr int margin = 24, gap = 16, caption = 22, heading = 44;
    // The first pass sizes the sheet in points: the widest pair plus the gap, and for each shot a
    // caption, the taller rendering and a gap.
    int width = 0, height = heading + margin;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QSizeF a = ltr[i].deviceIndependentSize();
        const QSizeF b = rtl[i].deviceIndependentSize();
        width = std::max(width, int(a.width() + gap + b.width()));
        height += caption + int(std::max(a.height(), b.height())) + gap;
    }
    QImage out(width + 2 * margin, height + margin, QImage::Format_RGB32);
    out.fill(DS::bg());
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(DS::text());
    p.setFont(DS::font(20, DS::Weight::bold));
    p.drawText(QRectF(margin, margin, width, 28), Qt::AlignLeft | Qt::AlignVCenter, title);
    int y = margin + heading;
    for (qsizetype i = 0; i < names.size(); ++i) {
        p.setPen(DS::muted());
        p.setFont(DS::mono(11));
        p.drawText(QRectF(margin, y, width, caption), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        y += caption;
        p.drawImage(QPointF(margin, y), ltr[i]);
        p.drawImage(QPointF(margin + ltr[i].deviceIndependentSize().width() + gap, y), rtl[i]);
        // A hairline between the left-to-right and right-to-left renderings.
        p.fillRect(QRectF(margin + ltr[i].deviceIndependentSize().width() + gap / 2.0, y, 1,
                       std::max(ltr[i].deviceIndependentSize().height(), rtl[i].deviceIndependentSize().height())),
            DS::border());
        // The next row starts below the taller of the two renderings, so pairs of unequal height
        // never overlap.
        y += int(std::max(ltr[i].deviceIndependentSize().height(), rtl[i].deviceIndependentSize().height())) + gap;
    }
    return out;
}

} // namespace Gallery
