#include "sharing/ContactSearch.h"

#include "platform/AddressBook.h"
#include "platform/Log.h"

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Whether text in lower case contains t, which is in lower case already. An ASCII text lower-cases
// letter for letter, so it is compared in place; any other is lower-cased first.
bool lowerContains(const QString& text, const QString& t)
{
    if (!isAscii(text))
        return text.toLower().contains(t);
    if (!isAscii(t))
        return false;
    return text.contains(t, Qt::CaseInsensitive);
}

} // namespace

QList<ContactEntry> ContactSearch::matches(const QList<AddressBookPerson>& people, const QString& typed)
{
    QList<ContactEntry> entries;
    const QString t = typed.toLower();
    for (const AddressBookPerson& person : people) {
        const QString& n = person.compositeName;
        for (const QString& e : person.emails) {
            if (e.isEmpty())
                Log::write("Blank email...");
            const bool match = !t.isEmpty() && (lowerContains(e, t) || (!n.isNull() && lowerContains(n, t)));
            if (!match)
                continue;
            ContactEntry entry { n.isNull() ? QStringLiteral("") : n, e };
            if (e.isEmpty())
                Log::write("Empty email in dictionary...");
            entries.append(entry);
        }
    }
    return entries;
}

QList<ContactEntry> ContactSearch::search(const AddressBook& book, const QString& typed)
{
    if (typed.isEmpty())
        return {};
    return matches(book.peopleWhoMayMatch(typed), typed);
}
