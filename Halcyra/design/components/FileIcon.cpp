#include "design/components/FileIcon.h"

#include "design/theme/Geometry.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>

#include <cmath>

FileIcon::FileIcon(const QString& path, double size, QWidget* parent)
    : QWidget(parent)
    , path_(path)
    , size_(std::isfinite(size) && size > 0 ? size : 18)
{
    const int side = Geometry::pixels(size_);
    setFixedSize(side, side);
}

void FileIcon::setPath(const QString& path)
{
    path_ = path;
    update();
}

void FileIcon::paintEvent(QPaintEvent*)
{
    static const QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(path_));
    // Like the system's workspace, answer a missing file with the generic file icon.
    if (icon.isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    const double scale = devicePixelRatioF();
    const int px = Geometry::pixels(size_ * scale);
    QPixmap pixmap = icon.pixmap(QSize(px, px));
    if (pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched, not fitted: the icon fills the whole square whatever its aspect.
    p.drawPixmap(QRectF(0, 0, size_, size_), pixmap, QRectF(pixmap.rect()));
}
