#include "sharing/ContactSearch.h"

#include "platform/VCardAddressBook.h"

#include "ContactsFixture.h"
#include "LogCapture.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList describe(const QList<ContactEntry>& entries)
{
    QStringList lines;
    for (const ContactEntry& entry : entries)
        lines.append(entry.name + " | " + entry.email);
    return lines;
}

} // namespace

TEST(ContactSearch, MatchesAddressesAndNamesIgnoringCaseInBookOrder)
{
    LogCapture log;
    const QList<AddressBookPerson> people = VCardAddressBook(awkwardContactsPath()).allPeople();
    const struct {
        const char* typed;
        QStringList entries;
    } cases[] = {
        { "ann", { "Ann Lee | ann@home.example", "Ann Lee | ann.lee@work.example" } },
        { "ANN.L", { "Ann Lee | ann.lee@work.example" } },
        { "ann lee", { "Ann Lee | ann@home.example", "Ann Lee | ann.lee@work.example" } },
        { "M\u00dcLLER", { "J\u00fcrgen M\u00fcller | jm@post.example" } },
        { "ren\u00e9e", { "Ren\u00e9e Dupont | renee@dupont.example" } },
        { "nameless", { " | nobody@nameless.example" } },
        { "-smythe",
            { "Bartholomew Fitzgerald-Ashcombe-Smythe | bart.fitzgerald@very-long-domain.example" } },
        { "very-long",
            { "Bartholomew Fitzgerald-Ashcombe-Smythe | bart.fitzgerald@very-long-domain.example" } },
        { "carla@", { "Carla Group | carla@group.example" } },
        { "good", { "Good Before | before@good.example", "Good After | after@good.example" } },
        { "smith, j", { "Smith, John | john.smith@escape.example" } },
        { "countess ada", { "Countess Ada Lovelace | ada@engine.example" } },
        // Left out: the broken card's address, and a person without any.
        { "broken", {} },
        { "zoe", {} },
        { "nobody at all", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(describe(ContactSearch::matches(people, QString::fromUtf8(c.typed))), c.entries);
    }
    EXPECT_EQ(ContactSearch::matches(people, "example").size(), 12);
}

// The search reads only the cards that may match; it must find what a search of every card finds,
// and log the same lines.
TEST(ContactSearch, LeavingOutCardsThatCannotMatchChangesNothing)
{
    QFile fixtureFile(awkwardContactsPath());
    ASSERT_TRUE(fixtureFile.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    const QString path = dir.filePath("book.vcf");
    QFile book(path);
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(fixtureFile.readAll());
    // Letters that lower-case to ASCII, a name made of N, a 2.1 card whose name is folded, and
    // names of white space other than blanks (a no-break space, a form feed) that give way to N.
    book.write(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xc4\xb0lker\r\nEMAIL:oz@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kaya\r\nEMAIL:kaya@\xe2\x84\xaa"
        "elvin.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Stone;Rae;;;\r\nEMAIL:rs@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Fold\r\n Ed\r\nEMAIL:fe@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xc2\xa0\r\nN:Vale;Noor;;;\r\nEMAIL:nv@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\f\r\nN:Hart;Ola;;;\r\nEMAIL:oh@x.example\r\nEND:VCARD\r\n");
    book.close();

    const VCardAddressBook addressBook(path);
    QStringList texts { "rae stone", "ann lee", "smith, j", "fold ed", "i", "ilker", "kelvin", "KAYA@K", "",
        " " };
    for (const AddressBookPerson& person : addressBook.allPeople()) {
        const QStringList values = person.emails + QStringList { person.compositeName };
        for (const QString& text : values) {
            const QString lower = text.toLower();
            for (qsizetype at = 0; at < lower.size(); ++at)
                texts << lower.mid(at, 2) << lower.mid(at, 5);
        }
    }
    for (const QString& typed : texts) {
        SCOPED_TRACE(typed.toStdString());
        LogCapture all;
        const QList<ContactEntry> expected = ContactSearch::matches(addressBook.allPeople(), typed);
        const QStringList expectedLog = all.lines();
        all.clear();
        EXPECT_EQ(describe(ContactSearch::search(addressBook, typed)), describe(expected));
        EXPECT_EQ(all.lines(), typed.isEmpty() ? QStringList() : expectedLog);
    }
}

TEST(ContactSearch, ABlankAddressIsLoggedAndStillListedWhenItsNameMatches)
{
    const QList<AddressBookPerson> people { { "Blank Value", { "", "blank@value.example" } },
        { QString(), { "" } } };
    LogCapture log;
    EXPECT_EQ(describe(ContactSearch::matches(people, "blank")),
        (QStringList { "Blank Value | ", "Blank Value | blank@value.example" }));
    EXPECT_EQ(
        log.lines(), (QStringList { "Blank email...", "Empty email in dictionary...", "Blank email..." }));
}

TEST(ContactSearch, AnEmptyTextDoesNotOpenTheAddressBook)
{
    LogCapture log;
    EXPECT_TRUE(ContactSearch::search(VCardAddressBook("/nonexistent/contacts.vcf"), "").isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(ContactSearch::search(VCardAddressBook("/nonexistent/contacts.vcf"), "a").isEmpty());
    EXPECT_EQ(log.lines(), QStringList { "No address book at /nonexistent/contacts.vcf" });
}
