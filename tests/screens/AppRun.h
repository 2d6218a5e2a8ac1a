#pragma once

#include "tests/screens/XSession.h"

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <optional>

// One run of the real program on a private X display, started as a user starts it (its own
// settings, read from the test's home), with a state folder of its own where its log goes.
// Killed when the object goes, should it still run. Test thread only.
class AppRun {
public:
    // `name` names the state folder, made afresh.
    AppRun(const XSession& x, const QString& name);
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    [[nodiscard]] QProcess& process() { return m_process; }
    // What the program wrote to its log (its standard error goes there) so far.
    [[nodiscard]] QString log() const;
    // The main window, when one shows now.
    [[nodiscard]] std::optional<XSession::Window> mainWindow() const;

    // Each sidebar row's rectangle in window coordinates, in the order of the sections, from
    // the same sidebar laid out in this process.
    [[nodiscard]] static QList<QRect> sidebarRows();
    // The maintenance page's run button in the main window, laid out here the same way.
    [[nodiscard]] static QRect maintenanceRunButton();

    // The menu-bar panel's pills in its window, and its footer's menu button in a panel window
    // `height` high (the rows above the footer come and go with the machine), from the same
    // panel laid out in this process.
    [[nodiscard]] static QList<QRect> panelPills();
    [[nodiscard]] static QRect panelMenuButton(int height);
    // The Trash row's "Esvaziar" button, once the Trash is measured, in a panel window `height`
    // high; laid out here on this machine's readings, whose rows below it the program shows too.
    [[nodiscard]] static QRect panelEmptyButton(int height);
    // The button `action` of the warning that asks before deleting for good, with `title` and
    // `message`, in its window `size` large: laid out here the same way, the buttons kept to
    // the window's bottom right as the window grows.
    [[nodiscard]] static QRect warningButton(
        const QString& title, const QString& message, const QString& action, QSize size);

private:
    const XSession& m_x;
    QString m_state;
    QProcess m_process;
};
