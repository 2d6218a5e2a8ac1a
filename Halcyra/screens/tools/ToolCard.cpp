/*
 * Draws one maintenance routine's card and keeps its two child widgets, the check box and the
 * working line, in step with a Look value. setTicked and setStatus update m_look and repaint.
 * paint() is static and depends only on a frame, a Look and a direction, so every part is laid out
 * from the padding, tile size and font metrics rather than from widget state. checkRect and
 * statusRect are shared by paint and placeChildren, so the drawn parts and the child widgets sit
 * in the same places. When a run ends, a fade raises the status mark's opacity from 0 to 1 and
 * repaints only the status row.
 */
#include "screens/tools/ToolCard.h"

#include "core/L.h"
#include "design/components/CheckBox.h"
#include "design/components/IconTile.h"
#include "design/dress/Surface.h"
#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"
#include "design/visuals/SignalLine.h"
#include "screens/tools/MaintTask.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Pixel gaps and sizes used by both sizeHint and paint, so the measured height matches what is
// drawn.
constexpr double blockSpacing = 12;
constexpr double textSpacing = 3;
constexpr double lockSize = 11;
constexpr double lockGap = 8;
constexpr double dotSize = 6;
constexpr double markSpacing = 6;

QFont titleFont()
{
    return DS::font(14, DS::Weight::semibold);
}

QFont detailFont()
{
    return DS::font(11);
}

QFont statusFont(bool done)
{
    // The done word is drawn in medium weight and the waiting word in regular.
    return DS::font(11, done ? DS::Weight::medium : DS::Weight::regular);
}

// Text from a baseline at the leading x, in its own direction, cut to `width`.
void drawRun(QPainter& p, const QString& text, const QFont& font, const QColor& color, double x, double baseline,
    double width, bool rightToLeft)
{
    const QFontMetricsF metrics(font);
    // A negative width, from a card narrower than its text area, is clamped to zero before
    // eliding.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, width));
    const double advance = metrics.horizontalAdvance(shown);
    p.setFont(font);
    p.setPen(color);
    // In right-to-left text, x is the right edge, and the run is shifted left by its own advance.
    p.drawText(QPointF(rightToLeft ? x - advance : x, baseline), shown);
}

double textTop(const QRectF& frame)
{
    // Text starts below the tile row: for a frame at top 0 that is 16 + 32 + 12 = 60.
    return frame.top() + ToolCard::padding + ToolCard::tileSize + blockSpacing;
}

} // namespace

ToolCard::ToolCard(const MaintTask& task, bool ticked, QWidget* parent)
    : QWidget(parent)
    , m_id(task.id)
    , m_look { task.symbol, task.title, task.detail, task.admin, ticked, Status::waiting, 1 }
    , m_check(new CheckBox(ticked, false, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The card does not tick itself here; its outline changes only when the owner calls setTicked
    // back.
    connect(m_check, &CheckBox::toggledOn, this, &ToolCard::tickTapped);
    DS::surface(this);
}

void ToolCard::setTicked(bool ticked)
{
    // The box is set before the early return, so it matches even when the look already holds this
    // value.
    m_check->setOn(ticked);
    if (m_look.ticked == ticked)
        return;
    m_look.ticked = ticked;
    update();
}

void ToolCard::setStatus(Status status)
{
    if (m_look.status == status)
        return;
    // Read before the status is overwritten, so a move away from running is the only change that
    // fades.
    const bool ending = m_look.status == Status::running;
    m_look.status = status;
    if (status == Status::running) {
        // The line is created once per run and placed by hand, since no resize follows its
        // creation.
        if (!m_line) {
            m_line = new SignalLine(true, DS::primary(), 3, this);
            placeChildren();
            m_line->show();
        }
    } else {
        // Nothing keeps animating once the routine is over.
        delete m_line;
        m_line = nullptr;
    }
    if (ending) {
        // Each animation step repaints only the status row rather than the whole card.
        Ease::animate(this, m_fade, 0, 1, fadeSeconds, [this](double opacity) {
            m_look.statusOpacity = opacity;
            update(statusRect(QRectF(rect())).toAlignedRect());
        });
    } else {
        // Any other change cancels a fade in progress and shows the mark at full opacity at once.
        if (m_fade)
            m_fade->stop();
        m_look.statusOpacity = 1;
    }
    update();
}

QSize ToolCard::sizeHint() const
{
    const double text = QFontMetricsF(titleFont()).height() + textSpacing + QFontMetricsF(detailFont()).height();
    // The height is 2·16 + 32 + 12 + text + 12 + 18 = 106 + text; with a 35 px text block, 141.
    const double height = 2 * padding + tileSize + blockSpacing + text + blockSpacing + statusHeight;
    return { 300, int(std::ceil(height)) };
}

QSize ToolCard::minimumSizeHint() const
{
    // Only the width may shrink, to 160; the height stays the full hint, since the vertical policy
    // is Fixed.
    return { 160, sizeHint().height() };
}

QRectF ToolCard::checkRect(const QRectF& frame, bool rightToLeft)
{
    // The check box is centred vertically on the tile row and sits on the trailing side, which is
    // the left in right-to-left.
    const double y = frame.top() + padding + (tileSize - CheckBox::side) / 2;
    const double x = rightToLeft ? frame.left() + padding : frame.right() - padding - CheckBox::side;
    return { x, y, CheckBox::side, CheckBox::side };
}

QRectF ToolCard::statusRect(const QRectF& frame)
{
    return { frame.left() + padding, frame.bottom() - padding - statusHeight, frame.width() - 2 * padding,
        statusHeight };
}

void ToolCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ToolCard::placeChildren()
{
    const QRectF frame(rect());
    m_check->setGeometry(checkRect(frame, isRightToLeft()).toRect());
    if (m_line) {
        // The line and the flexible space after it share the row.
        QRectF row = statusRect(frame);
        // The line takes the half of the row on the leading side, which is the right half in
        // right-to-left.
        row.setWidth(row.width() / 2);
        if (isRightToLeft())
            row.moveRight(statusRect(frame).right());
        m_line->setGeometry(row.toRect());
    }
}

void ToolCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_look, isRightToLeft());
}

void ToolCard::paint(QPainter& p, const QRectF& frame, const Look& look, bool rightToLeft)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity at entry is kept, so the status fade multiplies any outer opacity
    // rather than replacing it.
    const double opacity = p.opacity();
    const QRectF inner = frame.adjusted(padding, padding, -padding, -padding);
    const auto x
        = [&](double fromLeading) { return rightToLeft ? inner.right() - fromLeading : inner.left() + fromLeading; };

    const double tileLeft = rightToLeft ? x(tileSize) : x(0);
    IconTile::paint(p, QRectF(tileLeft, inner.top(), tileSize, tileSize), look.symbol, DS::primary(), rightToLeft);
    if (look.admin) {
        // The padlock goes lockGap before the check box's leading edge, set back by half the
        // symbol's box, on the tile row's centre line.
        const double fromLeading = inner.width() - CheckBox::side - lockGap - Symbols::box(lockSize) / 2;
        Symbols::paint(p, QPointF(x(fromLeading), inner.top() + tileSize / 2), Symbols::name("lock"), lockSize,
            DS::Weight::regular, DS::muted(), rightToLeft);
    }

    const QFontMetricsF title(titleFont());
    const QFontMetricsF detail(detailFont());
    const double top = textTop(frame);
    drawRun(p, look.title, titleFont(), DS::text(), x(0), top + title.ascent(), inner.width(), rightToLeft);
    drawRun(p, look.detail, detailFont(), DS::muted(), x(0), top + title.height() + textSpacing + detail.ascent(),
        inner.width(), rightToLeft);

    // The working line is a child of its own; the other two marks are a dot and a word.
    if (look.status != Status::running) {
        const bool done = look.status == Status::done;
        const QRectF row = statusRect(frame);
        p.setOpacity(opacity * look.statusOpacity);
        p.setPen(Qt::NoPen);
        // A waiting card gets a faint muted dot; a done card gets a success-coloured one.
        p.setBrush(done ? DS::success() : Color::withOpacity(DS::muted(), 0.4));
        const double dotLeft = rightToLeft ? x(dotSize) : x(0);
        p.drawEllipse(QRectF(dotLeft, row.center().y() - dotSize / 2, dotSize, dotSize));
        const QFont font = statusFont(done);
        const QFontMetricsF metrics(font);
        // Centres the text line's height vertically in the status row.
        const double baseline = row.center().y() - metrics.height() / 2 + metrics.ascent();
        drawRun(p, done ? L("Concluído") : L("Pronto para executar"), font, done ? DS::success() : DS::muted(),
            x(dotSize + markSpacing), baseline, inner.width() - dotSize - markSpacing, rightToLeft);
    }

    // Opacity is restored before the outline, so the outline never fades with the status mark.
    p.setOpacity(opacity);
    p.setBrush(Qt::NoBrush);
    // An unticked card still strokes the same path at zero alpha.
    p.setPen(QPen(Color::withOpacity(DS::primary(), look.ticked ? 0.35 : 0), 1));
    // The half-pixel inset keeps the 1 px stroke inside the frame.
    p.drawPath(Shapes::continuousRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), DS::radius - 0.5));
    p.restore();
}
