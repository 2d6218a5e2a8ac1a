#pragma once

#include "core/Lang.h"

#include <QIcon>
#include <QPalette>
#include <QString>

class QApplication;

// The app-wide look, set once right after the application object exists and before any
// widget: Qt's own dialogs and menus in the Fusion style with a dark palette from the design
// tokens, the design's own scroll bars in every scroll view, every label's text in the reading
// direction of the interface (DirectionStyle), the bundled faces, Qt's own texts in the
// interface language, and the interface language's layout direction. GUI thread.
namespace AppLook {

void apply(QApplication& app);

// The dark palette built from the design tokens.
[[nodiscard]] QPalette palette();

// The base name of Qt's translation file for a language ("qtbase_pt_BR"); empty for none.
[[nodiscard]] QString qtTranslation(Lang lang);

// The logo in colour, for the window manager's window and task icons.
[[nodiscard]] QIcon windowIcon();

} // namespace AppLook
