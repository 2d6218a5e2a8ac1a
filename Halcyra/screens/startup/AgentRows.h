#pragma once

#include "core/AgentItem.h"
#include "screens/RowClick.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The startup items as the rows of the startup page's card, one under the other, each
// followed by a divider (the last one too): the item's tile, its label (plain text, one line,
// cut at its end) over its program (monospaced, muted, cut in the middle), its scope as an
// upper-case chip, the button that shows the job file in the file manager and the small
// "Remover" button. The rows are painted, and only those in view, so that a list of any
// length costs no more than the rows on screen. A click on "Remover" hands the item to
// `remove`, one on the reveal button shows its job file in the file manager; the buttons
// take only their own clicks (RowClick). Main thread.
class AgentRows : public QWidget {
    Q_OBJECT

public:
    using Remove = std::function<void(const AgentItem&)>;

    explicit AgentRows(Remove remove, QWidget* parent = nullptr);

    void setItems(QList<AgentItem> items);
    [[nodiscard]] const QList<AgentItem>& items() const { return m_items; }

    // How an item shows where it comes from: the user's own items by a person in the accent
    // colour, the others by gears, muted; the chip takes the same colour.
    struct Look {
        QString symbol; // a system symbol's name
        QColor color;
    };
    [[nodiscard]] static Look look(const AgentItem& item);

    // Where each part of row `row` goes, in the widget's coordinates.
    struct Parts {
        QRectF tile;
        QRectF label;
        QRectF program;
        QRectF chip;
        QRectF reveal;
        QRectF remove;
    };
    [[nodiscard]] Parts parts(int row) const;
    // What row `row` shows of its texts once cut to their room: label, program, chip.
    [[nodiscard]] QStringList shownTexts(int row) const;

    // A row's height without its divider, and from one row's top to the next.
    [[nodiscard]] static int rowHeight();
    [[nodiscard]] static int pitch() { return rowHeight() + divider; }

    static constexpr double tileSide = 30;
    static constexpr int horizontal = 16;
    static constexpr int vertical = 10;
    static constexpr int spacing = 12;
    static constexpr int textSpacing = 2;
    static constexpr int divider = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A row as laid out for the widget's width and direction: its parts and its texts.
    struct Laid {
        Parts parts;
        QStringList texts;
    };
    [[nodiscard]] const Laid& laid(int row) const;
    [[nodiscard]] Parts layOut(int row) const;
    [[nodiscard]] int rowAt(double y) const;
    // The buttons of row `row`: "Remover", then the reveal button.
    [[nodiscard]] QList<RowClick::Button> buttons(int row) const;
    [[nodiscard]] bool removeHeld(int row) const;
    void paintRow(QPainter& painter, int index) const;

    Remove m_remove;
    QList<AgentItem> m_items;
    // Each row once laid out, until the items, the width or the direction change: a repaint
    // (the window's background moves behind the list) measures no text again.
    mutable std::vector<std::optional<Laid>> m_laid;
    RowClick::Press<int> m_press;
};
