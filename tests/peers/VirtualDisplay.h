#pragma once

#include <QProcess>
#include <QString>

// An X display of its own (Xvfb) on which the application runs as a person sees it, and the mouse
// that xdotool moves there: for the runs of the real program that need a click.
class VirtualDisplay {
public:
    ~VirtualDisplay();

    // Whether Xvfb and xdotool are installed.
    static bool available();
    // Starts the server; false when it does not come up.
    bool start();
    // ":N", for DISPLAY.
    QString name() const { return m_name; }

    // Whether a window with this title is shown.
    bool hasWindow(const QString& title) const { return !window(title).isEmpty(); }
    // A click at (x, y) of the window with this title, in its own coordinates.
    bool click(const QString& title, int x, int y) const;

private:
    QString window(const QString& title) const;

    QProcess m_server;
    QString m_name;
};
