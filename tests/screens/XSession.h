#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

using Display = struct _XDisplay;

// A private X display for running the real program: an Xvfb on a free display number, and
// what a test needs of it — the windows by name, pictures of them, clicks and keys (through
// xdotool, as a user's), the close request a window manager sends, and a system tray
// (trayer). Everything started here stops with it. Test thread only.
class XSession {
public:
    // A screen of `screen` pixels (24 bits deep).
    explicit XSession(QSize screen = QSize(1440, 900));
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    [[nodiscard]] bool valid() const { return m_display != nullptr; }
    // ":N", for DISPLAY.
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString error() const { return m_error; }

    // Starts a tray and waits until it shows.
    [[nodiscard]] bool startTray();

    struct Window {
        unsigned long id = 0;
        QRect frame; // on the screen
    };
    // The windows on screen of a window class (a program's are its name), the whole tree
    // searched: a tray holds its icons in windows of its own.
    [[nodiscard]] QList<Window> windows(const QString& windowClass) const;

    // What the screen shows in `area`.
    [[nodiscard]] QImage grab(const QRect& area) const;

    void click(QPoint at, int button = 1) const;
    // Key names as xdotool takes them ("ctrl+q", "Up"), to the window that has the focus, or
    // to `window` once it has been given the focus.
    void keys(const QStringList& keys, unsigned long window = 0) const;

    // Makes `process` end with the test, should the test itself end abruptly (a time limit).
    static void tieToTest(QProcess& process);

    // Sends the window the close request a window manager sends when its close button is
    // pressed (WM_DELETE_WINDOW).
    void requestClose(unsigned long window) const;

    // What a window manager does on the user's word, for a display that has none: moves and
    // resizes a window; minimises it (takes it off the screen and marks it iconic) and
    // restores it; takes it off the screen without a word (unmapped) and puts it back.
    void place(unsigned long window, const QRect& frame) const;
    void minimise(unsigned long window) const;
    void restore(unsigned long window) const;
    void unmap(unsigned long window) const;
    void map(unsigned long window) const;

private:
    void xdotool(const QStringList& arguments) const;
    // Sets the window's ICCCM WM_STATE (normal 1, iconic 3), which a window manager keeps.
    void setState(unsigned long window, long state) const;

    QProcess m_xvfb;
    QProcess m_tray;
    Display* m_display = nullptr;
    QString m_name;
    QString m_error;
};
