// The e-mail screen: the form, the contact chooser, the blocked form while sending, and its alerts.
#include "Screenshots.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/VCardAddressBook.h"
#include "sharing/BackendModel.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/PLEmailViewController.h"
#include "sharing/PLSharingContext.h"
#include "sharing/ZKChooseContactTable.h"
#include "storage/PLRecording.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QDir>
#include <QFile>

namespace {

// Four cards for different cases: one person with two addresses, a name and address long enough to
// strain the layout, an empty name with only an address to show, and an older 2.1 card whose name
// is quoted-printable UTF-8, where =C3=BC is ü.
const QByteArray kContacts
    = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nEMAIL:ann@home.example\r\n"
      "EMAIL:ann.lee@work.example\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Hannah Fitzgerald-Ashcombe-Smythe of Much Wenlock\r\n"
      "EMAIL:hannah.fitzgerald-ashcombe-smythe@very-long-domain.example\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nEMAIL:annex@office.example\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen Mann\r\n"
      "EMAIL;INTERNET:jm@post.example\r\nEND:VCARD\r\n";

// The address book in the shot's home folder; the web service is never reached.
class ShotSharingContext : public QObject, public PLSharingContext {
public:
    // The book is built in the initialiser list, so it receives its path before the body writes
    // the cards there.
    ShotSharingContext(const QString& home, QObject* owner)
        : QObject(owner)
        , m_book(std::make_shared<VCardAddressBook>(QDir(home).filePath("contacts.vcf")))
    {
        QFile file(QDir(home).filePath("contacts.vcf"));
        if (file.open(QIODevice::WriteOnly))
            file.write(kContacts);
    }
    std::unique_ptr<BackendModel> makeBackendModel() override
    {
        // The URL points at the machine's own loopback, so a request would not leave the host.
        return std::make_unique<BackendModel>(QUrl("http://127.0.0.1:9/v1/"));
    }
    // The same defaults object that openScreen puts the sender address into.
    UserDefaults& userDefaults() override { return UserDefaults::standardUserDefaults(); }
    std::shared_ptr<const AddressBook> addressBook() override { return m_book; }

private:
    std::shared_ptr<const AddressBook> m_book;
};

// Opens the e-mail screen modally over an empty root and returns it, so that a shot can bring it
// into the state it wants.
PLEmailViewController* openScreen(screenshots::Shot& shot)
{
    // Set before the screen is built, so the sender is there however early the screen reads it.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("me@murmur.example"), "FromAddress");
    // The screen takes the context by reference, so it is owned by the shot's owner rather than
    // being a local that would die when this function returns.
    auto* context = new ShotSharingContext(shot.home, shot.owner);
    auto* root = new ui::ViewController(shot.owner);
    shot.window->setRootViewController(root);
    shot.window->makeKeyAndVisible();
    auto* screen = new PLEmailViewController(
        PLRecording(QVariantMap { { "recid", "3" }, { "title", "Garden ideas" } }), *context);
    root->presentModalViewController(new ui::NavigationController(screen), false);
    return screen;
}

// The To: text as typed, with the chooser's search for its last address run at once.
void typeTo(PLEmailViewController* screen, const QString& text)
{
    screen->addressCell()->setValue(text);
    screen->chooseContactTable()->updateContactListFromDb(text.split(QStringLiteral(", ")).constLast());
}

// Stands in for the web service's answer by posting the notification directly, so no request is
// needed. The flag is text, "1" or "0", nested under the status as in a reply.
void postReply(const QString& authenticated)
{
    NotificationCenter::defaultCenter().post(kSendRecordingNotification, nullptr,
        { { "api_call", "send_recording" },
            { "status", QVariantMap { { "authenticated", authenticated } } } });
}

} // namespace

MURMUR_SCREENSHOT(emailForm, "email-form")
{
    openScreen(shot);
}

MURMUR_SCREENSHOT(emailChooser, "email-chooser")
{
    // Case aside, "an" occurs in all four contacts: in Ann, Hannah and Mann by name, and in annex
    // by address.
    typeTo(openScreen(shot), QStringLiteral("an"));
}

MURMUR_SCREENSHOT(emailChooserSecondAddress, "email-chooser-second-address")
{
    PLEmailViewController* screen = openScreen(shot);
    // The first address is entered complete with its separator before the second is begun, so the
    // field goes through two changes as it would in typing.
    screen->addressCell()->setValue(QStringLiteral("ann.lee@work.example, "));
    // Only "jü" is searched for, which begins the one name that is stored encoded.
    typeTo(screen, QStringLiteral("ann.lee@work.example, j\u00fc"));
}

MURMUR_SCREENSHOT(emailSending, "email-sending")
{
    PLEmailViewController* screen = openScreen(shot);
    screen->addressCell()->setValue(QStringLiteral("ann.lee@work.example, jm@post.example, "));
    // The form is blocked directly instead of through send(), so the shot holds the sending state
    // with no reply to end it.
    screen->enableUserInteraction(false);
}

MURMUR_SCREENSHOT(emailNoAddress, "email-alert-no-address")
{
    // The To: field is left as it opened, with no recipient entered.
    openScreen(shot)->send();
}

MURMUR_SCREENSHOT(emailInvalidAddress, "email-alert-invalid-address")
{
    PLEmailViewController* screen = openScreen(shot);
    // A bare word without @ or domain. The sender from openScreen stays in place, so the recipient
    // is the only thing wrong.
    screen->addressCell()->setValue(QStringLiteral("ann"));
    screen->send();
}

MURMUR_SCREENSHOT(emailInvalidSender, "email-alert-invalid-sender")
{
    PLEmailViewController* screen = openScreen(shot);
    screen->addressCell()->setValue(QStringLiteral("ann@home.example"));
    // Clears the sender that openScreen supplied; the recipient above is well formed, so it is not
    // what stops the sending.
    screen->fromAddressCell()->setValue(QString());
    screen->send();
}

MURMUR_SCREENSHOT(emailSent, "email-alert-sent")
{
    PLEmailViewController* screen = openScreen(shot);
    // Blocked first, so the reply finds the form as it is during sending.
    screen->enableUserInteraction(false);
    postReply(QStringLiteral("1"));
}

MURMUR_SCREENSHOT(emailFailed, "email-alert-failed")
{
    PLEmailViewController* screen = openScreen(shot);
    screen->addressCell()->setValue(QStringLiteral("ann@home.example, "));
    screen->enableUserInteraction(false);
    // The same path as the sent shot, differing in the flag and in having a recipient filled in.
    postReply(QStringLiteral("0"));
}
