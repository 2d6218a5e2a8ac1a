/*
 * Each method hands its work to the platform notification functions; post also supplies the fixed
 * product title and willPresent's banner and sound choice.
 */
#include "telemetry/NotificationPresenter.h"

#include "platform/Notifications.h"

NotificationPresenter& NotificationPresenter::shared()
{
    static NotificationPresenter presenter;
    return presenter;
}

void NotificationPresenter::install()
{
    Platform::prepareNotifications();
}

void NotificationPresenter::requestPermission()
{
    Platform::requestNotificationPermission();
}

void NotificationPresenter::post(const QString& body)
{
    const Presentation how = willPresent();
    Platform::postNotification({ title, title, body, how.banner, how.sound });
}
