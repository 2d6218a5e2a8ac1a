/*
 * Builds the panel's footer row: the OpenLink at the leading side, a stretch, and a SymbolButton
 * that pops up a menu of three actions. Each click or action is forwarded straight out as one of
 * PanelFooter's signals, and the footer acts on none of them itself. The login switch is
 * checkable, and its toggled signal asks for a change, while setLaunchAtLogin sets the switch with
 * that signal blocked. OpenLink draws its title and arrow in its static paint, and sizeHint
 * measures them with the same font, spacing and arrow box.
 */
#include "monitor/PanelFooter.h"

#include "core/L.h"
#include "design/components/ElidedLabel.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "monitor/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace {

// sizeHint and paint both use this font, so the measured width matches the drawn text.
QFont linkFont()
{
    return DS::font(12, DS::Weight::semibold);
}

// The arrow's point size for Symbols; Symbols::box gives the width it takes in the row.
constexpr double arrowSize = 9;

} // namespace

OpenLink::OpenLink(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(L("Abrir Halcyra"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The link keeps its sizeHint, and the stretch beside it takes the rest of the row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OpenLink::sizeHint() const
{
    const QFontMetricsF m(linkFont());
    // Text advance, then the 6-point gap, then the arrow box, rounded up so nothing is clipped.
    const double width = m.horizontalAdvance(text()) + arrowSpacing + Symbols::box(arrowSize);
    return { int(std::ceil(width)), int(std::ceil(m.height())) };
}

void OpenLink::paint(QPainter& p, const QRectF& frame, const QString& title, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = linkFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const double arrow = Symbols::box(arrowSize);
    // In right-to-left the text sits flush with the right edge and the arrow goes to its left;
    // otherwise the text starts at the left edge and the arrow follows it.
    const double textX = rightToLeft ? frame.right() - textWidth : frame.left();
    const double arrowX = rightToLeft ? textX - arrowSpacing - arrow : textX + textWidth + arrowSpacing;
    p.setFont(font);
    p.setPen(DS::primary());
    ElidedLabel::drawLine(p, QRectF(textX, frame.top(), textWidth, frame.height()), title, rightToLeft);
    // Symbols::paint takes a centre, hence arrowX plus half the box.
    Symbols::paint(p, QPointF(arrowX + arrow / 2, frame.center().y()), Symbols::name("arrow.up.right"), arrowSize,
        DS::Weight::bold, DS::primary(), rightToLeft);
    p.restore();
}

void OpenLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), text(), isRightToLeft());
}

PanelFooter::PanelFooter(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(0);
    m_open = new OpenLink(this);
    // A signal connected to a signal: the click is re-emitted as openMainRequested.
    connect(m_open, &QAbstractButton::clicked, this, &PanelFooter::openMainRequested);
    row->addWidget(m_open, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_menuButton = new SymbolButton(Symbols::name("ellipsis.circle"), 14, DS::Weight::regular, DS::text(), this);
    row->addWidget(m_menuButton, 0, Qt::AlignVCenter);

    m_menu = new QMenu(this);
    m_login = m_menu->addAction(L("Abrir ao iniciar sessão"));
    m_login->setCheckable(true);
    // toggled fires for programmatic setChecked as well as for clicks, which is why
    // setLaunchAtLogin blocks it.
    connect(m_login, &QAction::toggled, this, &PanelFooter::launchAtLoginRequested);
    m_settings = m_menu->addAction(L("Ajustes…"));
    connect(m_settings, &QAction::triggered, this, &PanelFooter::settingsRequested);
    m_menu->addSeparator();
    m_quit = m_menu->addAction(L("Sair do Halcyra"));
    connect(m_quit, &QAction::triggered, this, &PanelFooter::quitRequested);
    connect(m_menuButton, &QAbstractButton::clicked, this, &PanelFooter::showMenu);
}

void PanelFooter::setLaunchAtLogin(bool on)
{
    // Without the blocker, showing the current state would emit launchAtLoginRequested and ask for
    // the same change again.
    const QSignalBlocker quiet(m_login);
    m_login->setChecked(on);
}

void PanelFooter::showMenu()
{
    // Under the button, its trailing edges lined up with the button's.
    const QSize size = m_menu->sizeHint();
    // Left-to-right: the menu's right edge meets the button's, e.g. a 24-wide button and a
    // 180-wide menu give x = −156. Right-to-left, x = 0 starts at the button's left, its trailing
    // edge.
    const int x = isRightToLeft() ? 0 : m_menuButton->width() - size.width();
    // y at the button's height places the menu just below it; popup takes global coordinates,
    // hence the mapping.
    m_menu->popup(m_menuButton->mapToGlobal(QPoint(x, m_menuButton->height())));
}
