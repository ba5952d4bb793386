#include "platform/VCardCard.h"

#include "platform/VCardValue.h"

#include <cstring>
#include <optional>

using namespace vcard;

void VCardCard::clear()
{
    version = QByteArrayView();
    names.clear();
    structuredNames.clear();
    emails.clear();
}

namespace {

// What a content line's value is without decoding it: its bytes, and whether they are its text as
// UTF-8 (else Latin-1) with nothing to decode: not folded, no encoding or character set named, no
// escapes. Two letters, the capital I with a dot above and the Kelvin sign, lower-case to ASCII
// letters; a value with either counts as not plain too.
struct PlainValue {
    bool valid = false;
    bool plain = false;
    QByteArrayView bytes;
};

// Whether the parameters name an encoding or a character set.
bool namesEncoding(QByteArrayView head)
{
    for (qsizetype at = 0; at < head.size(); ++at) {
        const unsigned char c = lower(uchar(head[at]));
        if (c == 'q' && at + 16 <= head.size()
            && isWord(head.data() + at, head.data() + at + 16, "quoted-printable"))
            return true;
        if (c == 'c' && at + 7 <= head.size() && isWord(head.data() + at, head.data() + at + 7, "charset"))
            return true;
    }
    return false;
}

bool contains(QByteArrayView bytes, char c)
{
    return !bytes.isEmpty() && std::memchr(bytes.data(), c, size_t(bytes.size())) != nullptr;
}

// The capital I with a dot above (C4 B0) and the Kelvin sign (E2 84 AA).
bool holdsLetterLowerCasingToAscii(QByteArrayView bytes)
{
    for (const char *p = bytes.data(), *end = p + bytes.size();
         (p = static_cast<const char*>(std::memchr(p, '\xC4', size_t(end - p))));) {
        if (++p != end && *p == '\xB0')
            return true;
    }
    for (const char *p = bytes.data(), *end = p + bytes.size();
         (p = static_cast<const char*>(std::memchr(p, '\xE2', size_t(end - p))));) {
        if (++p != end && *p == '\x84' && ++p != end && *p == '\xAA')
            return true;
    }
    return false;
}

PlainValue plainValueOf(const ContentLine& line)
{
    const QByteArrayView text = line.first.view();
    const auto* colon = static_cast<const char*>(std::memchr(text.data(), ':', size_t(text.size())));
    if (colon && contains(QByteArrayView(text.data(), colon), '"')) {
        // A quoted parameter value may hold a colon of its own.
        bool quoted = false;
        for (colon = text.data(); colon != text.data() + text.size(); ++colon) {
            if (*colon == '"')
                quoted = !quoted;
            else if (*colon == ':' && !quoted)
                break;
        }
        if (colon == text.data() + text.size())
            colon = nullptr;
    }
    // A colon only in a folded line: whether there is a value is for the decoder to say.
    if (!colon)
        return { !line.more.isEmpty(), false, {} };
    const QByteArrayView head(text.data(), colon);
    PlainValue value { true, line.more.isEmpty(), QByteArrayView(colon + 1, text.data() + text.size()) };
    value.plain = value.plain && !(contains(head, ';') && namesEncoding(head)) && !contains(value.bytes, '\\')
        && !holdsLetterLowerCasingToAscii(value.bytes);
    return value;
}

// Null for a line without a value.
std::optional<QString> textOf(const ContentLine& line, bool foldKeepsBlank, QByteArray& buffer)
{
    const PlainValue plain = plainValueOf(line);
    if (plain.plain)
        return VCardValue::plainText(plain.bytes).trimmed();
    const VCardValue value(line.whole(foldKeepsBlank, buffer));
    if (!value.isValid())
        return std::nullopt;
    return value.text().trimmed();
}

// A line looked at without decoding it, for a needle in lower-case ASCII.
struct LineScan {
    bool valid = false;
    // The value's bytes are its text; see PlainValue.
    bool plain = false;
    bool blank = true;
    bool holdsNeedle = false;
};

LineScan scan(const ContentLine& line, QByteArrayView needle)
{
    const PlainValue value = plainValueOf(line);
    LineScan result { value.valid, value.plain };
    if (!value.plain)
        return result;
    const QByteArrayView bytes = value.bytes;
    result.blank = VCardValue::isBlank(bytes);
    const char first = needle.front();
    const char upper = first >= 'a' && first <= 'z' ? char(first - ('a' - 'A')) : first;
    for (const char c : { first, upper }) {
        const char* p = bytes.data();
        const char* const last = bytes.data() + bytes.size() - needle.size() + 1;
        while (p < last && (p = static_cast<const char*>(std::memchr(p, c, size_t(last - p))))) {
            qsizetype i = 1;
            while (i < needle.size() && lower(uchar(p[i])) == uchar(needle[i]))
                ++i;
            if (i == needle.size()) {
                result.holdsNeedle = true;
                return result;
            }
            ++p;
        }
        if (upper == first)
            break;
    }
    return result;
}

} // namespace

AddressBookPerson VCardCard::person() const
{
    const bool foldKeepsBlank = version.startsWith("2.");
    QByteArray buffer;
    AddressBookPerson person;
    for (const ContentLine& line : names) {
        std::optional<QString> name = textOf(line, foldKeepsBlank, buffer);
        if (name && !name->isEmpty()) {
            person.compositeName = std::move(*name);
            break;
        }
    }
    if (person.compositeName.isNull() && !structuredNames.isEmpty()) {
        const VCardValue value(structuredNames.front().whole(foldKeepsBlank, buffer));
        const QStringList parts = value.components();
        QStringList ordered;
        for (int index : { 3, 1, 2, 0, 4 }) {
            if (!parts.value(index).isEmpty())
                ordered.append(parts.value(index));
        }
        if (!ordered.isEmpty())
            person.compositeName = ordered.join(u' ');
    }
    person.emails.reserve(emails.size());
    for (const ContentLine& line : emails) {
        if (std::optional<QString> email = textOf(line, foldKeepsBlank, buffer))
            person.emails.append(std::move(*email));
    }
    return person;
}

bool VCardCard::mayHold(QByteArrayView needle) const
{
    bool named = false;
    for (const ContentLine& line : names) {
        const LineScan name = scan(line, needle);
        if (!name.valid)
            continue;
        if (!name.plain || name.holdsNeedle)
            return true;
        if (!name.blank) {
            named = true;
            break;
        }
    }
    // A name made of N's parts reads in another order than it stands.
    if (!named && !structuredNames.isEmpty())
        return true;
    for (const ContentLine& line : emails) {
        const LineScan email = scan(line, needle);
        if (email.valid && (!email.plain || email.blank || email.holdsNeedle))
            return true;
    }
    return false;
}
