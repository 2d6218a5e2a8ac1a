/*
 * Builds one rule's row and repaints it from a copy of the rule kept in the row. The detail is
 * either a note or one stepper per spec of the rule's kind. Steppers and their fields are kept in
 * two parallel lists, so index i pairs a stepper with its field in `setRule`. Steppers and the
 * switch only emit signals carrying the kind; the copy changes only through `setRule`. The symbol
 * and the divider are painted into room the layout leaves empty for them.
 */
#include "screens/settings/AlertRuleRow.h"

#include "design/components/Labels.h"
#include "design/components/RowDivider.h"
#include "design/components/Stepper.h"
#include "design/components/Switch.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

AlertRuleRow::AlertRuleRow(const AlertRule& rule, QWidget* parent)
    : QWidget(parent)
    , m_rule(rule)
    , m_title(Labels::make(rule.title(), DS::font(12, DS::Weight::semibold), DS::text(), this))
    , m_detail(new QWidget(this))
    , m_switch(new Switch(rule.on, this))
{
    auto* details = new QHBoxLayout(m_detail);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    if (const std::optional<QString> sentence = RuleDetail::note(rule.kind)) {
        details->addWidget(Labels::make(*sentence, DS::font(11), DS::muted(), m_detail));
    } else {
        for (const RuleDetail::StepperSpec& spec : RuleDetail::steppers(rule.kind)) {
            const RuleDetail::Field field = spec.field;
            auto* stepper = new Stepper(
                RuleDetail::get(rule, field), spec.lowest, spec.highest, spec.step,
                [this, field](
                    double value) { return RuleDetail::label(RuleDetail::with(m_rule, field, value), field); },
                m_detail);
            connect(stepper, &Stepper::valueStepped, this,
                [this, field](double value) { emit stepped(m_rule.kind, field, value); });
            details->addWidget(stepper);
            m_steppers << stepper;
            m_fields << field;
        }
    }
    details->addStretch(1);
    // An off rule starts with its steppers greyed.
    m_detail->setEnabled(rule.on);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_title);
    text->addWidget(m_detail);

    auto* row = new QHBoxLayout(this);
    // The extra bottom margin keeps the row's content off the divider painted along its last pixel
    // row.
    row->setContentsMargins(0, 8, 0, 8 + int(dividerWidth));
    row->setSpacing(10);
    // This leaves an empty lane at the leading side, where `paintEvent` draws the symbol.
    row->addSpacing(int(symbolWidth));
    row->addLayout(text, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { emit switched(m_rule.kind, on); });
}

void AlertRuleRow::setRule(const AlertRule& rule)
{
    m_rule = rule;
    {
        // Signals are blocked so that showing the rule does not emit toggled and announce it as a
        // user change.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(rule.on);
    }
    m_detail->setEnabled(rule.on);
    for (qsizetype i = 0; i < m_steppers.size(); ++i) {
        // `setValue` comes before `refresh`, so the label is written from the new rule.
        m_steppers[i]->setValue(RuleDetail::get(rule, m_fields[i]));
        m_steppers[i]->refresh();
    }
}

void AlertRuleRow::refresh()
{
    for (Stepper* stepper : m_steppers)
        stepper->refresh();
}

void AlertRuleRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This is the centre of the symbol lane, at the right end in right-to-left.
    const double x = isRightToLeft() ? width() - symbolWidth / 2 : symbolWidth / 2;
    // The middle of the row above the divider: a 49 high row gives (49 − 1) / 2 = 24.
    const double middle = (height() - dividerWidth) / 2.0;
    Symbols::paint(
        p, QPointF(x, middle), m_rule.symbol(), symbolSize, DS::Weight::regular, DS::primary(), isRightToLeft());
    // The opacity is set after the symbol is drawn, so only the divider is faint.
    p.setOpacity(0.4);
    RowDivider::paint(p, QRectF(0, height() - dividerWidth, width(), dividerWidth));
}
