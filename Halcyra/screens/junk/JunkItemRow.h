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

    // The row's padding: 16 points each side, 28 more at the leading one, 6 above and below.
    static constexpr int leading = 16 + 28;
    static constexpr int trailing = 16;
    static constexpr int vertical = 6;
    static constexpr int spacing = 10;

private:
    CheckBox* m_box;
    ElidedLabel* m_name;
    QLabel* m_size;
    RevealButton* m_reveal;
};
