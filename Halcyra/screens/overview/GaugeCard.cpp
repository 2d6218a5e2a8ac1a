#include "screens/overview/GaugeCard.h"

#include "design/components/ElidedLabel.h"
#include "design/components/IconTile.h"
#include "design/components/Labels.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The big value on one line: at its full size while it fits, smaller down to 70 % when it
// does not, and only then cut at its end.
class FittedValue : public QWidget {
public:
    FittedValue(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(int(std::ceil(QFontMetricsF(font(1)).height())));
    }

    const QString& text() const { return m_text; }
    void setText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QFont shown = font(1);
        const double natural = QFontMetricsF(shown).horizontalAdvance(m_text);
        if (natural > width())
            shown = font(std::max(GaugeCard::smallestScale, width() / natural));
        QPainter p(this);
        p.setFont(shown);
        p.setPen(DS::text());
        const QString fitted = QFontMetricsF(shown).elidedText(m_text, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, fitted);
    }

private:
    static QFont font(double scale) { return DS::mono(GaugeCard::valueSize * scale, DS::Weight::semibold); }

    QString m_text;
};

} // namespace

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

    m_value = new FittedValue(value, this);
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
    static_cast<FittedValue*>(m_value)->setText(value);
}

void GaugeCard::setSub(const QString& sub)
{
    m_sub->setText(sub);
}

QString GaugeCard::value() const
{
    return static_cast<FittedValue*>(m_value)->text();
}

QString GaugeCard::sub() const
{
    return m_sub->text();
}
