/*
 * Checks contact search against fixed tables and against a full read: the people of every card,
 * put through ContactSearch::matches(), give the reference rows and log lines, and the paths that
 * leave cards out must give the same. The cards come from the awkward fixture, from a few more
 * appended to it, and from books generated out of a seed. The log is cleared between the reference
 * and the run under test, so that the two can be compared whole.
 */
#include "sharing/ContactSearch.h"

#include "platform/VCardAddressBook.h"
#include "platform/VCardReader.h"

#include "ContactsFixture.h"
#include "LogCapture.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Keeps the order of the entries, so comparing two results compares their order too. An entry
// without a name gives a line that starts with a blank.
QStringList describe(const QList<ContactEntry>& entries)
{
    QStringList lines;
    for (const ContactEntry& entry : entries)
        lines.append(entry.name + " | " + entry.email);
    return lines;
}

// A seeded book of the ways a card's bytes can differ from its text, or its lines from what they
// look like, between plain cards: folds, quoted-printable with soft line breaks (one that takes
// in an END), character sets, escapes, letters that lower-case to ASCII, names made of N, blank
// addresses, groups, quoted colons, agents, cards cut off, text between cards, LF line ends.
class AwkwardBook {
public:
    // The standard fixes the numbers that std::mt19937 draws from a seed, so a failing seed gives
    // the same book again.
    explicit AwkwardBook(unsigned seed)
        : m_random(seed)
    {
    }

    QByteArray make(int cards)
    {
        QByteArray book;
        for (int i = 0; i < cards; ++i)
            book += card(i);
        return book;
    }

private:
    // Gives 0 to n - 1, so n must be above zero. Each call uses up one draw: adding or taking out
    // a call changes whatever follows in the book of a given seed.
    int below(int n) { return int(m_random() % unsigned(n)); }
    // For a braced list the reference points into a temporary array, which lasts only to the end
    // of the full expression: copy the result at once, as version does.
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

    QByteArray card(int i)
    {
        static const char* const given[]
            = { "Ann", "Maximilian", "Zo\xc3\xab", "\xc4\xb0lker", "Kai", "Lee" };
        static const char* const family[] = { "Stone", "M\xc3\xbcller", "Fitzgerald", "Max", "Smith" };
        const QByteArray g = pick(given), f = pick(family);
        const QByteArray n = QByteArray::number(i);
        const QByteArray version = pick({ "2.1", "3.0", "4.0" });
        QByteArray text = "BEGIN:VCARD\r\nVERSION:" + version + "\r\n";
        // The bytes of several spellings differ from the name they stand for: in UTF-7 "+AE0-" is
        // M, so "+AE0-ax" reads Max without those three letters standing in the card. The fold
        // after g.left(2) spreads the name over two lines.
        const QByteArray names[] = {
            "FN:" + g + " " + f + "\r\n",
            "FN:" + g.left(2) + "\r\n " + g.mid(2) + " " + f + "\r\n",
            "item" + n + ".FN:" + f + "\\, " + g + "\r\n",
            "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:" + g + "=20M=C3=\r\nAXim\r\n",
            "FN:\r\nN:" + f + ";" + g + ";;;\r\n",
            "N:" + f + ";" + g + ";Max,Ann;;\r\n",
            "FN:\xc2\xa0\r\nN:" + f + ";" + g + ";;;\r\n",
            "FN;CHARSET=UTF-7:+AE0-ax " + f + "\r\n",
            "",
        };
        text += pick(names);
        const int addresses = below(4);
        for (int a = 0; a < addresses; ++a) {
            // The card number and then the address number keep addresses apart: the second address
            // of card 12, for Ann, is ann121. Three bytes are kept, not three letters, which cuts
            // the last letter of Zoë in half.
            const QByteArray local = g.toLower().left(3) + n + QByteArray::number(a);
            // Here "=40" is an at sign in quoted-printable, "+AG0AYQB4-" is max in UTF-7, and E2
            // 84 AA is the Kelvin sign, whose lower case is a plain k. Its literal ends before
            // "elvin" because the e would be read as one more hex digit.
            const QByteArray emails[] = {
                "EMAIL:" + local + "@example.org\r\n",
                "item1.EMAIL;TYPE=work:" + local + "@max.example\r\n",
                "EMAIL:" + local.left(2) + "\r\n\t" + local.mid(2) + "@fold.example\r\n",
                "EMAIL;X-LABEL=\"a:b\":" + local + "@quoted.example\r\n",
                "EMAIL:\r\n",
                "EMAIL: \xc2\xa0\r\n",
                "EMAIL:\xef\xbb\xbf\r\n",
                "EMAIL:" + local + "@\xe2\x84\xaa" + "elvin.example\r\n",
                "EMAIL:" + local + "\\,x@escape.example\r\n",
                "EMAIL;ENCODING=QUOTED-PRINTABLE:" + local + "=40qp.example\r\n",
                "EMAIL;CHARSET=UTF-7:+AG0AYQB4-" + local + "@seven.example\r\n",
                "EMAIL\r\n",
            };
            text += pick(emails);
        }
        // The note that ends in "see=" goes on over the line end, so the END:VCARD after it is
        // note text and does not close the card; taking it at face value would lose the hidden
        // address.
        const QByteArray extras[] = {
            "",
            "TEL:+1 555 0100\r\n",
            "NOTE:met max at the vcard\r\n  meeting\r\n",
            "PHOTO;ENCODING=b:QUJDRA==\r\n QUJDRA==\r\n",
            "NOTE;ENCODING=QUOTED-PRINTABLE:see=\r\nEND:VCARD\r\nEMAIL:hidden" + n + "@max.example\r\n",
            "\r\n g.EMAIL:alone" + n + "@max.example\r\n",
            "AGENT:\r\nBEGIN:VCARD\r\nFN:Agent Max\r\nEMAIL:agent@max.example\r\nEND:VCARD\r\n",
            "BEGIN:VCARD\r\nFN:Cut Max\r\nEMAIL:cut@max.example\r\n",
        };
        text += pick(extras);
        // The plain END stands twice to come up more often, 2 times in 6. The empty choice leaves
        // the card open when the next one begins or the book stops.
        const QByteArray ends[] = { "END:VCARD\r\n", "END:VCARD\r\n", "end:vcard\r\n",
            "END:VCARD\r\n some fold\r\n", "END:VCARD\r\nmax text between cards\r\n", "" };
        text += pick(ends);
        if (below(8) == 0)
            text.replace("\r\n", "\n");
        return text;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(ContactSearch, MatchesAddressesAndNamesIgnoringCaseInBookOrder)
{
    LogCapture log;
    const QList<AddressBookPerson> people = VCardAddressBook(awkwardContactsPath()).allPeople();
    // A text found in the name lists each of the person's addresses, one found only in an address
    // just that address: "ann lee" gives two rows though neither address holds it, "ANN.L" gives
    // the work one alone.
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
    // names of white space other than blanks (a no-break space, a form feed) that give way to N,
    // and a name and an address of a byte order mark alone, which decodes to nothing.
    book.write(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xc4\xb0lker\r\nEMAIL:oz@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kaya\r\nEMAIL:kaya@\xe2\x84\xaa"
        "elvin.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Stone;Rae;;;\r\nEMAIL:rs@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Fold\r\n Ed\r\nEMAIL:fe@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xc2\xa0\r\nN:Vale;Noor;;;\r\nEMAIL:nv@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\f\r\nN:Hart;Ola;;;\r\nEMAIL:oh@x.example\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Marks\r\nEMAIL:\xef\xbb\xbf\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xef\xbb\xbf\r\nN:Orde;Mara;;;\r\nEMAIL:mo@x.example\r\nEND:VCARD\r\n");
    // Flushes what QFile still buffers; the address book opens the file by its path and could
    // otherwise find it cut short.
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
        // allPeople() is called again under the capture because the lines logged by reading the
        // book belong to what search() must repeat.
        const QList<ContactEntry> expected = ContactSearch::matches(addressBook.allPeople(), typed);
        const QStringList expectedLog = all.lines();
        all.clear();
        EXPECT_EQ(describe(ContactSearch::search(addressBook, typed)), describe(expected));
        // For an empty text search() does not read the book and logs nothing, while the reference
        // has read it.
        EXPECT_EQ(all.lines(), typed.isEmpty() ? QStringList() : expectedLog);
    }
}

TEST(ContactSearch, ABlankAddressIsLoggedAndStillListedWhenItsNameMatches)
{
    // The first person's blank address is listed because the name matches, and logs both lines;
    // the second person has no name to match, so the blank address there logs only "Blank
    // email...".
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
    // A path with no file shows whether the book was opened, since trying it logs a line. The
    // search for "a" below proves that the line does come.
    EXPECT_TRUE(ContactSearch::search(VCardAddressBook("/nonexistent/contacts.vcf"), "").isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(ContactSearch::search(VCardAddressBook("/nonexistent/contacts.vcf"), "a").isEmpty());
    EXPECT_EQ(log.lines(), QStringList { "No address book at /nonexistent/contacts.vcf" });
}

// The same, for books with many cards, so that the quick look runs over plain and awkward ones
// alike, and gives up on a text that most cards hold. Cards and broken ones must count the same,
// since the address book logs them.
TEST(ContactSearch, LeavingOutCardsThatCannotMatchChangesNothingInGeneratedBooks)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const QByteArray book = AwkwardBook(seed).make(seed % 3 == 0 ? 600 : 40);
        LogCapture all;
        const VCardReader::Result whole = VCardReader::read(book, 1);
        QStringList texts { "max", "m", "vcard", "begin", "end", "ax", "=c3", "\\", "kelvin", "ilker",
            "hidden", "alone", "agent", "cut", "zo\u00eb", "see" };
        for (const AddressBookPerson& person : whole.people) {
            for (const QString& value : person.emails + QStringList { person.compositeName }) {
                const QString lower = value.toLower();
                if (!lower.isEmpty())
                    texts << lower.mid(lower.size() / 3, 4) << lower.right(2);
            }
        }
        // Endings such as "rg" come back on many cards, and each text costs two more reads of the
        // book.
        texts.removeDuplicates();
        for (const QString& typed : texts) {
            SCOPED_TRACE(typed.toStdString());
            all.clear();
            const QList<ContactEntry> expected = ContactSearch::matches(whole.people, typed);
            const QStringList expectedLog = all.lines();
            for (const int parts : { 1, 3 }) {
                all.clear();
                const VCardReader::Result some = VCardReader::readPeopleWhoMayMatch(book, typed, parts);
                EXPECT_EQ(some.cards, whole.cards);
                EXPECT_EQ(some.brokenCards, whole.brokenCards);
                // The quick read may keep people who do not match, so the lists are alike only
                // after matches(). It may not drop a card with a blank address unnoticed:
                // matches() logs "Blank email..." for people it does not list too.
                EXPECT_EQ(describe(ContactSearch::matches(some.people, typed)), describe(expected));
                EXPECT_EQ(all.lines(), expectedLog);
            }
        }
    }
}
