#pragma once

#include "ui/BarButtonItem.h"
#include "ui/KeyCommands.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

class NavigationController;
class NavigationItem;

// One screen: it makes its view when first asked (loadView, then viewDidLoad), is told when the view
// is about to come into sight and has come (viewWillAppear / viewDidAppear) and when it is about to
// go and has gone (viewWillDisappear / viewDidDisappear), and can present another screen modally
// over itself. A screen presented modally, or pushed on a navigation stack, belongs to the screen
// or stack that shows it and is destroyed after it has been dismissed or popped.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    // The navigation stack this screen is on, or null.
    NavigationController* navigationController() const;
    // The container holding this screen, else the screen that presented it, else null.
    ViewController* parentViewController() const;
    // The screen presented modally over this one (or over its container), or null.
    ViewController* modalViewController() const;

    // Slides controller's view up over the screen (or over the navigation stack holding it); this
    // screen disappears, controller appears. It becomes owned by the presenter.
    void presentModalViewController(ViewController* controller, bool animated);
    // Dismisses the modal screen this one presented; called on the modal screen itself (or on a
    // screen inside it), the one that presented it dismisses it.
    void dismissModalViewController(bool animated);

    // The keys that press this screen's buttons while it is on top.
    KeyCommands& keyCommands() { return m_keyCommands; }
    const KeyCommands& keyCommands() const { return m_keyCommands; }

    QList<BarButtonItem*> toolbarItems() const;
    void setToolbarItems(const QList<BarButtonItem*>& items);

    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // Containers and the window bracket each appearance or disappearance with these; the hooks
    // below run once per change, and the call reaches the screens shown inside this one.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void didReceiveMemoryWarning();

Q_SIGNALS:
    void titleChanged();
    void toolbarItemsChanged();

protected:
    // Makes the view with setView(); the default is a plain white view of the application frame.
    virtual void loadView();
    virtual void viewDidLoad();
    void setView(QWidget* view);
    virtual QList<ViewController*> appearanceChildren() const;

private:
    friend class NavigationController;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController* container();
    void finishDismissal(ViewController* modal, bool animated);

    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    QPointer<ViewController> m_parent;
    QPointer<ViewController> m_presenter;
    QPointer<ViewController> m_modal;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    QList<QPointer<BarButtonItem>> m_toolbarItems;
    KeyCommands m_keyCommands;
};

} // namespace ui
