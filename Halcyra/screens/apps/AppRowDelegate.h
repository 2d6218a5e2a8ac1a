#pragma once

#include <QRectF>
#include <QStyledItemDelegate>

// Paints the uninstaller's applications, one row each two points apart: the app's icon, its
// name (plain text, semibold for the chosen app) and its bundle size ("…" until measured);
// the chosen app's row sits on a tinted, outlined rounded rectangle. Clicks are the view's.
// Reads AppListModel's roles. Main thread.
class AppRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    struct Parts {
        QRectF plate; // the rounded rectangle behind the chosen app
        QRectF icon;
        QRectF name;
        QRectF size;
    };
    [[nodiscard]] static Parts parts(const QRectF& row, double sizeWidth, bool rightToLeft);
    [[nodiscard]] static int rowHeight();

    static constexpr int listInset = 8; // the list's own padding at either side
    static constexpr int horizontal = 10;
    static constexpr int vertical = 6;
    static constexpr int spacing = 10;
    static constexpr int rowGap = 2;
    static constexpr double iconSide = 28;
    static constexpr double plateRadius = 9;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
