#pragma once

#include "screens/RowClick.h"

#include <QRectF>
#include <QStyledItemDelegate>

#include <functional>

// Paints the children of the folder on the disk-space page, one row each: box, file icon,
// name (plain text, shortened in the middle) and size ("…" until measured); the hovered row
// is tinted; a child that may not be picked has its box at a quarter of its strength, and
// the box takes no tick. A click on an open box hands the row to `toggle`, one on a shut box
// does nothing; other clicks are the view's (a folder's row opens it). Reads
// SpaceEntriesModel's roles. Main thread.
class SpaceEntryDelegate : public QStyledItemDelegate, public RowClick::Buttons {
    Q_OBJECT

public:
    using Toggle = std::function<void(int row)>;

    explicit SpaceEntryDelegate(Toggle toggle, QObject* parent = nullptr);

    struct Parts {
        QRectF box;
        QRectF icon;
        QRectF name;
        QRectF size;
    };
    // Where each part of a row goes, for a size text `sizeWidth` wide.
    [[nodiscard]] static Parts parts(const QRectF& row, double sizeWidth, bool rightToLeft);
    [[nodiscard]] static int rowHeight();

    static constexpr int horizontal = 12;
    static constexpr int vertical = 7;
    static constexpr int spacing = 10;
    static constexpr double iconSide = 18;
    static constexpr double lockedOpacity = 0.25;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QList<RowClick::Button> buttons(
        const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    Toggle m_toggle;
};
