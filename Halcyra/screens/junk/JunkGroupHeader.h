#pragma once

#include <QPointer>
#include <QWidget>

struct JunkGroup;
class CheckBox;
class Chip;
class QLabel;
class QVariantAnimation;

// The header row of a junk group card: the group's three-state box, its symbol, title and
// detail, a "LIXEIRA" chip when its items go to the Trash, the item count, the size and a
// chevron that points down while the card is open. A tap anywhere on the row, padding
// included, is announced as `tapped` only when the press began on the row itself: the box
// keeps its own clicks. Main thread.
class JunkGroupHeader : public QWidget {
    Q_OBJECT

public:
    explicit JunkGroupHeader(const JunkGroup& group, QWidget* parent = nullptr);

    // The figures that follow the selection.
    void showGroup(const JunkGroup& group);
    // Turns the chevron, easing when `animated`.
    void setOpen(bool open, bool animated);

    [[nodiscard]] CheckBox* box() const { return m_box; }
    // Null for a group whose items are deleted for good.
    [[nodiscard]] Chip* trashChip() const { return m_chip; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    [[nodiscard]] QLabel* sizeLabel() const { return m_size; }
    // The chevron's turn in degrees: 0 open, -90 closed.
    [[nodiscard]] double chevronAngle() const { return m_angle; }

    static constexpr int sizeWidth = 96;
    static constexpr int padding = 16;
    static constexpr int spacing = 12;
    // How far from the row's trailing edge its size ends: the column the item rows' sizes
    // end in too.
    [[nodiscard]] static int sizeEnd();
    static constexpr double turnSeconds = 0.22;

signals:
    void tapped();
    // The box was tapped; `on` is what it asks the whole group to become.
    void boxToggled(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CheckBox* m_box = nullptr;
    Chip* m_chip = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_size = nullptr;
    QWidget* m_chevron = nullptr;
    double m_angle = -90;
    bool m_pressed = false;
    QPointer<QVariantAnimation> m_turn;
};
