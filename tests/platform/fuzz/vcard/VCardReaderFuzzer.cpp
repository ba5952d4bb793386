// libFuzzer target for the vCard reader: any bytes read as an address book give people whose
// names and addresses are clean text, the same people read in one part or in several, a search
// over them, and no person left out that a search of everyone would find, nor a card miscounted.
#include "platform/Log.h"
#include "platform/VCardReader.h"
#include "platform/VCardValue.h"
#include "sharing/ContactSearch.h"

#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "vcard_fuzzer: %s\n", what);
        abort();
    }
}

bool isTrimmed(const QString& text)
{
    return text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The search's log lines, kept to compare: they belong to what it gives.
    static QStringList* const logged = [] {
        auto* lines = new QStringList;
        Log::setSink([lines](const QString& line) { lines->append(line); });
        return lines;
    }();
    logged->clear();
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const VCardReader::Result result = VCardReader::read(text, 1);
    require(result.brokenCards >= 0, "negative count of broken cards");
    require(result.people.size() + result.brokenCards <= text.count('\n') + 1, "more cards than lines");
    for (const AddressBookPerson& person : result.people) {
        require(person.compositeName.isNull()
                || (!person.compositeName.isEmpty() && isTrimmed(person.compositeName)),
            "a name that is empty or not trimmed");
        for (const QString& email : person.emails)
            require(!email.isNull() && isTrimmed(email), "an address that is null or not trimmed");
    }
    const VCardReader::Result inParts = VCardReader::read(text, 3);
    require(inParts.brokenCards == result.brokenCards && inParts.cards == result.cards
            && inParts.people.size() == result.people.size(),
        "reading in parts counts otherwise");
    for (qsizetype i = 0; i < result.people.size(); ++i)
        require(inParts.people[i].compositeName == result.people[i].compositeName
                && inParts.people[i].emails == result.people[i].emails,
            "reading in parts reads otherwise");

    // Texts that the quick look at the raw bytes serves, and one it leaves to the full reader.
    for (const char* typed : { "a", "e@", "ax", "vcard", "\xc3\xbc" }) {
        const QString t = QString::fromUtf8(typed);
        logged->clear();
        const QList<ContactEntry> all = ContactSearch::matches(result.people, t);
        const QStringList allLogged = *logged;
        const VCardReader::Result some = VCardReader::readPeopleWhoMayMatch(text, t, 2);
        require(some.cards == result.cards && some.brokenCards == result.brokenCards,
            "leaving out the cards that cannot match counted otherwise");
        logged->clear();
        require(all == ContactSearch::matches(some.people, t),
            "leaving out the cards that cannot match changed the search");
        require(*logged == allLogged, "leaving out the cards that cannot match changed the log");
    }
    // The whole input as one content line.
    const VCardValue line(text);
    line.text();
    line.components();
    return 0;
}
