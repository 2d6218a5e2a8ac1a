#include "monitor/WrapLabel.h"

#include "design/components/Labels.h"

#include <algorithm>

WrapLabel::WrapLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(font);
    Labels::setColor(this, color);
}

void WrapLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Nothing to fit (no text, no width yet) asks for no height.
    setMinimumHeight(std::max(0, QLabel::heightForWidth(width())));
}
