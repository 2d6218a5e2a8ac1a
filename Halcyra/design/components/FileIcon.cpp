#include "design/components/FileIcon.h"

#include "design/theme/Geometry.h"

#include <QFileIconProvider>
#include <QFileInfo>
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

void FileIcon::paintEvent(QPaintEvent*)
{
    static const QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(m_path));
    // Like the system's workspace, answer a missing file with the generic file icon.
    if (icon.isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    const double scale = devicePixelRatioF();
    const int px = Geometry::pixels(m_size * scale);
    QPixmap pixmap = icon.pixmap(QSize(px, px));
    if (pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched, not fitted: the icon fills the whole square whatever its aspect.
    p.drawPixmap(QRectF(0, 0, m_size, m_size), pixmap, QRectF(pixmap.rect()));
}
