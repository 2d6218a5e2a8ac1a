/*
 * Builds the eyebrow from the upper-cased plain text in an 11-point semibold font, tracked by 2.2
 * points as chosen for the original text, and colours it through Labels::setColor.
 */
#include "design/components/Eyebrow.h"

#include "design/components/Labels.h"

Eyebrow::Eyebrow(const QString& text, const QColor& color, QWidget* parent)
    : QLabel(capitals(text), parent)
{
    setTextFormat(Qt::PlainText);
    setFont(DS::tracked(DS::font(11, DS::Weight::semibold), 2.2, text));
    Labels::setColor(this, color);
}

QString Eyebrow::capitals(const QString& text)
{
    return text.toUpper();
}
