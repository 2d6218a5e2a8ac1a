#pragma once

#include <QString>

// The desktop's notifications: a title and a body shown to the user at once. Handed over
// without waiting; whether the desktop shows them (the user may have turned them off) is not
// known and not reported. On Linux, org.freedesktop.Notifications on the session bus, reached
// in the background. GUI thread.
namespace Platform {

struct Notification {
    QString appName; // who sends it
    QString title;
    QString body; // plain text: shown as it is, never read as markup
    bool banner = true; // show it on screen, not only in the notification list
    bool sound = true; // with the desktop's sound for a new message
};

// Connects to the notification service ahead of the first notification, so the first one is
// not held up by it.
void prepareNotifications();

void postNotification(const Notification& notification);

// Asks the user to let the app show notifications with sound; the answer is not reported.
// The freedesktop service asks nobody: nothing to do there.
void requestNotificationPermission();

} // namespace Platform
