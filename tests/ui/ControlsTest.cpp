/*
 * Works the controls with simulated touches and key strokes and compares what they report with an
 * expected list. Small recorders act as delegates, data sources and notification observers and
 * append each call as text, so one comparison checks both content and order. Delegates and data
 * sources are declared before the controls that point to them, so they outlive them. Timers are
 * checked by running the event loop until a condition holds. The keyboard and the application are
 * shared objects, so their tests put them back at the end.
 */
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"
#include "ui/Timer.h"
#include "ui/TouchSimulator.h"
#include "ui/UserInteraction.h"

#include "platform/NotificationCenter.h"

#include "UiTest.h"

#include <QTest>

using namespace ui;

namespace {

using Controls = UiTest;

// Logs each delegate call with the field's object name. Two switches let a test refuse an edit or
// keep a field in its edit on Return.
struct FieldLog : TextFieldDelegate {
    QStringList log;
    bool allowBegin = true;
    bool resignOnReturn = true;
    // The question is logged even when the answer is no, so a refusal can be told from a field
    // that never asked.
    bool textFieldShouldBeginEditing(TextField* f) override
    {
        log.append("should begin " + f->objectName());
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField* f) override { log.append("did begin " + f->objectName()); }
    void textFieldDidEndEditing(TextField* f) override { log.append("did end " + f->objectName()); }
    // Logs before resigning, so "return" stands ahead of the "did end" that the resignation
    // causes.
    bool textFieldShouldReturn(TextField* f) override
    {
        log.append("return " + f->objectName());
        if (resignOnReturn)
            f->resignFirstResponder();
        return true;
    }
};

// Names of the text-field notifications seen, with whether the object was the expected field.
struct NotificationLog {
    // Registers under its own address with callbacks that capture it, so the object must stay
    // where it was built for as long as it observes.
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names) {
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
                seen.append(n.name);
                objects.append(n.object);
            });
        }
    }
    // Without this the shared center would go on calling into a destroyed object.
    ~NotificationLog() { NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList seen;
    // Filled in step with seen, so the same index belongs to the same notification. The addresses
    // are compared and not dereferenced.
    QList<const void*> objects;
};

} // namespace

TEST_F(Controls, TextFieldsEditOneAtATimeAndPostTheirNotifications)
{
    FieldLog delegate;
    NotificationLog notes({ "UITextFieldTextDidBeginEditingNotification",
        "UITextFieldTextDidChangeNotification", "UITextFieldTextDidEndEditingNotification" });
    TextField name(window.get());
    name.setObjectName("name");
    name.setDelegate(&delegate);
    TextField type(window.get());
    type.setObjectName("type");
    type.setDelegate(&delegate);
    name.setGeometry(10, 40, 200, 31);
    type.setGeometry(10, 80, 200, 31);
    name.show();
    type.show();

    TouchSimulator::tap(&name);
    EXPECT_TRUE(name.isFirstResponder());
    EXPECT_EQ(TextField::firstResponder(), &name);
    // Four keys give four change notifications. The setText() after them posts none, so the list
    // has five entries: one begin and four changes.
    QTest::keyClicks(&name, "Work");
    name.setText("Work");
    EXPECT_EQ(notes.seen,
        QStringList({ "UITextFieldTextDidBeginEditingNotification", "UITextFieldTextDidChangeNotification",
            "UITextFieldTextDidChangeNotification", "UITextFieldTextDidChangeNotification",
            "UITextFieldTextDidChangeNotification" }));

    // The next field to begin ends the first one's edit.
    EXPECT_TRUE(type.becomeFirstResponder());
    EXPECT_FALSE(name.isFirstResponder());
    // The second field asks its delegate before the first one's edit ends, and it begins only
    // after that end.
    EXPECT_EQ(delegate.log,
        QStringList({ "should begin name", "did begin name", "should begin type", "did end name",
            "did begin type" }));
    EXPECT_EQ(notes.seen.last(), "UITextFieldTextDidBeginEditingNotification");
    EXPECT_EQ(notes.objects.last(), &type);
    // The entry before the last is the first field's end, posted ahead of the second field's
    // begin.
    EXPECT_EQ(notes.objects[notes.objects.size() - 2], &name);

    // Return asks the delegate, which resigns.
    delegate.log.clear();
    // The log has "return" first, then the end, because the delegate resigns the field from within
    // the call.
    QTest::keyClick(&type, Qt::Key_Return);
    EXPECT_EQ(delegate.log, QStringList({ "return type", "did end type" }));
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    EXPECT_EQ(notes.seen.last(), "UITextFieldTextDidEndEditingNotification");
    // Out of an edit, a text shows from its start.
    type.setText("A title much longer than the field is wide");
    EXPECT_EQ(type.cursorPosition(), 0);

    // A delegate can refuse; a disabled field never begins.
    delegate.log.clear();
    delegate.allowBegin = false;
    EXPECT_FALSE(name.becomeFirstResponder());
    delegate.allowBegin = true;
    name.setEnabled(false);
    TouchSimulator::tap(&name);
    EXPECT_FALSE(name.isFirstResponder());
    // The single entry is from the refused call. The tap on the disabled field didn't even ask the
    // delegate.
    EXPECT_EQ(delegate.log, QStringList({ "should begin name" }));
}

TEST_F(Controls, ALongTextEndsInAnEllipsisOutsideAnEdit)
{
    const QString text = "Interview with Anabel about the garden and the kids' school";
    // Both forms in which the ellipsis must appear: a disabled field without a border, and an
    // editable one with a rounded border, which is the only one that can go on to the edit check.
    const struct {
        const char* name;
        TextField::BorderStyle border;
        bool enabled;
    } cases[] = {
        { "plain", TextField::BorderStyle::None, false },
        { "rounded", TextField::BorderStyle::RoundedRect, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives both fields the same place, size, font and border, so their pictures can differ
        // only through the text.
        auto make = [&](const QString& value) {
            auto* field = new TextField(window.get());
            field->setGeometry(10, 100, 175, 31);
            field->setFont(Font::boldSystemFontOfSize(18));
            field->setBorderStyle(c.border);
            field->setEnabled(c.enabled);
            field->setText(value);
            field->show();
            return field;
        };
        TextField* cut = make(text);
        const QString shown = cut->shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_LT(shown.size(), text.size());
        // What shows is exactly that shorter text, not the long one cut off mid-letter.
        TextField* fitting = make(shown);
        // A text already cut to fit must not be cut again.
        EXPECT_EQ(fitting->shownText(), shown);
        // Compares pixels, since shownText() alone wouldn't reveal a drawing that differs from
        // what it claims.
        EXPECT_EQ(cut->grab().toImage(), fitting->grab().toImage());
        // During an edit the whole text is back, without the ellipsis.
        if (c.enabled) {
            ASSERT_TRUE(cut->becomeFirstResponder());
            EXPECT_EQ(cut->shownText(), text);
            cut->resignFirstResponder();
        }
        // Removed in each round; as children of the window they would otherwise still lie there in
        // the next one.
        delete cut;
        delete fitting;
    }
}

TEST_F(Controls, KeyboardPostsWillShowAndWillHideOncePerChange)
{
    NotificationLog notes({ "UIKeyboardWillShowNotification", "UIKeyboardWillHideNotification" });
    Keyboard::instance().setVisible(true);
    // Showing a keyboard that is already visible changes nothing, so it must post nothing.
    Keyboard::instance().setVisible(true);
    EXPECT_TRUE(Keyboard::instance().isVisible());
    Keyboard::instance().setVisible(false);
    EXPECT_EQ(
        notes.seen, QStringList({ "UIKeyboardWillShowNotification", "UIKeyboardWillHideNotification" }));
}

TEST_F(Controls, ButtonsReportTouchUpInsideAndHideAtAlphaZero)
{
    Button play(Button::Type::Custom, window.get());
    play.setGeometry(120, 340, 80, 80);
    play.setImage("Play-Button.png");
    play.setImage("disabled_button.png", Control::Disabled);
    play.show();
    QStringList events;
    play.addTarget([&] { events.append("down"); }, Control::TouchDown);
    play.addTarget([&] { events.append("up inside"); }, Control::TouchUpInside);
    play.addTarget([&] { events.append("up outside"); }, Control::TouchUpOutside);

    TouchSimulator::tap(&play);
    // The button is 80 high, so the touch starts in its middle and ends well below it, which makes
    // the release an outside one.
    TouchSimulator::drag(&play, QPoint(40, 40), QPoint(40, 300));
    EXPECT_EQ(events, QStringList({ "down", "up inside", "down", "up outside" }));

    EXPECT_EQ(play.currentImage(), "Play-Button.png");
    play.setEnabled(false);
    // The picture follows the state without being set again: the one given for Disabled replaces
    // the normal one.
    EXPECT_EQ(play.currentImage(), "disabled_button.png");
    TouchSimulator::tap(&play);
    play.setEnabled(true);
    play.setAlpha(0.0);
    TouchSimulator::tap(&play);
    // The two touches before gave four events; the taps while disabled and while transparent add
    // none.
    EXPECT_EQ(events.size(), 4);
    play.setAlpha(1.0);
    TouchSimulator::tap(&play);
    // Opaque again, the button takes the tap, and a down and an up bring the count to six.
    EXPECT_EQ(events.size(), 6);
}

TEST_F(Controls, SliderFollowsTheFingerAndTellsWhereItWasReleased)
{
    Slider slider(window.get());
    slider.setGeometry(20, 300, 280, 23);
    slider.show();
    QStringList events;
    slider.addTarget(
        [&] { events.append(QString("down %1").arg(slider.value(), 0, 'f', 2)); }, Control::TouchDown);
    slider.addTarget(
        [&] { events.append(QString("in %1").arg(slider.value(), 0, 'f', 2)); }, Control::TouchUpInside);
    slider.addTarget(
        [&] { events.append(QString("out %1").arg(slider.value(), 0, 'f', 2)); }, Control::TouchUpOutside);

    // The ends of the thumb's travel are asked of the slider, so the test doesn't depend on the
    // thumb's width.
    const int left = slider.thumbCenterFor(0).x();
    const int right = slider.thumbCenterFor(1).x();
    TouchSimulator::drag(&slider, QPoint(left, 11), QPoint((left + right) / 2, 11));
    // Presses at the left end while the thumb stands at 0.50, so the down event still tells 0.50.
    // The release is 40 past the right end, where the value stops at 1.00, and far below the
    // slider, so it counts as outside.
    TouchSimulator::drag(&slider, QPoint(left, 11), QPoint(right + 40, 200));
    // Touch-down comes before the thumb moves: it tells the value the touch interrupts.
    EXPECT_EQ(events, QStringList({ "down 0.00", "in 0.50", "down 0.50", "out 1.00" }));

    // Values set from code are held to the range 0 to 1: 2 becomes 1, and -1 becomes 0.
    slider.setValue(2.0f, true);
    EXPECT_EQ(slider.value(), 1.0f);
    slider.setValue(-1.0f);
    EXPECT_EQ(slider.value(), 0.0f);
    slider.setEnabled(false);
    TouchSimulator::tap(&slider);
    EXPECT_EQ(events.size(), 4);
}

namespace {

// Two columns of different length: 100 rows in steps of 1 km and 50 rows in steps of 20 m, so row
// 3 of the second reads "60 m". Choices are logged as row, then column.
struct Units : PickerViewDataSource, PickerViewDelegate {
    QStringList log;
    int numberOfComponentsInPickerView(PickerView*) override { return 2; }
    int numberOfRowsInComponent(PickerView*, int component) override { return component == 0 ? 100 : 50; }
    QString titleForRow(PickerView*, int row, int component) override
    {
        return component == 0 ? QString("%1 km").arg(row) : QString("%1 m").arg(20 * row);
    }
    double widthForComponent(PickerView*, int) override { return 80; }
    void didSelectRow(PickerView*, int row, int component) override
    {
        log.append(QString("%1 in %2").arg(row).arg(component));
    }
};

} // namespace

TEST_F(Controls, PickerTellsTheRowsTheUserSettlesOnOnly)
{
    Units units;
    PickerView picker(window.get());
    picker.setGeometry(0, 244, 320, 216);
    picker.setDataSource(&units);
    picker.setDelegate(&units);
    picker.show();
    EXPECT_EQ(picker.numberOfComponents(), 2);
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 50);

    // A selection made by code moves the column but isn't reported to the delegate.
    picker.selectRow(3, 1, false);
    EXPECT_EQ(picker.selectedRowInComponent(1), 3);
    EXPECT_TRUE(units.log.isEmpty());

    // Row 3 is selected, so row 4 lies next to the middle line; a tap on it makes it the choice
    // and is reported.
    TouchSimulator::tap(&picker, picker.rectForRow(4, 1).center());
    EXPECT_EQ(picker.selectedRowInComponent(1), 4);
    // Dragging row 2 up to the middle line selects it.
    TouchSimulator::drag(&picker, picker.rectForRow(2, 0).center(), picker.rectForRow(0, 0).center());
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    // A tap on the row already chosen is no new choice.
    TouchSimulator::tap(&picker, picker.rectForRow(4, 1).center());
    // Just the first tap and the drag are listed; the selection by code and the repeated tap left
    // no entry.
    EXPECT_EQ(units.log, QStringList({ "4 in 1", "2 in 0" }));
    // A column that doesn't exist gives -1.
    EXPECT_EQ(picker.selectedRowInComponent(7), -1);
}

TEST(Timer, FiresOnceCanBeInvalidatedAndCanScheduleTheNext)
{
    Timer timer;
    int fired = 0;
    timer.start(0.01, [&] { ++fired; });
    EXPECT_TRUE(timer.isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }));
    // A timer that has fired is no longer valid, and it can be started again.
    EXPECT_FALSE(timer.isValid());

    timer.start(0.01, [&] { ++fired; });
    timer.invalidate();
    EXPECT_FALSE(timer.isValid());
    // Waits five times the 10 ms delay, long enough for an invalidated timer to show itself if it
    // still fired.
    QTest::qWait(50);
    EXPECT_EQ(fired, 1);

    // Each run schedules the next, as the screens' 0.1-second updates do.
    std::function<void()> tick = [&] {
        // The count stands at 1 here, so the callback runs three times, to 2, 3 and 4, and
        // schedules no further run at 4. It starts the timer from within that timer's own
        // callback, so start() must work there.
        if (++fired < 4)
            timer.start(0.005, tick);
    };
    timer.start(0.005, tick);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 4; }));

    // A timer destroyed by its own callback is no fault.
    auto owned = std::make_unique<Timer>();
    bool ran = false;
    owned->start(0, [&] {
        // Destroys the timer while its callback runs, and the next line still uses the callback's
        // captures. The timer must therefore not keep the running callable solely in itself, or
        // the captures would be gone.
        owned.reset();
        ran = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
}

TEST_F(Controls, InteractionCanBeTurnedOffForAViewAndWhatIsInIt)
{
    QWidget form(window.get());
    form.setGeometry(0, 20, 320, 460);
    form.show();
    // Declared after the form, its parent, so it is destroyed first. In the other order the form
    // would try to delete a child that lives on the stack.
    Button send(Button::Type::RoundedRect, &form);
    send.setGeometry(10, 10, 100, 40);
    send.show();
    int taps = 0;
    send.addTarget([&] { ++taps; }, Control::TouchUpInside);
    UserInteraction::setEnabled(&form, false);
    // The button itself was not changed; the answer comes from the form that contains it.
    EXPECT_FALSE(UserInteraction::isEnabled(&send));
    TouchSimulator::tap(&send);
    EXPECT_EQ(taps, 0);
    UserInteraction::setEnabled(&form, true);
    // Allowing touches on the form is enough for the button inside it to work again.
    TouchSimulator::tap(&send);
    EXPECT_EQ(taps, 1);
}

TEST(Application, URLsGoToTheHandlerATestSets)
{
    QList<QUrl> opened;
    // The handler refers to the local list, so it must be removed before this test returns. Its
    // true is what openURL() hands back.
    Application::sharedApplication().setOpenURLHandler([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(Application::sharedApplication().openURL(QUrl("https://apps.murmur-voice.example/reviews")));
    // An empty handler takes the test's one off the shared application.
    Application::sharedApplication().setOpenURLHandler({});
    EXPECT_EQ(opened, QList<QUrl>({ QUrl("https://apps.murmur-voice.example/reviews") }));
}
