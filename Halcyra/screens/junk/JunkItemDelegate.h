#pragma once

#include "screens/RowClick.h"
#include "screens/junk/JunkItemRow.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>

class QVariantAnimation;

// Room around a painted item row's content; a divider runs under every row from
// `dividerLeading` on when it is not negative. The junk card's rows by default.
struct JunkItemPadding {
    int leading = JunkItemRow::leading;
    int trailing = JunkItemRow::trailing();
    int vertical = JunkItemRow::vertical;
    int dividerLeading = -1;
};

// Paints removable items (JunkItem), one row each, as the row widgets of a small junk card
// look and behave: box, file icon, name (plain text, shortened in the middle), size and the
// reveal button with its tooltip; the uninstaller's list of an application's files too, with
// its own padding and a divider under each row. A click on the box hands the item's new value
// to `toggle`, and the box's fill eases towards it as a CheckBox's does; a click on the reveal
// button shows the item in the file manager; both take only their own clicks. Reads the rows
// from JunkItemsModel's roles. Main thread.
class JunkItemDelegate : public QStyledItemDelegate, public RowClick::Buttons {
    Q_OBJECT

public:
    using Toggle = std::function<void(const QUuid& item, bool on)>;

    using Padding = JunkItemPadding;

    explicit JunkItemDelegate(Toggle toggle, QObject* parent = nullptr, Padding padding = {});

    // Where each part of a row goes, for a size text `sizeWidth` wide.
    struct Parts {
        QRectF box;
        QRectF icon;
        QRectF name;
        QRectF size;
        QRectF reveal;
    };
    [[nodiscard]] static Parts parts(
        const QRectF& row, double sizeWidth, bool rightToLeft, const Padding& padding = {});
    [[nodiscard]] static int rowHeight(const Padding& padding = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    [[nodiscard]] QList<RowClick::Button> buttons(
        const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    // How far the box of `index` is filled: easing after a click, else as the item is.
    [[nodiscard]] double lit(const QModelIndex& index) const;
    void ease(const QModelIndex& index, const QWidget* view, bool on);

    Toggle m_toggle;
    Padding m_padding;
    QHash<QUuid, double> m_lit; // boxes easing, by item
    QHash<QUuid, QPointer<QVariantAnimation>> m_eases;
};
