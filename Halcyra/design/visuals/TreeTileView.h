#pragma once

#include "design/visuals/Treemap.h"

#include <QWidget>

// One treemap tile as a card: a rounded accent gradient that fades with the tile's rank,
// an outline that shows selection and hover, and, when the card has room, the file's icon,
// name and size at its top leading corner. The widget places itself at the tile's rectangle
// in its parent, which is laid out absolutely at the treemap's size. Main thread.
class TreeTileView : public QWidget {
    Q_OBJECT

public:
    TreeTileView(TreeTile tile, bool selected, bool hovered, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setHovered(bool hovered);
    [[nodiscard]] const TreeTile& tile() const { return m_tile; }

    // How strongly a tile of a rank is tinted: 0.9 for the first, 0.06 less a rank, at
    // least 0.18.
    [[nodiscard]] static double strength(int rank);
    // The card inside a tile's rectangle: 2 points in on every side, never negative.
    [[nodiscard]] static QRectF card(const QRectF& tile);
    // Whether a card has room for its label block (more than 70 by 40 points).
    [[nodiscard]] static bool labelled(const QRectF& card);
    // The colour of the labels: dark on the strongly tinted tiles, light on the faint ones.
    [[nodiscard]] static QColor labelColor(int rank);

    // Draws the card of `entry` at `rank` into `card`.
    static void paint(QPainter& painter, const QRectF& card, const SizeEntry& entry, int rank, bool selected,
        bool hovered, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TreeTile m_tile;
    bool m_selected;
    bool m_hovered;
};
