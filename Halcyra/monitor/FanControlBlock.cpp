/*
 * Builds the fan-control block as two panels over one FanControl, an install row and a ready
 * panel, with an error label under both. Widget signals flow into FanControl (setMode, setCustom,
 * apply, install, uninstall), and FanControl's change signals flow back into the show* slots,
 * which only reflect its state. The slots that move the picker or the slider block those widgets'
 * signals, so an echo never goes back out as a new command. The constructor builds every widget
 * before connecting, then calls each show* once, because those slots dereference the widgets and
 * the first view must match the fan's state without waiting for a signal. Two file-local widgets,
 * a status line and a text-only button, draw themselves in the design fonts.
 */
#include "monitor/FanControlBlock.h"

#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/overlays/Dialogs.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "monitor/ActivityIndicator.h"
#include "monitor/FitLabel.h"
#include "monitor/FitText.h"
#include "monitor/SegmentedPicker.h"
#include "monitor/WrapLabel.h"
#include "telemetry/TFmt.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The component's state: a dot in its colour and the line FanControl gives for it.
class StatusLine : public QWidget {
public:
    // Fixed to one line of its font, rounded up; the width follows the row.
    explicit StatusLine(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(int(std::ceil(QFontMetricsF(textFont()).height())));
    }

    // An identical text and colour are skipped; otherwise it also asks for a new layout, because
    // sizeHint follows the text's width.
    void set(const QString& text, const QColor& color)
    {
        if (text == m_text && color == m_color)
            return;
        m_text = text;
        m_color = color;
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const QColor& color() const { return m_color; }

    QSize sizeHint() const override
    {
        // Dot, gap and the text's full width: a 7-point dot, an 8-point gap and 120 points of text
        // ask for 135.
        return QSize(int(std::ceil(dot + gap + FitText::natural(m_text, textFont()))), height());
    }
    // Room for the dot alone, so a narrow row can squeeze the text away entirely; paintEvent then
    // cuts the text to whatever width is left.
    QSize minimumSizeHint() const override { return QSize(int(dot + gap), height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = isRightToLeft();
        const double middle = height() / 2.0;
        // The dot is centred vertically at the leading edge: the left, or the right in a
        // right-to-left layout, where the text then ends just before it.
        QRectF circle(0, middle - dot / 2, dot, dot);
        if (rtl)
            circle.moveRight(width());
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(circle);
        const QFontMetricsF m(textFont());
        // The text gets what the dot and the gap leave, never a negative width.
        const FitText::Fitted fitted = FitText::fit(m_text, textFont(), std::max(0.0, width() - dot - gap));
        p.setPen(DS::muted());
        // This baseline centres the font's ascent and descent on the row's middle.
        FitText::draw(p, fitted, textFont(), rtl ? width() - dot - gap - fitted.width : dot + gap,
            middle + (m.ascent() - m.descent()) / 2);
    }

private:
    static constexpr double dot = 7;
    static constexpr double gap = 8;
    static QFont textFont() { return DS::font(11); }
    QString m_text;
    QColor m_color;
};

// A button that is its title alone, small and muted, as a secondary action next to a state.
class PlainButton : public QAbstractButton {
public:
    PlainButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF m(labelFont());
        // Exactly the title's size in the small font, rounded up, with no padding.
        return QSize(int(std::ceil(m.horizontalAdvance(text()))), int(std::ceil(m.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A disabled button draws at 40% opacity; a pressed one switches from the muted colour to
        // the main text colour.
        p.setOpacity(isEnabled() ? 1 : 0.4);
        p.setPen(isDown() ? DS::text() : DS::muted());
        p.setFont(labelFont());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    // Hover and press change the look.
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QFont labelFont() const { return DS::font(10); }
};

// A horizontal layout on `host` with no margins, so the row lines up with the block's other
// content.
QHBoxLayout* row(QWidget* host)
{
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    return line;
}

// This is the position of `mode` in FanControl::allModes. The picker's titles are built in that
// same order, so this index and allModes[index] translate between the picker and the mode.
int modeIndex(FanControl::Mode mode)
{
    return int(
        std::find(FanControl::allModes.begin(), FanControl::allModes.end(), mode) - FanControl::allModes.begin());
}

} // namespace

FanControlBlock::FanControlBlock(FanControl& fan, QWidget* parent)
    : QWidget(parent)
    , m_fan(fan)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* title = new FitLabel(L("Controle das ventoinhas"), DS::font(12, DS::Weight::semibold), DS::text(), this);
    stack->addWidget(title);
    // Each text key stays one literal, whole, as the text tables hold it.
    // clang-format off
    const QString about = L("Acelere as ventoinhas para render, jogos ou dias quentes. O Halcyra nunca deixa abaixo do mínimo do Mac e volta ao automático quando você sai do app, quando o Mac dorme ou se o processador esquentar demais.");
    // clang-format on
    stack->addWidget(new WrapLabel(about, DS::font(11), DS::muted(), this));
    // showState shows exactly one of these two panels at a time.
    m_installRow = buildInstallRow();
    stack->addWidget(m_installRow);
    m_ready = buildReady();
    stack->addWidget(m_ready);
    // Starts empty; showError fills it and shows it only while FanControl reports an error.
    m_error = new WrapLabel(QString(), DS::font(10), DS::danger(), this);
    stack->addWidget(m_error);

    // Both the installed flag and the outdated flag decide which panel shows, so both go to
    // showState.
    connect(&m_fan, &FanControl::installedChanged, this, &FanControlBlock::showState);
    connect(&m_fan, &FanControl::outdatedChanged, this, &FanControlBlock::showState);
    connect(&m_fan, &FanControl::workingChanged, this, &FanControlBlock::showWorking);
    connect(&m_fan, &FanControl::modeChanged, this, &FanControlBlock::showMode);
    connect(&m_fan, &FanControl::customChanged, this, &FanControlBlock::showCustom);
    connect(&m_fan, &FanControl::helperStateChanged, this, &FanControlBlock::showStatus);
    connect(&m_fan, &FanControl::errorChanged, this, &FanControlBlock::showError);
    showState();
    showWorking();
    showMode();
    showCustom();
    showStatus();
    showError();
}

// m_dialog is a QPointer, which is null once the dialog is gone, and deleting null does nothing.
FanControlBlock::~FanControlBlock()
{
    // An open question goes with the block, before what its answer would touch.
    delete m_dialog;
}

FanControlBlock::State FanControlBlock::state(bool installed, bool outdated)
{
    // Ready only when installed and current. Installed but outdated still counts as needing the
    // component, and the install row then offers the update.
    return installed && !outdated ? State::ready : State::needsComponent;
}

QColor FanControlBlock::dotColor(const std::optional<QString>& helperState)
{
    // An absent state reads as empty and gets the success colour, as does any string not listed
    // below.
    const QString state = helperState.value_or(QString());
    if (state == QLatin1String("thermal"))
        return DS::warning();
    if (state == QLatin1String("error") || state == QLatin1String("offline"))
        return DS::danger();
    return DS::success();
}

QString FanControlBlock::installTitle(bool outdated)
{
    return outdated ? L("Atualizar componente") : L("Instalar componente");
}

FanControlBlock::State FanControlBlock::shownState() const
{
    // This reads the panel actually on view rather than FanControl. It uses m_ready's own hidden
    // flag, which holds even while the block itself is not on screen.
    return m_ready->isHidden() ? State::needsComponent : State::ready;
}

QWidget* FanControlBlock::buildInstallRow()
{
    auto* host = new QWidget(this);
    QHBoxLayout* line = row(host);
    // Titled from the outdated flag as it is now; showState retitles it whenever that flag
    // changes.
    m_install = new StyledButton(installTitle(m_fan.outdated()), ZelvoButtonStyle(true), host);
    connect(m_install, &QAbstractButton::clicked, this, &FanControlBlock::askToInstall);
    line->addWidget(m_install, 0, Qt::AlignVCenter);
    m_activity = new ActivityIndicator(host);
    line->addWidget(m_activity, 0, Qt::AlignVCenter);
    // The stretch pushes the password note to the trailing end.
    line->addStretch(1);
    auto* note = new FitLabel(L("Pede sua senha de administrador uma vez."), DS::font(10), DS::muted(), host);
    note->setTrailing(true);
    line->addWidget(note, 0, Qt::AlignVCenter);
    return host;
}

QWidget* FanControlBlock::buildReady()
{
    auto* host = new QWidget(this);
    auto* stack = new QVBoxLayout(host);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    QStringList titles;
    for (const FanControl::Mode mode : FanControl::allModes)
        titles << FanControl::title(mode);
    auto* modes = new QHBoxLayout;
    // Starts at the fan's current mode; showMode keeps it in step after that.
    m_modes = new SegmentedPicker(titles, modeIndex(m_fan.mode()), host);
    connect(m_modes, &SegmentedPicker::chosen, this, [this](int index) {
        // A user's pick is set and applied at once.
        m_fan.setMode(FanControl::allModes[size_t(index)]);
        m_fan.apply();
    });
    modes->addWidget(m_modes);
    modes->addStretch(1);
    stack->addLayout(modes);

    m_customRow = new QWidget(host);
    QHBoxLayout* custom = row(m_customRow);
    m_slider = new QSlider(Qt::Horizontal, m_customRow);
    // The range is 0…1000 with a step of 10 and a page step of 100, so an arrow key moves a
    // hundredth and Page Up/Down a tenth.
    m_slider->setRange(0, sliderMax);
    m_slider->setSingleStep(sliderStep);
    m_slider->setPageStep(10 * sliderStep);
    // Every value goes to customMoved; the release then sends the final value of a drag.
    connect(m_slider, &QSlider::valueChanged, this, &FanControlBlock::customMoved);
    connect(m_slider, &QSlider::sliderReleased, &m_fan, &FanControl::apply);
    custom->addWidget(m_slider, 1);
    m_customLabel = new FitLabel(QString(), DS::mono(11), DS::text(), m_customRow);
    m_customLabel->setTrailing(true);
    // A fixed width keeps a percentage of changing length from shifting the slider.
    m_customLabel->setFixedWidth(44);
    custom->addWidget(m_customLabel);
    stack->addWidget(m_customRow);

    auto* status = new QHBoxLayout;
    m_status = new StatusLine(host);
    status->addWidget(m_status, 1);
    m_remove = new PlainButton(L("Remover componente"), host);
    // At once, without a question: removing gives the fans back to the system.
    connect(m_remove, &QAbstractButton::clicked, &m_fan, &FanControl::uninstall);
    status->addWidget(m_remove);
    stack->addLayout(status);
    return host;
}

void FanControlBlock::askToInstall()
{
    // Does nothing while a question is already open or FanControl is busy, so repeated clicks
    // cannot stack a second dialog or start a second install.
    if (m_dialog || m_fan.working())
        return;
    // clang-format off
    const QString message = L("É um pequeno serviço do sistema que só altera a velocidade das ventoinhas. Você pode remover quando quiser.");
    // clang-format on
    m_dialog = Dialogs::confirm(
        this, L("Instalar o componente de ventoinhas?"), message, L("Instalar"), [this] { m_fan.install(); });
}

void FanControlBlock::customMoved(int value)
{
    // Converts thousandths back to 0…1, so 437 becomes 0.437.
    m_fan.setCustom(double(value) / sliderMax);
    // A drag sends on its release; any other move is complete as it comes.
    if (!m_slider->isSliderDown())
        m_fan.apply();
}

void FanControlBlock::showState()
{
    const bool ready = state(m_fan.installed(), m_fan.outdated()) == State::ready;
    // Retitled every time, because the component can become outdated while this row is on view.
    m_install->setText(installTitle(m_fan.outdated()));
    m_installRow->setVisible(!ready);
    m_ready->setVisible(ready);
}

void FanControlBlock::showWorking()
{
    const bool working = m_fan.working();
    // While FanControl works, the install and remove buttons are both disabled and the activity
    // indicator shows; the install button also fades to 40%.
    m_install->setEnabled(!working);
    m_install->setOpacity(working ? 0.4 : 1);
    m_activity->setVisible(working);
    m_remove->setEnabled(!working);
}

void FanControlBlock::showMode()
{
    // Set by FanControl itself (removal, sleep, quit): shown, never sent again.
    const QSignalBlocker quiet(m_modes);
    m_modes->setIndex(modeIndex(m_fan.mode()));
    const bool custom = m_fan.mode() == FanControl::Mode::custom;
    // The slider row shows only in the custom mode.
    m_customRow->setVisible(custom);
}

void FanControlBlock::showCustom()
{
    // The stored speed after Geometry::unit, in thousandths, rounded to the nearest: 0.4374 gives
    // 437.
    const int value = int(std::lround(Geometry::unit(m_fan.custom()) * sliderMax));
    // An equal value is left alone, which leaves a drag in progress undisturbed. A different value
    // is set with the slider's signals blocked, so it does not come back through customMoved as a
    // new speed to apply.
    if (m_slider->value() != value) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(value);
    }
    // The label shows FanControl's own value, not the rounded slider position.
    m_customLabel->setText(TFmt::pct(m_fan.custom()));
}

void FanControlBlock::showStatus()
{
    // m_status is built as a StatusLine in buildReady, which this cast and the two getters below
    // rely on; StatusLine::set ignores a repeat of the same text and colour.
    static_cast<StatusLine*>(m_status)->set(m_fan.stateText(), dotColor(m_fan.helperState()));
}

QString FanControlBlock::statusText() const
{
    return static_cast<const StatusLine*>(m_status)->text();
}

QColor FanControlBlock::statusColor() const
{
    return static_cast<const StatusLine*>(m_status)->color();
}

void FanControlBlock::showError()
{
    const std::optional<QString> error = m_fan.error();
    // The text is replaced only when it differs. Clearing the error only hides the label and
    // leaves the last text in it.
    if (error && m_error->text() != *error)
        m_error->setText(*error);
    m_error->setVisible(error.has_value());
}

QMessageBox* FanControlBlock::installDialog() const
{
    // Null when no install question is open.
    return m_dialog;
}
