/*
 * Paints the startup items as fixed-height rows and handles their clicks and tooltips with no
 * child widgets. setItems resets a per-row cache that laid() fills on first use through layOut,
 * and that resizes and direction changes clear. paintEvent, buttons(), the mouse handlers and the
 * tooltip all read rectangles from that cache. Row i starts at i * pitch(), so rowAt finds a row
 * by dividing y. m_press (RowClick) follows a press from press to release, and the remove button's
 * rectangle is repainted as it goes down and up.
 */
#include "screens/startup/AgentRows.h"

#include "core/FS.h"
#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/Chip.h"
#include "design/components/ElidedLabel.h"
#include "design/components/IconTile.h"
#include "design/components/RevealButton.h"
#include "design/components/RowDivider.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QFont labelFont()
{
    return DS::font(13, DS::Weight::medium);
}

QFont programFont()
{
    return DS::mono(10);
}

// Where "Remover" stands among a row's buttons.
constexpr int removeButton = 0;

QString removeTitle()
{
    return L("Remover");
}

QString chipText(const AgentItem& item)
{
    return item.scope.toUpper();
}

// The fonts and texts are the same for the whole run: measured once.
QSizeF removeSize()
{
    static const QSizeF size = StyledButton::size(ButtonStyle::ghostSmall, removeTitle());
    return size;
}

QSizeF chipSize(const QString& text)
{
    // A handful of scope names; main thread only.
    static QHash<QString, QSizeF> sizes;
    auto it = sizes.find(text);
    // A scope text not seen yet is measured once and kept, so later rows with the same scope reuse
    // it.
    if (it == sizes.end())
        it = sizes.insert(text, Chip::size(text));
    return *it;
}

QRectF mirrored(const QRectF& part, const QRectF& row)
{
    // Reflects the part across the row's centre: the new left is row.left + row.right -
    // part.right. For a row from 0 to 400, a part from 10 to 40 becomes one from 360 to 390.
    return QRectF(row.left() + row.right() - part.right(), part.top(), part.width(), part.height());
}

} // namespace

AgentRows::AgentRows(Remove remove, QWidget* parent)
    : QWidget(parent)
    , m_remove(std::move(remove))
{
    // The width follows the layout; the height is set by setItems from the item count, and it is 0
    // until then.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
}

void AgentRows::setItems(QList<AgentItem> items)
{
    m_items = std::move(items);
    // One empty slot per item; laid() fills each slot the first time its row is needed.
    m_laid.assign(size_t(m_items.size()), std::nullopt);
    m_press = {}; // its row names another item now
    // Each row takes a full pitch, the last divider included: 3 rows at a pitch of 56 make 168
    // pixels.
    setFixedHeight(int(m_items.size()) * pitch());
    update();
}

AgentRows::Look AgentRows::look(const AgentItem& item)
{
    if (item.userOwned)
        return { Symbols::name("person"), DS::primary() };
    return { Symbols::name("gearshape.2"), DS::muted() };
}

int AgentRows::rowHeight()
{
    // The fonts and the button's title are the same for the whole run.
    static const int height = [] {
        // The tallest of the tile, the two stacked text lines, the button, a chip and the reveal
        // button is rounded up and padded by `vertical` above and below. If the text lines are
        // tallest at 34.2, that gives 35 + 20 = 55, and a pitch of 56.
        const double text = QFontMetricsF(labelFont()).height() + textSpacing + QFontMetricsF(programFont()).height();
        const double button = StyledButton::size(ButtonStyle::ghostSmall, removeTitle()).height();
        const double content
            = std::max({ tileSide, text, button, Chip::size(QStringLiteral("X")).height(), RevealButton::side() });
        return int(std::ceil(content)) + 2 * vertical;
    }();
    return height;
}

void AgentRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width changes the text's room and the places of the right-hand parts, so every cached
    // row is dropped while the slot count stays.
    m_laid.assign(m_laid.size(), std::nullopt);
}

void AgentRows::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The mirrored positions depend on the direction, so every cached row is dropped.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_laid.assign(m_laid.size(), std::nullopt);
}

AgentRows::Parts AgentRows::parts(int row) const
{
    return laid(row).parts;
}

QStringList AgentRows::shownTexts(int row) const
{
    return laid(row).texts;
}

const AgentRows::Laid& AgentRows::laid(int row) const
{
    // vector::at throws for a row outside the items.
    std::optional<Laid>& slot = m_laid.at(size_t(row));
    if (!slot) {
        const AgentItem& item = m_items.at(row);
        const Parts at = layOut(row);
        // Texts are cut to the widths just laid out; value(0) yields an empty string if no line
        // comes back. The order label, program, chip is the one paintRow reads by index.
        slot = Laid { at,
            { ElidedLabel::lines(item.label, labelFont(), at.label.width(), 1, Qt::ElideRight).value(0),
                ElidedLabel::lines(item.program, programFont(), at.program.width(), 1, Qt::ElideMiddle).value(0),
                chipText(item) } };
    }
    return *slot;
}

AgentRows::Parts AgentRows::layOut(int row) const
{
    // The row's band without its divider.
    const QRectF line(0, double(row) * pitch(), width(), rowHeight());
    const QRectF content = line.adjusted(horizontal, vertical, -horizontal, -vertical);
    const double middle = content.center().y();
    const auto centred
        = [middle](double left, QSizeF size) { return QRectF(QPointF(left, middle - size.height() / 2), size); };
    Parts parts;
    parts.tile = centred(content.left(), QSizeF(tileSide, tileSide));
    const QSizeF button = removeSize();
    // The parts on the right are placed from the right edge inwards: remove, then reveal, then
    // chip, each `spacing` apart.
    parts.remove = centred(content.right() - button.width(), button);
    const double side = RevealButton::side();
    parts.reveal = centred(parts.remove.left() - spacing - side, QSizeF(side, side));
    const QSizeF chip = chipSize(chipText(m_items.at(row)));
    parts.chip = centred(parts.reveal.left() - spacing - chip.width(), chip);
    const double textLeft = parts.tile.right() + spacing;
    // The text takes whatever lies between the tile and the chip, and 0 when the widget is too
    // narrow.
    const double textWidth = std::max(0.0, parts.chip.left() - spacing - textLeft);
    static const double labelHeight = QFontMetricsF(labelFont()).height();
    static const double programHeight = QFontMetricsF(programFont()).height();
    // The label and the program line are centred together as one block.
    const double top = middle - (labelHeight + textSpacing + programHeight) / 2;
    parts.label = QRectF(textLeft, top, textWidth, labelHeight);
    parts.program = QRectF(textLeft, top + labelHeight + textSpacing, textWidth, programHeight);
    // Everything is laid out left to right first, then mirrored as a whole for right-to-left.
    if (layoutDirection() == Qt::RightToLeft) {
        for (QRectF* part : { &parts.tile, &parts.label, &parts.program, &parts.chip, &parts.reveal, &parts.remove })
            *part = mirrored(*part, line);
    }
    return parts;
}

int AgentRows::rowAt(double y) const
{
    if (y < 0 || m_items.isEmpty())
        return -1;
    // Truncation picks the row: with a pitch of 56, y = 120 is row 2; a y below the last row gives
    // -1.
    const int row = int(y / pitch());
    return row < m_items.size() ? row : -1;
}

void AgentRows::paintEvent(QPaintEvent* event)
{
    if (m_items.isEmpty())
        return;
    // Only the rows the damage touches: a twinkle of the window's background behind the list
    // repaints the row it lies under, not every row between two twinkles.
    QList<int> rows;
    for (const QRect& exposed : event->region()) {
        // The exposed rectangle's bottom is inclusive: a top of 50 and a bottom of 130 at pitch 56
        // touch rows 0 to 2.
        const int first = std::max(0, exposed.top() / pitch());
        const int last = std::min(int(m_items.size()) - 1, exposed.bottom() / pitch());
        for (int row = first; row <= last; ++row)
            rows << row;
    }
    // Overlapping rectangles name some rows twice; sorting and removing duplicates paints each row
    // once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QPainter p(this);
    for (const int row : rows)
        paintRow(p, row);
}

void AgentRows::paintRow(QPainter& p, int index) const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const Laid& row = laid(index);
    const Parts& at = row.parts;
    const QStringList& texts = row.texts;
    const Look shown = look(m_items.at(index));
    IconTile::paint(p, at.tile, shown.symbol, shown.color, rightToLeft);
    p.setFont(labelFont());
    p.setPen(DS::text());
    ElidedLabel::drawLine(p, at.label, texts.at(0), rightToLeft);
    p.setFont(programFont());
    p.setPen(DS::muted());
    ElidedLabel::drawLine(p, at.program, texts.at(1), rightToLeft);
    Chip::paint(p, at.chip, texts.at(2), shown.color);
    RevealButton::paint(p, at.reveal, rightToLeft);
    // State 1 draws the button pressed, only while the press holds this row's remove button.
    StyledButton::paint(p, at.remove, ButtonStyle::ghostSmall, removeTitle(), removeHeld(index) ? 1 : 0);
    // The divider sits right under the row, `divider` pixels tall and across the full width.
    RowDivider::paint(p, QRectF(0, double(index) * pitch() + rowHeight(), width(), divider));
}

QList<RowClick::Button> AgentRows::buttons(int row) const
{
    // A row outside the items, including -1 from rowAt, has no buttons.
    if (row < 0 || row >= m_items.size())
        return {};
    const Parts at = parts(row);
    // The item is copied: what `remove` starts may replace the list.
    return { { at.remove,
                 [remove = m_remove, item = m_items.at(row)] {
                     if (remove)
                         remove(item);
                 } },
        { at.reveal, [url = m_items.at(row).url] { FS::reveal(url); } } };
}

bool AgentRows::removeHeld(int row) const
{
    return m_press.held() && m_press.button() == removeButton && m_press.row() == row;
}

void AgentRows::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().y());
    // A press that lands on no button is ignored, so it passes on to the parent.
    if (!m_press.press(*event, row, buttons(row))) {
        event->ignore();
        return;
    }
    // Only the pressed button's rectangle is repainted.
    if (removeHeld(row))
        update(parts(row).remove.toAlignedRect());
}

void AgentRows::mouseReleaseEvent(QMouseEvent* event)
{
    // This is read before release hands the press on, so the row and button are those of the
    // press.
    if (m_press.held() && m_press.button() == removeButton)
        update(parts(m_press.row()).remove.toAlignedRect());
    // The buttons are given as a function, so they are built for the pressed row at release time.
    if (!m_press.release(*event, [this](int row) { return buttons(row); }))
        event->ignore();
}

bool AgentRows::event(QEvent* event)
{
    // Only tooltip events are handled here; every other event goes to QWidget.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos().y());
    // Outside the rows the rectangle is empty, contains no point, and the tooltip is hidden.
    const QRectF reveal = row >= 0 ? parts(row).reveal : QRectF();
    if (reveal.contains(help->pos()))
        QToolTip::showText(help->globalPos(), L("Mostrar no Finder"), this, reveal.toAlignedRect());
    else
        QToolTip::hideText();
    // The tooltip event counts as handled whether a tip shows or hides.
    return true;
}
