#include "sharing/ContactSearch.h"

#include "platform/AddressBook.h"
#include "platform/Log.h"

QList<QVariantMap> ContactSearch::matches(const QList<AddressBookPerson>& people, const QString& typed)
{
    QList<QVariantMap> entries;
    const QString t = typed.toLower();
    for (const AddressBookPerson& person : people) {
        const QString& n = person.compositeName;
        for (const QString& e : person.emails) {
            if (e.isEmpty())
                Log::write("Blank email...");
            const bool match
                = !t.isEmpty() && (e.toLower().contains(t) || (!n.isNull() && n.toLower().contains(t)));
            if (!match)
                continue;
            const QVariantMap entry { { QStringLiteral("name"), n.isNull() ? QStringLiteral("") : n },
                { QStringLiteral("email"), e } };
            if (e.isEmpty())
                Log::write("Empty email in dictionary...");
            entries.append(entry);
        }
    }
    return entries;
}

QList<QVariantMap> ContactSearch::search(const AddressBook& book, const QString& typed)
{
    if (typed.isEmpty())
        return {};
    return matches(book.allPeople(), typed);
}
