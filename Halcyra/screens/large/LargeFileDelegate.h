#pragma once

#include "screens/RowClick.h"

#include <QRectF>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>

// Paints the large files, one row each with a divider under it: box, file icon, the name
// (plain text, shortened in the middle) over its folder (shortened at the head, so its end
// stays), the last access date, the size in a column of its own and the reveal button; a
// ticked file's row is tinted. A click on the box hands the file's new value to `toggle`; a
// click on the reveal button shows the file in the file manager. Reads LargeFilesModel's
// roles. Main thread.
class LargeFileDelegate : public QStyledItemDelegate, public RowClick::Buttons {
    Q_OBJECT

public:
    using Toggle = std::function<void(const QUuid& file, bool on)>;

    explicit LargeFileDelegate(Toggle toggle, QObject* parent = nullptr);

    struct Parts {
        QRectF box;
        QRectF icon;
        QRectF name;
        QRectF folder;
        QRectF date;
        QRectF size; // the column, 90 wide; the text keeps to its trailing edge
        QRectF reveal;
        QRectF divider;
    };
    // Where each part of a row goes, for a date text `dateWidth` wide.
    [[nodiscard]] static Parts parts(const QRectF& row, double dateWidth, bool rightToLeft);
    [[nodiscard]] static int rowHeight();

    static constexpr int horizontal = 16;
    static constexpr int vertical = 10;
    static constexpr int spacing = 12;
    static constexpr double iconSide = 26;
    static constexpr double sizeColumn = 90;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QList<RowClick::Button> buttons(
        const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    Toggle m_toggle;
};
