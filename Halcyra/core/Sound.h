#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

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

// Where played cues go instead of the speakers, while set (tests listen here). Returns the
// sink set before; an empty one sends cues to the speakers again.
using Sink = std::function<void(const QString& name, float volume)>;
Sink setSink(Sink sink);

// The sound last started under each name (kept alive while it plays).
const QHash<QString, QPointer<QSoundEffect>>& live();

} // namespace Sound
