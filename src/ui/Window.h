#pragma once

#include "ui/ViewController.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ui {

class StatusBar;

// The phone's screen: 320 x 480 points, portrait, a status bar across the top and the application
// frame below it, where the root screen's view and modal screens sit; alerts and action sheets lie
// over everything.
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
};

} // namespace ui
