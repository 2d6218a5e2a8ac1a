/*
 * Draws text cut to fit its width. With a limit of one line, it shows a single line elided in the
 * chosen mode; otherwise it shows up to the line limit of wrapped lines, with the last one
 * shortened. lines() does the breaking, and heightForWidth counts its result.
 */
#include "design/components/ElidedLabel.h"
#include "design/paint/TextDraw.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

int lineHeight(const QFont& font)
{
    // Rounded up so integer row heights never cut a fractional font height: 15.2 becomes 16.
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

ElidedLabel::ElidedLabel(
    const QString& text, const QFont& font, const QColor& color, int maxLines, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_maxLines(std::max(1, maxLines))
    , m_mode(mode)
{
    setFont(font);
    // Several lines take the height their width gives them; a fixed height would cap it.
    QSizePolicy policy(QSizePolicy::Preferred, m_maxLines > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(font);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QString ElidedLabel::oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        // Control characters such as newlines and tabs, and Unicode line and paragraph separators,
        // become spaces so the text stays on one line.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QStringList ElidedLabel::lines(
    const QString& text, const QFont& font, double width, int maxLines, Qt::TextElideMode mode)
{
    const QFontMetricsF metrics(font);
    // A limit of one or less gives a single line elided with the label's mode.
    if (maxLines <= 1)
        return { metrics.elidedText(oneLine(text), mode, width) };

    QString flowing = text;
    // Turning newlines into line separators makes QTextLayout break the line there.
    flowing.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // At most maxLines lines are laid out; any text beyond them is left unplaced.
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout.endLayout();
    QStringList shown;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shown << oneLine(flowing.mid(line.textStart(), line.textLength())).trimmed();
    }
    // The last line shown carries the rest of the text, shortened to the width.
    if (layout.lineCount() == maxLines) {
        const QTextLine last = layout.lineAt(maxLines - 1);
        if (last.textStart() + last.textLength() < flowing.size())
            shown.last() = metrics.elidedText(oneLine(flowing.mid(last.textStart())), Qt::ElideRight, width);
    }
    return shown;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // The natural width is the whole text on one line; minimumSizeHint's width of 0 lets layouts
    // squeeze the label so it elides.
    const int natural = int(std::ceil(metrics.horizontalAdvance(oneLine(m_text))));
    return { natural, lineHeight(m_font) };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { 0, lineHeight(m_font) };
}

int ElidedLabel::heightForWidth(int width) const
{
    // The result is at least one line's height, even when no line comes back.
    return lineHeight(m_font) * int(std::max<qsizetype>(1, lines(m_text, m_font, width, m_maxLines, m_mode).size()));
}

void ElidedLabel::drawLine(QPainter& p, const QRectF& frame, const QString& line, bool rightToLeft)
{
    p.drawText(frame, line,
        TextDraw::option(line, Qt::AlignLeading | Qt::AlignVCenter, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight));
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const bool rightToLeft = isRightToLeft();
    // The hash passed to the layer combines the text, font, colour, line limit, mode and
    // direction; rows are stacked from the top, each one line height tall.
    m_layer.paintStill(p, *this, event->region(),
        qHashMulti(0, m_text, m_font, m_color.rgba(), m_maxLines, int(m_mode), rightToLeft), [&](QPainter& layer) {
            layer.setFont(m_font);
            layer.setPen(m_color);
            const int step = lineHeight(m_font);
            double y = 0;
            for (const QString& line : shownLines()) {
                drawLine(layer, QRectF(0, y, width(), step), line, rightToLeft);
                y += step;
            }
        });
}
