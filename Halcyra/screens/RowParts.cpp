/*
 * Two cursors start at the padded content's edges and move inward, each part advancing its own
 * cursor by its width plus spacing; every result is mirrored within the whole row for
 * right-to-left.
 */
#include "screens/RowParts.h"

#include "design/theme/Geometry.h"

#include <algorithm>

RowParts::RowParts(const QRectF& row, double leading, double trailing, double spacing, bool rightToLeft)
    : m_row(row)
    , m_content(row.adjusted(leading, 0, -trailing, 0))
    , m_spacing(spacing)
    , m_rightToLeft(rightToLeft)
    , m_left(m_content.left())
    , m_right(m_content.right())
{ }

QRectF RowParts::leading(double width, double height)
{
    const QRectF part(m_left, m_content.center().y() - height / 2, width, height);
    m_left += width + m_spacing;
    return place(part);
}

QRectF RowParts::trailing(double width, double height)
{
    const QRectF part(m_right - width, m_content.center().y() - height / 2, width, height);
    m_right -= width + m_spacing;
    return place(part);
}

QRectF RowParts::rest() const
{
    // The width never goes negative: with content 0..100, a leading part of 60 and a trailing one
    // of 50 (spacing 0), left 60 passes right 50, so the width is 0.
    return place(QRectF(m_left, m_content.top(), std::max(0.0, m_right - m_left), m_content.height()));
}

QRectF RowParts::place(const QRectF& rect) const
{
    return m_rightToLeft ? Geometry::mirrored(rect, m_row) : rect;
}
