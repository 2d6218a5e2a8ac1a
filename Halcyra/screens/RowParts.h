#pragma once

#include <QRectF>

// Cuts a painted list row into its parts as a horizontal stack lays them out: parts taken
// one after another from the leading end and from the trailing end, each centred
// vertically, and the room left between them. It works left to right and mirrors what it
// hands out for a right-to-left layout. Plain arithmetic; any thread.
class RowParts {
public:
    // `leading` and `trailing` are the row's padding at either end.
    RowParts(const QRectF& row, double leading, double trailing, double spacing, bool rightToLeft);

    // The next part from the leading end, `width` by `height`.
    QRectF leading(double width, double height);
    // The next part from the trailing end.
    QRectF trailing(double width, double height);
    // The room between the parts taken so far, as high as the row.
    [[nodiscard]] QRectF rest() const;

    // Places `rect` (given left to right) for the row's direction.
    [[nodiscard]] QRectF place(const QRectF& rect) const;

private:
    QRectF m_row;
    QRectF m_content; // left to right
    double m_spacing;
    bool m_rightToLeft;
    double m_left;
    double m_right;
};
