#include "design/theme/Color.h"

#include "design/theme/Geometry.h"

namespace Color {

QColor hex(quint32 rgb)
{
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QColor withOpacity(const QColor& color, double opacity)
{
    QColor c = color;
    c.setAlphaF(float(Geometry::unit(color.alphaF() * Geometry::unit(opacity))));
    return c;
}

QColor white(double opacity)
{
    return withOpacity(Qt::white, opacity);
}

QColor black(double opacity)
{
    return withOpacity(Qt::black, opacity);
}

} // namespace Color
