#pragma once

#include "tests/support/Mounts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// Places the cleaner must never offer, reached the ways links allow, beside their harmless
// neighbours: the home's own folders through a link to the home, the real home while HOME is
// a link to it, and the user's Trashes with their own folders, at home and at the top of
// another volume. One table for every layer that guards them (the disk-space page, the move),
// and the scene each row needs, laid out inside TestEnv's world.
namespace LinkedPlaces {

enum class Setting {
    Plain, // the home as TestEnv has it
    LinkedHome, // HOME names a link to the home
    Volume, // a volume mounted at volume(), with the user's Trash at its top
};

struct Case {
    const char* name;
    QString path;
    bool guarded; // never offered, never moved
    Setting setting = Setting::Plain;
};

// Where the volume is mounted.
QString volume();

QList<Case> cases();

// The links, folders, HOME and volume a row needs, fresh; undone (HOME given back, the
// volume unmounted) when it goes away.
class Scene {
public:
    explicit Scene(Setting setting);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // False when the volume could not be mounted (not root): the row is skipped.
    [[nodiscard]] bool ready() const { return m_ready; }

private:
    bool m_ready = true;
    QByteArray m_home;
    std::unique_ptr<Mounts::Tmpfs> m_volume;
};

} // namespace LinkedPlaces
