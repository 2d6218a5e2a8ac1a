#pragma once

#include "core/Lang.h"

#include <QString>
#include <QStringList>
#include <Qt>

// Texts joined for a right-to-left reader. The bidirectional algorithm lays out a
// left-to-right run that touches a right-to-left sentence's end unit first ("GB 16.38") and
// lets a path's leading "~/" wander to its other end; a run wrapped in a directional isolate
// is laid out on its own and keeps its order. Every figure or outside name that code sets
// into a translated text goes through `name` or `figure` (LF does it for its arguments);
// left-to-right languages get their texts back unchanged, byte for byte. Pure; any thread.
namespace Bidi {

// Arabic.
[[nodiscard]] bool rightToLeft(Lang lang);

// A name, a path or a message from outside (a file, device, network or process name) as a
// first-strong isolate: it reads in the direction of its own first letter. Unchanged in a
// left-to-right language, when empty and when it is already one isolate.
[[nodiscard]] QString name(const QString& text, Lang lang = appLang());

// A figure with its unit ("16.38 GB", "4.8 MB/s", "42%") as a left-to-right isolate, so its
// digits stay left of a Latin unit. A figure whose unit is written right to left (Qt's
// Arabic word for bytes) becomes a first-strong isolate instead, which keeps that unit on
// the number's left as an Arabic reader expects. Unchanged as `name` says.
[[nodiscard]] QString figure(const QString& text, Lang lang = appLang());

// `parts` joined by `separator` as one run that reads in the language's direction: in a
// right-to-left language each part is a first-strong isolate and the whole a right-to-left
// isolate, so the first part stands at the right ("192.0.2.2 · 58 ms" reads from the
// address) wherever the run is set. Empty parts are kept, as QStringList::join does.
[[nodiscard]] QString join(const QStringList& parts, const QString& separator, Lang lang = appLang());

// Path-like words of a translated sentence ("~/.cache", "~/Library/Logs", ".dmg") as
// isolates; the rest of the sentence as it is. For texts of a right-to-left language only.
[[nodiscard]] QString isolatePaths(const QString& text);

// `text` without directional isolates and marks: what the user copies.
[[nodiscard]] QString plain(const QString& text);

// The paragraph direction of `text` in an interface laid out in `layout`. Right to left
// whenever the interface is and the text holds a right-to-left letter or an isolate, so a
// title that starts with "Xcode" still reads from the right; a text with neither (a figure,
// a name or a path shown alone) reads as its own first letter says, exactly as it would as
// an isolate. A left-to-right interface takes each text's own direction, as Qt guesses it.
[[nodiscard]] Qt::LayoutDirection paragraph(const QString& text, Qt::LayoutDirection layout);

} // namespace Bidi
