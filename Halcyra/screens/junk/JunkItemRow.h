#pragma once

#include <QWidget>

#include <functional>

struct JunkItem;
class CheckBox;
class ElidedLabel;
class QLabel;
class RevealButton;

// One item of an open junk group card, as a row of widgets: its box, the file's icon, its
// name (plain text, shortened in the middle), its size and a button that shows it in the
// file manager. A tap on the box hands the new value to `toggle`; the row shows what the
// store holds through `showItem`. Main thread.
class JunkItemRow : public QWidget {
    Q_OBJECT

public:
    JunkItemRow(const JunkItem& item, std::function<void(bool)> toggle, QWidget* parent = nullptr);

    void showItem(const JunkItem& item);

    [[nodiscard]] CheckBox* box() const { return m_box; }
    [[nodiscard]] ElidedLabel* name() const { return m_name; }
    [[nodiscard]] QLabel* size() const { return m_size; }
    [[nodiscard]] RevealButton* reveal() const { return m_reveal; }

    // The row's padding: 16 points at the leading side and 28 more, 6 above and below, and
    // at the trailing side what puts the size's end in the header's size column.
    static constexpr int leading = 16 + 28;
    static constexpr int vertical = 6;
    static constexpr int spacing = 10;
    [[nodiscard]] static int trailing();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Layouts keep their margins' sides whatever the direction: the leading indent is put on
    // the side the row starts from.
    void placeMargins();

    CheckBox* m_box;
    ElidedLabel* m_name;
    QLabel* m_size;
    RevealButton* m_reveal;
};
