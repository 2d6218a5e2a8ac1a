#include "screens/Pages.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/Labels.h"
#include "design/components/StyledButton.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "design/visuals/OrbitMark.h"
#include "screens/Placeholder.h"
#include "screens/SectionLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Pages {
namespace {

QWidget* placeholder(AppSection section, QWidget* parent)
{
    return new Placeholder(SectionLook::icon(section), SectionLook::label(section), parent);
}

// A dimmed layer over the whole window with content in its middle; it takes every click.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent, std::function<void()> onClick = {})
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Color::black(0.55));
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (m_onClick && rect().contains(event->position().toPoint()))
            m_onClick();
    }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }

private:
    std::function<void()> m_onClick;
};

QVBoxLayout* centred(QWidget* host)
{
    auto* stack = new QVBoxLayout(host);
    stack->setAlignment(Qt::AlignCenter);
    stack->setSpacing(14);
    return stack;
}

} // namespace

QWidget* make(AppSection section, AppState& state, QWidget* parent)
{
    (void)state;
    switch (section) {
    case AppSection::overview:
        return placeholder(section, parent);
    case AppSection::monitor:
        return placeholder(section, parent);
    case AppSection::junk:
        return placeholder(section, parent);
    case AppSection::large:
        return placeholder(section, parent);
    case AppSection::uninstaller:
        return placeholder(section, parent);
    case AppSection::orbitMap:
        return placeholder(section, parent);
    case AppSection::startup:
        return placeholder(section, parent);
    case AppSection::maintenance:
        return placeholder(section, parent);
    }
    return placeholder(AppSection::overview, parent);
}

QWidget* busyOverlay(QWidget* parent)
{
    auto* veil = new Veil(parent);
    centred(veil)->addWidget(new OrbitMark(56, true, true, false, veil), 0, Qt::AlignCenter);
    return veil;
}

QWidget* celebration(qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent)
{
    auto* veil = new Veil(parent, std::move(dismiss));
    QVBoxLayout* stack = centred(veil);
    stack->addWidget(new OrbitMark(72, true, false, false, veil), 0, Qt::AlignCenter);
    stack->addWidget(Labels::make(Fmt::bytes(freed + trashed), DS::mono(34, DS::Weight::semibold), DS::text(), veil), 0,
        Qt::AlignCenter);
    return veil;
}

QWidget* panel(AppState& state, const AppActions& actions, QWidget* parent)
{
    (void)state;
    auto* host = new QWidget(parent);
    host->setFixedSize(320, 420);
    host->setAutoFillBackground(true);
    QPalette look = host->palette();
    look.setColor(QPalette::Window, DS::bg());
    host->setPalette(look);
    QVBoxLayout* stack = centred(host);
    stack->addWidget(new OrbitMark(48, true, false, false, host), 0, Qt::AlignCenter);
    auto* open = new StyledButton(L("Abrir Halcyra"), ButtonStyle::ghostSmall, host);
    QObject::connect(open, &QAbstractButton::clicked, host, [openMain = actions.openMain] {
        if (openMain)
            openMain();
    });
    stack->addWidget(open, 0, Qt::AlignCenter);
    return host;
}

QWidget* settings(QWidget* parent)
{
    auto* view = new Placeholder(Symbols::name("gearshape"), L("Ajustes…"), parent);
    view->setFixedSize(580, 520);
    return view;
}

} // namespace Pages
