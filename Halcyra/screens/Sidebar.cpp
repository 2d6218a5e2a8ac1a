/*
 * Builds the sidebar from top to bottom: the header, the MENU caption, one SidebarItem per entry
 * of AppSections::allCases, a stretch, the freed-total card and the sound switch. A row's click
 * calls choose(), which only writes the section into AppState. The store's sectionChanged signal
 * then runs syncActive, so the highlight follows the store rather than the click.
 * totalFreedChanged rolls the freed figure. The sound switch flips the sidebar's own copy of the
 * setting and passes it to Sound.
 */
#include "screens/Sidebar.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/Labels.h"
#include "design/components/RollingNumber.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"
#include "design/visuals/OrbitMark.h"
#include "screens/SidebarItem.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The freed-total card: a dim rounded rectangle with a hairline border.
class FreedCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The frame is inset by half a pixel, so the 1 px stroke is drawn wholly inside the widget
        // and is not cut at its edges.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Shapes::stroke(DS::border(), 1));
        p.setBrush(Color::withOpacity(DS::bg(), 0.6));
        p.drawPath(Shapes::continuousRect(frame, 12));
    }
};

// The sound switch: a plain button of a symbol and a short text, both muted.
class SoundButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

    void setSymbol(const QString& symbol)
    {
        m_symbol = symbol;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(DS::font(fontSize, DS::Weight::medium));
        // The width is the 14 px symbol box, the 6 px gap, the text's advance and 2 px of slack.
        // The height is 14 + 8 = 22 px.
        return { int(symbolBox + gap) + metrics.horizontalAdvance(text()) + 2, int(symbolBox) + 8 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rightToLeft = isRightToLeft();
        const QRectF frame = rect();
        // The symbol is centred in its 14 px box at the leading edge: at left + 7 from left to
        // right, or at right − 7 from right to left.
        const double x = rightToLeft ? frame.right() - symbolBox / 2 : frame.left() + symbolBox / 2;
        Symbols::paint(
            p, QPointF(x, frame.center().y()), m_symbol, fontSize, DS::Weight::medium, DS::muted(), rightToLeft);
        p.setFont(DS::font(fontSize, DS::Weight::medium));
        p.setPen(DS::muted());
        // The text box leaves out the symbol box and the gap on the leading side only.
        const QRectF textBox
            = frame.adjusted(rightToLeft ? 0 : symbolBox + gap, 0, rightToLeft ? -(symbolBox + gap) : 0, 0);
        // AlignAbsolute makes Left and Right mean physical sides, because the direction has
        // already been chosen by hand above.
        p.drawText(
            textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), text());
    }

private:
    static constexpr double fontSize = 11;
    static constexpr double symbolBox = 14;
    static constexpr double gap = 6;
    QString m_symbol;
};

} // namespace

Sidebar::Sidebar(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_sound(Sound::enabled())
{
    // The sidebar's width is fixed and does not depend on its contents. paintEvent relies on this
    // width to place the hairline.
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, 0, inset, 18);
    column->setSpacing(spacing);
    column->addSpacing(headerTop);
    column->addWidget(makeHeader());
    column->addSpacing(headerBottom);

    const QString menu = L("MENU");
    QLabel* caption = Labels::make(
        menu, DS::tracked(DS::font(10, DS::Weight::semibold), 1.8, menu), Color::withOpacity(DS::muted(), 0.7));
    // The caption gets the same side margins as a row's padding, so its text lines up with the
    // rows' symbols.
    caption->setContentsMargins(int(SidebarItem::padding), 0, int(SidebarItem::padding), 6);
    column->addWidget(caption);

    for (const AppSection section : AppSections::allCases) {
        // Each row starts inactive. The syncActive() call at the end lights the right one. The
        // lambda copies `section`, so each row chooses its own page.
        auto* row = new SidebarItem(
            section, false, [this, section] { choose(section); }, this);
        m_items << row;
        column->addWidget(row);
    }
    // The stretch pushes the freed card and the sound switch to the bottom of the column.
    column->addStretch(1);
    column->addWidget(makeFreedCard());
    column->addSpacing(8);

    auto* sound = new SoundButton(this);
    sound->setCursor(Qt::PointingHandCursor);
    sound->setFocusPolicy(Qt::TabFocus);
    m_soundButton = sound;
    connect(sound, &QAbstractButton::clicked, this, &Sidebar::toggleSound);
    // AlignLeading keeps the switch at its hinted width on the leading side, instead of stretching
    // it across the column.
    column->addWidget(sound, 0, Qt::AlignLeading);

    connect(&m_state, &AppState::sectionChanged, this, &Sidebar::syncActive);
    connect(&m_state, &AppState::totalFreedChanged, this, &Sidebar::syncFreed);
    // syncFreed is not called here, because makeFreedCard already sets the total directly, without
    // a roll.
    syncActive();
    syncSound();
}

QWidget* Sidebar::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    // The header starts 4 px before the rows' padding, at 12 − 4 = 8 px.
    row->setContentsMargins(int(SidebarItem::padding) - 4, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new OrbitMark(markSize, true, false, false, header), 0, Qt::AlignVCenter);
    const QString name = QStringLiteral("Halcyra");
    row->addWidget(
        Labels::make(name, DS::tracked(DS::font(15, DS::Weight::bold), -0.3), DS::text(), header), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

QWidget* Sidebar::makeFreedCard()
{
    auto* card = new FreedCard(this);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setSpacing(4);
    const QString caption = L("LIBERADO");
    stack->addWidget(
        Labels::make(caption, DS::tracked(DS::font(10, DS::Weight::semibold), 1.6, caption), DS::muted(), card));
    m_freed = new RollingNumber(
        [](double bytes) { return Fmt::bytes(qint64(bytes)); }, DS::mono(18, DS::Weight::semibold), DS::text(), card);
    m_freed->setValue(double(m_state.totalFreed()));
    stack->addWidget(m_freed);
    return card;
}

// This is a linear search over the rows. It returns null when no row shows `section`.
SidebarItem* Sidebar::item(AppSection section) const
{
    for (SidebarItem* row : m_items) {
        if (row->section() == section)
            return row;
    }
    return nullptr;
}

void Sidebar::choose(AppSection section)
{
    // When the section is already shown, there is no tick and no write to the store.
    if (m_state.section() == section)
        return;
    Sound::play(QStringLiteral("tick"), 0.3f);
    m_state.setSection(section);
}

void Sidebar::toggleSound()
{
    // The tick plays only when the switch turns sounds on.
    m_sound = !m_sound;
    Sound::setEnabled(m_sound);
    if (m_sound)
        Sound::play(QStringLiteral("tick"));
    syncSound();
}

void Sidebar::syncActive()
{
    // When the store holds no section, the Overview row is lit.
    const AppSection shown = m_state.section().value_or(AppSection::overview);
    for (SidebarItem* row : m_items)
        row->setActive(row->section() == shown);
}

void Sidebar::syncFreed()
{
    // The digits roll when a cleaning adds to the total.
    m_freed->rollTo(double(m_state.totalFreed()), freedRoll);
}

void Sidebar::syncSound()
{
    // The cast holds because m_soundButton is only ever set to the SoundButton made in the
    // constructor.
    auto* button = static_cast<SoundButton*>(m_soundButton);
    button->setText(m_sound ? L("Sons ligados") : L("Sons desligados"));
    button->setSymbol(m_sound ? Symbols::name("speaker.wave.2") : Symbols::name("speaker.slash"));
    // The size hint depends on the text, which has just changed length, so the layout is asked to
    // measure it again.
    button->updateGeometry();
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Color::withOpacity(DS::surface(), 0.9));
    // The hairline along the edge that faces the page.
    const int edge = isRightToLeft() ? 0 : columnWidth - 1;
    p.fillRect(QRect(edge, 0, 1, height()), DS::border());
}
