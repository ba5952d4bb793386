/*
 * Drives a navigation controller, its bar, modal screens and a toolbar through direct calls and
 * simulated taps, and checks what the user would see. The screens write their appearance hooks
 * into one log owned by the fixture, so the order of calls between two screens can be compared as
 * a list. Tests clear that log before a step whose calls they compare. Except where animations are
 * switched on, the checks expect a transition to be complete when the call that started it
 * returns.
 */
#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Toolbar.h"
#include "ui/TouchSimulator.h"
#include "ui/UserInteraction.h"

#include "UiTest.h"

#include <QPointer>
#include <QTest>

using namespace ui;

namespace {

// Writes each appearance hook it gets into a shared log.
class Screen : public ViewController {
public:
    Screen(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
        // The navigation bar shows this title, and a screen pushed on top uses it for its back
        // button when no back item is set.
        setTitle(name);
    }
    void viewWillAppear(bool) override { m_log->append(m_name + " will appear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + " did appear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + " will disappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + " did disappear"); }

private:
    QString m_name;
    // Not owned. The hooks write through it, so the log must outlive the last transition of the
    // screen.
    QStringList* m_log;
};

class Navigation : public UiTest {
protected:
    // Shared by the screens of a test, which is what makes the order between them visible.
    QStringList log;
};

} // namespace

// The old screen hears that it will disappear before the new one hears that it will appear, and
// the two "did" hooks follow in the same order. A pop runs the same sequence with the roles
// swapped.
TEST_F(Navigation, PushAndPopTellBothScreensAndThePoppedScreenGoes)
{
    auto* folders = new Screen("Folders", &log);
    NavigationController nav(folders);
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({ "Folders will appear", "Folders did appear" }));

    log.clear();
    // The guarded pointer turns null when the screen is deleted, which is how the end of the
    // popped screen is seen below.
    QPointer<Screen> contents = new Screen("Contents", &log);
    nav.pushViewController(contents, true);
    EXPECT_EQ(log,
        QStringList({ "Folders will disappear", "Contents will appear", "Folders did disappear",
            "Contents did appear" }));
    EXPECT_EQ(nav.topViewController(), contents);
    EXPECT_EQ(contents->navigationController(), &nav);
    EXPECT_TRUE(contents->view()->isVisible());
    EXPECT_FALSE(folders->view()->isVisible());
    // The view's position is relative to its container, so the content frame is moved to the
    // origin: a frame at (0, 44) sized 320 x 416 would be expected at (0, 0) with the same size.
    EXPECT_EQ(contents->view()->geometry(), nav.contentFrame().translated(-nav.contentFrame().topLeft()));

    log.clear();
    nav.popViewController(true);
    EXPECT_EQ(log,
        QStringList({ "Contents will disappear", "Folders will appear", "Contents did disappear",
            "Folders did appear" }));
    // Deletion may come after the pop has returned, so the test runs the event loop until the
    // pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return contents.isNull(); }));
    // The root is never popped.
    EXPECT_EQ(nav.popViewController(true), nullptr);
}

TEST_F(Navigation, TheBarShowsTheTopItemAndABackButtonThatPops)
{
    auto* root = new Screen("Murmur", &log);
    // A back item describes the way back to its own screen, so its text shows while another screen
    // lies directly on top of the root and not while the root itself is shown.
    root->navigationItem()->setBackBarButtonItem(
        new BarButtonItem("Folders", BarButtonItem::Style::Bordered, {}, root));
    int edits = 0;
    root->navigationItem()->setRightBarButtonItem(new BarButtonItem(
        BarButtonItem::SystemItem::Edit, [&] { ++edits; }, root));
    NavigationController nav(root);
    window->setRootViewController(&nav);
    NavigationBar* bar = nav.navigationBar();
    EXPECT_EQ(bar->title(), "Murmur");
    EXPECT_EQ(bar->backButton(), nullptr);
    TouchSimulator::tap(bar->rightButton());
    EXPECT_EQ(edits, 1);

    auto* second = new Screen("Recordings", &log);
    nav.pushViewController(second, false);
    EXPECT_EQ(bar->title(), "Recordings");
    // Stops the test here when there is no button, since the next line reads its text.
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->text(), "Folders");
    // Without a back item, the screen below lends its title.
    auto* third = new Screen("Detail", &log);
    nav.pushViewController(third, false);
    EXPECT_EQ(bar->backButton()->text(), "Recordings");
    // A title changed while the screen is covered must still reach the back button of the screen
    // above it.
    second->setTitle("Work");
    EXPECT_EQ(bar->backButton()->text(), "Work");
    third->navigationItem()->setTitle("Renamed");
    EXPECT_EQ(bar->title(), "Renamed");

    // While the bar ignores touches, the back button does nothing.
    UserInteraction::setEnabled(bar, false);
    TouchSimulator::tap(bar->backButton());
    EXPECT_EQ(nav.topViewController(), third);
    UserInteraction::setEnabled(bar, true);
    // The same tap now pops a single level, from third to second.
    TouchSimulator::tap(bar->backButton());
    EXPECT_EQ(nav.topViewController(), second);

    // A disabled item's button does nothing either.
    root->navigationItem()->rightBarButtonItem()->setEnabled(false);
    // The item was disabled while its screen was covered. Going back to the root puts it in the
    // bar again, and the tap must leave the count at 1.
    nav.popToRootViewController(false);
    TouchSimulator::tap(bar->rightButton());
    EXPECT_EQ(edits, 1);
}

// Presenting runs the same four hooks as a push. The presented controller is reported both by the
// screen that presented it and by the navigation controller around that screen.
TEST_F(Navigation, ModalScreensCoverThePresenterAndAreDismissedFromInside)
{
    auto* list = new Screen("List", &log);
    NavigationController nav(list);
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    log.clear();

    auto* form = new Screen("Form", &log);
    QPointer<NavigationController> formNav = new NavigationController(form);
    list->presentModalViewController(formNav, true);
    EXPECT_EQ(log,
        QStringList({ "List will disappear", "Form will appear", "List did disappear", "Form did appear" }));
    EXPECT_EQ(list->modalViewController(), formNav);
    EXPECT_EQ(nav.modalViewController(), formNav);
    EXPECT_EQ(nav.visibleViewController(), formNav);
    EXPECT_TRUE(formNav->view()->isVisible());
    // The modal view fills the whole application frame, so it covers the presenter's navigation
    // bar as well.
    EXPECT_EQ(formNav->view()->geometry(), window->applicationFrame());

    // A second modal screen from inside the first lies over it; dismissing the first takes both.
    auto* picker = new Screen("Picker", &log);
    // The form sits inside formNav, so the request is passed up: formNav becomes the picker's
    // parent and the one that reports it as its modal screen.
    form->presentModalViewController(picker, false);
    EXPECT_EQ(formNav->modalViewController(), picker);
    EXPECT_EQ(picker->parentViewController(), formNav);
    log.clear();
    // With the picker open, this call removes the picker and leaves formNav presented. The next
    // call finds nothing above formNav and dismisses formNav itself, which brings the list back.
    form->dismissModalViewController(true);
    EXPECT_TRUE(log.contains("Picker will disappear"));
    EXPECT_EQ(formNav->modalViewController(), nullptr);

    log.clear();
    form->dismissModalViewController(true);
    EXPECT_EQ(log,
        QStringList({ "Form will disappear", "List will appear", "Form did disappear", "List did appear" }));
    EXPECT_EQ(list->modalViewController(), nullptr);
    EXPECT_TRUE(list->view()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return formNav.isNull(); }));
}

// Pushes onto a stack that is not on screen run no hooks, even when animated. Once the stack
// shows, the top screen alone appears; the screens under it stay silent but still count for the
// back button.
TEST_F(Navigation, ScreensPushedBeforeTheStackShowsAppearOnlyWhenItDoes)
{
    auto* folders = new Screen("Folders", &log);
    NavigationController nav(folders);
    nav.pushViewController(new Screen("Contents", &log), true);
    nav.pushViewController(new Screen("Detail", &log), true);
    EXPECT_TRUE(log.isEmpty());
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(log, QStringList({ "Detail will appear", "Detail did appear" }));
    EXPECT_EQ(nav.navigationBar()->backButton()->text(), "Contents");
}

TEST_F(Navigation, AnimatedTransitionsFinishOnTheEventLoop)
{
    // Without instant animations the "will" hooks run during the call and the "did" hooks run
    // later, from the event loop.
    Animation::setInstant(false);
    auto* folders = new Screen("Folders", &log);
    NavigationController nav(folders);
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    log.clear();
    auto* contents = new Screen("Contents", &log);
    nav.pushViewController(contents, true);
    EXPECT_EQ(log, QStringList({ "Folders will disappear", "Contents will appear" }));
    // Four entries are the two "will" hooks already checked plus the two "did" hooks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 4; }));
    EXPECT_EQ(log.last(), "Contents did appear");
    EXPECT_EQ(contents->view()->pos(), QPoint(0, 0));

    // A push while one is under way finishes the first at once.
    log.clear();
    nav.popViewController(true);
    nav.pushViewController(new Screen("Other", &log), true);
    // The pop's four entries must come first and without a gap. Taking just these leaves out what
    // the new push has logged by now, which starts at index 4.
    EXPECT_EQ(log.mid(0, 4),
        QStringList({ "Contents will disappear", "Folders will appear", "Contents did disappear",
            "Folders did appear" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains("Other did appear"); }));
}

// One flexible space between two buttons takes up the spare width and pushes them to opposite
// ends.
TEST_F(Navigation, ToolbarSharesTheRoomLeftOverAmongFlexibleSpaces)
{
    // Declared before the toolbar, so it is destroyed after it.
    QObject owner;
    int added = 0;
    Toolbar toolbar;
    toolbar.resize(320, Toolbar::kHeight);
    auto* folder = BarButtonItem::withImage("needle.png", BarButtonItem::Style::Plain, {}, &owner);
    auto* space = new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace, {}, &owner);
    auto* add = new BarButtonItem(
        BarButtonItem::SystemItem::Add, [&] { ++added; }, &owner);
    toolbar.setItems({ folder, space, add });
    BarButton* left = toolbar.buttonFor(folder);
    BarButton* right = toolbar.buttonFor(add);
    ASSERT_TRUE(left && right);
    // A flexible space takes part in the layout but has no button to tap.
    EXPECT_EQ(toolbar.buttonFor(space), nullptr);
    // On a bar 320 wide, both buttons must lie within 20 points of their end.
    EXPECT_LT(left->geometry().left(), 20);
    EXPECT_GT(right->geometry().right(), 300);
    TouchSimulator::tap(right);
    EXPECT_EQ(added, 1);
}
