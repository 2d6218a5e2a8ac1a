/*
 * Starts an Xvfb server, reads back the display number it picked, and opens an Xlib connection to
 * it that every other method uses. The constructor must succeed first: on failure m_display stays
 * null, valid() is false and error() holds the reason. Window lookups walk the whole window tree
 * under a process-wide error handler that ignores failures. Pictures, window moves and close
 * requests go through Xlib directly, while clicks and keys run xdotool against the same display.
 * The destructor stops the tray, closes the connection, then stops Xvfb.
 */
#include "tests/screens/XSession.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

namespace {

// Stops a started process by its own id and waits for it.
void stop(QProcess& process)
{
    // A process that never started, for example because the constructor returned early, is
    // skipped, so the destructor can stop both processes unconditionally.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // SIGTERM first, then SIGKILL if it has not ended within 3 s, so a stop waits at most about 6
    // s.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Visits every window below `root`, depth first.
void walk(Display* display, ::Window root, const std::function<void(::Window)>& visit)
{
    ::Window rootReturn = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // Fails for a window that vanished since its parent was listed; its subtree is then skipped.
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        // Pre-order: each window is visited before its children; the children array stays alive
        // until the loop ends.
        visit(children[i]);
        walk(display, children[i], visit);
    }
    if (children)
        XFree(children);
}

// Windows come and go while the tree is walked; a request about one that just went fails,
// and Xlib's own handler would end the test for it.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Returning normally makes Xlib carry on instead of exiting, so the failing request just
    // yields no result to its caller.
    return 0;
}

} // namespace

void XSession::tieToTest(QProcess& process)
{
    // Runs in the child between fork and exec, so the kernel sends it SIGTERM when its parent
    // goes.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

XSession::XSession(QSize screen)
{
    // Installed before the display is opened, so it covers every request on this connection.
    XSetErrorHandler(ignoreErrors);
    tieToTest(m_xvfb);
    tieToTest(m_tray);
    // Xvfb picks a free display and writes its number to the descriptor named.
    m_xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp") });
    if (!m_xvfb.waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb cannot start: ") + m_xvfb.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps for up to 10 s for the number line on standard output (descriptor 1,
    // as passed to -displayfd).
    while (!m_xvfb.canReadLine() && clock.elapsed() < 10000)
        m_xvfb.waitForReadyRead(100);
    const QByteArray number = m_xvfb.readLine().trimmed();
    // Empty when Xvfb exited or the wait timed out; its standard error then carries the reason.
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_xvfb.readAllStandardError());
        return;
    }
    // A line "5\n" becomes ":5".
    m_name = u':' + QString::fromLatin1(number);
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    if (!m_display)
        m_error = QStringLiteral("cannot open display ") + m_name;
}

XSession::~XSession()
{
    // The display connection closes while the server is still up, and Xvfb goes last.
    stop(m_tray);
    if (m_display)
        XCloseDisplay(m_display);
    stop(m_xvfb);
}

bool XSession::startTray()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only DISPLAY is overridden; the rest of the test's environment is inherited.
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    m_tray.setProcessEnvironment(environment);
    m_tray.start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("48"),
            QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("24"),
            QStringLiteral("--SetDockType"), QStringLiteral("true"), QStringLiteral("--transparent"),
            QStringLiteral("false") });
    if (!m_tray.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // Polls every 50 ms, up to 10 s, for a viewable window of class "trayer".
        if (!windows(QStringLiteral("trayer")).isEmpty()) {
            // The bar shows a moment before the tray takes its selection.
            QThread::msleep(500);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

QList<XSession::Window> XSession::windows(const QString& windowClass) const
{
    QList<Window> found;
    const ::Window root = DefaultRootWindow(m_display);
    walk(m_display, root, [&](::Window window) {
        XClassHint hint {};
        if (!XGetClassHint(m_display, window, &hint))
            return;
        // Name and class strings are freed before any later return, matched or not.
        const bool match = hint.res_class && QString::fromUtf8(hint.res_class) == windowClass;
        XFree(hint.res_name);
        XFree(hint.res_class);
        XWindowAttributes attributes;
        // Only viewable windows count, so unmapped or minimised ones are left out.
        if (!match || !XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return;
        int x = 0, y = 0;
        ::Window child = 0;
        // Translating the origin to the root gives screen coordinates however deeply the window is
        // nested, as a tray icon inside the bar is.
        if (!XTranslateCoordinates(m_display, window, root, 0, 0, &x, &y, &child))
            return;
        found.append({ window, QRect(x, y, attributes.width, attributes.height) });
    });
    return found;
}

QImage XSession::grab(const QRect& area) const
{
    // Reads the root window, so overlapping windows appear as on screen; an area outside the
    // screen makes this fail and an empty image is returned.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
        unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // A 24-bit screen keeps each pixel in 32 bits, as Qt's RGB32 does.
    const QImage copy = QImage(reinterpret_cast<const uchar*>(image->data), area.width(), area.height(),
        image->bytes_per_line, QImage::Format_RGB32)
                            .copy();
    XDestroyImage(image);
    return copy;
}

void XSession::click(QPoint at, int button) const
{
    // Not "mousemove --sync": it waits for a move forever when the pointer is there already.
    xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
        QStringLiteral("0.1"), QStringLiteral("click"), QString::number(button) });
}

void XSession::keys(const QStringList& keys, unsigned long window) const
{
    QStringList arguments;
    // --sync waits until the window actually holds the focus before the keys are sent.
    if (window != 0)
        arguments << QStringLiteral("windowfocus") << QStringLiteral("--sync") << QString::number(window);
    xdotool(arguments + QStringList { QStringLiteral("key") } + keys);
}

void XSession::requestClose(unsigned long window) const
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS client message with WM_DELETE_WINDOW in its first long and format 32 is what
    // a client expecting the ICCCM close request looks for.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes only to the window's owner; XFlush sends it now, since
    // nothing else flushes this connection.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

void XSession::place(unsigned long window, const QRect& frame) const
{
    XMoveResizeWindow(m_display, window, frame.x(), frame.y(), unsigned(frame.width()), unsigned(frame.height()));
    XFlush(m_display);
}

void XSession::setState(unsigned long window, long state) const
{
    const Atom atom = XInternAtom(m_display, "WM_STATE", False);
    // WM_STATE holds two 32-bit values: the state and an icon window, here None.
    const long data[2] = { state, long(None) };
    XChangeProperty(
        m_display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
}

void XSession::minimise(unsigned long window) const
{
    // Marked iconic before being unmapped; restore does the reverse, marking it normal before
    // mapping.
    setState(window, IconicState);
    XUnmapWindow(m_display, window);
    XFlush(m_display);
}

void XSession::restore(unsigned long window) const
{
    setState(window, NormalState);
    XMapWindow(m_display, window);
    XFlush(m_display);
}

// Unlike minimise, WM_STATE is left as it is.
void XSession::unmap(unsigned long window) const
{
    XUnmapWindow(m_display, window);
    XFlush(m_display);
}

void XSession::map(unsigned long window) const
{
    XMapWindow(m_display, window);
    XFlush(m_display);
}

void XSession::xdotool(const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    // Returns once xdotool ends or after 10 s; its exit status is not read.
    process.waitForFinished(10000);
}
