#pragma once

#include "ui/ViewController.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

namespace ui {

class StatusBar;
class WindowView;

// The phone's screen: 320 x 480 points, portrait, a status bar across the top and the application
// frame below it, where the root screen's view and modal screens sit; alerts and action sheets lie
// over everything. On the desktop it shows through a WindowView, at the user's zoom.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr QRect kScreen { 0, 0, 320, 480 };
    static constexpr QRect kApplicationFrame { 0, 20, 320, 460 };

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window made key last (until then the first one made), or null.
    static Window* keyWindow();
    // The window a widget is shown in, or null.
    static Window* forWidget(const QWidget* widget);

    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return m_root; }
    // Shows the window with the root screen, which appears.
    void makeKeyAndVisible();

    // Whether windows made key and visible from now on show through a WindowView, zoomable (the
    // application's window), or bare at one point per pixel (most tests). Off at first.
    static void setZoomable(bool zoomable);
    // The desktop window this one shows through, or null.
    WindowView* view() const { return m_view.get(); }

    QRect applicationFrame() const { return kApplicationFrame; }
    StatusBar* statusBar() const { return m_statusBar; }

    // For modal screens: over the application frame, under the overlays.
    void addModalView(QWidget* view);
    // For alerts and sheets: over the whole screen.
    void addOverlay(QWidget* overlay);

private:
    void raiseOverlays();

    StatusBar* m_statusBar;
    QPointer<ViewController> m_root;
    QList<QPointer<QWidget>> m_overlays;
    std::unique_ptr<WindowView> m_view;
};

} // namespace ui
