/*
 * Lays out and paints one reading: the symbol at the leading edge, then the title over a one-line
 * detail, both cut to the room left, and a child view held at the trailing edge. The static paint
 * and textWidth hold all the text geometry, so shownDetail and the paint event agree on what is
 * drawn. placeTrailing repositions the child whenever it is set, when the row is resized and when
 * a layout request reaches the row. The child is kept in a QPointer, so once it is deleted
 * elsewhere the row treats it as absent.
 */
#include "monitor/TelemetryRow.h"

#include "design/components/ElidedLabel.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont titleFont()
{
    return DS::font(12, DS::Weight::semibold);
}

QFont detailFont()
{
    return DS::mono(10);
}

double lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

double textHeight()
{
    // The block is the title line, one point, then the detail line, each rounded up to whole
    // points.
    return lineHeight(titleFont()) + 1 + lineHeight(detailFont());
}

// What a trailing view asks for: its size hint, within the size it is fixed to.
QSize preferred(const QWidget* view)
{
    if (!view || view->isHidden())
        return {};
    // A null or hidden view gives an empty size, so no room is kept for it. Clamping to zero turns
    // an invalid (−1) hint into 0.
    return view->sizeHint().expandedTo(view->minimumSize()).expandedTo(QSize(0, 0)).boundedTo(view->maximumSize());
}

} // namespace

TelemetryRow::TelemetryRow(
    const QString& symbol, const QString& title, const QString& detail, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_detail(detail)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTrailing(trailing);
}

void TelemetryRow::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void TelemetryRow::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void TelemetryRow::setDetail(const QString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    update();
}

void TelemetryRow::setTrailing(QWidget* trailing)
{
    if (trailing == m_trailing)
        return;
    // The old view is deleted through the event loop rather than at once.
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (m_trailing) {
        // Reparenting hides a widget, so it has to be shown again.
        m_trailing->setParent(this);
        m_trailing->show();
    }
    placeTrailing();
    // The row's height hint follows the trailing view's height, so the layout must ask again.
    updateGeometry();
    update();
}

double TelemetryRow::trailingWidth() const
{
    return preferred(m_trailing).width();
}

double TelemetryRow::textWidth(double width, double trailing)
{
    // Icon, text, spacer and trailing view, ten points apart; an absent view takes no room.
    double room = width - iconWidth - spacing - spacing - minSpacer;
    if (trailing > 0)
        room -= spacing + trailing;
    return std::max(0.0, room);
}

QString TelemetryRow::shownDetail() const
{
    // Same font, one-line form and width as paint uses, so this is exactly the detail shown.
    return QFontMetricsF(detailFont())
        .elidedText(ElidedLabel::oneLine(m_detail), Qt::ElideRight, textWidth(width(), trailingWidth()));
}

void TelemetryRow::paint(QPainter& p, const QRectF& frame, const QString& symbol, const QString& title,
    const QString& detail, double trailing, bool rightToLeft)
{
    // Centres the two-line block vertically, whatever the row's height.
    const double top = frame.top() + (frame.height() - textHeight()) / 2;
    const double iconX = rightToLeft ? frame.right() - iconWidth : frame.left();
    const double room = textWidth(frame.width(), trailing);
    // Right to left, the text box ends where the icon and its spacing begin.
    const double textX = rightToLeft ? frame.right() - iconWidth - spacing - room : frame.left() + iconWidth + spacing;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, QPointF(iconX + iconWidth / 2, frame.center().y()), symbol, 12, DS::Weight::medium, DS::primary(),
        rightToLeft);

    const QFont head = titleFont();
    const double headHeight = lineHeight(head);
    p.setFont(head);
    p.setPen(DS::text());
    ElidedLabel::drawLine(p, QRectF(textX, top, room, headHeight),
        QFontMetricsF(head).elidedText(ElidedLabel::oneLine(title), Qt::ElideRight, room), rightToLeft);
    const QFont body = detailFont();
    p.setFont(body);
    p.setPen(DS::muted());
    ElidedLabel::drawLine(p, QRectF(textX, top + headHeight + 1, room, lineHeight(body)),
        QFontMetricsF(body).elidedText(ElidedLabel::oneLine(detail), Qt::ElideRight, room), rightToLeft);
    p.restore();
}

QSize TelemetryRow::sizeHint() const
{
    const double trailing = preferred(m_trailing).height();
    // Example: a 30-point text block beside a 20-point view gives 30 + 2 × 7 = 44.
    return { 288, int(std::ceil(std::max(textHeight(), trailing) + 2 * padding)) };
}

QSize TelemetryRow::minimumSizeHint() const
{
    // The texts may shrink to nothing; only the icon and one spacing must fit.
    return { int(iconWidth + spacing), sizeHint().height() };
}

void TelemetryRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_symbol, m_title, m_detail, trailingWidth(), isRightToLeft());
}

void TelemetryRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTrailing();
}

bool TelemetryRow::event(QEvent* event)
{
    // A trailing view that changes its size (a value's text) moves to the end again.
    if (event->type() == QEvent::LayoutRequest) {
        placeTrailing();
        // The text room depends on the trailing width, so the texts are drawn again.
        update();
    }
    return QWidget::event(event);
}

void TelemetryRow::placeTrailing()
{
    if (!m_trailing)
        return;
    // Bounded by the row's size, so a large view never reaches past the row. It sits at x 0 right
    // to left and is centred vertically.
    const QSize size = preferred(m_trailing).boundedTo(this->size());
    const int x = isRightToLeft() ? 0 : width() - size.width();
    m_trailing->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
}
