/*
 * Sends key presses to a window and checks which button, row, text field or screen answers them. A
 * screen states its keys through keyCommands(): buttons bound to a key, a tab order of fields, and
 * a list. An open alert or sheet takes the keys before the screen under it, and a field being
 * edited takes its own before the screen's bindings, except for a bound Ctrl key. The fixture
 * builds the screens and counts button taps, so a key that leaks to the wrong place shows up as a
 * wrong count. Where the root controller is a local or the fixture's nav, the test takes it off
 * the window before it is destroyed.
 */
#include "ui/ActionSheet.h"
#include "ui/ActionSheetDelegate.h"
#include "ui/AlertView.h"
#include "ui/AlertViewDelegate.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/UserInteraction.h"
#include "ui/ViewAlpha.h"

#include "KeyTyping.h"
#include "UiTest.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace ui;

namespace {

// Collects the indexes clicked in either kind of panel. Being a list, it shows a panel that
// answered twice as well as one that answered wrongly.
struct Answers : AlertViewDelegate, ActionSheetDelegate {
    QList<int> clicked;
    void clickedButtonAtIndex(AlertView*, int index) override { clicked.append(index); }
    void clickedButtonAtIndex(ActionSheet*, int index) override { clicked.append(index); }
};

// Model and delegate of a list in one: the table reads the titles from rows, while log records
// what was opened or deleted, by title, since indexes shift after a deletion.
struct Rows : TableViewDataSource, TableViewDelegate {
    QStringList rows { "Work", "Home", "Talks" };
    QStringList log;
    int numberOfRowsInSection(TableView*, int) override { return static_cast<int>(rows.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override
    {
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier("Row");
        // Null means that the table has no spare cell under this identifier; the new cell carries
        // the same "Row" so that it can be reused later.
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, "Row");
        cell->textLabel()->setText(rows[path.row]);
        return cell;
    }
    // Goes by position and not by title, and is worked out anew on each call: with three rows
    // index 2 is fixed, and after one deletion index 1 is.
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // The last row is fixed.
        return path.row == rows.size() - 1 ? TableViewCell::EditingStyle::None
                                           : TableViewCell::EditingStyle::Delete;
    }
    void commitEditingStyle(TableView* table, TableViewCell::EditingStyle, const IndexPath& path) override
    {
        // The title leaves the model before the table is told, so a row count asked for during the
        // deletion already leaves it out. takeAt also yields the title for the log, which could
        // not be looked up afterwards.
        log.append("delete " + rows.takeAt(path.row));
        table->deleteRowsAtIndexPaths({ path }, TableView::RowAnimation::None);
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log.append("open " + rows[path.row]);
    }
};

// Fixture with two starting points: showScreen for a single screen with a counting button,
// showStack for a navigation stack. Keys go to the window and not to a chosen widget, so finding
// the receiver is part of what is tested.
class Keys : public UiTest {
protected:
    void type(QKeyCombination key) { typeKey(window.get(), key); }
    void type(const QList<QKeyCombination>& keys) { typeKeys(window.get(), keys); }

    // A screen as the window's root, with a button that counts its taps.
    ViewController* showScreen()
    {
        // Replaces the screen and button pointers but leaves taps as it is, so a test that calls
        // this in a loop deletes the old screen and resets the count itself.
        screen = new ViewController(window.get());
        button = new Button(Button::Type::RoundedRect, screen->view());
        button->setGeometry(20, 200, 120, 40);
        button->addTarget([this] { ++taps; }, Control::TouchUpInside);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return screen;
    }

    // A navigation stack as the window's root, on a first screen titled "List".
    ViewController* showStack()
    {
        auto* list = new ViewController;
        list->setTitle("List");
        nav = std::make_unique<NavigationController>(list);
        window->setRootViewController(nav.get());
        window->makeKeyAndVisible();
        return list;
    }

    // The rows in a list across the top of a screen, as that screen's list.
    TableView* showList(ViewController* on, Rows& rows, int height)
    {
        auto* table = new TableView(TableView::Style::Plain, on->view());
        table->setGeometry(0, 0, 320, height);
        // The table is given the address of the caller's rows, so these have to stay in place for
        // as long as the table is in use.
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->show();
        // Makes this the list that the screen's arrow, Enter and Delete keys work on; adding the
        // table to the view is a separate step.
        on->keyCommands().setList(table);
        return table;
    }

    ViewController* screen = nullptr;
    Button* button = nullptr;
    int taps = 0;
    // Owned here so that it outlives showStack. As a member of the derived fixture it is destroyed
    // before the window inherited from UiTest, so the tests clear the window's root first.
    std::unique_ptr<NavigationController> nav;
};

} // namespace

TEST_F(Keys, AlertsAndSheetsAnswerToEnterEscapeAndTheArrows)
{
    // An alert's cancel button is its index 0; a sheet's is its last, after Delete, Move, Email.
    const std::function<ButtonPanel*(Answers*)> threeButtons = [](Answers* a) {
        auto* alert = new AlertView("Title", "Message", a, "Cancel", { "One", "Two" });
        alert->show();
        return alert;
    };
    const std::function<ButtonPanel*(Answers*)> twoButtons = [](Answers* a) {
        // With a single other button the two stand side by side, Cancel (0) on the left and
        // Overwrite (1) on the right, so Left moves from the default to Cancel.
        auto* alert = new AlertView("Warning", "Overwrite?", a, "Cancel", { "Overwrite" });
        alert->show();
        return alert;
    };
    const std::function<ButtonPanel*(Answers*)> sheet = [this](Answers* a) {
        // The indexes run Delete 0, Move 1, Email 2, Cancel 3. The selection starts on Move, so a
        // bare Enter gives 1 and it takes an Up to reach Delete.
        auto* s = new ActionSheet("", a, "Cancel", "Delete", { "Move", "Email" });
        s->showInView(window.get());
        return s;
    };
    struct Case {
        const char* what;
        std::function<ButtonPanel*(Answers*)> open;
        QList<QKeyCombination> keys;
        int clicked;
    };
    // In the alert with three buttons the lines run One (1), Two (2), Cancel (0), starting on One.
    // Three Downs therefore go 2, 0 and stay at 0, which is why the Enter after them is expected
    // to give 0 and not to wrap round to 1.
    const Case cases[] = {
        { "Enter presses the alert's default button", threeButtons, { Qt::Key_Return }, 1 },
        { "keypad Enter too", threeButtons, { QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter) }, 1 },
        { "Escape presses cancel", threeButtons, { Qt::Key_Escape }, 0 },
        { "Down goes to the next line", threeButtons, { Qt::Key_Down, Qt::Key_Return }, 2 },
        { "cancel is the last line, and Down stops there", threeButtons,
            { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return }, 0 },
        { "Up stops at the first", threeButtons, { Qt::Key_Up, Qt::Key_Return }, 1 },
        { "side by side, cancel is on the left", twoButtons, { Qt::Key_Left, Qt::Key_Return }, 0 },
        { "Escape after the arrows still cancels", twoButtons,
            { Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape }, 0 },
        { "a sheet's default is never its destructive button", sheet, { Qt::Key_Return }, 1 },
        { "Up reaches the destructive one", sheet, { Qt::Key_Up, Qt::Key_Return }, 0 },
        { "a sheet's Escape", sheet, { Qt::Key_Escape }, 3 },
    };
    showScreen();
    // Space is bound on the screen below, so a key that slips past a panel raises taps.
    screen->keyCommands().add(Qt::Key_Space, { button });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers;
        // A QPointer turns null when its object is destroyed, which lets the end of the loop wait
        // for the panel to be really gone and not merely hidden.
        QPointer<ButtonPanel> panel = c.open(&answers);
        // Keys that mean nothing to the panel do not reach the screen under it.
        type(Qt::Key_Space);
        type(QKeyCombination(Qt::ControlModifier, Qt::Key_N));
        EXPECT_EQ(taps, 0);
        EXPECT_TRUE(answers.clicked.isEmpty());
        type(c.keys);
        EXPECT_EQ(answers.clicked, QList<int>({ c.clicked }));
        // The wait keeps answers, which lives for one pass only, in place until the panel holding
        // its address has gone, and lets the next case open on a clear screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    }
    // With no panel left the same Space gets through. This proves that the binding works, so the
    // zero taps inside the loop were due to the panels.
    type(Qt::Key_Space);
    EXPECT_EQ(taps, 1);
}

TEST_F(Keys, AKeyPressesTheFirstOfItsButtonsThatATapCouldPress)
{
    struct Case {
        const char* what;
        // Applied after the key has been bound and the button shown, so the choice between the two
        // buttons has to be made when the key arrives, not when it is bound.
        std::function<void(Button* first)> make;
        int firstTaps;
    };
    const Case cases[] = {
        { "shown and enabled", [](Button*) {}, 1 },
        { "disabled", [](Button* b) { b->setEnabled(false); }, 0 },
        { "hidden", [](Button* b) { b->hide(); }, 0 },
        { "faded out", [](Button* b) { ViewAlpha::set(b, 0.0); }, 0 },
        { "in a view that takes no touches",
            [](Button* b) { UserInteraction::setEnabled(b->parentWidget(), false); }, 0 },
        { "covered by another view",
            [](Button* b) {
                // Added last to the same parent, so it is stacked above the button and hides it
                // from a touch although the button itself is still shown and enabled.
                auto* cover = new QWidget(b->parentWidget());
                cover->setGeometry(b->geometry());
                cover->show();
            },
            0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showScreen();
        auto* holder = new QWidget(screen->view());
        // The holder ends at y 150 and the fixture's button starts at 200, so covering or
        // disabling things in the holder leaves the second choice free to be pressed.
        holder->setGeometry(0, 0, 320, 150);
        auto* first = new Button(Button::Type::RoundedRect, holder);
        first->setGeometry(20, 20, 120, 40);
        int firstTaps = 0;
        first->addTarget([&] { ++firstTaps; }, Control::TouchUpInside);
        holder->show();
        first->show();
        screen->keyCommands().add(Qt::Key_Space, { first, button });
        taps = 0;
        c.make(first);

        type(Qt::Key_Space);
        EXPECT_EQ(firstTaps, c.firstTaps);
        // Exactly one of the two is pressed: when the first cannot be, the key moves on to the
        // next in the list instead of being lost, and when it can, the second stays untouched.
        EXPECT_EQ(taps, 1 - c.firstTaps);
        // Taken off the window before it is deleted. The deletion ends the pass, because the first
        // button's action refers to this pass's own firstTaps.
        window->setRootViewController(nullptr);
        delete screen;
    }

    // A bar button item, through the button showing it.
    auto* root = new ViewController;
    int saves = 0;
    auto* save = new BarButtonItem(
        BarButtonItem::SystemItem::Save, [&] { ++saves; }, root);
    root->navigationItem()->setRightBarButtonItem(save);
    // The item itself is bound, not a button. It is the only entry for the key, so while it is
    // disabled Enter has nothing to fall back on and saves stays 0.
    root->keyCommands().add(Qt::Key_Return, { save });
    NavigationController nav(root);
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();
    save->setEnabled(false);
    type(Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    save->setEnabled(true);
    type(Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    // The controller is a local declared in this test, so the window has to let go of it before
    // the test returns.
    window->setRootViewController(nullptr);
}

TEST_F(Keys, EscapeGoesBackOnAPushedScreenAndCancelsAModalOneUnlessTheBarIgnoresTouches)
{
    auto* list = new ViewController;
    list->setTitle("List");
    NavigationController nav(list);
    window->setRootViewController(&nav);
    window->makeKeyAndVisible();

    // On the root screen, nothing to go back to.
    type(Qt::Key_Escape);
    EXPECT_EQ(nav.viewControllers().size(), 1);

    auto* detail = new ViewController;
    detail->setTitle("Detail");
    nav.pushViewController(detail, false);
    // Escape stands for a touch on the bar's back button: with the bar closed to touches the
    // pushed screen stays, and once it is open again the same key goes back.
    UserInteraction::setEnabled(nav.navigationBar(), false);
    type(Qt::Key_Escape);
    EXPECT_EQ(nav.topViewController(), detail);
    UserInteraction::setEnabled(nav.navigationBar(), true);
    type(Qt::Key_Escape);
    EXPECT_EQ(nav.topViewController(), list);

    // A modal form: Escape is its Cancel button, and does nothing while Cancel is disabled.
    auto* form = new ViewController;
    int cancels = 0;
    auto* cancel = new BarButtonItem(
        BarButtonItem::SystemItem::Cancel, [&] { ++cancels; }, form);
    form->navigationItem()->setLeftBarButtonItem(cancel);
    list->presentModalViewController(new NavigationController(form), false);
    cancel->setEnabled(false);
    type(Qt::Key_Escape);
    EXPECT_EQ(cancels, 0);
    cancel->setEnabled(true);
    type(Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // Another left button is not a cancel.
    int syncs = 0;
    // Takes the place of Cancel on the left side of the bar. Being on the left is not enough: this
    // item has a title and a style, not the Cancel system kind, so Escape must not set it off.
    form->navigationItem()->setLeftBarButtonItem(new BarButtonItem(
        "Sync", BarButtonItem::Style::Bordered, [&] { ++syncs; }, form));
    type(Qt::Key_Escape);
    EXPECT_EQ(syncs, 0);
    form->dismissModalViewController(false);
    window->setRootViewController(nullptr);
}

TEST_F(Keys, TheEditingFieldKeepsItsKeysAndTabGoesThroughTheFormsFields)
{
    showScreen();
    // These keys mean something to a text field too, so binding them to the button makes taps show
    // whether the field or the screen got them.
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Delete, Qt::Key_Left })
        screen->keyCommands().add(key, { button });
    screen->keyCommands().add(Qt::CTRL | Qt::Key_N, { button });
    QList<TextField*> fields;
    for (int i = 0; i < 3; ++i) {
        auto* field = new TextField(screen->view());
        field->setGeometry(10, 300 + 40 * i, 200, 31);
        field->show();
        fields.append(field);
    }
    // Not in the form: like a list's rename field, Tab never lands on it.
    auto* rename = new TextField(screen->view());
    rename->setGeometry(10, 20, 200, 31);
    rename->show();
    // The disabled field is still put in the tab order below, so skipping it is left to the moment
    // Tab is pressed.
    fields[1]->setEnabled(false);
    screen->keyCommands().setTabOrder(fields);

    type(Qt::Key_Tab);
    EXPECT_EQ(TextField::firstResponder(), fields[0]);
    QTest::keyClicks(window->focusWidget(), "a b");
    // Left puts the cursor between the space and the "b", and Delete removes the "b", leaving "a "
    // with its trailing space. None of the three bound keys presses the button meanwhile.
    type({ Qt::Key_Left, Qt::Key_Delete });
    EXPECT_EQ(fields[0]->text(), "a ");
    EXPECT_EQ(taps, 0);
    // A Ctrl key the screen binds is the screen's even then.
    type(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(TextField::firstResponder(), fields[0]);

    type(Qt::Key_Tab); // past the disabled field
    EXPECT_EQ(TextField::firstResponder(), fields[2]);
    // From the last field Tab wraps round to the first; Shift+Tab then wraps the other way.
    type(Qt::Key_Tab);
    EXPECT_EQ(TextField::firstResponder(), fields[0]);
    type(QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab));
    EXPECT_EQ(TextField::firstResponder(), fields[2]);
    // Qt can report Shift+Tab as a key of its own, Key_Backtab, so both forms have to step
    // backwards. Here it goes from field 2 past the disabled one to field 0.
    type(Qt::Key_Backtab);
    EXPECT_EQ(TextField::firstResponder(), fields[0]);

    // Escape ends the edit, as a touch beside the field does; then the same keys are the screen's.
    fields[0]->setText("kept");
    type(Qt::Key_Escape);
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    EXPECT_EQ(fields[0]->text(), "kept");
    type(Qt::Key_Space);
    // One tap came from Ctrl+N during the edit and one from this Space, so the earlier Space, Left
    // and Delete added nothing.
    EXPECT_EQ(taps, 2);

    // Without a form Tab goes nowhere, and never to a list's field.
    screen->keyCommands().setTabOrder({});
    type(Qt::Key_Tab);
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    EXPECT_FALSE(rename->hasFocus());
    window->setRootViewController(nullptr);
}

TEST_F(Keys, TheListMovesItsSelectionOpensARowAndAsksBeforeDeleting)
{
    showScreen();
    Rows rows;
    TableView* table = showList(screen, rows, 190);
    const auto selected = [&] {
        const IndexPath path = table->indexPathForSelectedRow();
        return path.isValid() ? rows.rows.value(path.row) : QString("none");
    };
    // Title of the first visible row whose delete button is showing. A cell may have a button that
    // is hidden, so having one is not enough.
    const auto deleteShown = [&] {
        for (const IndexPath& path : table->indexPathsForVisibleRows()) {
            QAbstractButton* b = table->cellForRowAtIndexPath(path)->deleteConfirmationButton();
            if (b && b->isVisible())
                return rows.rows.value(path.row);
        }
        return QString("none");
    };

    // Nothing is selected yet, so Enter has no row to open and Delete none to ask about; neither
    // picks a row by itself.
    type(Qt::Key_Return);
    EXPECT_TRUE(rows.log.isEmpty());
    type(Qt::Key_Delete);
    EXPECT_EQ(deleteShown(), "none");
    // Without a selection the first Down selects the first row. Three more go Home, Talks and then
    // stay on Talks, as the selection does not wrap.
    type(Qt::Key_Down);
    EXPECT_EQ(selected(), "Work");
    type({ Qt::Key_Down, Qt::Key_Down, Qt::Key_Down });
    EXPECT_EQ(selected(), "Talks");
    type(Qt::Key_Up);
    EXPECT_EQ(selected(), "Home");
    EXPECT_TRUE(rows.log.isEmpty()) << "moving the selection opens nothing";
    type(Qt::Key_Return);
    EXPECT_EQ(rows.log, QStringList({ "open Home" }));

    // Delete shows the delete button; Escape or an arrow takes it away, Enter presses it.
    rows.log.clear();
    type(Qt::Key_Delete);
    EXPECT_EQ(deleteShown(), "Home");
    type(Qt::Key_Escape);
    EXPECT_EQ(deleteShown(), "none");
    // An arrow pressed while the button shows does both things at once: it takes the button away
    // and moves the selection from Home to Work.
    type(Qt::Key_Delete);
    type(Qt::Key_Up);
    EXPECT_EQ(deleteShown(), "none");
    EXPECT_EQ(selected(), "Work");
    // Enter now confirms the deletion instead of opening the row, so the log holds "delete Work"
    // and no "open Work".
    type(Qt::Key_Delete);
    type(Qt::Key_Return);
    EXPECT_EQ(rows.log, QStringList({ "delete Work" }));

    // In edit mode, through the row's delete control; a fixed row has none.
    table->setEditing(true, false);
    rows.log.clear();
    // Work is gone, so the rows are Home and Talks; index 1 is the last one and therefore fixed.
    table->selectRowAtIndexPath(IndexPath::forRow(1), false, TableView::ScrollPosition::None);
    EXPECT_EQ(selected(), "Talks");
    type(Qt::Key_Delete);
    EXPECT_EQ(deleteShown(), "none");
    type(Qt::Key_Up);
    type(Qt::Key_Delete);
    EXPECT_EQ(deleteShown(), "Home");
    type(Qt::Key_Return);
    EXPECT_EQ(rows.log, QStringList({ "delete Home" }));

    // A list that takes no touches takes no keys.
    UserInteraction::setEnabled(table, false);
    table->selectRowAtIndexPath(IndexPath::forRow(0), false, TableView::ScrollPosition::None);
    type(Qt::Key_Delete);
    EXPECT_EQ(deleteShown(), "none");
    window->setRootViewController(nullptr);
}

TEST_F(Keys, TheSelectionMovedByTheKeysStaysInSight)
{
    showScreen();
    Rows rows;
    // Added to the three titles that Rows starts with, which makes 33 rows, more than the list can
    // show at once.
    for (int i = 0; i < 30; ++i)
        rows.rows.append(QString("Row %1").arg(i));
    TableView* table = showList(screen, rows, 190);
    // The row's rectangle is in content coordinates, so the scroll offset is taken off before
    // comparing it with the viewport. The whole row has to fit, not just a part of it.
    const auto inSight = [&] {
        const IndexPath selected = table->indexPathForSelectedRow();
        const QRect row = table->rectForRowAtIndexPath(selected).translated(0, -table->contentOffset());
        return selected.isValid() && table->viewport()->rect().contains(row);
    };
    // The first Down selects row 0, so twenty of them end on row 19; the eighteen Ups below then
    // lead to row 1, which makes the list scroll back as well.
    for (int i = 0; i < 20; ++i)
        type(Qt::Key_Down);
    EXPECT_EQ(table->indexPathForSelectedRow().row, 19);
    EXPECT_TRUE(inSight());
    for (int i = 0; i < 18; ++i)
        type(Qt::Key_Up);
    EXPECT_EQ(table->indexPathForSelectedRow().row, 1);
    EXPECT_TRUE(inSight());
    window->setRootViewController(nullptr);
}

TEST_F(Keys, AHeldKeyPressesItsButtonOnceWhileTheArrowsAndTheFieldsKeysRepeat)
{
    // The repeats come on top of the first press: a key held with 2 repeats arrives three times.
    const auto hold = [this](QKeyCombination key, int repeats) { holdKey(window.get(), key, repeats); };
    showScreen();
    screen->keyCommands().add(Qt::Key_Space, { button });
    screen->keyCommands().add(Qt::Key_Return, { button });
    hold(Qt::Key_Space, 5);
    EXPECT_EQ(taps, 1);

    // The alert that a press opens is not answered by the same key held on.
    Answers answers;
    auto* ask = new Button(Button::Type::RoundedRect, screen->view());
    ask->setGeometry(20, 300, 120, 40);
    ask->show();
    ask->addTarget(
        [&] { (new AlertView("", "Sure?", &answers, "No", { "Yes" }))->show(); }, Control::TouchUpInside);
    screen->keyCommands().add(Qt::Key_Delete, { ask });
    type(Qt::Key_Delete);
    ASSERT_EQ(AlertView::visible().size(), 1);
    // The first Enter answers Yes (index 1) and closes the alert. The four repeats then arrive
    // with only the screen left, where Enter is bound to the button, and still must not press it.
    hold(Qt::Key_Return, 4);
    EXPECT_EQ(answers.clicked, QList<int>({ 1 }));
    EXPECT_TRUE(AlertView::visible().isEmpty());
    EXPECT_EQ(taps, 1) << "the Enter that answered does not press on under the alert";

    // A list's selection runs on with a held arrow.
    Rows rows;
    TableView* table = showList(screen, rows, 190);
    // Press and repeats all count here: rows 0, 1 and 2 are selected in turn.
    hold(Qt::Key_Down, 2);
    EXPECT_EQ(table->indexPathForSelectedRow().row, 2);

    // A held Space types spaces into the field editing.
    auto* field = new TextField(screen->view());
    field->setGeometry(10, 380, 200, 31);
    field->show();
    screen->keyCommands().setTabOrder({ field });
    type(Qt::Key_Tab);
    ASSERT_EQ(TextField::firstResponder(), field);
    // Space is bound to the button too, but the field is editing and gets all three, so the text
    // is three spaces and taps stays at 1.
    hold(Qt::Key_Space, 2);
    EXPECT_EQ(field->text(), "   ");
    EXPECT_EQ(taps, 1);
    window->setRootViewController(nullptr);
}

TEST_F(Keys, AHeldEscapeGoesBackOneScreen)
{
    showStack();
    for (const char* title : { "Folder", "Recording" }) {
        auto* pushed = new ViewController;
        pushed->setTitle(title);
        nav->pushViewController(pushed, false);
    }
    // The stack is three deep and Escape arrives four times. Were each one to count, it would go
    // back to the root; two screens left means that only the first press did.
    holdKey(window.get(), Qt::Key_Escape, 3);
    ASSERT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(nav->topViewController()->title(), "Folder");
    window->setRootViewController(nullptr);
}

TEST_F(Keys, NoKeyReachesAScreenThatAnotherCovers)
{
    Rows rows;
    for (int i = 0; i < 30; ++i)
        rows.rows.append(QString("Row %1").arg(i));
    ViewController* list = showStack();
    TableView* table = showList(list, rows, 300);

    // The list clicked keeps Qt's keyboard focus under a modal screen; it does not scroll there.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(100, 280));
    auto* modal = new ViewController;
    list->presentModalViewController(new NavigationController(modal), false);
    // Keys that would scroll or move a list. The offset starts at 0, so any that reached the list
    // through Qt's focus could show there.
    type({ Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End });
    EXPECT_EQ(table->contentOffset(), 0);
    modal->dismissModalViewController(false);

    // A field left editing under a pushed screen (a row opened by a screen reader while the
    // search edits): the keys are the pushed screen's, and none types into the field.
    auto* field = new TextField(list->view());
    field->setGeometry(10, 350, 200, 31);
    field->show();
    // Asserted, since the keys typed further down prove nothing unless the field is being edited
    // when the new screen covers it.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto* detail = new ViewController;
    detail->setTitle("Detail");
    auto* play = new Button(Button::Type::RoundedRect, detail->view());
    play->setGeometry(20, 200, 120, 40);
    play->addTarget([this] { ++taps; }, Control::TouchUpInside);
    detail->keyCommands().add(Qt::Key_Space, { play });
    nav->pushViewController(detail, false);
    // Space is bound on the pushed screen and presses play. A is bound to nothing there and is
    // dropped, not handed down to the field.
    type({ Qt::Key_Space, Qt::Key_A });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(field->text(), "");
    // This goes back a screen and does not end the edit below: the field still takes the B typed
    // next without being touched again.
    type(Qt::Key_Escape);
    ASSERT_EQ(nav->topViewController(), list);
    // Back in sight, the field takes its keys again.
    type(Qt::Key_B);
    EXPECT_EQ(field->text(), "b");
    window->setRootViewController(nullptr);
}
