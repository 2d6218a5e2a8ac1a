#pragma once

#include <QProxyStyle>

// The widget style's texts (labels, buttons, check boxes, message boxes) in a right-to-left
// interface, laid out as an Arabic reader expects: Qt lays a plain label out in the direction
// of its text's first letter and aligns it to match, so a title that starts with "Xcode" or
// a figure sits at the left edge and reads left to right. This style draws every such text
// in its paragraph direction (Bidi::paragraph) and a label's alignment against the label's
// own layout. Left-to-right interfaces draw exactly as the base style does. GUI thread.
class DirectionStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes ownership of `base`, as QProxyStyle does.
    explicit DirectionStyle(QStyle* base);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
        const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};
