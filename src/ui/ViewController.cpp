/*
 * Keeps one screen's view, its links to other screens and its place in the appearance cycle. Three
 * weak links tie screens together: m_parent leads to the container, m_presenter to the screen
 * underneath, and m_modal to the screen on top. Presenting and dismissing both begin the
 * transition on the two screens, move the modal view, and end the transition in a callback that
 * runs after the slide, or at once when there is none. Each begin needs its matching end, or the
 * screen stays half way and the "did" hooks do not run.
 */
#include "ui/ViewController.h"

#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kModalSeconds = 0.3;
} // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    // The pointer is null if a parent widget has already destroyed the view, and the delete then
    // does nothing.
    delete m_view.data();
}

QWidget* ViewController::view()
{
    // An override of loadView() that sets no view falls back to the plain one. The view is in
    // place before viewDidLoad() runs, so that hook may call view(); a loadView() that calls it
    // before setView() would recurse without end. If the view is destroyed from outside, the next
    // call loads a new one and runs viewDidLoad() again.
    if (!m_view) {
        loadView();
        if (!m_view)
            ViewController::loadView();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto* v = new QWidget;
    v->resize(Window::kApplicationFrame.size());
    // A child widget does not paint its palette's background unless this is set, so the white
    // below would not show.
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    setView(v);
}

void ViewController::viewDidLoad() { }

void ViewController::setView(QWidget* view)
{
    // Setting the same view again must not delete it. Setting null drops the old view, and the
    // next view() loads another.
    if (m_view && m_view != view)
        delete m_view.data();
    m_view = view;
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT titleChanged();
}

NavigationItem* ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the container, so a navigation controller asking for its own stack does
    // not get itself.
    for (ViewController* c = m_parent; c; c = c->m_parent) {
        if (auto* nav = qobject_cast<NavigationController*>(c))
            return nav;
    }
    return nullptr;
}

ViewController* ViewController::parentViewController() const
{
    return m_parent ? m_parent.data() : m_presenter.data();
}

ViewController* ViewController::container()
{
    ViewController* c = this;
    // Follows containers but not presenters, so it stops at the outermost container of the modal
    // screen it starts in.
    while (c->m_parent)
        c = c->m_parent;
    return c;
}

ViewController* ViewController::modalViewController() const
{
    const ViewController* c = this;
    // Stops at the first screen outwards that has a modal one; if none has, it ends at the
    // outermost container and returns that one's null link.
    while (c->m_parent && !c->m_modal)
        c = c->m_parent;
    return c->m_modal;
}

QList<BarButtonItem*> ViewController::toolbarItems() const
{
    QList<BarButtonItem*> items;
    for (const auto& i : m_toolbarItems) {
        // The items are held weakly, so those destroyed since they were set are left out.
        if (i)
            items.append(i);
    }
    return items;
}

void ViewController::setToolbarItems(const QList<BarButtonItem*>& items)
{
    m_toolbarItems.clear();
    for (BarButtonItem* i : items)
        m_toolbarItems.append(i);
    Q_EMIT toolbarItemsChanged();
}

void ViewController::presentModalViewController(ViewController* controller, bool animated)
{
    if (!controller || controller == this)
        return;
    // A screen already covered by a modal one presents over the topmost.
    ViewController* host = container();
    // With B over A and C over B, a call on A walks from A to B to C, and C becomes the host.
    while (host->m_modal)
        host = host->m_modal->container();
    // The covered screen gives up the keyboard, as its view leaves the sight: an edit there ends,
    // and is applied, now and while that screen still hears of it.
    if (TextField* field = TextField::firstResponder(); field && host->view()->isAncestorOf(field))
        field->resignFirstResponder();

    // The host now owns the controller and destroys it along with itself if it is never dismissed.
    controller->setParent(host);
    controller->m_presenter = host;
    host->m_modal = controller;

    QWidget* hostView = host->view();
    QWidget* modalView = controller->view();
    Window* window = Window::forWidget(hostView);
    QRect frame = window ? window->applicationFrame() : QRect(QPoint(), Window::kApplicationFrame.size());
    if (window) {
        window->addModalView(modalView);
    } else {
        // Without a Window the modal view becomes a top-level widget of its own, at the origin and
        // the size of the application frame.
        modalView->setParent(nullptr);
        modalView->setGeometry(frame);
        modalView->show();
    }

    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The callback may run after a slide during which a screen or the view was destroyed, so it
    // holds weak pointers.
    QPointer<ViewController> hostGuard(host);
    QPointer<ViewController> modalGuard(controller);
    QPointer<QWidget> hostViewGuard(hostView);
    auto done = [hostGuard, modalGuard, hostViewGuard] {
        // A dismissal during the slide has cleared m_modal and shown the host's view again; hiding
        // it here would leave nothing to see.
        if (hostViewGuard && modalGuard && hostGuard && hostGuard->m_modal == modalGuard)
            hostViewGuard->hide();
        if (hostGuard)
            hostGuard->endAppearanceTransition();
        if (modalGuard)
            modalGuard->endAppearanceTransition();
    };
    if (animated && !Animation::isInstant()) {
        // Starts one frame height down: a frame at y 20 and 460 high starts at y 480, just below
        // the screen's bottom edge.
        modalView->setGeometry(frame.translated(0, frame.height()));
        Animation::setFrame(modalView, frame, kModalSeconds, done);
    } else {
        modalView->setGeometry(frame);
        done();
    }
}

void ViewController::dismissModalViewController(bool animated)
{
    // The nearest screen, going out through containers and presenters, that has a modal screen.
    ViewController* c = this;
    // For a screen R in a stack N that A presented, a call on R goes to N through m_parent and to
    // A through m_presenter, where m_modal is N. A screen that has a modal one of its own
    // dismisses that instead.
    while (c && !c->m_modal)
        c = c->m_parent ? c->m_parent.data() : c->m_presenter.data();
    if (!c)
        return;
    ViewController* modal = c->m_modal;
    // Whatever that modal screen presented goes with it.
    if (modal->container()->modalViewController())
        modal->container()->dismissModalViewController(false);
    // Cleared before any hook of this dismissal runs, so a hook that looks finds no modal screen
    // here.
    c->m_modal = nullptr;
    c->finishDismissal(modal, animated);
}

void ViewController::finishDismissal(ViewController* modal, bool animated)
{
    QWidget* modalView = modal->view();
    QWidget* ownView = view();
    // Presenting hid this view, so it must be back before the modal one slides off it.
    ownView->show();
    modal->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    QPointer<ViewController> self(this);
    QPointer<ViewController> modalGuard(modal);
    auto done = [self, modalGuard] {
        if (modalGuard) {
            modalGuard->endAppearanceTransition();
            if (modalGuard->m_view)
                modalGuard->m_view->hide();
            // Deleted later, not now, because the dismissal may have been called from the modal
            // screen's own code, which is still running.
            modalGuard->deleteLater();
        }
        if (self)
            self->endAppearanceTransition();
    };
    if (animated && !Animation::isInstant())
        Animation::setFrame(
            modalView, modalView->geometry().translated(0, modalView->height()), kModalSeconds, done);
    else
        done();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // A second call in the same direction returns here, so neither the hook nor the children see
    // it twice. The opposite direction is accepted half way: a screen still appearing goes
    // straight to disappearing, without viewDidAppear().
    if (appearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Loads the view first, so viewDidLoad() comes before viewWillAppear().
        view();
        m_appearance = Appearance::Appearing;
        m_transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The end takes no argument; the hooks get the flag given to the begin that started this
    // change.
    const bool animated = m_transitionAnimated;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no change under way the children are not told either.
        return;
    }
    for (ViewController* child : appearanceChildren())
        child->endAppearanceTransition();
}

QList<ViewController*> ViewController::appearanceChildren() const
{
    // A plain screen shows no others; a container overrides this to have its transitions passed
    // on.
    return {};
}

void ViewController::viewWillAppear(bool) { }

void ViewController::viewDidAppear(bool) { }

void ViewController::viewWillDisappear(bool) { }

void ViewController::viewDidDisappear(bool) { }

void ViewController::didReceiveMemoryWarning() { }

} // namespace ui
