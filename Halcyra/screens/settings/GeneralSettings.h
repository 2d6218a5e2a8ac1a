#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class Switch;

// The settings window's general tab, a grouped form: the sound cues switch, the open-at-login
// switch, the error of the last login change that failed, the app's version and how its
// language is chosen. Both switches are read once, when the tab is made; the error stays
// until the tab is made again (the window makes its tabs anew at each opening). A login
// change the system refuses puts its switch back. Main thread.
class GeneralSettings : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettings(QWidget* parent = nullptr);

    [[nodiscard]] bool sound() const { return m_sound; }
    [[nodiscard]] bool login() const { return m_login; }
    [[nodiscard]] const std::optional<QString>& err() const { return m_err; }
    [[nodiscard]] Switch* soundSwitch() const { return m_soundSwitch; }
    [[nodiscard]] Switch* loginSwitch() const { return m_loginSwitch; }
    [[nodiscard]] QLabel* errorLabel() const { return m_errorLabel; }
    [[nodiscard]] QLabel* versionLabel() const { return m_versionLabel; }

    // "Halcyra <short> (<build>)", "1.4.1" and "1" standing in for what is not given.
    [[nodiscard]] static QString versionText(
        const std::optional<QString>& shortVersion, const std::optional<QString>& build);
    // The version of this build: the project's version and the build number it was made with.
    [[nodiscard]] static QString version();

private:
    void setSound(bool on);
    void setLogin(bool on);

    bool m_sound;
    bool m_login;
    std::optional<QString> m_err;
    Switch* m_soundSwitch = nullptr;
    Switch* m_loginSwitch = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
};
