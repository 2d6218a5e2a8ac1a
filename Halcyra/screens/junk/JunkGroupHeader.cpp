/*
 * Builds the header row of a junk group card and keeps its figures and chevron in step with the
 * group. The constructor lays out the box, symbol tile, title and detail, the trash chip, the
 * count, the size and the chevron, then calls showGroup once so the empty count and size labels
 * start filled. showGroup reads the selection through JunkSelection. setOpen only writes m_angle
 * and repaints, because the Chevron holds that field by reference and reads it on each paint. A
 * tap is decided by the press and the release together.
 */
#include "screens/junk/JunkGroupHeader.h"

#include "core/Fmt.h"
#include "core/JunkGroup.h"
#include "core/L.h"
#include "design/components/CheckBox.h"
#include "design/components/Chip.h"
#include "design/components/ElidedLabel.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/motion/Easing.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/junk/JunkSelection.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Point size of the chevron symbol, passed to Symbols::paint.
constexpr double chevronSize = 10;

// Side of the chevron's square widget: the symbol's box at that size, rounded up so the glyph fits
// in whole pixels; sizeEnd uses it too, so the item rows line up with this column.
int chevronSide()
{
    return int(std::ceil(Symbols::box(chevronSize)));
}

// The chevron, turned about its centre by the header's angle.
class Chevron : public QWidget {
public:
    // Holds the header's angle by reference rather than copying it, so a turn only needs the
    // header to write m_angle and call update.
    Chevron(const double& angle, QWidget* parent)
        : QWidget(parent)
        , m_angle(angle)
    {
        setFixedSize(chevronSide(), chevronSide());
        // Presses on the chevron fall through to the header and count as taps.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the origin to the centre makes the rotation turn about the middle of the widget,
        // and the symbol is then painted at the origin.
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        // A quarter turn counter-clockwise points it sideways; in right-to-left layouts the
        // side it points to is mirrored with everything else.
        p.rotate(isRightToLeft() ? -m_angle : m_angle);
        Symbols::paint(p, QPointF(0, 0), Symbols::name("chevron.down"), chevronSize, DS::Weight::bold, DS::muted());
    }

private:
    const double& m_angle;
};

} // namespace

JunkGroupHeader::JunkGroupHeader(const JunkGroup& group, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    // Same 16 padding on both sides, which sizeEnd counts on, and 13 above and below.
    row->setContentsMargins(padding, 13, padding, 13);
    row->setSpacing(spacing);
    m_box = new CheckBox(false, false, this);
    connect(m_box, &CheckBox::toggledOn, this, &JunkGroupHeader::boxToggled);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    row->addWidget(new IconTile(group.symbol, 32, DS::primary(), this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(Labels::make(group.title, DS::font(14, DS::Weight::semibold), DS::text(), this));
    texts->addWidget(new ElidedLabel(group.detail, DS::font(11), DS::muted(), 1, Qt::ElideRight, this));
    row->addLayout(texts, 1);
    // The chip shows only for groups whose items are not removed for good.
    if (!group.permanent) {
        m_chip = new Chip(L("LIXEIRA"), DS::muted(), this);
        row->addWidget(m_chip, 0, Qt::AlignVCenter);
    }
    m_count = Labels::make(QString(), DS::font(11), DS::muted(), this);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    m_size = Labels::make(QString(), DS::mono(14, DS::Weight::semibold), DS::muted(), this);
    // A fixed width keeps the title column from shifting as the size text changes with the
    // selection.
    m_size->setFixedWidth(sizeWidth);
    m_size->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(m_size, 0, Qt::AlignVCenter);
    m_chevron = new Chevron(m_angle, this);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    showGroup(group);
}

// Distance from the trailing edge to the size's end: the trailing padding, the chevron, then the
// spacing before it, e.g. 16 + chevron side + 12.
int JunkGroupHeader::sizeEnd()
{
    return padding + chevronSide() + spacing;
}

void JunkGroupHeader::showGroup(const JunkGroup& group)
{
    // With any item ticked, the size shows the selected total in text colour; with none, the whole
    // group's total in muted colour.
    const bool some = JunkSelection::someOn(group);
    // The box is on only when every item is ticked and mixed when some but not all are; an empty
    // group is neither.
    m_box->setOn(JunkSelection::allOn(group));
    m_box->setMixed(JunkSelection::mixed(group));
    m_count->setText(LF("%ld itens", group.items.size()));
    m_size->setText(Fmt::bytes(some ? group.selectedTotal() : group.total()));
    Labels::setColor(m_size, some ? DS::text() : DS::muted());
}

void JunkGroupHeader::setOpen(bool open, bool animated)
{
    const double angle = open ? 0 : -90;
    // An instant change stops any running turn first, so the turn cannot overwrite the angle
    // afterwards.
    if (!animated) {
        if (m_turn)
            m_turn->stop();
        m_angle = angle;
        m_chevron->update();
        return;
    }
    // The ease starts from the current m_angle, so a reversal mid-turn continues from where the
    // chevron is.
    Ease::animate(this, m_turn, m_angle, angle, turnSeconds, Ease::inOutCurve(), [this](double value) {
        m_angle = value;
        m_chevron->update();
    });
}

void JunkGroupHeader::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a tap; accepting keeps the press from reaching the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void JunkGroupHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs an armed press and a left release inside the row, so dragging off the row before
    // letting go cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}
