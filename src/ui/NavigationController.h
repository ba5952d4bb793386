#pragma once

#include "ui/ViewController.h"

#include <functional>

namespace ui {

class NavigationBar;
class Toolbar;

// A stack of screens under a navigation bar: the top screen's view fills the room between the bar
// and the toolbar (hidden unless asked for). Pushing slides the new screen in from the right and
// popping slides it out; the screen going away disappears, the one coming appears. The bar shows
// the top screen's navigation item, with a back button that pops when the item has no left button.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root, QObject* parent = nullptr);

    void pushViewController(ViewController* controller, bool animated);
    // Pops the top screen (never the root); it is destroyed once it has gone. Returns it, or null.
    ViewController* popViewController(bool animated);
    void popToRootViewController(bool animated);
    void popToViewController(ViewController* controller, bool animated);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // The top screen, or the modal screen over the stack when there is one.
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    Toolbar* toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The part of the view that the top screen's view fills.
    QRect contentFrame();

protected:
    void loadView() override;
    QList<ViewController*> appearanceChildren() const override;

private:
    void updateBar();
    void layoutBars();
    void adopt(ViewController* controller);
    // Replaces the top screen: from slides out, to slides in; popped screens go when it ends.
    void transition(
        ViewController* from, ViewController* to, bool forward, bool animated, QList<ViewController*> popped);
    void finishTransition();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    Toolbar* m_toolbar = nullptr;
    QWidget* m_content = nullptr;
    bool m_toolbarHidden = true;
    bool m_barHidden = false;
    std::function<void()> m_pendingFinish;
};

} // namespace ui
