/*
 * Draws a checkable settings tab as a symbol above its title, the two centred together, with a
 * rounded background only when checked. The size is fixed once at construction from the title's
 * width. `paintEvent` passes the checked state and the direction to the static `paint`.
 */
#include "screens/settings/SettingsTab.h"

#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double padding = 10;
constexpr double gap = 4;

QFont titleFont()
{
    return DS::font(11, DS::Weight::medium);
}

} // namespace

SettingsTab::SettingsTab(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(title);
    setCheckable(true);
    // Checking one tab unchecks its auto-exclusive siblings in the same parent.
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    // The size is fixed from the title set just above.
    setFixedSize(sizeHint());
}

QSize SettingsTab::sizeHint() const
{
    const double advance = QFontMetricsF(titleFont()).horizontalAdvance(text());
    // The width is at least 64: a title 50 wide gives ceil(50 + 20) = 70, while one 30 wide gives
    // 64.
    return { int(std::ceil(std::max(64.0, advance + 2 * padding))), int(height) };
}

void SettingsTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_symbol, text(), isChecked(), isRightToLeft());
}

void SettingsTab::paint(
    QPainter& p, const QRectF& frame, const QString& symbol, const QString& title, bool chosen, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(DS::elevated());
        // The background is inset by 1 on each side, with corners of radius 8.
        p.drawPath(Shapes::continuousRect(frame.adjusted(1, 1, -1, -1), 8));
    }
    const QColor color = chosen ? DS::primary() : DS::muted();
    const QFontMetricsF metrics(titleFont());
    const double box = Symbols::box(symbolSize);
    // The symbol box, the gap and the text line are centred as one block.
    const double top = frame.center().y() - (box + gap + metrics.height()) / 2;
    Symbols::paint(
        p, QPointF(frame.center().x(), top + box / 2), symbol, symbolSize, DS::Weight::regular, color, rightToLeft);
    p.setFont(titleFont());
    p.setPen(color);
    p.drawText(QRectF(frame.left(), top + box + gap, frame.width(), metrics.height()), Qt::AlignCenter, title);
    p.restore();
}
