#include "design/components/Labels.h"

#include "design/paint/FrameLayer.h"

#include <QPaintEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

namespace {

// A label that keeps its drawing. Labels sit over the window's moving backdrop, and every
// twinkle beneath one would otherwise lay its text out afresh; a plain text label draws the
// way QLabel does (the style's item text in the label's text area, its alignment against the
// interface's direction), once per change of what it shows. Anything else (a frame, an image, selectable text, a
// buddy's mnemonic) is left to QLabel as it is.
class StillLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!plain()) {
            QLabel::paintEvent(event);
            return;
        }
        const QString shown = text();
        const bool rightToLeft = shown.isRightToLeft();
        // In a right-to-left interface the label's leading and trailing follow the interface,
        // not the text: a figure such as "70 KB" ends where the column of figures ends.
        const Qt::LayoutDirection against = isRightToLeft() || rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        const Qt::Alignment placed = QStyle::visualAlignment(against, alignment());
        const int flags = int(placed) | (wordWrap() ? Qt::TextWordWrap : 0)
            | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        const QRect area = textArea(placed);
        QPainter p(this);
        m_layer.paintStill(p, *this, event->region(),
            qHashMulti(0, shown, font(), palette().color(foregroundRole()).rgba(), flags, area.x(), area.y(),
                area.width(), area.height(), isEnabled()),
            [&](QPainter& layer) {
                QStyleOption option;
                option.initFrom(this);
                style()->drawItemText(&layer, area, flags, option.palette, isEnabled(), shown, foregroundRole());
            });
    }

private:
    // The labels QLabel draws through the style's item text rather than a text document.
    [[nodiscard]] bool plain() const
    {
        return frameShape() == QFrame::NoFrame && textFormat() == Qt::PlainText && pixmap().isNull()
            && picture().isNull() && movie() == nullptr && buddy() == nullptr && focusPolicy() == Qt::NoFocus
            && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    }

    // The contents less the margin and, on the sides the text is aligned to, the indent.
    [[nodiscard]] QRect textArea(Qt::Alignment placed) const
    {
        QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const int in = indent();
        if (in > 0) {
            if (placed & Qt::AlignLeft)
                area.setLeft(area.left() + in);
            if (placed & Qt::AlignRight)
                area.setRight(area.right() - in);
            if (placed & Qt::AlignTop)
                area.setTop(area.top() + in);
            if (placed & Qt::AlignBottom)
                area.setBottom(area.bottom() - in);
        }
        return area;
    }

    FrameLayer m_layer;
};

} // namespace

namespace Labels {

QLabel* make(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new StillLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setColor(label, color);
    return label;
}

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

} // namespace Labels
