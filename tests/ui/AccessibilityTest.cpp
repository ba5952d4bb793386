// The painted controls as a screen reader finds and works them: what it reads, and that its
// actions do only what a tap could.
#include "ui/AlertView.h"
#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/PickerWheel.h"
#include "ui/Slider.h"
#include "ui/UserInteraction.h"
#include "ui/ViewAlpha.h"
#include "ui/WindowView.h"

#include "UiTest.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>

using namespace ui;

namespace {

// One column of three rows that records the rows the picker reports as chosen.
struct Months : PickerViewDataSource, PickerViewDelegate {
    QList<int> chosen;
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    int numberOfRowsInComponent(PickerView*, int) override { return 3; }
    QString titleForRow(PickerView*, int row, int) override
    {
        return QStringList { "May", "June", "July" }[row];
    }
    void didSelectRow(PickerView*, int row, int) override { chosen.append(row); }
};

// Qt owns the returned interface, so callers must not delete it. It can be null, which is why the
// tests assert it before use.
QAccessibleInterface* reader(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

using Accessibility = UiTest;

} // namespace

TEST_F(Accessibility, AButtonIsNamedByItsTitleAndPressedOnlyAsATapCould)
{
    Button button(Button::Type::RoundedRect, window.get());
    button.setTitle("Rounded");
    button.setGeometry(20, 100, 120, 40);
    button.show();
    int taps = 0;
    button.addTarget([&] { ++taps; }, Control::TouchUpInside);
    QAccessibleInterface* node = reader(&button);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), "Rounded");
    // A name set for the reader takes precedence over the title.
    button.setAccessibleName("Record");
    EXPECT_EQ(node->text(QAccessible::Name), "Record");

    const QString press = QAccessibleActionInterface::pressAction();
    // The action runs the same target as a touch, and does so before doAction() returns.
    node->actionInterface()->doAction(press);
    EXPECT_EQ(taps, 1);
    // Enabled again right after the press, so that the next press can be stopped only by the zero
    // alpha.
    button.setEnabled(false);
    node->actionInterface()->doAction(press);
    button.setEnabled(true);
    ViewAlpha::set(&button, 0);
    EXPECT_TRUE(node->state().invisible);
    node->actionInterface()->doAction(press);
    // Still the one tap from before: neither the disabled nor the fully transparent button took a
    // press.
    EXPECT_EQ(taps, 1);
    // Made opaque again first, so that the alert is the only thing left to stop the press.
    ViewAlpha::set(&button, 1);
    auto* alert = new AlertView("Title", "Message", nullptr, "OK", {});
    alert->show();
    node->actionInterface()->doAction(press);
    EXPECT_EQ(taps, 1) << "an alert lies over it";
    QAccessibleInterface* panel = reader(alert);
    EXPECT_EQ(panel->role(), QAccessible::AlertMessage);
    EXPECT_EQ(panel->text(QAccessible::Name), "Title");
    EXPECT_EQ(panel->text(QAccessible::Description), "Message");
    // Index 0 is the OK button, the only one this alert has.
    alert->tapButtonAtIndex(0);
}

// The bar's buttons, a row's delete button and a panel's buttons too: pressed at once, as a tap,
// and not under an alert or in a bar that takes no touches (as during a sync).
TEST_F(Accessibility, ABarButtonIsPressedOnlyAsATapCould)
{
    auto* root = new ViewController;
    int saves = 0;
    root->navigationItem()->setRightBarButtonItem(new BarButtonItem(
        BarButtonItem::SystemItem::Save, [&] { ++saves; }, root));
    NavigationController nav(root);
    // The window is given the address of a local, so it has to let go of it before this test
    // returns.
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    BarButton* save = nav.navigationBar()->rightButton();
    ASSERT_TRUE(save);
    QAccessibleInterface* node = reader(save);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), "Save");

    const QString press = QAccessibleActionInterface::pressAction();
    node->actionInterface()->doAction(press);
    EXPECT_EQ(saves, 1) << "pressed at once, as a tap";
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves == 1; }));
    UserInteraction::setEnabled(nav.navigationBar(), false);
    node->actionInterface()->doAction(press);
    // The wait ends early if a second save arrives; running out the 300 ms without one is the
    // pass. This would also catch a press delivered late from the event loop.
    EXPECT_FALSE(QTest::qWaitFor([&] { return saves > 1; }, 300)) << "the bar takes no touches";
    // Touches are allowed again, so the next refusal is due to the alert alone.
    UserInteraction::setEnabled(nav.navigationBar(), true);
    auto* alert = new AlertView("Title", "Message", nullptr, "OK", {});
    alert->show();
    node->actionInterface()->doAction(press);
    EXPECT_FALSE(QTest::qWaitFor([&] { return saves > 1; }, 300)) << "an alert lies over it";
    alert->tapButtonAtIndex(0);
    // Takes the navigation controller off the window before the local is destroyed; otherwise the
    // window would keep a dangling pointer.
    window->setRootViewController(nullptr);
}

TEST_F(Accessibility, ASliderIsSetAsAFingerWouldDragItAndAPickerColumnTurnsByARow)
{
    Slider slider(window.get());
    slider.setGeometry(20, 100, 280, 23);
    slider.show();
    QStringList events;
    slider.addTarget([&] { events.append("down"); }, Control::TouchDown);
    slider.addTarget([&] { events.append(QString("value %1").arg(slider.value())); }, Control::ValueChanged);
    slider.addTarget([&] { events.append("up"); }, Control::TouchUpInside);
    QAccessibleInterface* node = reader(&slider);
    ASSERT_TRUE(node && node->valueInterface());
    EXPECT_EQ(node->role(), QAccessible::Slider);
    // One assignment must give the full sequence of a touch: down, the new value, up. 0.25 is
    // exact in binary, so both the printed text and the float comparison hold without rounding.
    node->valueInterface()->setCurrentValue(0.25);
    EXPECT_EQ(events, QStringList({ "down", "value 0.25", "up" }));
    EXPECT_EQ(node->text(QAccessible::Value), "25%");
    slider.setEnabled(false);
    // A disabled slider ignores the new value and stays at 0.25.
    node->valueInterface()->setCurrentValue(0.75);
    EXPECT_EQ(slider.value(), 0.25f);

    // Declared before the picker that points to it, so it is destroyed after it.
    Months months;
    PickerView picker(window.get());
    picker.setGeometry(0, 200, 320, 216);
    picker.setAccessibleName("Month");
    picker.setDataSource(&months);
    picker.setDelegate(&months);
    picker.show();
    // The wheel, not the picker, is the element that is read and turned; it takes its name from
    // the picker.
    QAccessibleInterface* column = reader(picker.wheel(0));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->text(QAccessible::Name), "Month");
    EXPECT_EQ(column->text(QAccessible::Value), "May");
    // Moves from row 0 to row 1 and tells the delegate, as a choice by the user does.
    column->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(column->text(QAccessible::Value), "June");
    EXPECT_EQ(months.chosen, QList<int>({ 1 }));
    // Of the two steps back, the first goes from row 1 to row 0 and is reported. The second finds
    // no row above and reports nothing, so the list ends as 1, 0.
    column->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    column->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(column->text(QAccessible::Value), "May");
    EXPECT_EQ(months.chosen, QList<int>({ 1, 0 })) << "no turn past the first row";
}

TEST_F(Accessibility, AZoomedScreenIsTheContentOfTheDesktopWindowShowingIt)
{
    // A static switch that is on just while this window is made and shown, then turned off again
    // so that it doesn't affect windows made later.
    Window::setZoomable(true);
    Window zoomed;
    zoomed.makeKeyAndVisible();
    Window::setZoomable(false);
    ASSERT_TRUE(zoomed.view());
    QAccessibleInterface* desktop = reader(zoomed.view());
    ASSERT_TRUE(desktop);
    ASSERT_EQ(desktop->childCount(), 1);
    // The tree has to agree in both directions: child, index and parent must all lead to the same
    // pair, or a reader could enter the screen and not find its way back.
    EXPECT_EQ(desktop->child(0)->object(), &zoomed);
    EXPECT_EQ(desktop->indexOfChild(reader(&zoomed)), 0);
    EXPECT_EQ(reader(&zoomed)->parent()->object(), zoomed.view());
}
