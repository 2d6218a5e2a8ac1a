/*
 * Builds a card widget that stacks, in one column, a header row with icon and title, a value label
 * that shrinks before it cuts, a one-line sub label and a visual made by the caller. The
 * constructor runs build and then place. place reaches the column through layout(), so it only
 * works once build has installed that layout. setValue and setSub replace the texts in place.
 */
#include "screens/overview/GaugeCard.h"

#include "design/components/ElidedLabel.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"
#include "monitor/FitLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

void GaugeCard::build(const QString& title, const QString& symbol, const QString& value, const QString& sub)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new IconTile(symbol, 28, DS::primary(), this), 0, Qt::AlignVCenter);
    head->addWidget(Labels::make(title, DS::font(13, DS::Weight::semibold), DS::text(), this), 0, Qt::AlignVCenter);
    head->addStretch(1);
    column->addLayout(head);

    // At its full size while it fits, smaller down to 70 % when it does not, only then cut.
    m_value = new FitLabel(value, DS::mono(valueSize, DS::Weight::semibold), DS::text(), this);
    m_value->setMinScale(smallestScale);
    // Ignored horizontally so a long value never widens the card; the label fits itself to
    // whatever width the row gives, down to 16.8 points (24 × 0.7).
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_value);
    m_sub = new ElidedLabel(sub, DS::font(11), DS::muted(), 1, Qt::ElideRight, this);
    column->addWidget(m_sub);
    DS::surface(this);
}

void GaugeCard::place(QWidget* viz)
{
    m_viz = viz;
    m_viz->setFixedHeight(vizHeight);
    layout()->addWidget(m_viz);
}

void GaugeCard::setValue(const QString& value)
{
    m_value->setText(value);
}

void GaugeCard::setSub(const QString& sub)
{
    m_sub->setText(sub);
}

QString GaugeCard::value() const
{
    return m_value->text();
}

QString GaugeCard::sub() const
{
    return m_sub->text();
}
