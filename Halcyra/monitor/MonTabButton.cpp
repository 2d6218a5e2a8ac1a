/*
 * Paints a tab bar button by hand: a capsule whose stroke and fill depend on selection, then the
 * tab's symbol and its title fitted to the remaining room. The layout is mirrored in right-to-left
 * layouts, and a dark wash covers the capsule while the button is pressed. The size hint is always
 * computed from the semibold font.
 */
#include "monitor/MonTabButton.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"
#include "monitor/FitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double symbolSize = 12;

} // namespace

MonTabButton::MonTabButton(MonTab tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab)
{
    setText(MonTabs::title(tab));
    setCursor(Qt::PointingHandCursor);
    // Keyboard focus only through Tab; a click does not take focus.
    setFocusPolicy(Qt::TabFocus);
}

void MonTabButton::setSelected(bool selected)
{
    // An unchanged selection causes no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QFont MonTabButton::font() const
{
    return DS::font(12, m_selected ? DS::Weight::semibold : DS::Weight::regular);
}

QSize MonTabButton::sizeHint() const
{
    // Always as wide as the bold title of the selected tab, so that no tab moves along the
    // bar when the selection changes.
    const QFontMetricsF m(DS::font(12, DS::Weight::semibold));
    // For example, with a 14-wide symbol box and a 50.3-wide bold title, w = 24 + 14 + 6 + 50.3 =
    // 94.3, rounded up to 95.
    const double w = 2 * hPad + Symbols::box(symbolSize) + iconGap + m.horizontalAdvance(text());
    const double h = 2 * vPad + std::max(m.height(), Symbols::box(symbolSize));
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void MonTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the edges are not clipped.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_selected ? Color::withOpacity(DS::primary(), 0.35) : DS::border(), 1));
    p.setBrush(m_selected ? Color::withOpacity(DS::primary(), 0.16) : Color::white(0.03));
    p.drawPath(Shapes::capsule(capsule));

    const QColor ink = m_selected ? DS::text() : DS::muted();
    const QFont f = font();
    const QFontMetricsF m(f);
    const bool rtl = isRightToLeft();
    const double box = Symbols::box(symbolSize);
    const double mid = height() / 2.0;
    // Room left for the title once the padding, symbol and gap are taken out.
    const double room = width() - 2 * hPad - box - iconGap;
    const FitText::Fitted title = FitText::fit(text(), f, room);
    // The symbol and the title, centred in the room the bold title takes.
    const double inset = hPad + std::max(0.0, (room - title.width) / 2);
    // In right-to-left layouts both the symbol and the title are measured from the right edge,
    // with the title to the symbol's left.
    const double iconCentre = rtl ? width() - inset - box / 2 : inset + box / 2;
    Symbols::paint(p, QPointF(iconCentre, mid), MonTabs::symbol(m_tab), symbolSize,
        m_selected ? DS::Weight::semibold : DS::Weight::regular, ink, rtl);
    p.setPen(ink);
    FitText::draw(p, title, f, rtl ? width() - inset - box - iconGap - title.width : inset + box + iconGap,
        mid + (m.ascent() - m.descent()) / 2);
    // Drawn last so the wash darkens the symbol and title as well as the capsule.
    if (isDown())
        p.fillPath(Shapes::capsule(capsule), Color::black(0.15));
}
