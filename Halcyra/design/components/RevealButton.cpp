/*
 * A square button that draws a muted symbol and, when clicked, reveals m_path through FS::reveal.
 * setPath changes what the next click reveals without a repaint, since the drawing does not depend
 * on the path.
 */
#include "design/components/RevealButton.h"

#include "core/FS.h"
#include "core/L.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double symbolSize = 12;

} // namespace

RevealButton::RevealButton(const QString& path, QWidget* parent)
    : QAbstractButton(parent)
    , m_path(path)
{
    setToolTip(L("Mostrar no Finder"));
    // Reachable by Tab, but a mouse click does not take focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lambda reads m_path when clicked, so a later setPath takes effect.
    connect(this, &QAbstractButton::clicked, this, [this] { FS::reveal(m_path); });
}

void RevealButton::setPath(const QString& path)
{
    m_path = path;
}

double RevealButton::side()
{
    // The symbol's box at 12 points, rounded up so that sizeHint is a whole number of pixels.
    return std::ceil(Symbols::box(symbolSize));
}

QSize RevealButton::sizeHint() const
{
    return { int(side()), int(side()) };
}

void RevealButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), isRightToLeft());
}

void RevealButton::paint(QPainter& p, const QRectF& frame, bool rightToLeft)
{
    Symbols::paint(p, frame.center(), Symbols::name("arrow.up.forward.square"), symbolSize, DS::Weight::medium,
        DS::muted(), rightToLeft);
}
