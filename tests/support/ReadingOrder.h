#pragma once

#include "core/Bidi.h"

#include <QStringList>
#include <QTextLayout>

#include <limits>

// Checks how a right-to-left interface shows a text: laid out by QTextLayout as its labels lay
// it out (one line, the paragraph direction Bidi gives), the pieces of the text taken in
// reading order must each stand left of the one read before them, and each piece of three
// characters or more must read in its own direction (digits left of their unit, an Arabic word
// from the right). Positions are taken between characters inside a piece, where the cursor is
// never ambiguous. Header only; GUI thread (fonts).
namespace ReadingOrder {

struct Laid {
    explicit Laid(const QString& text)
        : layout(text)
    {
        QTextOption option;
        option.setTextDirection(Bidi::paragraph(text, Qt::RightToLeft));
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
    }
    // Where the cursor stands before the character at `position`.
    double x(qsizetype position) const { return line.cursorToX(int(position)); }
    // The middle of the cursor positions inside [start, end).
    double centre(qsizetype start, qsizetype end) const
    {
        if (end - start < 2)
            return x(start);
        double sum = 0;
        for (qsizetype i = start + 1; i < end; ++i)
            sum += x(i);
        return sum / double(end - start - 1);
    }
    QTextLayout layout;
    QTextLine line;
};

inline bool holdsRightToLeft(QStringView text)
{
    for (const QChar c : text) {
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    }
    return false;
}

// What is wrong with how `text` shows `pieces`; empty when nothing is.
inline QString fault(const QString& text, const QStringList& pieces)
{
    const Laid laid(text);
    if (laid.line.textLength() != text.size())
        return QStringLiteral("not on one line: ") + text;
    double previous = std::numeric_limits<double>::infinity();
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype start = text.indexOf(piece, from);
        if (start < 0)
            return piece + QStringLiteral(" is not in ") + text;
        const qsizetype end = start + piece.size();
        const double centre = laid.centre(start, end);
        if (!(centre < previous))
            return piece + QStringLiteral(" stands right of the piece read before it in ") + text;
        if (piece.size() >= 3) {
            const bool rightToLeft = holdsRightToLeft(piece);
            const double first = laid.x(start + 1);
            const double last = laid.x(end - 1);
            if (rightToLeft ? !(first > last) : !(first < last))
                return piece
                    + (rightToLeft ? QStringLiteral(" does not read right to left in ")
                                   : QStringLiteral(" does not read left to right in "))
                    + text;
        }
        previous = centre;
        from = end;
    }
    return {};
}

} // namespace ReadingOrder
