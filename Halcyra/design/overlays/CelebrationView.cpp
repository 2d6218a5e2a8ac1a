/*
 * Builds the end-of-cleaning screen: background, nebula and starfield layers fill the view, and a
 * centred column holds the emblem, titles, a rolling byte count, an optional hint and a done
 * button. Every moving part is derived from the time since begin: stage maps elapsed seconds to a
 * spring-driven show value and a fading fog, and apply pushes those into the nebula, the emblem's
 * scale, the column's fade and its placement. begin runs on the first show or from setElapsed and
 * turns frame ticks on; frame calls apply until every part has settled, then turns them off.
 */
#include "design/overlays/CelebrationView.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/Eyebrow.h"
#include "design/components/Labels.h"
#include "design/components/RollingNumber.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/dress/DropShadow.h"
#include "design/motion/Easing.h"
#include "design/paint/Blur.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Symbols.h"
#include "design/visuals/AppBackground.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/Starfield.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// With a damping of 0.7 the entrance overshoots a little before settling, so show briefly goes
// above 1.
constexpr Spring entrance(0.55, 0.7);
constexpr double rollDelay = 0.2;
constexpr double rollSeconds = 1.6;
constexpr double fogDelay = 0.3;
constexpr double fogSeconds = 2.8;
constexpr double drop = 16;
// How far the nebula's clouds reach past every edge of the view.
constexpr int cloudReach = 80;
// Room around the column for the emblem's glow and the button's shadow; the same on every
// side, so the column stays centred.
constexpr int room = 80;

// The column of the summary. It paints the emblem itself, behind its other contents, so
// the emblem's glow may spread past the emblem's frame.
class Column : public QWidget {
public:
    explicit Column(QWidget* parent)
        : QWidget(parent)
        , m_emblem(new QWidget(this))
    {
        // The emblem child draws nothing itself; its fixed size makes the layout reserve space,
        // and the Column paints the emblem over that space.
        m_emblem->setFixedSize(120, 120);
        // The button's shadow is painted here, so it fades with the column.
        DropShadow::markHost(this);
    }

    [[nodiscard]] QWidget* emblem() const { return m_emblem; }

    void setEmblemScale(double scale)
    {
        // Skipping an unchanged scale avoids repainting the column when the value stays the same.
        if (scale == m_scale)
            return;
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        CelebrationView::paintEmblem(p, QRectF(m_emblem->geometry()).center(), m_scale);
    }

private:
    QWidget* m_emblem;
    // This matches show 0, so the emblem starts at 0.4 of its size.
    double m_scale = CelebrationView::emblemScale(0);
};

} // namespace

CelebrationView::CelebrationView(qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent)
    : AnimatedWidget(60, parent)
    , m_freed(freed)
    , m_trashed(trashed)
    , m_dismiss(std::move(dismiss))
{
    build(nullptr);
}

CelebrationView::CelebrationView(
    QRandomGenerator& random, qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent)
    : AnimatedWidget(60, parent)
    , m_freed(freed)
    , m_trashed(trashed)
    , m_dismiss(std::move(dismiss))
{
    build(&random);
}

CelebrationView::Stage CelebrationView::stage(double elapsed)
{
    if (!std::isfinite(elapsed))
        return {};
    // Fog stays at 1 for the first 0.3 s, reaches 0.5 at 1.7 s (inOut is symmetric, so it gives
    // 0.5 at the halfway point 0.5) and is 0 from 3.1 s on.
    return { entrance(elapsed), 1 - Ease::inOut(Geometry::unit((elapsed - fogDelay) / fogSeconds)) };
}

double CelebrationView::emblemScale(double show)
{
    // Show 0 gives 0.4 and show 1 gives 1; the spring's overshoot briefly scales the emblem past
    // full size.
    return 0.4 + 0.6 * show;
}

double CelebrationView::columnOpacity(double show)
{
    // Clamping keeps the spring's overshoot from pushing the opacity above 1.
    return Geometry::unit(show);
}

qint64 CelebrationView::target(qint64 freed, qint64 trashed)
{
    // When nothing was freed, the amount shown is what went to the trash instead.
    return freed > 0 ? freed : trashed;
}

QString CelebrationView::amountText(qint64 freed, double shown)
{
    // A whole number of bytes, whatever the roll passes through.
    const QString amount = Fmt::bytes(qint64(std::trunc(std::isfinite(shown) ? shown : 0)));
    return freed >= 1 ? LF("%@ liberados", amount) : LF("%@ na Lixeira", amount);
}

QString CelebrationView::hintText(qint64 freed, qint64 trashed)
{
    // There is no hint without trashed bytes, a general hint when only trash was filled, and the
    // trashed amount when both are nonzero.
    if (trashed < 1)
        return {};
    if (freed < 1)
        return L("Esvazie a Lixeira para liberar esse espaço no disco.");
    return LF("+ %@ na Lixeira. Esvazie a Lixeira para liberar esse espaço.", Fmt::bytes(trashed));
}

void CelebrationView::paintEmblem(QPainter& p, QPointF center, double scale)
{
    // A zero, negative or NaN scale draws nothing.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(center);
    p.scale(scale, scale);
    // Drawn at full size and scaled, so the blurred glow is made once.
    Blur::roundedShadow(p, QRectF(-60, -60, 120, 120), 60, 24, Color::withOpacity(DS::primary(), 0.25), QPointF());
    p.setPen(Qt::NoPen);
    p.setBrush(DS::primary());
    p.drawEllipse(QPointF(), 38, 38);
    Symbols::paint(p, QPointF(), Symbols::name("checkmark"), 32, DS::Weight::heavy, DS::bg());
    p.restore();
}

void CelebrationView::build(QRandomGenerator* random)
{
    // AnimatedWidget lets clicks pass through; this view has to receive them for its button.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Nothing ticks before begin.
    setAnimating(false);
    m_background = random ? new AppBackground(*random, this) : new AppBackground(this);
    m_nebula = new Nebula(1, this);
    m_stars = random ? new Starfield(1.6, *random, this) : new Starfield(1.6, this);

    // The layers are created first, so the column stacks above them.
    auto* column = new Column(this);
    m_column = column;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(room, room, room, room);
    layout->setSpacing(14);
    layout->addWidget(column->emblem(), 0, Qt::AlignHCenter);
    layout->addWidget(new Eyebrow(L("Limpeza concluída"), DS::primary(), column), 0, Qt::AlignHCenter);

    auto* title = new QVBoxLayout;
    title->setSpacing(0);
    const QFont titleFont = DS::font(34, DS::Weight::bold);
    const QString l1 = L("Pronto."), l2 = L("Céu limpo.");
    title->addWidget(Labels::make(l1, DS::tracked(titleFont, -0.8, l1), DS::text(), column), 0, Qt::AlignHCenter);
    title->addWidget(Labels::make(l2, DS::tracked(titleFont, -0.8, l2), DS::primary(), column), 0, Qt::AlignHCenter);
    layout->addLayout(title);

    // Copying the value lets the lambda capture a number instead of this.
    const qint64 freed = m_freed;
    m_amount = new RollingNumber([freed](double shown) { return amountText(freed, shown); },
        DS::mono(22, DS::Weight::semibold), DS::text(), column);
    m_amount->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_amount, 0, Qt::AlignHCenter);

    const QString hint = hintText(m_freed, m_trashed);
    if (!hint.isEmpty()) {
        QLabel* label = Labels::make(hint, DS::font(12), DS::muted(), column);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }

    layout->addSpacing(8);
    auto* done = new StyledButton(L("Concluir"), ButtonStyle::zelvo, column);
    connect(done, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    layout->addWidget(done, 0, Qt::AlignHCenter);

    // Fades and lowers the column as a whole, the button's shadow with it.
    m_fade = new AppearEffect(column, drop);
    column->setGraphicsEffect(m_fade);
    // Before begin, elapsed is 0 and entrance(0) is 0, so the column starts at scale 0.4 and fully
    // transparent.
    apply();
}

void CelebrationView::begin(double at)
{
    m_begin = at;
    m_begun = true;
    // Resetting to 0 makes a restart from setElapsed roll up from zero again.
    m_amount->setValue(0);
    // The roll starts 0.2 s after begin, timed on the clock's absolute time.
    m_amount->rollTo(double(target(m_freed, m_trashed)), rollSeconds, Ease::out, at + rollDelay);
    setAnimating(true);
    apply();
}

void CelebrationView::setElapsed(double seconds)
{
    // Backdating begin makes setElapsed(1) show the state one second in.
    begin(now() - seconds);
}

double CelebrationView::elapsed() const
{
    return m_begun ? now() - m_begin : 0;
}

void CelebrationView::apply()
{
    m_stage = stage(elapsed());
    m_nebula->setDensity(m_stage.fog);
    static_cast<Column*>(m_column)->setEmblemScale(emblemScale(m_stage.show));
    m_fade->setProgress(columnOpacity(m_stage.show));
    // In place and opaque, the column paints directly again.
    m_fade->setEnabled(columnOpacity(m_stage.show) < 1);
    place();
}

void CelebrationView::place()
{
    const QSize hint = m_column->sizeHint();
    const QPointF middle = QRectF(rect()).center();
    // Centring uses the size hint and rounds: an 800-wide view with a 400-wide hint puts the
    // column at x 200.
    m_column->setGeometry(int(std::round(middle.x() - hint.width() / 2.0)),
        int(std::round(middle.y() - hint.height() / 2.0)), hint.width(), hint.height());
}

void CelebrationView::showEvent(QShowEvent* event)
{
    AnimatedWidget::showEvent(event);
    // Later shows keep the timeline that is already running.
    if (!m_begun)
        begin(now());
}

void CelebrationView::resizeEvent(QResizeEvent* event)
{
    AnimatedWidget::resizeEvent(event);
    const QRect all = rect();
    m_background->setGeometry(all);
    // The clouds reach 80 points past every edge, so the window's edges cut them.
    m_nebula->setGeometry(all.adjusted(-cloudReach, -cloudReach, cloudReach, cloudReach));
    m_stars->setGeometry(all);
    place();
}

void CelebrationView::frame()
{
    apply();
    // This is computed once: the largest of 3.1 s for the fog, 1.8 s for the roll and the entrance
    // spring's settling time.
    static const double settled = std::max({ fogDelay + fogSeconds, rollDelay + rollSeconds, entrance.settlingTime() });
    // Ticks stop only after every part has reached its final value.
    if (elapsed() > settled)
        setAnimating(false);
}
