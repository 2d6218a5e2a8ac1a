/*
 * Builds and paints the footer bar of a page: a caption over a value on the leading side, a
 * stretch, then an optional outline button and the filled main button. The constructor wires each
 * button's click to the caller's callable and applies the initial disabled state only after the
 * main button exists. After that, the setters touch only the labels or the main button.
 */
#include "design/components/ActionBar.h"

#include "design/components/Eyebrow.h"
#include "design/components/Labels.h"
#include "design/components/StyledButton.h"
#include "design/dress/DropShadow.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The caption's font is built from the caption as given (10-point semibold, tracked by 1.6),
// although the label shows its capitals.
QFont captionFont(const QString& caption)
{
    return DS::tracked(DS::font(10, DS::Weight::semibold), 1.6, caption);
}

} // namespace

ActionBar::ActionBar(const QString& caption, const QString& value, const std::optional<QString>& secondaryTitle,
    std::function<void()> secondary, const QString& title, bool disabled, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    DropShadow::markHost(this);
    m_caption = Labels::make(Eyebrow::capitals(caption), captionFont(caption), DS::muted(), this);
    m_value = Labels::make(value, DS::mono(20, DS::Weight::semibold), DS::text(), this);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(m_caption);
    left->addWidget(m_value);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(32, 14, 32, 14);
    row->setSpacing(14);
    row->addLayout(left);
    row->addStretch(1);
    // A secondary button needs both a title and a non-empty callable; without either, none is
    // created and secondaryButton() stays null.
    if (secondaryTitle && secondary) {
        m_secondary = new StyledButton(*secondaryTitle, GhostButtonStyle(false), this);
        connect(m_secondary, &QAbstractButton::clicked, this, [secondary = std::move(secondary)] { secondary(); });
        row->addWidget(m_secondary, 0, Qt::AlignVCenter);
    }
    m_main = new StyledButton(title, ZelvoButtonStyle(false), this);
    // The main action may be an empty function, so each click checks it before calling it.
    connect(m_main, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    row->addWidget(m_main, 0, Qt::AlignVCenter);
    setDisabled(disabled);
}

void ActionBar::setCaption(const QString& caption)
{
    m_caption->setText(Eyebrow::capitals(caption));
    m_caption->setFont(captionFont(caption));
}

QString ActionBar::caption() const
{
    return m_caption->text();
}

QString ActionBar::value() const
{
    return m_value->text();
}

void ActionBar::setValue(const QString& value)
{
    m_value->setText(value);
}

void ActionBar::setTitle(const QString& title)
{
    m_main->setText(title);
    m_main->updateGeometry();
}

// Only the main button is switched off and dimmed to 0.4; the secondary button and the bar itself
// stay enabled.
void ActionBar::setDisabled(bool disabled)
{
    m_disabled = disabled;
    m_main->setEnabled(!disabled);
    m_main->setOpacity(disabled ? 0.4 : 1.0);
}

void ActionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Color::withOpacity(DS::surface(), 0.94));
    // The hairline along the top edge.
    p.fillRect(QRect(0, 0, width(), 1), DS::border());
}
