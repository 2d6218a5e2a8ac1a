/*
 * Draws and drives a round quick-action button. The static paint draws the filled circle, its
 * ring, the icon and a caption of up to two lines into any frame; paintEvent calls it with the
 * widget's own rect, hover amount and busy flag. Entering and leaving the widget start an eased
 * fade that moves m_amount toward 1 or 0 and repaints at each step. The spinner child is centred
 * on the circle at every resize and shown only while busy, when paint leaves the icon out.
 */
#include "monitor/PillAction.h"

#include "design/components/ElidedLabel.h"
#include "design/components/Spinner.h"
#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont captionFont()
{
    return DS::font(10, DS::Weight::medium);
}

// The circle is centred horizontally and pinned to the frame's top, so a wider frame only gives
// the caption more room: a 56-wide frame at x 0 puts the 40-point circle at x 8.
QRectF circleIn(const QRectF& frame)
{
    return { frame.center().x() - PillAction::circle / 2, frame.top(), PillAction::circle, PillAction::circle };
}

} // namespace

PillAction::PillAction(const QString& symbol, const QString& title, const QString& hint, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_title(title)
{
    setToolTip(hint);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Created hidden; resizeEvent places it and setBusy alone toggles its visibility.
    m_spinner = new Spinner(16, this);
    m_spinner->hide();
}

void PillAction::setBusy(bool busy)
{
    // A repeated state skips the repaint.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

QStringList PillAction::captionLines(const QString& title, double width)
{
    return ElidedLabel::lines(title, captionFont(), width, 2, Qt::ElideRight);
}

void PillAction::paint(
    QPainter& p, const QRectF& frame, const QString& symbol, const QString& title, double hover, bool busy)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF round = circleIn(frame);
    // hover blends the fill from the plain elevated colour at 0 to a 22% accent tint at 1; the
    // values in between are what the fade draws.
    const QColor fill = Color::mix(DS::elevated(), Color::withOpacity(DS::primary(), 0.22), hover);
    const QColor stroke = Color::mix(DS::border(), Color::withOpacity(DS::primary(), 0.6), hover);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(round);
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    // The ring is inset half a point so its 1-point pen lies within the filled circle's edge.
    p.drawEllipse(round.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!busy)
        Symbols::paint(p, round.center(), symbol, 14, DS::Weight::medium, Color::mix(DS::text(), DS::glow(), hover));

    const QFont font = captionFont();
    // Lines advance by the font height rounded up; the first starts `gap` below the circle.
    const double line = std::ceil(QFontMetricsF(font).height());
    p.setFont(font);
    p.setPen(Color::mix(DS::muted(), DS::text(), hover));
    double y = round.bottom() + gap;
    for (const QString& text : captionLines(title, frame.width())) {
        QTextOption centred(Qt::AlignHCenter | Qt::AlignTop);
        centred.setWrapMode(QTextOption::NoWrap);
        p.drawText(QRectF(frame.left(), y, frame.width(), line), text, centred);
        y += line;
    }
    p.restore();
}

QSize PillAction::sizeHint() const
{
    // The hint adds 16 points of width for the caption; the minimum keeps only the circle's width.
    return { int(circle) + 16, int(circle + gap + captionHeight) };
}

QSize PillAction::minimumSizeHint() const
{
    return { int(circle), int(circle + gap + captionHeight) };
}

void PillAction::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_symbol, m_title, m_amount, m_busy);
}

void PillAction::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // circleIn depends on the frame's centre, so the spinner is moved again on every resize.
    const QRectF round = circleIn(QRectF(rect()));
    m_spinner->move(
        int(round.center().x() - m_spinner->width() / 2.0), int(round.center().y() - m_spinner->height() / 2.0));
}

void PillAction::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHover(true);
}

void PillAction::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHover(false);
}

void PillAction::setHover(bool on)
{
    if (on == m_hover)
        return;
    m_hover = on;
    // The fade runs toward 1 or 0 over fadeSeconds; each step stores its value in m_amount, which
    // paintEvent reads, and repaints.
    Ease::animate(this, m_animation, m_amount, on ? 1 : 0, fadeSeconds, [this](double amount) {
        m_amount = amount;
        update();
    });
}
