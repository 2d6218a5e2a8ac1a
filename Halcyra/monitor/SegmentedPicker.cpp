/*
 * Lays out the options as equal segments across the widget inside a 2-point inset, mirrors their
 * order right to left, and draws each label fitted into its segment. segment() is the one source
 * of geometry: painting, hit testing through segmentAt and the focus ring all use it. Clicks and
 * arrow keys go through choose, which drops out-of-range and unchanged indices before storing,
 * repainting and emitting chosen; setIndex stores and repaints without emitting.
 */
#include "monitor/SegmentedPicker.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "monitor/FitText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double inset = 2;
// Padding each side of the widest label in sizeHint; painting fits labels into the segment less 4
// points each side instead.
constexpr double textPad = 10;
// A label a little too long for its segment is drawn smaller before it is cut.
constexpr double minScale = 0.8;

// sizeHint measures every option with the chosen face, the heavier one, so any label fits
// whichever is chosen.
QFont labelFont(bool chosen)
{
    return DS::font(12, chosen ? DS::Weight::semibold : DS::Weight::medium);
}

} // namespace

SegmentedPicker::SegmentedPicker(const QStringList& options, int index, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_index(index)
{
    setFixedHeight(thickness);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedPicker::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    update();
}

QRectF SegmentedPicker::segment(int index) const
{
    // Segments share the width less the insets equally; with no options it divides by 1 rather
    // than 0. Width 200 and three options give (200 - 4) / 3, about 65.3 each.
    const double w = (width() - 2 * inset) / std::max<qsizetype>(m_options.size(), 1);
    // The first option sits at the leading side.
    const int slot = isRightToLeft() ? int(m_options.size()) - 1 - index : index;
    return QRectF(inset + slot * w, inset, w, thickness - 2 * inset);
}

int SegmentedPicker::segmentAt(const QPoint& point) const
{
    // A point on the inset border lies in no segment and gives -1, which choose ignores.
    for (int i = 0; i < m_options.size(); ++i) {
        if (segment(i).contains(point))
            return i;
    }
    return -1;
}

QSize SegmentedPicker::sizeHint() const
{
    double widest = 0;
    for (const QString& option : m_options)
        widest = std::max(widest, FitText::natural(option, labelFont(true)));
    // Every segment gets the widest label plus its padding: widest 50 with two options gives (50 +
    // 20) * 2 + 4 = 144.
    return QSize(int(std::ceil((widest + 2 * textPad) * m_options.size() + 2 * inset)), thickness);
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point border inside the widget's rect.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(DS::border(), 1));
    p.setBrush(Color::white(0.05));
    p.drawPath(Shapes::continuousRect(track, 7));
    for (int i = 0; i < m_options.size(); ++i) {
        const QRectF box = segment(i);
        const bool chosen = i == m_index;
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(Color::white(0.16));
            p.drawPath(Shapes::continuousRect(box, 5.5));
        }
        const QFont font = labelFont(chosen);
        const QFontMetricsF m(font);
        // A label may shrink to 80% before it is cut, fitted within the segment's width less 8.
        const FitText::Fitted text = FitText::fit(m_options[i], font, box.width() - 2 * 4, minScale);
        p.setPen(chosen ? DS::text() : DS::muted());
        FitText::draw(
            p, text, font, box.center().x() - text.width / 2, box.center().y() + (m.ascent() - m.descent()) / 2);
    }
    // The ring is drawn only for a valid index, since the constructor and setIndex accept any
    // number.
    if (hasFocus() && m_index >= 0 && m_index < m_options.size()) {
        p.setPen(QPen(Color::withOpacity(DS::primary(), 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::continuousRect(segment(m_index).adjusted(0.5, 0.5, -0.5, -0.5), 5));
    }
}

void SegmentedPicker::choose(int index)
{
    // -1 from segmentAt and the index already shown are both dropped, so chosen fires only on a
    // real change.
    if (index < 0 || index >= m_options.size() || index == m_index)
        return;
    m_index = index;
    update();
    emit chosen(index);
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        choose(segmentAt(event->position().toPoint()));
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    // Steps follow the screen, not the index order: right to left, Left adds 1, which moves to a
    // lower slot, further left.
    if (event->key() == Qt::Key_Left)
        step = isRightToLeft() ? 1 : -1;
    else if (event->key() == Qt::Key_Right)
        step = isRightToLeft() ? -1 : 1;
    if (step == 0) {
        // Other keys go to the base class, which passes them on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // An arrow past either end gives an index that choose drops, so the choice does not wrap.
    choose(m_index + step);
}
