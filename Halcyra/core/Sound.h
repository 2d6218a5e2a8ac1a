#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QSoundEffect;

// The app's four sound cues: "scan_start", "scan_done", "clean" and "tick", each the
// resource <name>.wav. Main thread only.
namespace Sound {

// Stored under "soundEnabled"; true when the key is absent or holds no Boolean.
[[nodiscard]] bool enabled();
void setEnabled(bool on);

// Plays the cue at `volume` (0…1) unless sounds are off or there is no such cue; a cue
// still playing under the same name is stopped first. Returns at once.
void play(const QString& name, float volume = 0.8f);

// The sound last started under each name (kept alive while it plays).
const QHash<QString, QPointer<QSoundEffect>>& live();

} // namespace Sound
