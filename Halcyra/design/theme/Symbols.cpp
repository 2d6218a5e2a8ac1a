/*
 * Maps symbol names to bundled SVG icons and renders them as tinted, cached images. `table` reads
 * the tab-separated resource once into a hash plus the row order, which `lookup`, `names` and
 * `resourcePath` read; `resourcePath` picks the fill, bold or regular file. `image` rasterises
 * that file at its side in device pixels, mirrors it when asked and allowed, recolours it and
 * caches the pixels. `paint` derives the scale from its painter and draws the result into a
 * `box(size)` square.
 */
#include "design/theme/Symbols.h"

#include "design/theme/Geometry.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace Symbols {

namespace {

struct Table {
    QHash<QString, Entry> entries;
    QStringList order;
};

const Table& table()
{
    // Rows need exactly four tab-separated cells. Blank lines, lines starting with '#' and
    // malformed lines are skipped, and a missing resource leaves the table empty. A repeated name
    // keeps its last row but is listed twice in `order`.
    static const Table t = [] {
        Table made;
        QFile file(QStringLiteral(":/icons/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return made;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList cells = line.split(u'\t');
            if (cells.size() != 4)
                continue;
            made.entries.insert(
                cells[0], Entry { cells[1], cells[2] == QLatin1String("fill"), cells[3] == QLatin1String("mirror") });
            made.order << cells[0];
        }
        return made;
    }();
    return t;
}

} // namespace

std::optional<Entry> lookup(const QString& symbol)
{
    const auto it = table().entries.constFind(symbol);
    if (it == table().entries.cend())
        return std::nullopt;
    return *it;
}

QStringList names()
{
    return table().order;
}

QString resourcePath(const QString& symbol, DS::Weight weight)
{
    const auto entry = lookup(symbol);
    if (!entry)
        return {};
    QString suffix;
    if (entry->filled)
        suffix = QStringLiteral("-fill");
    else if (weight >= DS::Weight::semibold)
        suffix = QStringLiteral("-bold");
    return QStringLiteral(":/icons/%1%2.svg").arg(entry->icon, suffix);
}

double box(double size)
{
    return 1.2 * size;
}

QImage image(const QString& symbol, double size, DS::Weight weight, const QColor& color, double scale, bool rightToLeft)
{
    const QString path = resourcePath(symbol, weight);
    // Size 10 at scale 2 gives 1.2·10·2 = 24; the 0.01 keeps float noise just above a whole number
    // from adding a pixel. A non-finite result gives 0, and so a null image.
    const int side = Geometry::toInt(std::ceil(box(size) * scale - 0.01));
    if (path.isEmpty() || side <= 0 || side > 4096)
        return {};
    const bool mirror = rightToLeft && lookup(symbol)->mirrors;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(path).arg(side).arg(color.rgba(), 8, 16).arg(mirror);
    static QCache<QString, QImage> cache(256);
    // Cached images keep ratio 1. Each hit is copied and given this call's ratio, so scales that
    // round to the same side share the same pixels.
    if (const QImage* hit = cache.object(key)) {
        QImage copy = *hit;
        copy.setDevicePixelRatio(scale);
        return copy;
    }
    QImage made(side, side, QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    {
        QSvgRenderer renderer(path);
        QPainter p(&made);
        p.setRenderHint(QPainter::Antialiasing);
        if (mirror) {
            p.translate(side, 0);
            p.scale(-1, 1);
        }
        renderer.render(&p, QRectF(0, 0, side, side));
        // SourceIn keeps the rendered icon's alpha and replaces its colours with `color`, whose
        // own alpha multiplies the coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(made.rect(), color);
    }
    cache.insert(key, new QImage(made));
    made.setDevicePixelRatio(scale);
    return made;
}

bool paint(QPainter& painter, const QPointF& center, const QString& symbol, double size, DS::Weight weight,
    const QColor& color, bool rightToLeft)
{
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double m = painter.worldTransform().m11();
    const double factor = scale * (std::isfinite(m) && m > 0 ? m : 1.0);
    const QImage img = image(symbol, size, weight, color, factor, rightToLeft);
    if (img.isNull())
        return false;
    const double side = box(size);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(center.x() - side / 2, center.y() - side / 2, side, side), img);
    painter.restore();
    return true;
}

} // namespace Symbols
