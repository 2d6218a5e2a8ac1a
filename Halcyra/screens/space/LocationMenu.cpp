/*
 * A capsule-outlined button showing one text key and a down chevron. A click pops up its own QMenu
 * below it, anchored at the leading corner. Callers connect to the four actions it exposes. The
 * only state the button sets on them itself is the hidden-files check. sizeHint and paintEvent
 * share hPadding, vPadding, chevronGap and the chevron's box, so the space measured is the space
 * painted.
 */
#include "screens/space/LocationMenu.h"

#include "core/L.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// A point size for the symbol; Symbols::box turns it into the width reserved for it.
constexpr double chevronSize = 9;
constexpr double chevronGap = 6;

QFont labelFont()
{
    return DS::font(13);
}

// An action's title as it stands: an "&" is no keyboard mnemonic.
QString literal(const QString& text)
{
    // Each "&" is doubled so Qt shows it as a plain character. "A & B" becomes "A && B", which is
    // displayed as "A & B".
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

} // namespace

LocationMenu::LocationMenu(QWidget* parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    // The label is painted straight from the text key in paintEvent. The escaped text only sets
    // the button's text() property.
    setText(literal(L("Trocar local")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_home = m_menu->addAction(literal(L("Pasta pessoal")));
    m_wholeDisk = m_menu->addAction(literal(L("Disco inteiro")));
    m_menu->addSeparator();
    m_hidden = m_menu->addAction(literal(L("Mostrar arquivos ocultos")));
    // Checkable, so triggered(bool) carries the switch's new state to whoever connects to it.
    m_hidden->setCheckable(true);
    m_menu->addSeparator();
    m_choose = m_menu->addAction(literal(L("Escolher pasta…")));
    connect(this, &QAbstractButton::clicked, this, &LocationMenu::popUp);
}

void LocationMenu::setShowHidden(bool on)
{
    m_hidden->setChecked(on);
}

void LocationMenu::popUp()
{
    // The anchor is the leading bottom corner: bottom right in right-to-left layouts, bottom left
    // otherwise. The menu then opens 4 px below it.
    const QPoint below = isRightToLeft() ? rect().bottomRight() : rect().bottomLeft();
    // popup() returns at once, unlike exec(), so no nested event loop runs here.
    m_menu->popup(mapToGlobal(below + QPoint(0, 4)));
}

QSize LocationMenu::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // The width is the label's advance plus the gap plus the chevron box, rounded up, plus
    // hPadding on both sides. A label of 80.3 with a box of 10 gives ceil(96.3) = 97, plus 28, for
    // 125.
    const double w = metrics.horizontalAdvance(L("Trocar local")) + chevronGap + Symbols::box(chevronSize);
    return { int(std::ceil(w)) + 2 * hPadding, int(std::ceil(metrics.height())) + 2 * vPadding };
}

void LocationMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(DS::border(), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1 px stroke on whole pixels inside the widget.
    p.drawPath(Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    const QRectF content = QRectF(rect()).adjusted(hPadding, vPadding, -hPadding, -vPadding);
    const double chevron = Symbols::box(chevronSize);
    const QRectF label = content.adjusted(
        isRightToLeft() ? chevron + chevronGap : 0, 0, isRightToLeft() ? 0 : -(chevron + chevronGap), 0);
    p.setFont(labelFont());
    // The label dims while the button is held down.
    p.setPen(isDown() ? DS::muted() : DS::text());
    p.drawText(label, Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft), L("Trocar local"));
    // The chevron is centred half a box in from the content's trailing edge, which is the space
    // the label rect left free.
    const double x = isRightToLeft() ? content.left() + chevron / 2 : content.right() - chevron / 2;
    Symbols::paint(p, QPointF(x, content.center().y()), Symbols::name("chevron.down"), chevronSize,
        DS::Weight::semibold, DS::muted());
}
