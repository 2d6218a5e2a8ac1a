#pragma once

#include <QObject>
#include <QString>

// Shows the app's notifications: titled with the product name, the body as plain text, at
// once, as a banner with the default sound even while the app is in front. Nothing is waited
// for or reported back. One instance for the run (shared()), installed by the alert engine's
// start; used by the alert engine and the settings window's test button. GUI thread.
class NotificationPresenter : public QObject {
    Q_OBJECT

public:
    static NotificationPresenter& shared();

    // How a notification shows while the app is in front.
    struct Presentation {
        bool banner = true;
        bool sound = true;
    };
    [[nodiscard]] static Presentation willPresent() { return {}; }

    // The product name, not translated: the title and the sender of every notification.
    static inline const QString title = QStringLiteral("Halcyra");

    // Takes over the showing of the app's notifications; connects to the desktop's
    // notification service ahead of the first one.
    void install();
    // Asks the user to allow notifications with sound; the answer is not looked at.
    void requestPermission();
    // Posts one notification titled with the product name now; `body` is shown as it is.
    void post(const QString& body);

private:
    using QObject::QObject;
};
