/*
 * Builds the card a scan page shows: a title and a detail of up to two lines above a row holding
 * the logo, the live block (caption and figure), the wave and the buttons. The constructor first
 * stores the initial scanning state, then builds every child widget in makeCard, fills the live
 * figure and calls sync(), which decides what shows. Later, setScanning reruns sync() only when
 * the state changes, while setTitle and setLive replace label text only.
 */
#include "screens/ScanIntro.h"

#include "core/L.h"
#include "design/components/ElidedLabel.h"
#include "design/components/Eyebrow.h"
#include "design/components/Labels.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The live block gets a fixed width so that a figure whose digits change width does not shift the
// wave and buttons beside it.
constexpr int liveWidth = 220;

// The slot checks the function before calling it, so an empty action makes the button do nothing
// on click. The connection uses `parent` as its context object.
StyledButton* button(const QString& title, ButtonStyle style, std::function<void()> action, QWidget* parent)
{
    auto* made = new StyledButton(title, style, parent);
    QObject::connect(made, &QAbstractButton::clicked, parent, [action = std::move(action)] {
        if (action)
            action();
    });
    return made;
}

} // namespace

// m_scanning is set in the initializer because makeCard reads it when it creates the logo and the
// wave.
ScanIntro::ScanIntro(const QString& title, const QString& detail, bool scanning, const QString& live,
    const QString& liveCaption, const QString& button, std::function<void()> action, std::function<void()> stop,
    QWidget* parent)
    : QWidget(parent)
    , m_scanning(scanning)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 0, 32, 0);
    // makeCard assigns every member widget pointer, so it must run before m_live is used and
    // before sync().
    outer->addWidget(makeCard(title, detail, liveCaption, button, std::move(action), std::move(stop)));
    m_live->setText(live);
    // sync() applies the initial state: which button shows, whether the live block shows, and the
    // wave's height and activity.
    sync();
    // The entrance plays only here. Later changes of state go through sync() without playing it
    // again.
    DS::appear(this, 0.1);
}

QWidget* ScanIntro::makeCard(const QString& title, const QString& detail, const QString& liveCaption,
    const QString& buttonTitle, std::function<void()> action, std::function<void()> stop)
{
    auto* card = new QWidget(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(20);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = Labels::make(title, DS::font(17, DS::Weight::semibold), DS::text(), card);
    texts->addWidget(m_title);
    m_detail = new ElidedLabel(detail, DS::font(12), DS::muted(), 2, Qt::ElideRight, card);
    texts->addWidget(m_detail);
    column->addLayout(texts);

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    m_logo = new OrbitMark(64, true, m_scanning, false, card);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);

    m_liveBlock = new QWidget(card);
    m_liveBlock->setFixedWidth(liveWidth);
    auto* live = new QVBoxLayout(m_liveBlock);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(4);
    // The caption is put in capitals once, and the same string is passed to DS::tracked, so the
    // tracking is computed on the text that is actually shown.
    const QString caption = Eyebrow::capitals(liveCaption);
    m_caption = Labels::make(
        caption, DS::tracked(DS::font(10, DS::Weight::semibold), 1.6, caption), DS::muted(), m_liveBlock);
    // The figure starts empty. The constructor sets its text after makeCard returns.
    m_live = Labels::make(QString(), DS::mono(34, DS::Weight::semibold), DS::text(), m_liveBlock);
    live->addWidget(m_caption);
    live->addWidget(m_live);
    row->addWidget(m_liveBlock, 0, Qt::AlignVCenter);

    m_wave = new SignalLine(m_scanning, DS::primary(), 7, card);
    // The wave has stretch 1, so it takes whatever width the row has left.
    row->addWidget(m_wave, 1, Qt::AlignVCenter);
    // The stop button is made only when a stop action is given. Otherwise m_stop stays null, and
    // sync() checks for that.
    if (stop) {
        m_stop = ::button(L("Parar"), GhostButtonStyle(false), std::move(stop), card);
        row->addWidget(m_stop, 0, Qt::AlignVCenter);
    }
    // The start button is always made, so m_start is never null once the card exists.
    m_start = ::button(buttonTitle, ZelvoButtonStyle(false), std::move(action), card);
    row->addWidget(m_start, 0, Qt::AlignVCenter);
    column->addLayout(row);

    DS::surface(card);
    return card;
}

void ScanIntro::setScanning(bool scanning)
{
    // This skips a redundant sync() when the state does not change.
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    sync();
}

void ScanIntro::setTitle(const QString& title)
{
    m_title->setText(title);
}

void ScanIntro::setLive(const QString& live)
{
    m_live->setText(live);
}

// For example, when scanning: the logo is fast, the live block shows, the wave is active at 80 px,
// the stop button shows (if there is one) and the start button hides. When idle: the wave is
// inactive at 56 px, the live block is hidden and only the start button shows.
void ScanIntro::sync()
{
    m_logo->setFast(m_scanning);
    m_liveBlock->setVisible(m_scanning);
    m_wave->setActive(m_scanning);
    m_wave->setFixedHeight(m_scanning ? waveHeightScanning : waveHeightIdle);
    if (m_stop)
        m_stop->setVisible(m_scanning);
    m_start->setVisible(!m_scanning);
}
