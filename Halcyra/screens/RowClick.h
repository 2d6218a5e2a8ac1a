#pragma once

#include <QList>
#include <QMouseEvent>
#include <QRectF>

#include <functional>
#include <utility>

class QModelIndex;
class QStyleOptionViewItem;

// How the painted lists tell a click on a row's own buttons (its box, its reveal button, its
// "Remover") from a click on the row. A left press on a button is that button's, remembered
// with the row it lies on; the moves and the release that follow are the button's too, so the
// row's own action never sees any of them. The button acts at the release, and only when the
// release lies on the same button of the same row. GUI thread.
namespace RowClick {

struct Button {
    QRectF area;
    std::function<void()> action; // none: the button is there but does nothing (disabled)
};

// The button of `buttons` under `point`, or -1.
[[nodiscard]] int at(const QList<Button>& buttons, const QPointF& point);

// Told by a painted list's delegate whose rows hold buttons: where they lie in the row that
// `option` lays out, and what they do (run at once, while `index` holds).
class Buttons {
public:
    virtual ~Buttons() = default;
    [[nodiscard]] virtual QList<Button> buttons(const QStyleOptionViewItem& option, const QModelIndex& index) = 0;
};

// The button a left press went down on, with its row, until the left button is let go. `Row`
// names the row so that it still names the same one at the release, or none once it is gone.
template <typename Row> class Press {
public:
    // A left press or double click on `row`, whose buttons are `buttons`: whether one takes it.
    // A left press elsewhere lets go of whatever was held (its release never came).
    bool press(const QMouseEvent& event, Row row, const QList<Button>& buttons)
    {
        if (event.button() != Qt::LeftButton)
            return false;
        m_button = at(buttons, event.position());
        m_row = m_button >= 0 ? std::move(row) : Row();
        return m_button >= 0;
    }

    // Whether a press is held; then which button of which row.
    [[nodiscard]] bool held() const { return m_button >= 0; }
    [[nodiscard]] const Row& row() const { return m_row; }
    [[nodiscard]] int button() const { return m_button; }

    // A left release: whether it ends a held press. The held button acts when the release lies
    // on it as `buttonsOf` gives the held row's buttons now. The action runs last: it may
    // delete the list holding this.
    bool release(const QMouseEvent& event, const std::function<QList<Button>(const Row&)>& buttonsOf)
    {
        if (event.button() != Qt::LeftButton || m_button < 0)
            return false;
        const int pressed = std::exchange(m_button, -1);
        const QList<Button> buttons = buttonsOf(std::exchange(m_row, Row()));
        if (pressed < buttons.size() && buttons[pressed].action && buttons[pressed].area.contains(event.position())) {
            const std::function<void()> action = buttons[pressed].action;
            action();
        }
        return true;
    }

private:
    Row m_row {};
    int m_button = -1;
};

} // namespace RowClick
