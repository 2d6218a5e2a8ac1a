/*
 * Builds one item of an open group card as a row of widgets; showItem later updates only the box
 * and the size. Margins are set by placeMargins rather than in the layout, so the trailing margin
 * puts the size's end in the header's size column, and they are set again when the layout
 * direction changes.
 */
#include "screens/junk/JunkItemRow.h"

#include "core/Fmt.h"
#include "core/JunkItem.h"
#include "design/components/CheckBox.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FileIcon.h"
#include "design/components/Labels.h"
#include "design/components/RevealButton.h"
#include "design/theme/DS.h"
#include "screens/junk/JunkGroupHeader.h"

#include <QEvent>
#include <QHBoxLayout>

JunkItemRow::JunkItemRow(const JunkItem& item, std::function<void(bool)> toggle, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(spacing);
    m_box = new CheckBox(item.selected, false, this);
    // An empty toggle is allowed; box taps then do nothing beyond the box's own change.
    connect(m_box, &CheckBox::toggledOn, this, [toggle = std::move(toggle)](bool on) {
        if (toggle)
            toggle(on);
    });
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    row->addWidget(new FileIcon(item.url, 16, this), 0, Qt::AlignVCenter);
    m_name = new ElidedLabel(item.name, DS::font(12), DS::text(), 1, Qt::ElideMiddle, this);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    // The stretch pushes size and reveal button to the trailing side while the name keeps its own
    // width.
    row->addStretch(1);
    m_size = Labels::make(Fmt::bytes(item.size), DS::mono(11), DS::muted(), this);
    m_size->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(m_size, 0, Qt::AlignVCenter);
    m_reveal = new RevealButton(item.url, this);
    row->addWidget(m_reveal, 0, Qt::AlignVCenter);
    placeMargins();
}

int JunkItemRow::trailing()
{
    // The reveal button and one spacing sit between the size and this margin, so the size ends at
    // sizeEnd from the edge, like the header's.
    return JunkGroupHeader::sizeEnd() - int(RevealButton::side()) - spacing;
}

void JunkItemRow::placeMargins()
{
    const bool rtl = isRightToLeft();
    // In right-to-left the margins swap sides, since the layout keeps left and right as given.
    layout()->setContentsMargins(rtl ? trailing() : leading, vertical, rtl ? leading : trailing(), vertical);
}

void JunkItemRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeMargins();
}

void JunkItemRow::showItem(const JunkItem& item)
{
    m_box->setOn(item.selected);
    m_size->setText(Fmt::bytes(item.size));
}
