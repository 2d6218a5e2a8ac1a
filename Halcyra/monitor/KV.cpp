#include "monitor/KV.h"

#include "core/Bidi.h"
#include "design/theme/Color.h"
#include "monitor/FitText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The row's faces and their metrics, made once: the rows take new values on every snapshot.
struct Faces {
    QFont key = DS::font(11);
    QFont value = DS::mono(11, DS::Weight::medium);
    QFontMetricsF keyMetrics { key };
    QFontMetricsF valueMetrics { value };
};

const Faces& faces()
{
    static const Faces made;
    return made;
}

const QFont& keyFont()
{
    return faces().key;
}

const QFont& valueFont()
{
    return faces().value;
}

double lineHeight()
{
    return std::max(faces().keyMetrics.height(), faces().valueMetrics.height());
}

} // namespace

KV::KV(const QString& k, const QString& v, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_k(k)
    , m_v(v)
    , m_keyWidth(FitText::natural(k, keyFont()))
    , m_valueWidth(FitText::natural(v, valueFont()))
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void KV::setValue(const QString& v)
{
    setValue(v, m_color);
}

void KV::setValue(const QString& v, const QColor& color)
{
    if (v == m_v && color == m_color)
        return;
    // A reading that changes every snapshot keeps its width in the monospaced face: the row
    // asks for a new layout only when its size changes.
    const double valueWidth = FitText::natural(v, valueFont());
    const bool resized = valueWidth != m_valueWidth;
    m_v = v;
    m_valueWidth = valueWidth;
    m_color = color;
    if (resized) {
        updateGeometry();
        update();
        return;
    }
    // The key keeps its place: only the value's side of the row is drawn again.
    const double keyWidth = parts().keyWidth;
    QRectF values(keyWidth + gap / 2, 0, std::max(0.0, width() - keyWidth - gap / 2), height());
    if (isRightToLeft())
        values.moveLeft(0);
    update(values.toAlignedRect());
}

KV::Parts KV::parts() const
{
    // The key keeps its whole width while the value can still show a few characters; past
    // that the key is cut as well.
    const double room = std::max(0.0, width() - gap);
    const double valueLeast = std::min(m_valueWidth, 6 * faces().valueMetrics.averageCharWidth());
    const double keyWidth = std::min(m_keyWidth, std::max(room - valueLeast, room / 2));
    return { keyWidth, room - keyWidth };
}

QString KV::shownValue() const
{
    return FitText::fit(m_v, valueFont(), parts().valueRoom, 1, Qt::ElideMiddle).text;
}

void KV::copy() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(Bidi::plain(m_v));
}

QSize KV::sizeHint() const
{
    const double w = m_keyWidth + gap + m_valueWidth;
    return QSize(int(std::ceil(w)), int(std::ceil(lineHeight() + 2 * pad)));
}

QSize KV::minimumSizeHint() const
{
    return QSize(int(gap) * 4, sizeHint().height());
}

void KV::setGround(const QColor& ground)
{
    m_ground = ground;
    setAttribute(Qt::WA_OpaquePaintEvent, ground.isValid() && ground.alpha() == 255);
    update();
}

void KV::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_ground.isValid())
        p.fillRect(event->rect(), m_ground);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = isRightToLeft();
    const double w = width();
    const Parts part = parts();
    const double mid = height() / 2.0;

    const QFont& kf = keyFont();
    const QFontMetricsF& km = faces().keyMetrics;
    const QRectF keyArea(rtl ? w - part.keyWidth : 0, 0, part.keyWidth, height());
    if (event->rect().intersects(keyArea.toAlignedRect())) {
        const FitText::Fitted key = FitText::fit(m_k, kf, part.keyWidth);
        p.setPen(DS::muted());
        FitText::draw(p, key, kf, rtl ? w - key.width : 0, mid + (km.ascent() - km.descent()) / 2);
    }

    const QFont& vf = valueFont();
    const QFontMetricsF& vm = faces().valueMetrics;
    const FitText::Fitted value = FitText::fit(m_v, vf, part.valueRoom, 1, Qt::ElideMiddle);
    const double left = rtl ? 0 : w - value.width;
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(DS::primary(), 0.35));
        p.drawRoundedRect(QRectF(left - 2, mid - vm.height() / 2, value.width + 4, vm.height()), 3, 3);
    }
    p.setPen(m_color);
    FitText::draw(p, value, vf, left, mid + (vm.ascent() - vm.descent()) / 2);
}

void KV::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void KV::mousePressEvent(QMouseEvent* event)
{
    setSelected(!m_v.isEmpty());
    QWidget::mousePressEvent(event);
}

void KV::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        setSelected(true);
        if (event->matches(QKeySequence::Copy))
            copy();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KV::focusOutEvent(QFocusEvent* event)
{
    // A context menu takes the focus for a moment; the selection stays for its Copy.
    if (event->reason() != Qt::PopupFocusReason)
        setSelected(false);
    QWidget::focusOutEvent(event);
}

void KV::contextMenuEvent(QContextMenuEvent* event)
{
    setSelected(true);
    QMenu* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own word for it, in the language its translations were loaded for.
    menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &KV::copy);
    menu->popup(event->globalPos());
}
