#include "core/Sound.h"

#include "core/Defaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace Sound {
namespace {

const QString enabledKey = QStringLiteral("soundEnabled");

QHash<QString, QPointer<QSoundEffect>>& sounds()
{
    static QHash<QString, QPointer<QSoundEffect>> table;
    return table;
}

Sink& sink()
{
    static Sink current;
    return current;
}

} // namespace

bool enabled()
{
    const QVariant value = Defaults::standard()->value(enabledKey);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // An INI file gives back every value as text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("false"))
            return false;
    }
    return true;
}

void setEnabled(bool on)
{
    Defaults::standard()->setValue(enabledKey, on);
}

void play(const QString& name, float volume)
{
    if (!enabled())
        return;
    if (sink()) {
        sink()(name, volume);
        return;
    }
    const QString resource = QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
    if (!QFile::exists(resource))
        return;
    // Parented to the application, so that every sound goes with it; without an audio
    // device the effect never reports that it finished, and nothing waits for it to.
    auto* sound = new QSoundEffect(QCoreApplication::instance());
    sound->setSource(QUrl(QStringLiteral("qrc") + resource));
    sound->setVolume(volume);
    QPointer<QSoundEffect>& slot = sounds()[name];
    if (slot) {
        slot->stop();
        slot->deleteLater();
    }
    slot = sound;
    sound->play();
}

Sink setSink(Sink replacement)
{
    return std::exchange(sink(), std::move(replacement));
}

const QHash<QString, QPointer<QSoundEffect>>& live()
{
    return sounds();
}

} // namespace Sound
