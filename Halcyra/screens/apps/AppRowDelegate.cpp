/*
 * Lays out and paints one row of the app list from the model's roles: parts splits a row rectangle
 * into plate, icon, name and size areas, rowHeight fixes every row's height, and paint measures
 * the size text, asks parts for the areas and draws into them.
 */
#include "screens/apps/AppRowDelegate.h"

#include "core/Fmt.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "screens/RowParts.h"
#include "screens/apps/AppListModel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont nameFont(bool chosen)
{
    return DS::font(13, chosen ? DS::Weight::semibold : DS::Weight::regular);
}

QFont sizeFont()
{
    return DS::mono(11);
}

} // namespace

int AppRowDelegate::rowHeight()
{
    const double text = std::max(QFontMetricsF(nameFont(true)).height(), QFontMetricsF(sizeFont()).height());
    // The taller of the icon and the tallest text, rounded up, plus padding above and below and
    // the gap: with text under 28 points, 28 + 2·6 + 2 = 42.
    return int(std::ceil(std::max(iconSide, text))) + 2 * vertical + rowGap;
}

AppRowDelegate::Parts AppRowDelegate::parts(const QRectF& row, double sizeWidth, bool rightToLeft)
{
    Parts parts;
    // The plate leaves the list's inset at either side and the row gap below, so two neighbouring
    // plates never touch.
    parts.plate = row.adjusted(listInset, 0, -listInset, -rowGap);
    RowParts lay(parts.plate, horizontal, horizontal, spacing, rightToLeft);
    parts.icon = lay.leading(iconSide, iconSide);
    parts.size = lay.trailing(sizeWidth, parts.plate.height());
    parts.name = lay.rest();
    return parts;
}

QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), rowHeight() };
}

void AppRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const bool chosen = index.data(AppListModel::ChosenRole).toBool();
    const QString size = Fmt::bytes(index.data(AppListModel::SizeRole).toLongLong());
    const Parts at
        = parts(QRectF(option.rect), std::ceil(QFontMetricsF(sizeFont()).horizontalAdvance(size)), rightToLeft);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (chosen) {
        // Inset by half a point so the one-point outline falls on pixel centres and stays inside
        // the plate.
        const QPainterPath plate = Shapes::continuousRect(at.plate.adjusted(0.5, 0.5, -0.5, -0.5), plateRadius);
        p->fillPath(plate, Color::withOpacity(DS::primary(), 0.12));
        p->strokePath(plate, QPen(Color::withOpacity(DS::primary(), 0.25), 1));
    }
    FileIcon::paint(*p, at.icon, index.data(AppListModel::UrlRole).toString());
    const QFont font = nameFont(chosen);
    p->setFont(font);
    p->setPen(DS::text());
    const QString name = index.data(Qt::DisplayRole).toString();
    ElidedLabel::drawLine(
        *p, at.name, ElidedLabel::lines(name, font, at.name.width(), 1, Qt::ElideRight).value(0), rightToLeft);
    p->setFont(sizeFont());
    p->setPen(DS::muted());
    ElidedLabel::drawLine(*p, at.size, size, rightToLeft);
    p->restore();
}
