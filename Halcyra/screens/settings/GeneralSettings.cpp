/*
 * Builds the general tab as one card of rows and applies each switch change straight to the
 * system. The sound and login states are read once at construction and kept in members. Each
 * switch's toggle goes to its setter, which writes the setting and updates the member. A refused
 * login change keeps the old member, shows the system's message below the switch and turns the
 * switch back quietly. The version row is built from compile-time definitions.
 */
#include "screens/settings/GeneralSettings.h"

#include "core/L.h"
#include "core/Sound.h"
#include "design/components/Labels.h"
#include "design/components/RowDivider.h"
#include "design/components/Switch.h"
#include "design/dress/Surface.h"
#include "design/theme/DS.h"
#include "platform/LoginItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The form's group: rows on one card, a hairline between each two.
class Group : public QWidget {
public:
    explicit Group(QWidget* parent)
        : QWidget(parent)
        , m_rows(new QVBoxLayout(this))
    {
        // The rows sit 4 in from the card's top and bottom and 14 from its sides.
        m_rows->setContentsMargins(14, 4, 14, 4);
        m_rows->setSpacing(0);
        DS::surface(this, 10);
    }

    void add(QWidget* row)
    {
        // A divider goes before every row but the first, so dividers only stand between two rows.
        if (m_rows->count() > 0)
            m_rows->addWidget(new RowDivider(this));
        m_rows->addWidget(row);
    }

private:
    QVBoxLayout* m_rows;
};

QFont rowFont()
{
    return DS::font(13);
}

// A label at the leading side, `trailing` at the other.
QWidget* formRow(const QString& label, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 9, 0, 9);
    line->setSpacing(12);
    line->addWidget(Labels::make(label, rowFont(), DS::text(), row));
    line->addStretch(1);
    // The trailing widget is reparented to the row, so it may be made without a parent.
    trailing->setParent(row);
    line->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

GeneralSettings::GeneralSettings(QWidget* parent)
    : QWidget(parent)
    , m_sound(Sound::enabled())
    , m_login(Platform::LoginItem::enabled())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* group = new Group(this);
    column->addWidget(group);
    column->addStretch(1);

    // The switch is made without a parent; `formRow` reparents it.
    m_soundSwitch = new Switch(m_sound);
    connect(m_soundSwitch, &QAbstractButton::toggled, this, &GeneralSettings::setSound);
    group->add(formRow(L("Sons"), m_soundSwitch, group));

    m_loginSwitch = new Switch(m_login);
    connect(m_loginSwitch, &QAbstractButton::toggled, this, &GeneralSettings::setLogin);
    auto* login = new QWidget(group);
    auto* loginColumn = new QVBoxLayout(login);
    loginColumn->setContentsMargins(0, 0, 0, 0);
    loginColumn->setSpacing(0);
    loginColumn->addWidget(formRow(L("Abrir ao iniciar sessão"), m_loginSwitch, login));
    // The label stays hidden and empty until a login change fails; its bottom margin spaces it
    // from the card's edge.
    m_errorLabel = Labels::make(QString(), DS::font(11), DS::warning(), login);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(0, 0, 0, 9);
    m_errorLabel->hide();
    loginColumn->addWidget(m_errorLabel);
    group->add(login);

    m_versionLabel = Labels::make(version(), rowFont(), DS::muted());
    // The version text can be selected with the mouse so it can be copied.
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    group->add(formRow(L("Versão"), m_versionLabel, group));
    group->add(formRow(L("Idioma"), Labels::make(L("Segue o idioma do macOS"), rowFont(), DS::muted()), group));
}

QString GeneralSettings::versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    // E.g. ("2.0", nothing) gives "Halcyra 2.0 (1)".
    return QStringLiteral("Halcyra ") + shortVersion.value_or(QStringLiteral("1.4.1")) + QStringLiteral(" (")
        + build.value_or(QStringLiteral("1")) + u')';
}

QString GeneralSettings::version()
{
    // A build without a number given (HALCYRA_BUILD_NUMBER empty) has none.
    const QString build = QStringLiteral(HALCYRA_BUILD_NUMBER);
    return versionText(QStringLiteral(HALCYRA_VERSION), build.isEmpty() ? std::nullopt : std::optional(build));
}

void GeneralSettings::setSound(bool on)
{
    m_sound = on;
    Sound::setEnabled(on);
    // The tick plays only when sound is turned on.
    if (on)
        Sound::play(QStringLiteral("tick"));
}

void GeneralSettings::setLogin(bool on)
{
    // `setEnabled` returns a message on failure and nothing on success.
    if (const std::optional<QString> failure = Platform::LoginItem::setEnabled(on)) {
        m_err = *failure;
        m_errorLabel->setText(*failure);
        m_errorLabel->show();
        // Back to where it was, without announcing it as another change to make.
        const QSignalBlocker quiet(m_loginSwitch);
        m_loginSwitch->setChecked(m_login);
        return;
    }
    // Only a change the system accepted is recorded.
    m_login = on;
}
