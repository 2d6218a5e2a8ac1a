/*
 * Paints JunkItemsModel rows and maps clicks and tooltips onto the same geometry. parts computes
 * the box, icon, name, size and reveal rectangles from a row rectangle and the measured size text;
 * paint, buttons and helpEvent each call it with the same inputs, so what is hit is exactly what
 * is drawn. A box click eases the fill in m_lit, driven by animations in m_eases, before calling
 * the toggle. While an ease runs, lit reads the eased value; otherwise it reads the model's
 * SelectedRole.
 */
#include "screens/junk/JunkItemDelegate.h"

#include "core/FS.h"
#include "core/Fmt.h"
#include "design/components/CheckBox.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/components/RevealButton.h"
#include "design/motion/Easing.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Symbols.h"
#include "screens/RowClick.h"
#include "screens/junk/JunkItemRow.h"
#include "screens/junk/JunkItemsModel.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double iconSide = 16;

QFont nameFont()
{
    return DS::font(12);
}

QFont sizeFont()
{
    return DS::mono(11);
}

double revealSide()
{
    return RevealButton::side();
}

} // namespace

JunkItemDelegate::JunkItemDelegate(Toggle toggle, QObject* parent, Padding padding)
    : QStyledItemDelegate(parent)
    , m_toggle(std::move(toggle))
    , m_padding(padding)
{ }

// Every row is as tall as the tallest of box, icon, reveal button and either font's line, rounded
// up, plus padding above and below and one pixel when a divider is drawn; e.g. tallest content
// 18.3 with vertical 6 and no divider gives 19 + 12 = 31.
int JunkItemDelegate::rowHeight(const Padding& padding)
{
    const double text = std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(sizeFont()).height());
    const double content = std::max({ CheckBox::side, iconSide, revealSide(), text });
    return int(std::ceil(content)) + 2 * padding.vertical + (padding.dividerLeading >= 0 ? 1 : 0);
}

JunkItemDelegate::Parts JunkItemDelegate::parts(
    const QRectF& whole, double sizeWidth, bool rightToLeft, const Padding& padding)
{
    // The divider lies under the content, outside of it.
    const QRectF row = whole.adjusted(0, 0, 0, padding.dividerLeading >= 0 ? -1 : 0);
    // Parts are laid out left to right within the leading and trailing padding, then mirrored at
    // the end for right-to-left rows.
    const QRectF content = row.adjusted(padding.leading, 0, -padding.trailing, 0);
    const double middle = content.center().y();
    const auto square = [middle](double left, double side) { return QRectF(left, middle - side / 2, side, side); };
    Parts parts;
    parts.box = square(content.left(), CheckBox::side);
    parts.icon = square(parts.box.right() + JunkItemRow::spacing, iconSide);
    parts.reveal = square(content.right() - revealSide(), revealSide());
    // The size sits just before the reveal button, exactly as wide as its text, so its end stays
    // in a fixed column while its start moves with the text.
    parts.size = QRectF(parts.reveal.left() - JunkItemRow::spacing - sizeWidth, row.top(), sizeWidth, row.height());
    const double nameLeft = parts.icon.right() + JunkItemRow::spacing;
    // The name takes what is left between icon and size, never below zero; e.g. content 44 to 400
    // with a 20 reveal and a 50-wide size puts reveal at 380, size at 320 and the name's end at
    // 310.
    parts.name
        = QRectF(nameLeft, row.top(), std::max(0.0, parts.size.left() - JunkItemRow::spacing - nameLeft), row.height());
    // Each rectangle is mirrored about the row, so the box lands at the right edge and the reveal
    // button at the left.
    if (rightToLeft) {
        for (QRectF* part : { &parts.box, &parts.icon, &parts.name, &parts.size, &parts.reveal })
            *part = Geometry::mirrored(*part, row);
    }
    return parts;
}

QSize JunkItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // All rows have one height, taken from the padding, whatever the index.
    return { option.rect.width(), rowHeight(m_padding) };
}

void JunkItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QString size = Fmt::bytes(index.data(JunkItemsModel::SizeRole).toLongLong());
    const QFontMetricsF sizeMetrics(sizeFont());
    // The size text is measured and rounded up before laying out, so its rectangle fits the text
    // and the name gets the rest.
    const Parts at = parts(QRectF(option.rect), std::ceil(sizeMetrics.horizontalAdvance(size)), rightToLeft, m_padding);
    const bool selected = index.data(JunkItemsModel::SelectedRole).toBool();

    p->save();
    // The checkmark shows only when the item is selected, while the fill follows lit, so it can be
    // partway through an ease.
    CheckBox::paint(*p, at.box, selected ? Symbols::name("checkmark") : QString(), lit(index), rightToLeft);
    FileIcon::paint(*p, at.icon, index.data(JunkItemsModel::UrlRole).toString());
    p->setFont(nameFont());
    p->setPen(DS::text());
    const QString name = index.data(Qt::DisplayRole).toString();
    // Shortened in the middle to one line; value(0) gives an empty string if no line comes back.
    ElidedLabel::drawLine(
        *p, at.name, ElidedLabel::lines(name, nameFont(), at.name.width(), 1, Qt::ElideMiddle).value(0), rightToLeft);
    p->setFont(sizeFont());
    p->setPen(DS::muted());
    ElidedLabel::drawLine(*p, at.size, size, rightToLeft);
    RevealButton::paint(*p, at.reveal, rightToLeft);
    // The divider runs from dividerLeading to the row's far edge in the pixel rowHeight added,
    // mirrored for right-to-left.
    if (m_padding.dividerLeading >= 0) {
        const QRectF row(option.rect);
        QRectF line(row.left() + m_padding.dividerLeading, row.bottom() - 1, row.width() - m_padding.dividerLeading, 1);
        if (rightToLeft)
            line = Geometry::mirrored(line, row);
        p->fillRect(line, DS::border());
    }
    p->restore();
}

QList<RowClick::Button> JunkItemDelegate::buttons(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QString size = Fmt::bytes(index.data(JunkItemsModel::SizeRole).toLongLong());
    // Computes the same parts as paint, so the click targets match the drawn box and reveal
    // button.
    const Parts at = parts(
        QRectF(option.rect), std::ceil(QFontMetricsF(sizeFont()).horizontalAdvance(size)), rightToLeft, m_padding);
    const QString url = index.data(JunkItemsModel::UrlRole).toString();
    return { { at.box,
                 [this, row = QPersistentModelIndex(index), view = option.widget] {
                     if (!m_toggle || !row.isValid())
                         return;
                     // The new value is the opposite of what the model holds, not of the eased
                     // fill.
                     const bool on = !row.data(JunkItemsModel::SelectedRole).toBool();
                     // The ease starts before the toggle, from the current fill, so the store's
                     // change does not make the box jump.
                     ease(row, view, on);
                     m_toggle(row.data(JunkItemsModel::IdRole).toUuid(), on);
                 } },
        { at.reveal, [url] { FS::reveal(url); } } };
}

bool JunkItemDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only tooltips are handled here; other help events go to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString size = Fmt::bytes(index.data(JunkItemsModel::SizeRole).toLongLong());
    const Parts at = parts(QRectF(option.rect), std::ceil(QFontMetricsF(sizeFont()).horizontalAdvance(size)),
        option.direction == Qt::RightToLeft, m_padding);
    if (at.reveal.contains(event->pos())) {
        // The tip is bound to the reveal rectangle, so it goes away when the pointer leaves the
        // button.
        QToolTip::showText(event->globalPos(), RevealButton::tip(), view, at.reveal.toAlignedRect());
        return true;
    }
    // Anywhere else in the row no tooltip shows, and returning true keeps the view from showing
    // one of its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

double JunkItemDelegate::lit(const QModelIndex& index) const
{
    // An entry in m_lit means an ease is running for that item.
    const auto easing = m_lit.constFind(index.data(JunkItemsModel::IdRole).toUuid());
    if (easing != m_lit.constEnd())
        return *easing;
    return index.data(JunkItemsModel::SelectedRole).toBool() ? 1 : 0;
}

void JunkItemDelegate::ease(const QModelIndex& index, const QWidget* view, bool on)
{
    const QUuid id = index.data(JunkItemsModel::IdRole).toUuid();
    // The view arrives const; the guarded pointer lets repaints be skipped if the view is deleted
    // mid-ease.
    const QPointer<QAbstractItemView> list = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(view));
    const QPersistentModelIndex row(index);
    const auto repaint = [list, row] {
        if (list && row.isValid())
            list->update(row);
    };
    const double from = lit(index);
    m_lit.insert(id, from); // from where it is now, whatever the store says meanwhile
    Ease::animate(this, m_eases[id], from, on ? 1 : 0, CheckBox::easeSeconds, [this, id, repaint](double value) {
        m_lit.insert(id, value);
        repaint();
    });
    // When the ease ends, both entries go, so lit falls back to the model, and the row repaints
    // once more.
    connect(m_eases.value(id), &QAbstractAnimation::finished, this, [this, id, repaint] {
        m_lit.remove(id);
        m_eases.remove(id);
        repaint();
    });
}
