#pragma once

#include "screens/RowClick.h"

#include <QListView>
#include <QPersistentModelIndex>

#include <optional>

// The view of the pages' long lists: rows of one height drawn by the page's delegate on the
// card behind it (no frame, no fill, no selection, no focus frame), scrolled by the pixel and
// vertically only. A delegate whose rows hold buttons tells them through RowClick::Buttons:
// a click on one is the button's alone, and the view reports no click of the row for it
// (`clicked` is a click elsewhere on a row). A double click whose first click listed the rows
// anew (opened a folder) is that one click; so is one whose second press lands on another
// record than the first did, the rows listed anew in between (records told by setRecordRole).
// A change to rows repaints only those of them on screen (the base view lays out and repaints
// everything it shows for any change). The row under the pointer is reported whenever it
// changes, and again whenever the rows are listed anew under it (other records lie there
// then). With `fitRows`, the list asks for the height of all its rows, so a card around it
// ends with its last row (and scrolls once the page gives it less). GUI thread.
class PaintedList : public QListView {
    Q_OBJECT

public:
    explicit PaintedList(QWidget* parent = nullptr, bool fitRows = false);

    // Room above the first row and below the last, inside the scrolled area's frame.
    void setInsets(int top, int bottom);

    // The role whose value names a row's record wherever the rows list it. Without it, no
    // record is known again once the rows are listed anew.
    void setRecordRole(int role) { m_recordRole = role; }

    // The row under the pointer, or -1.
    [[nodiscard]] int hoveredRow() const { return m_hovered; }

    // The first and last row on screen; (-1, -1) when none is.
    [[nodiscard]] QPair<int, int> rowsOnScreen() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    void reset() override;

signals:
    void hoveredRowChanged(int row);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(int row);
    // The row under the pointer as the rows lie now.
    [[nodiscard]] int rowUnderPointer();
    // Whether a button of the row under `event` takes that press.
    bool pressButton(const QMouseEvent& event);
    [[nodiscard]] QList<RowClick::Button> buttonsOf(const QModelIndex& index) const;
    // The record under `point` as the rows lie now; null where none is, or none is known.
    [[nodiscard]] QVariant recordAt(QPoint point);

    bool m_fitRows;
    int m_hovered = -1;
    std::optional<QPoint> m_pointer; // over the viewport, in its coordinates
    RowClick::Press<QPersistentModelIndex> m_press;
    int m_recordRole = -1;
    QVariant m_pressedRecord; // under the last press
    bool m_listedAnew = false; // the rows were listed anew since the last press
    bool m_listedByClick = false; // by that press's own release (it opened a folder)
    bool m_releasing = false;
    bool m_echo = false; // a double click's second press is held, which clicks nothing
};
