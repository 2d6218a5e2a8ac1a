#include "platform/Languages.h"

#include <QLocale>

namespace Platform {

QStringList preferredLanguages()
{
    // Qt reads LANGUAGE (a colon-separated preference list) and then LC_ALL, LC_MESSAGES
    // and LANG: the same order the desktop uses to choose a program's language.
    return QLocale::system().uiLanguages();
}

} // namespace Platform
