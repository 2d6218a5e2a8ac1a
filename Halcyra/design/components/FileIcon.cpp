#include "design/components/FileIcon.h"

#include "design/paint/Sprites.h"
#include "design/theme/Geometry.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>

#include <cmath>

FileIcon::FileIcon(const QString& path, double size, QWidget* parent)
    : QWidget(parent)
    , m_path(path)
    , m_size(std::isfinite(size) && size > 0 ? size : 18)
{
    const int side = Geometry::pixels(m_size);
    setFixedSize(side, side);
}

void FileIcon::setPath(const QString& path)
{
    m_path = path;
    update();
}

namespace {

// The desktop's icon of an item as a pixmap `side` points square at pixel ratio `scale`. Asking for one looks at
// the item on disk (and the desktop may read it to tell its type), while the painted lists
// draw the same rows again and again (a tick, the pointer, a map beside them): the icons of
// the last few hundred items are kept, by path, size and ratio. GUI thread.
QPixmap iconPixmap(const QString& path, const QSize& side, double scale)
{
    static QHash<QString, QPixmap> cache;
    static constexpr qsizetype most = 512;
    const QString key = path + u'\0' + QString::number(side.width()) + u'x' + QString::number(side.height()) + u'@'
        + QString::number(scale);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    static const QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(path));
    // Like the system's workspace, answer a missing file with the generic file icon.
    if (icon.isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    // At the pixel ratio it ends up on, so that the theme gives the drawing made for that
    // ratio and nothing is enlarged.
    const QPixmap pixmap = icon.pixmap(side, scale);
    if (cache.size() >= most)
        cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace

void FileIcon::paint(QPainter& p, const QRectF& frame, const QString& path)
{
    const QPixmap pixmap = iconPixmap(
        path, QSize(Geometry::pixels(frame.width()), Geometry::pixels(frame.height())), Sprites::targetScale(p));
    if (pixmap.isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched, not fitted: the icon fills the whole square whatever its aspect.
    p.drawPixmap(frame, pixmap, QRectF(pixmap.rect()));
    p.restore();
}

void FileIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_path);
}
