#pragma once

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>

class QVariantAnimation;

// Paints the items of a large junk group card, one row each, as the row widgets of a small
// card look and behave: box, file icon, name (plain text, shortened in the middle), size and
// the reveal button with its tooltip. A click on the box hands the item's new value to
// `toggle`, and the box's fill eases towards it as a CheckBox's does; a click on the reveal
// button shows the item in the file manager; both take only their own clicks. Reads the rows
// from JunkItemsModel's roles. Main thread.
class JunkItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using Toggle = std::function<void(const QUuid& item, bool on)>;

    explicit JunkItemDelegate(Toggle toggle, QObject* parent = nullptr);

    // Where each part of a row goes, for a size text `sizeWidth` wide.
    struct Parts {
        QRectF box;
        QRectF icon;
        QRectF name;
        QRectF size;
        QRectF reveal;
    };
    [[nodiscard]] static Parts parts(const QRectF& row, double sizeWidth, bool rightToLeft);
    [[nodiscard]] static int rowHeight();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    // How far the box of `index` is filled: easing after a click, else as the item is.
    [[nodiscard]] double lit(const QModelIndex& index) const;
    void ease(const QModelIndex& index, const QWidget* view, bool on);

    Toggle m_toggle;
    QHash<QUuid, double> m_lit; // boxes easing, by item
    QHash<QUuid, QPointer<QVariantAnimation>> m_eases;
};
