/*
 * Draws one treemap tile as a card, either through the widget's own paint event or through the
 * static paint that takes every input as an argument. The widget keeps the tile and its selection
 * and hover flags, and each setter repaints. Each paint moves the tile into widget coordinates,
 * insets it to the card, and hands it to paint. Paint fills a gradient tinted by rank, strokes the
 * outline and, on large enough cards, draws the icon, name and size.
 */
#include "design/visuals/TreeTileView.h"

#include "core/Fmt.h"
#include "design/components/FileIcon.h"
#include "design/paint/TextDraw.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"
#include "design/visuals/Entries.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

TreeTileView::TreeTileView(TreeTile tile, bool selected, bool hovered, QWidget* parent)
    : QWidget(parent)
    , m_tile(std::move(tile))
    , m_selected(selected)
    , m_hovered(hovered)
{
    // The widget covers the whole tile so the card's outline, centred on its edge, shows
    // whole.
    setGeometry(m_tile.rect.toAlignedRect());
}

void TreeTileView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TreeTileView::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

double TreeTileView::strength(int rank)
{
    // Worked: rank 0 gives 0.9 and rank 5 gives 0.6. From rank 12 on (0.9 − 0.72 = 0.18) the floor
    // holds.
    return std::max(0.9 - 0.06 * rank, 0.18);
}

QRectF TreeTileView::card(const QRectF& tile)
{
    const QRectF inset = tile.adjusted(2, 2, -2, -2);
    // A tile under 4 points across would give a negative inset, so the size is clamped to zero and
    // re-centred: a 3-by-20 tile at the origin gives a 0-by-16 card at x 1.5.
    const QSizeF size(std::max(inset.width(), 0.0), std::max(inset.height(), 0.0));
    return QRectF(inset.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

bool TreeTileView::labelled(const QRectF& card)
{
    return card.width() > 70 && card.height() > 40;
}

QColor TreeTileView::labelColor(int rank)
{
    // Ranks 0 to 7 (strength 0.48 or more) get the background colour, and from rank 8 (0.42) they
    // get the text colour.
    return strength(rank) > 0.45 ? DS::bg() : DS::text();
}

void TreeTileView::paint(
    QPainter& p, const QRectF& card, const SizeEntry& entry, int rank, bool selected, bool hovered, bool rightToLeft)
{
    if (!Geometry::drawable(card))
        return;
    const double s = strength(rank);
    const QPainterPath shape = Shapes::continuousRect(card, 8);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, Color::withOpacity(DS::primary(), s));
    fill.setColorAt(1, Color::withOpacity(DS::primaryDeep(), 0.75 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    // Second stroke of the same path without fill: 2.5-point white when selected, otherwise 1
    // point at 0.5 when hovered and 0.08 when not.
    p.setPen(selected ? QPen(Qt::white, 2.5) : QPen(Color::white(hovered ? 0.5 : 0.08), 1));
    p.drawPath(shape);

    if (labelled(card)) {
        const QRectF block = card.adjusted(8, 8, -8, -8);
        const QColor color = labelColor(rank);
        const QFont nameFont = DS::font(11, DS::Weight::semibold);
        const QFont sizeFont = DS::mono(10);
        const QFontMetricsF nameMetrics(nameFont);
        const double icon = 14;
        const double nameHeight = std::max(icon, nameMetrics.height());
        const double nameWidth = std::max(0.0, block.width() - icon - 5);
        QRectF iconRect(block.left(), block.top() + (nameHeight - icon) / 2, icon, icon);
        QRectF nameRect(block.left() + icon + 5, block.top(), nameWidth, nameHeight);
        QRectF sizeRect(block.left(), block.top() + nameHeight + 2, block.width(), QFontMetricsF(sizeFont).height());
        // Only the icon and name are mirrored; the size line spans the whole block, so its
        // alignment alone puts it at the leading side.
        if (rightToLeft) {
            iconRect = Geometry::mirrored(iconRect, block);
            nameRect = Geometry::mirrored(nameRect, block);
        }
        // AlignAbsolute makes Left and Right the physical sides, so the painter's layout direction
        // does not flip this choice a second time.
        const Qt::Alignment leading
            = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        FileIcon::paint(p, iconRect, entry.url);
        p.setPen(color);
        p.setFont(nameFont);
        TextDraw::draw(p, nameRect, leading, nameMetrics.elidedText(Entries::name(entry), Qt::ElideRight, nameWidth));
        // Scales whatever opacity the caller set, and restore() below puts it back.
        p.setOpacity(p.opacity() * 0.85);
        p.setFont(sizeFont);
        TextDraw::draw(p, sizeRect, leading, Fmt::bytes(entry.size));
    }
    p.restore();
}

void TreeTileView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The widget sits at the tile's aligned rect in the parent, so subtracting pos() keeps the
    // fractional offset that rounding dropped.
    const QRectF tile(QPointF(m_tile.rect.topLeft() - QPointF(pos())), m_tile.rect.size());
    paint(p, card(tile), m_tile.entry, m_tile.rank, m_selected, m_hovered, isRightToLeft());
}
