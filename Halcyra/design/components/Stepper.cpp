/*
 * Lays out a label and two step buttons in a row. Clicks go through press(), which computes the
 * clamped next value and stores and announces it only when it differs. sync() is the single place
 * that rewrites the label through the format and enables each button by comparing the value with
 * its bound, so the constructor, setValue and refresh all end there. The buttons are drawn by hand
 * as circles with stroked signs.
 */
#include "design/components/Stepper.h"

#include "design/components/Labels.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double side = 18;
constexpr double disabledOpacity = 0.35;

// One of the two buttons: a faint round key with its sign.
class StepButton : public QAbstractButton {
public:
    StepButton(bool up, QWidget* parent)
        : QAbstractButton(parent)
        , m_up(up)
    {
        // This text is never painted; paintEvent draws the signs as strokes.
        setText(up ? QStringLiteral("+") : QStringLiteral("−"));
        setFixedSize(int(side), int(side));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(disabledOpacity);
        const QRectF key = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(DS::border(), 1));
        p.setBrush(isDown() ? Color::white(0.16) : Color::white(0.07));
        p.drawEllipse(key);
        // The signs drawn as strokes, the same in every face.
        p.setPen(QPen(DS::text(), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = key.center();
        const double arm = 3.5;
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        if (m_up)
            p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    }

private:
    bool m_up;
};

} // namespace

Stepper::Stepper(double value, double lowest, double highest, double step, Format format, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_lowest(lowest)
    , m_highest(highest)
    , m_step(step)
    , m_format(std::move(format))
    , m_label(Labels::make(QString(), DS::font(11), DS::muted(), this))
    , m_minus(new StepButton(false, this))
    , m_plus(new StepButton(true, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_label);
    row->addSpacing(2);
    row->addWidget(m_minus);
    row->addWidget(m_plus);
    connect(m_minus, &QAbstractButton::clicked, this, [this] { press(false); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { press(true); });
    sync();
}

double Stepper::stepped(double value, double lowest, double highest, double step, bool up)
{
    // Clamped at both ends: value 9, step 2 and highest 10 give 10, and a further press gives 10
    // again.
    return std::clamp(up ? value + step : value - step, lowest, highest);
}

void Stepper::setValue(double value)
{
    // The comparison is exact, so only a value equal to the current one skips the label rewrite.
    if (value == m_value)
        return;
    m_value = value;
    sync();
}

void Stepper::refresh()
{
    sync();
}

QString Stepper::text() const
{
    return m_label->text();
}

void Stepper::press(bool up)
{
    const double next = stepped(m_value, m_lowest, m_highest, m_step, up);
    // A press at a bound yields the same value, so nothing is stored or announced.
    if (next == m_value)
        return;
    m_value = next;
    sync();
    emit valueStepped(m_value);
}

void Stepper::sync()
{
    m_label->setText(m_format ? m_format(m_value) : QString());
    // A button is enabled only while the value is strictly inside its bound, so a value set beyond
    // the range disables that side.
    m_minus->setEnabled(m_value > m_lowest);
    m_plus->setEnabled(m_value < m_highest);
}

void Stepper::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Labels::setColor(m_label, isEnabled() ? DS::muted() : Color::withOpacity(DS::muted(), 0.5));
}
