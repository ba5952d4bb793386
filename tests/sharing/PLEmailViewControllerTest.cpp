/*
 * Works the e-mail screen as a user would, by taps and keystrokes, and looks at what shows and at
 * what reaches the test service. EmailScreen adds access to the fields, the chooser and the bar to
 * its fixture; a test calls present() first, since these go through the screen it makes. Searches
 * run off the main thread, so the typing helpers wait for them before a test reads the chooser,
 * and a GatedAddressBook holds them back where a test needs them unfinished. The service's answer
 * is set before the tap on Send.
 */
#include "platform/Device.h"
#include "sharing/ContactSearchRunner.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/UIContactsCellNewMessage.h"
#include "sharing/ZKChooseContactTable.h"
#include "ui/ActivityIndicator.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"
#include "ui/UserInteraction.h"

#include "EmailScreenTest.h"
#include "GatedAddressBook.h"
#include "KeyTyping.h"
#include "LogCapture.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTest>

namespace {

// A search is over only when its result has been handed over too; waiting for the scans alone
// could read the chooser before it has the rows.
bool searchesFinished()
{
    const ContactSearchRunner::InFlight now = ContactSearchRunner::inFlight();
    return now.scanning == 0 && now.handingOver == 0;
}

// One part of the expected body without delimiters; the send test joins the parts with them.
QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value;
}

class EmailScreen : public EmailScreenTest {
protected:
    // Looked up anew on each call, so after another present() these give the parts of the new
    // screen. They need a screen that still exists.
    ui::TextField* to() const { return screen->addressCell()->textField(); }
    ui::TextField* from() const { return screen->fromAddressCell()->textField(); }
    ui::TextField* subject() const { return screen->subjectCell()->textField(); }
    ZKChooseContactTable* chooser() const { return screen->chooseContactTable(); }
    ui::NavigationBar* bar() const { return screen->navigationController()->navigationBar(); }

    // Keystrokes into a field, each one a change as typing makes it, and each waited for: the
    // results of searches that overlap may come in any order.
    void type(ui::TextField* field, const QString& text)
    {
        for (const QChar c : text) {
            // asciiToKey() covers ASCII only; for other letters, such as ü, the field takes the
            // text that goes with the event.
            const Qt::Key key
                = c.unicode() < 128 ? Qt::Key(QTest::asciiToKey(char(c.unicode()))) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, field, key, QString(c), Qt::NoModifier);
            // A failed ASSERT leaves type() only, not the test, which then goes on with part of
            // the text typed.
            ASSERT_TRUE(QTest::qWaitFor(searchesFinished, 10000));
        }
    }
    void backspace(ui::TextField* field, int times)
    {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(field, Qt::Key_Backspace);
            ASSERT_TRUE(QTest::qWaitFor(searchesFinished, 10000));
        }
    }
    QStringList chooserRows() const
    {
        QStringList rows;
        for (int row = 0; row < chooser()->numberOfRowsInSection(0); ++row) {
            auto* cell = static_cast<UIContactsCellNewMessage*>(
                chooser()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
            rows.append(cell->nameLabel()->text() + " | " + cell->emailLabel()->text());
        }
        return rows;
    }
    void tapChooserRow(int row)
    {
        ui::TouchSimulator::tap(chooser()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
    }
    void tapSend() { ui::TouchSimulator::tap(bar()->rightButton()); }
    void tapCancel() { ui::TouchSimulator::tap(bar()->leftButton()); }
    bool waitForRequests(int count)
    {
        // Runs the event loop until the count is reached or 30 seconds are over. More requests
        // than count satisfy it too, so a test that minds extra ones must check the number itself.
        return QTest::qWaitFor([&] { return peer.requests().size() >= count; }, 30000);
    }
};

} // namespace

TEST_F(EmailScreen, BuildsTheFormAndPutsTheKeyboardInTheToRow)
{
    // Set before present(), as the form takes the sender from the defaults when it opens.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("me@murmur.example"), "FromAddress");
    present();
    EXPECT_EQ(bar()->title(), "Email");
    EXPECT_EQ(bar()->leftButton()->text(), "Cancel");
    EXPECT_EQ(bar()->rightButton()->text(), "Send");
    EXPECT_EQ(bar()->tintColor(), QColor(57, 64, 70));
    QStringList titles;
    for (int row = 0; row < 3; ++row)
        titles.append(static_cast<KTWEmailTextTableCell*>(
            screen->formTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)))
                          ->textLabel()
                          ->text());
    EXPECT_EQ(titles, (QStringList { "To:", "From:", "Subject:" }));
    EXPECT_EQ(subject()->text(), "Caf\u00e9 notes");
    EXPECT_EQ(from()->text(), "me@murmur.example");
    EXPECT_TRUE(to()->isFirstResponder());
    EXPECT_EQ(screen->fileName(), TestLibrary::audioPath(recording.recid().toLongLong()));
    EXPECT_TRUE(chooser()->isHidden());
    EXPECT_EQ(chooser()->geometry(), QRect(0, 44, 320, 156));
    EXPECT_FALSE(screen->spinner()->isAnimating());

    // Return leaves the keyboard in To:, where the screen is the field's delegate; elsewhere it goes.
    QTest::keyClick(to(), Qt::Key_Return);
    EXPECT_TRUE(to()->isFirstResponder());
    // A tap on a row's title gives its field the keyboard.
    ui::TouchSimulator::tap(screen->subjectCell(), QPoint(20, 22));
    EXPECT_TRUE(subject()->isFirstResponder());
    QTest::keyClick(subject(), Qt::Key_Return);
    EXPECT_FALSE(subject()->isFirstResponder());
}

TEST_F(EmailScreen, SendsTheTypedAndChosenAddressesWithTheRecordingAndClosesOnSuccess)
{
    peer.setAnswer(PeerAnswer::plistReply("1"));
    present();
    type(to(), "ann");
    EXPECT_FALSE(chooser()->isHidden());
    EXPECT_EQ(
        chooserRows(), (QStringList { "Ann Lee | ann@home.example", "Ann Lee | ann.lee@work.example" }));
    // Rows count from zero, so this is the work address. It replaces the "ann" being typed, and
    // the ", " after it lets the next address begin.
    tapChooserRow(1);
    EXPECT_EQ(to()->text(), "ann.lee@work.example, ");
    EXPECT_FALSE(chooser()->isHidden()) << "a choice leaves the chooser showing";
    // The next keystrokes search for what follows the last ", " only.
    to()->setCursorPosition(to()->text().size());
    type(to(), "M\u00fcl");
    EXPECT_EQ(chooserRows(), QStringList { "J\u00fcrgen M\u00fcller | jm@post.example" });
    tapChooserRow(0);
    EXPECT_EQ(to()->text(), "ann.lee@work.example, jm@post.example, ");
    type(from(), "me@murmur.example");
    // Changed so that subject and title differ in the request: the title stays that of the
    // recording.
    subject()->clear();
    type(subject(), "Voice memo");

    tapSend();
    EXPECT_TRUE(screen->spinner()->isAnimating());
    ASSERT_TRUE(waitForRequests(1));
    const QByteArray delimiter = "--0194784892923abc\r\n";
    const QList<QByteArray> parts { field("function", "send_recording"),
        field("unique_id", Device::uniqueIdentifier().toUtf8()),
        field("recipients", "ann.lee@work.example, jm@post.example, "), field("sender", "me@murmur.example"),
        field("title", "Caf\xc3\xa9 notes"), field("subject", "Voice memo"),
        "Content-Disposition: form-data; name=\"recording\"; filename=\"attachment.aif\"\r\n"
        "Content-Type: audio/x-aiff\r\n\r\n"
            + kAudio };
    // Compared whole, since the audio holds the delimiter too and cutting the body at delimiters
    // would split it.
    EXPECT_EQ(
        peer.requests().constFirst().body, delimiter + parts.join("\r\n" + delimiter) + "\r\n" + delimiter);

    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 30000));
    EXPECT_EQ(alertMessages(), QStringList { "Recording sent." });
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("FromAddress"), "me@murmur.example");
}

TEST_F(EmailScreen, AFailedSendLeavesTheFormToSendAgainAndTheSenderRemembered)
{
    // One failure is told in a well-formed reply, the other at the HTTP level; both must end in
    // the same alert and a form that is still open and filled in.
    for (const PeerAnswer& answer :
        { PeerAnswer::plistReply("0"), PeerAnswer::text("Server error", "text/html", 500) }) {
        peer.setAnswer(answer);
        present();
        type(to(), "ann@home.example, x");
        // In the second round the form opens with the sender remembered from the first, and typing
        // would add to it.
        from()->clear();
        type(from(), "me@murmur.example");
        // The peer keeps the requests of earlier rounds, so only the growth counts.
        const qsizetype before = peer.requests().size();
        tapSend();
        ASSERT_TRUE(QTest::qWaitFor([] { return !ui::AlertView::visible().isEmpty(); }, 30000));
        EXPECT_EQ(peer.requests().size(), before + 1);
        EXPECT_EQ(alertMessages(), QStringList { "Failed to send recording. Please try again." });
        ui::AlertView::visible().constFirst()->tapButtonAtIndex(0);
        EXPECT_TRUE(isOpen());
        EXPECT_FALSE(screen->spinner()->isAnimating());
        EXPECT_TRUE(screen->sendButton()->isEnabled());
        EXPECT_TRUE(to()->isEnabled());
        EXPECT_TRUE(ui::UserInteraction::isEnabled(screen->view()));
        EXPECT_EQ(to()->text(), "ann@home.example, x");
        EXPECT_EQ(subject()->text(), "Caf\u00e9 notes");
        tapCancel();
        EXPECT_FALSE(isOpen());
        // The closed screen is deleted through a posted event, carried out here so that it is gone
        // before the next round presents another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The next screen starts with the sender of the last send that passed the checks.
    present();
    EXPECT_EQ(from()->text(), "me@murmur.example");
}

TEST_F(EmailScreen, WhileSendingNothingResponds)
{
    // The request arrives but gets no answer, which keeps the form in its sending state for the
    // rest of the test.
    peer.setAnswer(PeerAnswer::silent());
    present();
    type(to(), "ann@home.example");
    type(from(), "me@murmur.example");
    tapSend();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_TRUE(screen->spinner()->isAnimating());
    tapCancel();
    tapSend();
    QTest::keyClicks(to(), "zz");
    // There is no event to wait for when nothing should happen; this gives a second request time
    // to arrive if one was sent.
    QTest::qWait(100);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(to()->text(), "ann@home.example");
    EXPECT_TRUE(alertMessages().isEmpty());
    EXPECT_FALSE(screen->cancelButton()->isEnabled());
    for (ui::TextField* field : { to(), from(), subject() })
        EXPECT_FALSE(field->isEnabled());
}

TEST_F(EmailScreen, TabGoesThroughTheFieldsAndEscapeCancelsUnlessSending)
{
    peer.setAnswer(PeerAnswer::silent());
    present();
    ASSERT_TRUE(to()->isFirstResponder());
    const auto key = [&](QKeyCombination k) { typeKey(window.get(), k); };
    key(Qt::Key_Tab);
    EXPECT_TRUE(from()->isFirstResponder());
    key(Qt::Key_Tab);
    EXPECT_TRUE(subject()->isFirstResponder());
    key(Qt::Key_Tab);
    EXPECT_TRUE(to()->isFirstResponder());
    // The order wraps round both ways: Tab leads from Subject to To, and Backtab from To to
    // Subject.
    key(Qt::Key_Backtab);
    EXPECT_TRUE(subject()->isFirstResponder());
    // The field's own text is what Tab selected: typing replaces it.
    QTest::keyClicks(subject(), "Notes");
    EXPECT_EQ(subject()->text(), "Notes");

    // While it sends, the fields and Cancel take no keys.
    type(to(), "ann@home.example");
    type(from(), "me@murmur.example");
    tapSend();
    ASSERT_TRUE(waitForRequests(1));
    ui::TextField* editing = ui::TextField::firstResponder();
    key(Qt::Key_Tab);
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(ui::TextField::firstResponder(), editing);
}

// The search for what was typed just before Send ends while the form waits for the service.
TEST_F(EmailScreen, TheSpinnerStaysOverAChooserShownWhileSending)
{
    auto book = std::make_shared<GatedAddressBook>(
        QList<AddressBookPerson> { { "Ann Lee", { "ann@home.example" } } }, false);
    // Opens the gate on each way out, a failed ASSERT included; otherwise the scans would wait for
    // ever.
    const auto openAtTheEnd = qScopeGuard([&] { book->setOpen(true); });
    context.book = book;
    peer.setAnswer(PeerAnswer::silent());
    present();
    // keyClicks() rather than type(), which waits for searches that cannot end while the gate is
    // closed. The at sign lets the text pass the check on Send.
    QTest::keyClicks(to(), "ann@");
    // One read waits for each of the four keystrokes, so the search for the last text has begun,
    // but not ended, when Send is tapped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return book->waiting() == 4; }, 10000));
    from()->setText("me@murmur.example");
    tapSend();
    ASSERT_TRUE(screen->spinner()->isAnimating());
    book->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor(searchesFinished, 10000));
    ASSERT_FALSE(chooser()->isHidden());
    const QObjectList stack = screen->view()->children();
    // Of sibling widgets a later child is drawn over an earlier one, so the spinner's parent must
    // come after the chooser.
    EXPECT_GT(stack.indexOf(screen->spinner()->parentWidget()), stack.indexOf(chooser()));
}

TEST_F(EmailScreen, SendChecksTheAddressesInOrderAndSendsNothingWhenOneFails)
{
    // The first two rows are wrong in both fields and must give the message about To.
    const struct {
        const char* to;
        const char* from;
        const char* message;
    } cases[] = {
        { "", "y", "Please enter an email address." },
        { "x", "y", "Please enter a valid email address." },
        { "ann@home.example", "", "Please enter a valid from email address." },
    };
    present();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        to()->setText(c.to);
        from()->setText(c.from);
        tapSend();
        EXPECT_EQ(alertMessages(), QStringList { c.message });
        ui::AlertView::visible().constFirst()->tapButtonAtIndex(0);
        EXPECT_EQ(to()->text(), c.to);
        EXPECT_TRUE(screen->sendButton()->isEnabled());
    }
    QTest::qWait(100);
    EXPECT_TRUE(peer.requests().isEmpty());
    // The sender is stored only once the checks have passed, so a form they turn down leaves no
    // key behind.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("FromAddress").isValid());
}

TEST_F(EmailScreen, TheChooserShowsWhileTheTypedAddressMatches)
{
    present();
    type(to(), "zzz");
    EXPECT_TRUE(chooser()->isHidden());
    backspace(to(), 3);
    type(to(), "good");
    EXPECT_FALSE(chooser()->isHidden());
    EXPECT_EQ(chooserRows(),
        (QStringList { "Good Before | before@good.example", "Good After | after@good.example" }));
    type(to(), "x");
    EXPECT_TRUE(chooser()->isHidden());
    backspace(to(), 1);
    EXPECT_FALSE(chooser()->isHidden());
    // A trailing ", " leaves nothing being typed.
    type(to(), ", ");
    EXPECT_TRUE(chooser()->isHidden());
    type(to(), "nameless");
    EXPECT_EQ(chooserRows(), QStringList { " | nobody@nameless.example" });
}

// Searches overlap and end in any order: whatever changed the text since a search began (a newer
// keystroke with its own search, emptying the field) decides, not the older result.
TEST_F(EmailScreen, AResultForAnOlderTextChangesNothing)
{
    present();
    type(to(), "ann");
    const QStringList rows = chooserRows();
    ASSERT_EQ(rows.size(), 2);
    // Calling the update with a text that is not in the field plays a search that ends late,
    // without depending on thread timing. If it were obeyed, "no such person" would hide the
    // chooser and "good" would change its rows.
    chooser()->updateContactListFromDb("no such person");
    EXPECT_FALSE(chooser()->isHidden());
    chooser()->updateContactListFromDb("good");
    EXPECT_EQ(chooserRows(), rows);
    backspace(to(), 3);
    ASSERT_TRUE(chooser()->isHidden());
    // The field is empty now, so even a text that has matches may not bring the chooser back.
    chooser()->updateContactListFromDb("ann");
    EXPECT_TRUE(chooser()->isHidden());
    type(to(), "good");
    EXPECT_FALSE(chooser()->isHidden());
    EXPECT_EQ(chooserRows().size(), 2);
    EXPECT_NE(chooserRows(), rows);
}

TEST_F(EmailScreen, SearchesThatEndAfterTheScreenHasGoneChangeNothing)
{
    auto book = std::make_shared<GatedAddressBook>(
        QList<AddressBookPerson> { { "Ann Lee", { "ann@home.example" } } }, false);
    const auto openAtTheEnd = qScopeGuard([&] { book->setOpen(true); });
    context.book = book;
    present();
    // Three keystrokes give three reads at the gate. A read on the main thread would block here
    // for good, as the test itself has to open the gate.
    QTest::keyClicks(to(), "ann");
    ASSERT_TRUE(QTest::qWaitFor([&] { return book->waiting() == 3; }, 10000));
    EXPECT_FALSE(book->readOnMainThread());
    // Becomes null when the screen is deleted, which shows that the waiting searches outlive it.
    QPointer<PLEmailViewController> gone(screen);
    tapCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(gone.isNull());
    // Only now can the searches end, with the screen they were for already gone.
    book->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor(searchesFinished, 10000));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(alertMessages().isEmpty());
}

TEST_F(EmailScreen, ContactRowsShowNameAboveAddressAndShrinkLongTexts)
{
    UIContactsCellNewMessage cell(
        { "Bartholomew Fitzgerald-Ashcombe-Smythe of Much Wenlock", "ann@home.example" }, "MyIdentifier");
    cell.resize(320, ZKChooseContactTable::kRowHeight);
    // Each label takes 22 of the height, and 10 stays free on both sides: 320 - 20 = 300.
    EXPECT_EQ(cell.nameLabel()->geometry(), QRect(10, 0, 300, 22));
    EXPECT_EQ(cell.emailLabel()->geometry(), QRect(10, 22, 300, 22));
    EXPECT_EQ(cell.nameLabel()->font().bold(), true);
    // The long name must shrink to fit the 300, while the short address keeps its size of 14.
    EXPECT_LT(cell.nameLabel()->fittedFont().pixelSize(), 14);
    EXPECT_EQ(cell.emailLabel()->fittedFont().pixelSize(), 14);
    EXPECT_EQ(cell.selectionStyle(), ui::TableViewCell::SelectionStyle::None);
}
