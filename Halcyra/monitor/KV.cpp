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
#include <QPainter>

#include <cmath>

namespace {

QFont keyFont()
{
    return DS::font(11);
}

QFont valueFont()
{
    return DS::mono(11, DS::Weight::medium);
}

double lineHeight()
{
    return std::max(QFontMetricsF(keyFont()).height(), QFontMetricsF(valueFont()).height());
}

} // namespace

KV::KV(const QString& k, const QString& v, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_k(k)
    , m_v(v)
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
    m_v = v;
    m_color = color;
    updateGeometry();
    update();
}

KV::Parts KV::parts() const
{
    // The key keeps its whole width while the value can still show a few characters; past
    // that the key is cut as well.
    const double room = std::max(0.0, width() - gap);
    const double key = FitText::natural(m_k, keyFont());
    const double valueLeast
        = std::min(FitText::natural(m_v, valueFont()), 6 * QFontMetricsF(valueFont()).averageCharWidth());
    const double keyWidth = std::min(key, std::max(room - valueLeast, room / 2));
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
    const double w = FitText::natural(m_k, keyFont()) + gap + FitText::natural(m_v, valueFont());
    return QSize(int(std::ceil(w)), int(std::ceil(lineHeight() + 2 * pad)));
}

QSize KV::minimumSizeHint() const
{
    return QSize(int(gap) * 4, sizeHint().height());
}

void KV::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = isRightToLeft();
    const double w = width();
    const Parts part = parts();
    const double mid = height() / 2.0;

    const QFont kf = keyFont();
    const QFontMetricsF km(kf);
    const FitText::Fitted key = FitText::fit(m_k, kf, part.keyWidth);
    p.setPen(DS::muted());
    FitText::draw(p, key, kf, rtl ? w - key.width : 0, mid + (km.ascent() - km.descent()) / 2);

    const QFont vf = valueFont();
    const QFontMetricsF vm(vf);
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
