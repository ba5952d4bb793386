/*
 * Keeps a stack of screens and shows the last one's view in a content widget between the bar and
 * the toolbar. A push or pop changes m_stack first, then calls transition(), which refreshes the
 * bar, starts the appearance calls and stores the closing work in m_pendingFinish.
 * finishTransition() runs that work once: when the slide ends, at once for an unanimated change,
 * or early when another push or pop arrives. Until the view is loaded only the stack changes.
 */
#include "ui/NavigationController.h"

#include "ui/Animation.h"
#include "ui/Autoresizing.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kPushSeconds = 0.35;
} // namespace

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent)
{
    if (root) {
        adopt(root);
        m_stack.append(root);
    }
}

// Takes the screen over both as QObject parent, which ties its lifetime to the stack, and as
// m_parent. Title, toolbar items and navigation item all feed updateBar(), so a change in any of
// them redraws the bar; the unique connections keep a repeated adoption from doubling those calls.
void NavigationController::adopt(ViewController* controller)
{
    controller->setParent(this);
    controller->m_parent = this;
    connect(controller, &ViewController::titleChanged, this, &NavigationController::updateBar,
        Qt::UniqueConnection);
    connect(controller, &ViewController::toolbarItemsChanged, this, &NavigationController::updateBar,
        Qt::UniqueConnection);
    connect(controller->navigationItem(), &NavigationItem::changed, this, &NavigationController::updateBar,
        Qt::UniqueConnection);
}

void NavigationController::loadView()
{
    auto* v = new QWidget;
    v->resize(Window::kApplicationFrame.size());
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::black);
    v->setPalette(pal);
    // Set before layoutBars() runs, because that asks view() for the size to lay out in.
    setView(v);

    // Later siblings lie above earlier ones, so both bars stay over the content. Sliding views are
    // children of m_content and are clipped to it.
    m_content = new QWidget(v);
    m_bar = new NavigationBar(v);
    m_bar->setBackAction([this] { popViewController(true); });
    m_toolbar = new Toolbar(v);
    m_toolbar->hide();
    layoutBars();
    Autoresizing::setMask(m_bar, Autoresizing::FlexibleWidth);
    Autoresizing::setMask(m_content, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    Autoresizing::setMask(m_toolbar, Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);

    // Screens pushed before loading were only put on the stack. The top one's view is placed here;
    // a lower one's is placed by transition() when a pop uncovers it.
    if (ViewController* top = topViewController()) {
        QWidget* topView = top->view();
        topView->setParent(m_content);
        topView->setGeometry(m_content->rect());
        Autoresizing::setMask(topView, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        topView->show();
    }
    updateBar();
}

NavigationBar* NavigationController::navigationBar()
{
    view();
    return m_bar;
}

Toolbar* NavigationController::toolbar()
{
    view();
    return m_toolbar;
}

QRect NavigationController::contentFrame()
{
    view();
    return m_content->geometry();
}

// Needs m_bar, m_toolbar and m_content to exist. In a 320 by 460 view with the bar shown and the
// toolbar hidden, the content starts at y 44 and is 416 high. The lower limit of 0 covers a view
// shorter than its bars.
void NavigationController::layoutBars()
{
    QWidget* v = view();
    const int w = v->width();
    const int top = m_barHidden ? 0 : NavigationBar::kHeight;
    const int bottom = m_toolbarHidden ? 0 : Toolbar::kHeight;
    m_bar->setGeometry(0, 0, w, NavigationBar::kHeight);
    m_bar->setVisible(!m_barHidden);
    m_toolbar->setGeometry(0, v->height() - Toolbar::kHeight, w, Toolbar::kHeight);
    m_toolbar->setVisible(!m_toolbarHidden);
    m_content->setGeometry(0, top, w, std::max(0, v->height() - top - bottom));
}

void NavigationController::setToolbarHidden(bool hidden, bool)
{
    // Before loading only the flag is kept; loadView() applies it through layoutBars().
    m_toolbarHidden = hidden;
    if (isViewLoaded())
        layoutBars();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (isViewLoaded())
        layoutBars();
}

// Entries of m_stack turn null when a screen is destroyed elsewhere. They are left out here, so
// indexes into this list need not match those of m_stack.
QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> list;
    for (const auto& c : m_stack) {
        if (c)
            list.append(c);
    }
    return list;
}

ViewController* NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController* NavigationController::visibleViewController() const
{
    if (ViewController* modal = modalViewController())
        return modal;
    return topViewController();
}

QList<ViewController*> NavigationController::appearanceChildren() const
{
    if (ViewController* top = topViewController())
        return { top };
    return {};
}

void NavigationController::updateBar()
{
    // There is no bar before loadView(), which calls this again once the bar exists.
    if (!m_bar)
        return;
    const QList<ViewController*> stack = viewControllers();
    NavigationBar::Content content;
    if (!stack.isEmpty()) {
        ViewController* top = stack.last();
        NavigationItem* item = top->navigationItem();
        content.title = item->title().isEmpty() ? top->title() : item->title();
        content.left = item->leftBarButtonItem();
        content.right = item->rightBarButtonItem();
        if (stack.size() > 1 && !item->hidesBackButton()) {
            ViewController* below = stack[stack.size() - 2];
            NavigationItem* belowItem = below->navigationItem();
            content.showsBack = true;
            // The back title comes from the screen below: its back item, else its item's title,
            // else its own title. A back item with an empty title skips the other two and ends up
            // as "Back".
            if (belowItem->backBarButtonItem())
                content.backTitle = belowItem->backBarButtonItem()->title();
            else if (!belowItem->title().isEmpty())
                content.backTitle = belowItem->title();
            else
                content.backTitle = below->title();
            if (content.backTitle.isEmpty())
                content.backTitle = QStringLiteral("Back");
        }
        m_toolbar->setItems(top->toolbarItems());
    }
    m_bar->setContent(content);
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    if (!controller || m_stack.contains(controller))
        return;
    // m_pendingFinish holds one transition only, so a running slide is closed before the next is
    // started.
    finishTransition();
    ViewController* from = topViewController();
    adopt(controller);
    m_stack.append(controller);
    transition(from, controller, true, animated, {});
}

// The returned screen is already due for deletion, or will be when the slide ends, so callers must
// not keep the pointer. The list is taken before the pop, which is why its last entry is still the
// popped screen.
ViewController* NavigationController::popViewController(bool animated)
{
    finishTransition();
    const QList<ViewController*> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    popToViewController(stack[stack.size() - 2], animated);
    return stack.last();
}

void NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    if (!stack.isEmpty())
        popToViewController(stack.first(), animated);
}

// Does nothing for a screen that is not on the stack or is already on top. With four screens and
// the second as target, index is 1: the third and fourth go into popped, the first two stay, and
// only the fourth slides out.
void NavigationController::popToViewController(ViewController* controller, bool animated)
{
    finishTransition();
    const QList<ViewController*> stack = viewControllers();
    const auto index = stack.indexOf(controller);
    if (index < 0 || index == stack.size() - 1)
        return;
    ViewController* from = stack.last();
    QList<ViewController*> popped = stack.mid(index + 1);
    m_stack.clear();
    for (ViewController* c : stack.mid(0, index + 1))
        m_stack.append(c);
    transition(from, controller, false, animated, popped);
}

// Expects m_stack to hold its new order already, since updateBar() reads the bar's content from
// it. from is null when the first screen is pushed onto an empty stack.
void NavigationController::transition(
    ViewController* from, ViewController* to, bool forward, bool animated, QList<ViewController*> popped)
{
    updateBar();
    if (!isViewLoaded()) {
        // Nothing on screen yet: the stack changes and the new top's view is placed when the view loads.
        for (ViewController* c : popped)
            c->deleteLater();
        return;
    }
    // Screens get appearance calls only while the stack itself is on screen or coming on.
    const bool visible = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    const QRect frame = m_content->rect();
    QWidget* toView = to->view();
    toView->setParent(m_content);
    Autoresizing::setMask(toView, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    toView->show();
    QWidget* fromView = from ? from->view() : nullptr;

    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // Read now rather than in the closure, because m_appearance may have changed by the time the
    // slide ends.
    const bool callEnd = m_appearance == Appearance::Appeared;
    // Screens and views can be destroyed while the slide runs, so the closure holds guarded
    // pointers and tests each one.
    QPointer<ViewController> fromGuard(from);
    QPointer<ViewController> toGuard(to);
    QPointer<QWidget> fromViewGuard(fromView);
    QList<QPointer<ViewController>> poppedGuards;
    for (ViewController* c : popped)
        poppedGuards.append(c);
    m_pendingFinish = [this, fromGuard, toGuard, fromViewGuard, poppedGuards, frame, visible, callEnd] {
        if (fromViewGuard) {
            // Hidden first, then moved back from where the slide left it, one width to the side.
            fromViewGuard->hide();
            fromViewGuard->setGeometry(frame);
        }
        if (toGuard && toGuard->m_view)
            toGuard->m_view->setGeometry(frame);
        if (visible) {
            // A screen that was already appearing finishes with this stack's own appearance.
            if (fromGuard)
                fromGuard->endAppearanceTransition();
            if (toGuard && callEnd)
                toGuard->endAppearanceTransition();
        }
        // Deletion waits for the event loop, so popViewController() can still return the screen
        // after an unanimated pop.
        for (const auto& c : poppedGuards) {
            if (c)
                c->deleteLater();
        }
    };

    if (animated && visible && !Animation::isInstant()) {
        // On a push in a 320 wide frame the new view moves from x 320 to 0 and the old one from 0
        // to -320; a pop mirrors both. Only the incoming view's animation reports its end, so the
        // closing work is triggered once.
        const int w = frame.width();
        toView->setGeometry(frame.translated(forward ? w : -w, 0));
        toView->raise();
        Animation::setFrame(toView, frame, kPushSeconds, [this] { finishTransition(); });
        if (fromView)
            Animation::setFrame(fromView, frame.translated(forward ? -w : w, 0), kPushSeconds);
    } else {
        toView->setGeometry(frame);
        toView->raise();
        finishTransition();
    }
}

void NavigationController::finishTransition()
{
    if (!m_pendingFinish)
        return;
    // Moved out and cleared before it runs, so a nested call finds nothing pending and returns.
    auto finish = std::move(m_pendingFinish);
    m_pendingFinish = nullptr;
    if (m_content) {
        // Both slides are stopped before finish() sets the final frames; one still running would
        // move its view away again.
        for (QObject* o : m_content->children()) {
            if (o->isWidgetType())
                Animation::cancel(o);
        }
    }
    finish();
}

} // namespace ui
