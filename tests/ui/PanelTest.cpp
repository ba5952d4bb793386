/*
 * Shows alerts and action sheets, answers them by tap or by index, and checks what the delegate
 * hears and what is still listed as visible. One delegate object serves both kinds of panel and
 * records its calls as text. The two kinds number their buttons differently: an alert puts the
 * cancel button first, a sheet built with all its titles puts it last. Answered panels leave the
 * visible list at once, while their deletion may wait for the event loop.
 */
#include "ui/ActionSheet.h"
#include "ui/ActionSheetDelegate.h"
#include "ui/AlertView.h"
#include "ui/AlertViewDelegate.h"
#include "ui/Button.h"
#include "ui/PanelButton.h"
#include "ui/TouchSimulator.h"

#include "UiTest.h"

#include <QPointer>
#include <QTest>

using namespace ui;

namespace {

// The two clickedButtonAtIndex overloads differ in the panel's type, so one object can be the
// delegate of both and keep a single log.
struct Answers : AlertViewDelegate, ActionSheetDelegate {
    QStringList log;
    void clickedButtonAtIndex(AlertView* alert, int index) override
    {
        // The number of visible alerts is read during the call, which shows whether the alert is
        // still listed when its delegate hears the answer.
        log.append(QString("alert %1 %2 visible %3")
                       .arg(alert->title())
                       .arg(index)
                       .arg(AlertView::visible().size()));
    }
    void didDismissWithButtonIndex(AlertView*, int index) override
    {
        log.append(QString("gone %1").arg(index));
    }
    void clickedButtonAtIndex(ActionSheet* sheet, int index) override
    {
        log.append(QString("sheet %1 %2").arg(sheet->title()).arg(index));
    }
};

using Panels = UiTest;

} // namespace

TEST_F(Panels, AlertButtonsGoByIndexWithCancelFirst)
{
    Answers answers;
    auto* alert = new AlertView(
        "Warning", "Are you sure you want to overwrite this recording?", &answers, "Cancel", { "Overwrite" });
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Overwrite");
    // Building an alert does not list it; show() does.
    EXPECT_TRUE(AlertView::visible().isEmpty());
    alert->show();
    ASSERT_EQ(AlertView::visible().size(), 1);
    EXPECT_EQ(AlertView::visible().first()->message(), "Are you sure you want to overwrite this recording?");
    // Cancel sits to the left of the other button.
    EXPECT_LT(alert->buttonAtIndex(0)->x(), alert->buttonAtIndex(1)->x());

    // The pointer must be guarded before the tap, because the answer leads to the deletion of the
    // alert.
    QPointer<AlertView> guard(alert);
    TouchSimulator::tap(alert->buttonAtIndex(1));
    // The delegate hears the index while the alert is still listed, then it goes.
    EXPECT_EQ(answers.log, QStringList({ "alert Warning 1 visible 1", "gone 1" }));
    EXPECT_TRUE(AlertView::visible().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

TEST_F(Panels, AnOpenAlertKeepsTouchesFromTheScreenUnderIt)
{
    int taps = 0;
    Button button(Button::Type::RoundedRect, window.get());
    button.setGeometry(60, 300, 200, 40);
    button.show();
    button.addTarget([&] { ++taps; }, Control::TouchUpInside);
    // This first tap proves that the button works, so the unchanged count under the alert means
    // that the touch was blocked.
    TouchSimulator::tap(&button);
    EXPECT_EQ(taps, 1);

    auto* alert = new AlertView(QString(), "No recording to play.", nullptr, "OK");
    alert->show();
    TouchSimulator::tap(&button);
    EXPECT_EQ(taps, 1);
    // With no delegate the answer just closes it; a second answer or a bad index does nothing.
    alert->tapButtonAtIndex(5);
    // The alert has one button, so index 5 is out of range and must leave it open.
    EXPECT_EQ(AlertView::visible().size(), 1);
    alert->tapButtonAtIndex(0);
    // This call relies on the alert object still existing after its first answer.
    alert->tapButtonAtIndex(0);
    EXPECT_TRUE(AlertView::visible().isEmpty());
    TouchSimulator::tap(&button);
    EXPECT_EQ(taps, 2);
}

TEST_F(Panels, AnAlertWhoseDelegateWentAwayStillCloses)
{
    auto answers = std::make_unique<Answers>();
    auto* alert = new AlertView(
        "Folder exists!", "Folder name already exists. Name may not be changed.", answers.get(), "Cancel");
    alert->show();
    // The alert was given a plain pointer to the delegate, which is destroyed here while the alert
    // is still open.
    answers.reset();
    alert->tapButtonAtIndex(0);
    EXPECT_TRUE(AlertView::visible().isEmpty());
}

// The sheet numbers its buttons from top to bottom: destructive 0, the other titles from 1, cancel
// after them, here 2.
TEST_F(Panels, ActionSheetIndexesPutDestructiveFirstAndCancelLast)
{
    Answers answers;
    auto* sheet = new ActionSheet(
        "Are you sure you want to delete?", &answers, "Cancel", "Folder and Contents", { "Folder Only" });
    EXPECT_EQ(sheet->buttonTitles(), QStringList({ "Folder and Contents", "Folder Only", "Cancel" }));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);

    // Built button by button, the indexes are the order of adding.
    auto* built = new ActionSheet("What would you like to do?", &answers, QString(), QString());
    EXPECT_EQ(built->addButtonWithTitle("Email Recording"), 0);
    // addButtonWithTitle returns the new button's index, here 1. It has to be named as the cancel
    // button, since a title alone does not make it one.
    built->setCancelButtonIndex(built->addButtonWithTitle("Cancel"));
    EXPECT_EQ(built->cancelButtonIndex(), 1);
    // This sheet was never shown, so the test deletes it itself.
    delete built;

    sheet->showInView(window.get());
    ASSERT_EQ(ActionSheet::visible().size(), 1);
    // Sheets and alerts keep separate lists of what is visible.
    EXPECT_TRUE(AlertView::visible().isEmpty());
    // The cancel button is drawn below the others.
    EXPECT_GT(sheet->buttonAtIndex(2)->mapTo(sheet, QPoint()).y(),
        sheet->buttonAtIndex(1)->mapTo(sheet, QPoint()).y());
    // Index 1 is "Folder Only", and the delegate must get that same index.
    TouchSimulator::tap(sheet->buttonAtIndex(1));
    EXPECT_EQ(answers.log, QStringList({ "sheet Are you sure you want to delete? 1" }));
    EXPECT_TRUE(ActionSheet::visible().isEmpty());
}
