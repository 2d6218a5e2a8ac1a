/*
 * Paints each large-file row and reports where its clickable parts are, both from one layout
 * function, parts, so drawing and hit areas agree. parts uses RowParts to take the box and icon
 * from the leading edge, then the reveal button, the size column and the date from the trailing
 * edge, and stacks the name over the folder in what is left. rowHeight is the tallest part plus
 * padding and a one-point divider, and sizeHint gives every row that height. buttons turns the box
 * and reveal rects into click actions, reading the model's id, selection and url roles.
 */
#include "screens/large/LargeFileDelegate.h"

#include "core/FS.h"
#include "core/Fmt.h"
#include "design/components/CheckBox.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/components/RevealButton.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/RowClick.h"
#include "screens/RowParts.h"
#include "screens/large/LargeFilesModel.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont nameFont()
{
    return DS::font(13, DS::Weight::medium);
}

QFont folderFont()
{
    return DS::font(11);
}

QFont dateFont()
{
    return DS::mono(11);
}

QFont sizeFont()
{
    return DS::mono(13, DS::Weight::semibold);
}

double revealSide()
{
    // Rounded up to a whole point, as are the other measured widths.
    return std::ceil(Symbols::box(12));
}

// The name over the folder, two points apart.
double textBlockHeight()
{
    return QFontMetricsF(nameFont()).height() + 2 + QFontMetricsF(folderFont()).height();
}

QString dateText(const QModelIndex& index)
{
    const QVariant accessed = index.data(LargeFilesModel::AccessedRole);
    // A missing access date goes to Fmt::date as nullopt rather than as an invalid QDateTime.
    return Fmt::date(accessed.isValid() ? std::optional<QDateTime>(accessed.toDateTime()) : std::nullopt);
}

double widthOf(const QString& text, const QFont& font)
{
    // Rounded up so the date rect is never narrower than its text.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace

LargeFileDelegate::LargeFileDelegate(Toggle toggle, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_toggle(std::move(toggle))
{ }

int LargeFileDelegate::rowHeight()
{
    const double content = std::max({ CheckBox::side, iconSide, revealSide(), textBlockHeight(),
        QFontMetricsF(dateFont()).height(), QFontMetricsF(sizeFont()).height() });
    // For example, a tallest part of 36.4 gives ceil 37, plus 2 × 10 padding, plus 1 for the
    // divider: 58.
    return int(std::ceil(content)) + 2 * vertical + 1; // and the divider
}

LargeFileDelegate::Parts LargeFileDelegate::parts(const QRectF& whole, double dateWidth, bool rightToLeft)
{
    // The last line is kept for the divider, so the parts are laid out in height − 1.
    const QRectF row = whole.adjusted(0, 0, 0, -1);
    RowParts lay(row, horizontal, horizontal, spacing, rightToLeft);
    Parts parts;
    // Order matters: leading parts come from the start edge and trailing parts from the end edge
    // in call order, so the reveal button is outermost, then size, then date. rest() gets what
    // remains.
    parts.box = lay.leading(CheckBox::side, CheckBox::side);
    parts.icon = lay.leading(iconSide, iconSide);
    parts.reveal = lay.trailing(revealSide(), revealSide());
    parts.size = lay.trailing(sizeColumn, row.height());
    parts.date = lay.trailing(dateWidth, row.height());
    const QRectF text = lay.rest();
    const double nameHeight = QFontMetricsF(nameFont()).height();
    // The name and folder are centred as one block in the text rect; the folder starts a name
    // height plus the 2-point gap below the name's top.
    const double top = text.center().y() - textBlockHeight() / 2;
    parts.name = QRectF(text.left(), top, text.width(), nameHeight);
    parts.folder = QRectF(text.left(), top + nameHeight + 2, text.width(), QFontMetricsF(folderFont()).height());
    // Spans the whole row edge to edge, ignoring the horizontal padding.
    parts.divider = QRectF(whole.left(), whole.bottom() - 1, whole.width(), 1);
    return parts;
}

QSize LargeFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row gets the same height; the width comes from the view.
    return { option.rect.width(), rowHeight() };
}

void LargeFileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QString date = dateText(index);
    // The date width is measured per row, so the text area gives up only as much as this row's
    // date needs.
    const Parts at = parts(QRectF(option.rect), widthOf(date, dateFont()), rightToLeft);
    const bool selected = index.data(LargeFilesModel::SelectedRole).toBool();

    // save/restore keeps the font and pen changes from leaking into the next row's paint.
    p->save();
    if (selected)
        p->fillRect(QRectF(option.rect).adjusted(0, 0, 0, -1), Color::withOpacity(DS::primary(), 0.07));
    CheckBox::paint(*p, at.box, selected ? Symbols::name("checkmark") : QString(), selected ? 1 : 0, rightToLeft);
    FileIcon::paint(*p, at.icon, index.data(LargeFilesModel::UrlRole).toString());

    p->setFont(nameFont());
    p->setPen(DS::text());
    const QString name = index.data(Qt::DisplayRole).toString();
    ElidedLabel::drawLine(
        *p, at.name, ElidedLabel::lines(name, nameFont(), at.name.width(), 1, Qt::ElideMiddle).value(0), rightToLeft);
    p->setFont(folderFont());
    p->setPen(DS::muted());
    const QString folder = index.data(LargeFilesModel::FolderRole).toString();
    ElidedLabel::drawLine(*p, at.folder,
        ElidedLabel::lines(folder, folderFont(), at.folder.width(), 1, Qt::ElideLeft).value(0), rightToLeft);

    p->setFont(dateFont());
    ElidedLabel::drawLine(*p, at.date, date, rightToLeft);
    p->setFont(sizeFont());
    p->setPen(DS::text());
    const QString size = Fmt::bytes(index.data(LargeFilesModel::SizeRole).toLongLong());
    // Capped at the 90-wide column, then placed at its trailing edge: the right in left-to-right,
    // the left in right-to-left.
    const double sizeWidth = std::min(at.size.width(), widthOf(size, sizeFont()));
    // At the column's trailing edge.
    const QRectF sizeText = rightToLeft
        ? QRectF(at.size.left(), at.size.top(), sizeWidth, at.size.height())
        : QRectF(at.size.right() - sizeWidth, at.size.top(), sizeWidth, at.size.height());
    ElidedLabel::drawLine(*p, sizeText, size, rightToLeft);
    RevealButton::paint(*p, at.reveal, rightToLeft);
    p->fillRect(at.divider, DS::border());
    p->restore();
}

QList<RowClick::Button> LargeFileDelegate::buttons(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const Parts at
        = parts(QRectF(option.rect), widthOf(dateText(index), dateFont()), option.direction == Qt::RightToLeft);
    const QUuid id = index.data(LargeFilesModel::IdRole).toUuid();
    // The new value is the inverse of the selection when buttons is called; the click hands that
    // value to toggle.
    const bool on = !index.data(LargeFilesModel::SelectedRole).toBool();
    const QString url = index.data(LargeFilesModel::UrlRole).toString();
    // The hit rects come from the same parts call as paint, so clicks land where the box and
    // reveal button are drawn.
    return { { at.box,
                 [toggle = m_toggle, id, on] {
                     // An empty toggle makes the box click do nothing.
                     if (toggle)
                         toggle(id, on);
                 } },
        { at.reveal, [url] { FS::reveal(url); } } };
}
