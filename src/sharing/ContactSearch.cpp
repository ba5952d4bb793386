#include "sharing/ContactSearch.h"

#include "platform/AddressBook.h"
#include "platform/Log.h"

#include <optional>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether text in lower case contains t, which is in lower case already and not empty. An ASCII
// text lower-cases letter for letter, so it is compared in place; any other is lower-cased first.
bool lowerContains(const QString& text, const QString& t)
{
    if (!isAscii(text))
        return text.toLower().contains(t);
    if (!isAscii(t))
        return false;
    const auto* const s = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* const needle = reinterpret_cast<const char16_t*>(t.utf16());
    const qsizetype n = t.size();
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        qsizetype i = 0;
        while (i < n && lowerAscii(s[at + i]) == needle[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

} // namespace

QList<ContactEntry> ContactSearch::matches(const QList<AddressBookPerson>& people, const QString& typed)
{
    QList<ContactEntry> entries;
    const QString t = typed.toLower();
    for (const AddressBookPerson& person : people) {
        const QString& n = person.compositeName;
        // Asked at most once a person, and only when an address does not match by itself.
        std::optional<bool> nameMatches;
        for (const QString& e : person.emails) {
            if (e.isEmpty())
                Log::write("Blank email...");
            if (t.isEmpty())
                continue;
            if (!lowerContains(e, t)) {
                if (!nameMatches)
                    nameMatches = !n.isNull() && lowerContains(n, t);
                if (!*nameMatches)
                    continue;
            }
            if (e.isEmpty())
                Log::write("Empty email in dictionary...");
            entries.append({ n.isNull() ? QStringLiteral("") : n, e });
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
