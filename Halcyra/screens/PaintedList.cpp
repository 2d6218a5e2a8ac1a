#include "screens/PaintedList.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <utility>

PaintedList::PaintedList(QWidget* parent, bool fitRows)
    : QListView(parent)
    , m_fitRows(fitRows)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The rows show hovering themselves where they show it at all; the style's hover would
    // repaint two rows at every move of the pointer for nothing.
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setMouseTracking(true);
    if (m_fitRows)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

QSize PaintedList::sizeHint() const
{
    if (!m_fitRows)
        return QListView::sizeHint();
    const int rows = model() ? model()->rowCount() : 0;
    const int height = rows > 0 ? rows * sizeHintForRow(0) : 0;
    const QMargins margins = viewportMargins() + contentsMargins();
    return { QListView::sizeHint().width(), height + margins.top() + margins.bottom() };
}

QSize PaintedList::minimumSizeHint() const
{
    return m_fitRows ? QSize(0, 0) : QListView::minimumSizeHint();
}

void PaintedList::setInsets(int top, int bottom)
{
    setViewportMargins(0, top, 0, bottom);
    updateGeometry();
}

void PaintedList::reset()
{
    QListView::reset();
    m_listedAnew = true;
    if (m_releasing)
        m_listedByClick = true;
    updateGeometry();
    // Other records lie under the pointer now, whatever their row: told even when it is the
    // same row, so that no page keeps the highlight of a record that has moved or gone.
    const int row = rowUnderPointer();
    if (row < 0 && m_hovered < 0)
        return;
    m_hovered = row;
    emit hoveredRowChanged(row);
}

QPair<int, int> PaintedList::rowsOnScreen() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return { -1, -1 };
    const QRect shown = viewport()->rect();
    const int x = shown.center().x();
    const QModelIndex top = indexAt(QPoint(x, shown.top()));
    const QModelIndex bottom = indexAt(QPoint(x, shown.bottom()));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    if (first > last)
        return { -1, -1 };
    return { first, last };
}

void PaintedList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Rows keep their height whatever they show, so nothing is laid out again: the list
    // view's own answer schedules a layout of every row, and a repaint of all it shows, for
    // any change at all.
    if (topLeft == bottomRight || !topLeft.isValid() || !bottomRight.isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (!isVisible())
        return;
    const auto [first, last] = rowsOnScreen();
    const int from = std::max(first, topLeft.row());
    const int to = std::min(last, bottomRight.row());
    if (first < 0 || from > to)
        return;
    const QModelIndex parent = topLeft.parent();
    const QRect rows = visualRect(model()->index(from, 0, parent)).united(visualRect(model()->index(to, 0, parent)));
    viewport()->update(rows.intersected(viewport()->rect()));
}

void PaintedList::setHovered(int row)
{
    if (row == m_hovered)
        return;
    m_hovered = row;
    emit hoveredRowChanged(row);
}

int PaintedList::rowUnderPointer()
{
    if (!m_pointer)
        return -1;
    // Rows listed anew are laid out at the next turn; the pointer asks where they lie now.
    executeDelayedItemsLayout();
    const QModelIndex index = indexAt(*m_pointer);
    return index.isValid() ? index.row() : -1;
}

bool PaintedList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        m_pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
        setHovered(rowUnderPointer());
        break;
    case QEvent::Leave:
        m_pointer.reset();
        setHovered(-1);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void PaintedList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The rows move under a pointer that stays put.
    setHovered(rowUnderPointer());
}

QList<RowClick::Button> PaintedList::buttonsOf(const QModelIndex& index) const
{
    auto* delegate = dynamic_cast<RowClick::Buttons*>(itemDelegateForIndex(index));
    if (!delegate || !index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate->buttons(option, index);
}

QVariant PaintedList::recordAt(QPoint point)
{
    if (m_recordRole < 0)
        return {};
    executeDelayedItemsLayout();
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.data(m_recordRole) : QVariant();
}

bool PaintedList::pressButton(const QMouseEvent& event)
{
    const QModelIndex index = indexAt(event.position().toPoint());
    return m_press.press(event, QPersistentModelIndex(index), buttonsOf(index));
}

// The base view reports a click of the row at any release over the row it was pressed on,
// whatever the delegate made of the press and the release: a press a button takes, and all
// that follows it until its release, never reach it.
void PaintedList::mousePressEvent(QMouseEvent* event)
{
    m_listedAnew = false;
    m_listedByClick = false;
    m_echo = false;
    m_pressedRecord = recordAt(event->position().toPoint());
    if (!pressButton(*event))
        QListView::mousePressEvent(event);
}

void PaintedList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click whose first click listed the rows anew (it opened a
    // folder) belongs to that click: the base view would take it for a new press on whatever
    // row lies there now, and its release for a click of that row. One gesture, one click. So
    // does one that lands on another record once the rows were listed anew for another reason
    // (a measuring sorted them): the first press was not meant for it. On the same record, it
    // is that record's second click, as it would have been without the new listing.
    if (m_listedAnew) {
        const QVariant record = m_listedByClick ? QVariant() : recordAt(event->position().toPoint());
        if (!record.isValid() || record != m_pressedRecord) {
            m_echo = true;
            event->accept();
            return;
        }
    }
    // A quick second click on a button is that button's second click.
    if (!pressButton(*event))
        QListView::mouseDoubleClickEvent(event);
}

void PaintedList::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press.held() && !m_echo)
        QListView::mouseMoveEvent(event);
}

void PaintedList::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(m_echo, false)) {
        event->accept();
        return;
    }
    const auto buttonsNow = [this](const QPersistentModelIndex& row) {
        return row.isValid() ? buttonsOf(row) : QList<RowClick::Button>();
    };
    // What the click does may list the rows anew, or even delete the list.
    const QPointer<PaintedList> alive(this);
    m_releasing = true;
    if (!m_press.release(*event, buttonsNow))
        QListView::mouseReleaseEvent(event);
    if (alive)
        m_releasing = false;
}
