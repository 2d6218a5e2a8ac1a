#pragma once

#include <QString>

#include <functional>

class AppState;
class QMessageBox;
class QWidget;

// The question both junk screens ask before cleaning the selection: its title names the
// selected total as it stands when the dialog opens, its message says what happens to
// which items, and its one destructive button cleans through the store. GUI thread only.
namespace CleanDialog {

// "Clean 1.2 GB?"
[[nodiscard]] QString title(qint64 selectedTotal);

// What cleaning does, with the sentence about closing open apps when `closeAppsSentence`
// and the one about emptying the Trash for good when `trashWillEmpty`. Each sentence is
// translated on its own and the translations joined.
[[nodiscard]] QString cleanMessage(bool trashWillEmpty, bool closeAppsSentence);

// Opens the dialog over `page` (without waiting); "Limpar" calls st.cleanJunk(). `closed`
// runs once however the dialog ends.
QMessageBox* ask(QWidget* page, AppState& st, bool closeAppsSentence, std::function<void()> closed);

} // namespace CleanDialog
