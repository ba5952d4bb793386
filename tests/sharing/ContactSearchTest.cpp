#include "sharing/ContactSearch.h"

#include "platform/VCardAddressBook.h"

#include "LogCapture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString fixture()
{
    return qEnvironmentVariable("MURMUR_SOURCE_DIR")
        + QStringLiteral("/tests/platform/data/contacts/awkward.vcf");
}

QStringList describe(const QList<QVariantMap>& entries)
{
    QStringList lines;
    for (const QVariantMap& entry : entries)
        lines.append(entry.value("name").toString() + " | " + entry.value("email").toString());
    return lines;
}

} // namespace

TEST(ContactSearch, MatchesAddressesAndNamesIgnoringCaseInBookOrder)
{
    LogCapture log;
    const QList<AddressBookPerson> people = VCardAddressBook(fixture()).allPeople();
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
