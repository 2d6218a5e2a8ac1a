/*
 * Paints one row per entry from SpaceEntriesModel's roles and reports the tick box as the row's
 * one clickable button. paint and buttons both place things with parts(), fed the same rounded
 * width of the formatted size, so the box that takes clicks is exactly where it is drawn. buttons
 * hands back a closure that calls the toggle with the row. The closure exists only when a toggle
 * was given and the row is not locked.
 */
#include "screens/space/SpaceEntryDelegate.h"

#include "core/Fmt.h"
#include "design/components/CheckBox.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/RowClick.h"
#include "screens/RowParts.h"
#include "screens/space/SpaceEntriesModel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont nameFont()
{
    return DS::font(12);
}

QFont sizeFont()
{
    return DS::mono(11);
}

QString sizeText(const QModelIndex& index)
{
    // The size role is read as a 64-bit count and formatted; paint and buttons both measure this
    // same text.
    return Fmt::bytes(index.data(SpaceEntriesModel::SizeRole).toLongLong());
}

double sizeWidth(const QString& text)
{
    // The width is rounded up to a whole pixel so the trailing size part never clips its text.
    return std::ceil(QFontMetricsF(sizeFont()).horizontalAdvance(text));
}

} // namespace

SpaceEntryDelegate::SpaceEntryDelegate(Toggle toggle, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_toggle(std::move(toggle))
{ }

int SpaceEntryDelegate::rowHeight()
{
    const double text = std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(sizeFont()).height());
    // The row takes the tallest of the box, the icon and either font's line height, rounded up,
    // plus vertical above and below. With nothing taller than the 18-point icon, that gives 18 +
    // 14 = 32.
    return int(std::ceil(std::max({ CheckBox::side, iconSide, text }))) + 2 * vertical;
}

SpaceEntryDelegate::Parts SpaceEntryDelegate::parts(const QRectF& row, double sizeWidth, bool rightToLeft)
{
    // RowParts hands out space from both ends in call order: the box, then the icon, at the
    // leading end. The size takes the trailing end, and the name gets what is left in between.
    RowParts lay(row, horizontal, horizontal, spacing, rightToLeft);
    Parts parts;
    parts.box = lay.leading(CheckBox::side, CheckBox::side);
    parts.icon = lay.leading(iconSide, iconSide);
    parts.size = lay.trailing(sizeWidth, row.height());
    parts.name = lay.rest();
    return parts;
}

QSize SpaceEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The row is as wide as the view offers and always rowHeight() tall.
    return { option.rect.width(), rowHeight() };
}

void SpaceEntryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QString size = sizeText(index);
    const Parts at = parts(QRectF(option.rect), sizeWidth(size), rightToLeft);
    const bool selected = index.data(SpaceEntriesModel::SelectedRole).toBool();

    p->save();
    if (index.data(SpaceEntriesModel::HoveredRole).toBool())
        p->fillRect(option.rect, Color::withOpacity(DS::primary(), 0.10));
    // Only the check box is drawn at the locked strength. Opacity goes back to full before the
    // icon and the text.
    p->setOpacity(index.data(SpaceEntriesModel::LockedRole).toBool() ? lockedOpacity : 1);
    // A picked row's box gets the checkmark symbol and state 1; an unpicked row's box gets no
    // symbol and state 0.
    CheckBox::paint(*p, at.box, selected ? Symbols::name("checkmark") : QString(), selected ? 1 : 0, rightToLeft);
    p->setOpacity(1);
    FileIcon::paint(*p, at.icon, index.data(SpaceEntriesModel::UrlRole).toString());
    p->setFont(nameFont());
    p->setPen(DS::text());
    const QString name = index.data(Qt::DisplayRole).toString();
    ElidedLabel::drawLine(
        *p, at.name, ElidedLabel::lines(name, nameFont(), at.name.width(), 1, Qt::ElideMiddle).value(0), rightToLeft);
    p->setFont(sizeFont());
    p->setPen(DS::muted());
    ElidedLabel::drawLine(*p, at.size, size, rightToLeft);
    p->restore();
}

QList<RowClick::Button> SpaceEntryDelegate::buttons(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const Parts at = parts(QRectF(option.rect), sizeWidth(sizeText(index)), option.direction == Qt::RightToLeft);
    std::function<void()> tick;
    // The lock is read at the moment of the click. A locked row, or a delegate made without a
    // toggle, still reports its box but with an empty action.
    if (m_toggle && !index.data(SpaceEntriesModel::LockedRole).toBool())
        tick = [toggle = m_toggle, row = index.row()] { toggle(row); };
    return { { at.box, std::move(tick) } };
}
