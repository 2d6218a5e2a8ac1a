#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The app's dialogs, all window-modal and opened without waiting (no nested
// event loop): each deletes itself once closed. Texts are shown as plain text, so a name
// holding markup reads literally. GUI thread only.
namespace Dialogs {

// The message alert: titled "Halcyra", the text, one "OK" button. `closed` runs once however
// the alert is dismissed (the button, Escape, the window's close button). A text too long for
// a screen (a command's whole output) shows its beginning, and all of it in the alert's
// scrolling details.
QMessageBox* messageAlert(QWidget* parent, const QString& text, std::function<void()> closed);

// Shows another text in an open message alert, the same way.
void setAlertText(QMessageBox* alert, const QString& text);

// The part of `text` an alert shows in full: at most `lines` lines and `characters` characters,
// "…" marking what was left for the details; the text itself when it fits.
[[nodiscard]] QString alertHead(const QString& text, int lines = 12, int characters = 800);

// Asks before a destructive action: `title` (what the action concerns) over an optional
// `message`, the destructive button `action` beside L("Cancelar"), which is the default.
// `confirmed` runs only for the destructive button, before `closed`, which runs once however
// the dialog ends.
QMessageBox* confirmDestructive(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed = {});

// The same question in the warning style, for what cannot be undone at all: the design's
// warning symbol stands beside its text, and `action` is the default.
QMessageBox* warnDestructive(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed = {});

// Asks before an action that destroys nothing: the same, with `action` a plain button and
// the default; L("Cancelar") and Escape only dismiss.
QMessageBox* confirm(QWidget* page, const QString& title, const QString& message, const QString& action,
    std::function<void()> confirmed, std::function<void()> closed = {});

} // namespace Dialogs
