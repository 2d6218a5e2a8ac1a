#include "monitor/ProcRow.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Symbols.h"
#include "monitor/FitText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The row's faces and their metrics, made once: every row paints with them on every list.
struct Faces {
    QFont name = DS::font(12, DS::Weight::medium);
    QFont pid = DS::mono(9);
    QFont figure = DS::mono(11);
    QFontMetricsF nameMetrics { name };
    QFontMetricsF pidMetrics { pid };
    QFontMetricsF figureMetrics { figure };
};

const Faces& faces()
{
    static const Faces made;
    return made;
}

// The name over the PID line, one point apart.
double blockHeight()
{
    return faces().nameMetrics.height() + 1 + faces().pidMetrics.height();
}

// A figure set at the trailing end of its column, on the row's middle.
void drawTrailing(QPainter& p, const QString& text, const QRectF& column, bool rtl)
{
    const QFontMetricsF& m = faces().figureMetrics;
    const FitText::Fitted fitted = FitText::fit(text, faces().figure, column.width());
    const double left = rtl ? column.left() : column.right() - fitted.width;
    FitText::draw(p, fitted, faces().figure, left, column.center().y() + (m.ascent() - m.descent()) / 2);
}

// The two figures, each when it needs drawing.
void paintFigures(QPainter& p, const ProcRow::Columns& c, const ProcInfo& process, bool rtl, const QRectF& need)
{
    if (need.intersects(c.cpu)) {
        p.setPen(ProcRow::cpuColor(process.cpu));
        drawTrailing(p, ProcRow::cpuText(process.cpu), c.cpu, rtl);
    }
    if (need.intersects(c.mem)) {
        p.setPen(DS::text());
        drawTrailing(p, Fmt::bytes(process.mem), c.mem, rtl);
    }
}

// The name over the PID line.
void paintName(QPainter& p, const QRectF& block, const ProcInfo& process, bool rtl)
{
    const Faces& f = faces();
    const double top = block.center().y() - blockHeight() / 2;
    const FitText::Fitted name = FitText::fit(process.name, f.name, block.width());
    p.setPen(DS::text());
    FitText::draw(p, name, f.name, rtl ? block.right() - name.width : block.left(), top + f.nameMetrics.ascent());
    const FitText::Fitted pid = FitText::fit(ProcRow::pidText(process), f.pid, block.width());
    p.setPen(DS::muted());
    FitText::draw(p, pid, f.pid, rtl ? block.right() - pid.width : block.left(),
        top + f.nameMetrics.height() + 1 + f.pidMetrics.ascent());
}

} // namespace

ProcRow::ProcRow(QWidget* parent)
    : QWidget(parent)
    , m_quit(new StyledButton(L("Encerrar"), GhostButtonStyle(true), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight());
    // A new reading repaints a column of the row: the row paints its own ground, so nothing
    // behind it (the card, the window's sky) repaints with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_quit->hide();
    connect(m_quit, &QAbstractButton::clicked, this, [this] { emit quitClicked(m_process); });
}

void ProcRow::setLast(bool last)
{
    setFixedHeight(rowHeight() - (last ? int(inset) : 0));
}

QRectF ProcRow::laid() const
{
    return QRectF(0, 0, width(), rowHeight());
}

QString ProcRow::cpuText(double cpu)
{
    return QString::asprintf("%.1f%%", cpu);
}

QColor ProcRow::cpuColor(double cpu)
{
    return cpu > 80 ? DS::warning() : DS::text();
}

QString ProcRow::pidText(const ProcInfo& process)
{
    QString text = QStringLiteral("PID ") + QString::number(process.pid);
    if (process.uid == 0)
        text += QStringLiteral(" · ") + L("sistema");
    return text;
}

QString ProcRow::symbol(const ProcInfo& process)
{
    return process.uid != 0 ? Symbols::name("terminal") : Symbols::name("gearshape.2");
}

int ProcRow::rowHeight()
{
    // The button's height as the style makes it, whatever its title.
    static const int height = [] {
        const ButtonStyle style = GhostButtonStyle(true);
        const double button = std::ceil(QFontMetricsF(style.font()).height() + 2 * style.vPadding());
        return int(std::ceil(std::max({ blockHeight(), iconSide, button }) + 2 * vPad));
    }();
    return height;
}

ProcRow::Columns ProcRow::columns(double width, double height, bool rtl)
{
    const QRectF frame(0, 0, width, height);
    const double top = vPad;
    const double inner = std::max(0.0, height - 2 * vPad);
    const double right = std::max(hPad, width - hPad);
    Columns c;
    c.action = QRectF(right - actionWidth, top, actionWidth, inner);
    c.mem = QRectF(c.action.left() - spacing - memWidth, top, memWidth, inner);
    c.cpu = QRectF(c.mem.left() - spacing - cpuWidth, top, cpuWidth, inner);
    c.icon = QRectF(hPad, top + (inner - iconSide) / 2, iconSide, iconSide);
    const double nameLeft = c.icon.right() + spacing;
    // The spacer between the name and the figures is at least one spacing wide.
    c.name = QRectF(nameLeft, top, std::max(0.0, c.cpu.left() - spacing - nameLeft), inner);
    if (rtl) {
        for (QRectF* r : { &c.icon, &c.name, &c.cpu, &c.mem, &c.action })
            *r = Geometry::mirrored(*r, frame);
    }
    return c;
}

void ProcRow::paint(QPainter& p, const QRectF& frame, const ProcInfo& process, bool rtl, const QRectF& dirty)
{
    p.save();
    p.translate(frame.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const Columns c = columns(frame.width(), frame.height(), rtl);
    // A new reading repaints its column alone: the rest is left as it is.
    const QRectF need
        = dirty.isNull() ? QRectF(0, 0, frame.width(), frame.height()) : dirty.translated(-frame.topLeft());
    if (need.intersects(c.icon))
        Symbols::paint(p, c.icon.center(), symbol(process), 11, DS::Weight::regular, DS::muted(), rtl);
    if (need.intersects(c.name))
        paintName(p, c.name, process, rtl);
    paintFigures(p, c, process, rtl, need);
    p.restore();
}

void ProcRow::setProcess(const ProcInfo& process, bool quittable)
{
    const ProcInfo before = std::exchange(m_process, process);
    if (quittable != m_quittable) {
        m_quittable = quittable;
        m_quit->setVisible(quittable);
    }
    if (!isVisible())
        return;
    // Each part of the row repaints only when what it shows changed, also when another
    // process comes to this place in the list.
    const Columns c = columns(width(), laid().height(), isRightToLeft());
    if (symbol(before) != symbol(process))
        update(c.icon.toAlignedRect());
    if (before.name != process.name || pidText(before) != pidText(process))
        update(c.name.toAlignedRect());
    if (cpuText(before.cpu) != cpuText(process.cpu) || cpuColor(before.cpu) != cpuColor(process.cpu))
        update(c.cpu.toAlignedRect());
    if (before.mem != process.mem && Fmt::bytes(before.mem) != Fmt::bytes(process.mem))
        update(c.mem.toAlignedRect());
}

QSize ProcRow::sizeHint() const
{
    return QSize(int(2 * hPad + iconSide + 4 * spacing + 120 + cpuWidth + memWidth + actionWidth), rowHeight());
}

void ProcRow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), DS::surface());
    paint(p, laid(), m_process, isRightToLeft(), event->rect());
}

void ProcRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

void ProcRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeButton();
}

void ProcRow::placeButton()
{
    const QRectF action = columns(width(), laid().height(), isRightToLeft()).action;
    const QSize size = m_quit->sizeHint().boundedTo(action.size().toSize().expandedTo(QSize(1, 1)));
    // At the trailing end of its column, on the row's middle.
    const double x = isRightToLeft() ? action.left() : action.right() - size.width();
    m_quit->setGeometry(QRectF(x, action.center().y() - size.height() / 2.0, size.width(), size.height()).toRect());
}
