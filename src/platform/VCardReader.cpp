#include "platform/VCardReader.h"

#include "platform/VCardValue.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <cstring>

namespace {

enum class Name { Begin, End, Version, Fn, N, Email, Agent, Other };

// One physical line, without its line break.
struct Span {
    const char* begin = nullptr;
    const char* end = nullptr;

    bool isEmpty() const { return begin == end; }
    QByteArrayView view() const { return QByteArrayView(begin, end - begin); }
};

class Lines {
public:
    explicit Lines(QByteArrayView text)
        : m_pos(text.data())
        , m_end(text.data() + text.size())
    {
    }

    bool atEnd() const { return m_pos == m_end; }
    // The first byte of the next line (0 at the end).
    char peek() const { return atEnd() ? 0 : *m_pos; }
    Span next()
    {
        const auto* newline = static_cast<const char*>(std::memchr(m_pos, '\n', size_t(m_end - m_pos)));
        Span line { m_pos, newline ? newline : m_end };
        if (!line.isEmpty() && line.end[-1] == '\r')
            --line.end;
        m_pos = newline ? newline + 1 : m_end;
        return line;
    }

private:
    const char* m_pos;
    const char* m_end;
};

// A content line as it stands in the text: its first line and the lines that continue it, each
// either folded (it starts with a blank) or after a quoted-printable soft line break ("=" at the
// end of the line before).
struct ContentLine {
    struct Piece {
        Span span;
        bool softBreak;
    };
    Span first;
    QVarLengthArray<Piece, 2> more;

    // The line unfolded. 2.1 folds as mail headers do, so the blank that starts a folded line is
    // part of the value there; later versions insert it and unfolding takes it out.
    QByteArrayView whole(bool foldKeepsBlank, QByteArray& buffer) const
    {
        if (more.isEmpty())
            return first.view();
        buffer = first.view().toByteArray();
        for (const Piece& piece : more) {
            QByteArrayView text = piece.span.view();
            if (piece.softBreak)
                buffer.chop(1);
            else if (!foldKeepsBlank)
                text = text.sliced(1);
            buffer.append(text);
        }
        return buffer;
    }
};

Name nameOf(Span line)
{
    const char* p = line.begin;
    const char* start = line.begin;
    while (p != line.end && *p != ':' && *p != ';') {
        if (*p == '.')
            start = p + 1;
        ++p;
    }
    const auto is = [&](const char* name) {
        const qsizetype length = qsizetype(std::strlen(name));
        return p - start == length && qstrnicmp(start, length, name, length) == 0;
    };
    if (is("EMAIL"))
        return Name::Email;
    if (is("FN"))
        return Name::Fn;
    if (is("N"))
        return Name::N;
    if (is("BEGIN"))
        return Name::Begin;
    if (is("END"))
        return Name::End;
    if (is("VERSION"))
        return Name::Version;
    if (is("AGENT"))
        return Name::Agent;
    return Name::Other;
}

// The value after the colon, without surrounding blanks.
QByteArrayView rawValue(Span line)
{
    const QByteArrayView view = line.view();
    const qsizetype colon = view.indexOf(':');
    return colon < 0 ? QByteArrayView() : view.sliced(colon + 1).trimmed();
}

bool isVCardMarker(Span line)
{
    const QByteArrayView value = rawValue(line);
    return qstrnicmp(value.data(), value.size(), "VCARD", 5) == 0;
}

struct Card {
    QByteArrayView version;
    QVarLengthArray<ContentLine, 1> names;
    QVarLengthArray<ContentLine, 1> structuredNames;
    QVarLengthArray<ContentLine, 2> emails;
};

AddressBookPerson personOf(const Card& card)
{
    const bool foldKeepsBlank = card.version.startsWith("2.");
    QByteArray buffer;
    AddressBookPerson person;
    for (const ContentLine& line : card.names) {
        const VCardValue value(line.whole(foldKeepsBlank, buffer));
        const QString name = value.text().trimmed();
        if (value.isValid() && !name.isEmpty()) {
            person.compositeName = name;
            break;
        }
    }
    if (person.compositeName.isNull() && !card.structuredNames.isEmpty()) {
        const VCardValue value(card.structuredNames.front().whole(foldKeepsBlank, buffer));
        const QStringList parts = value.components();
        QStringList ordered;
        for (int index : { 3, 1, 2, 0, 4 }) {
            if (!parts.value(index).isEmpty())
                ordered.append(parts.value(index));
        }
        if (!ordered.isEmpty())
            person.compositeName = ordered.join(u' ');
    }
    for (const ContentLine& line : card.emails) {
        const VCardValue value(line.whole(foldKeepsBlank, buffer));
        if (value.isValid())
            person.emails.append(value.text().trimmed());
    }
    return person;
}

VCardReader::Result readUtf8(QByteArrayView text)
{
    VCardReader::Result result;
    Lines lines(text);
    bool inCard = false;
    int nesting = 0;
    bool agentWithoutValue = false;
    Card card;
    while (!lines.atEnd()) {
        ContentLine line { lines.next(), {} };
        if (line.first.isEmpty())
            continue;
        const Name name = nameOf(line.first);
        const bool kept
            = inCard && nesting == 0 && (name == Name::Fn || name == Name::N || name == Name::Email);
        // The lines that continue this one. A quoted-printable value that ends in "=" goes on at
        // the start of the next line, whatever that starts with.
        Span last = line.first;
        int quotedPrintable = -1;
        for (;;) {
            bool softBreak = false;
            if (!lines.atEnd() && last.end[-1] == '=') {
                if (quotedPrintable < 0)
                    quotedPrintable = VCardValue(line.first.view()).isQuotedPrintable();
                softBreak = quotedPrintable == 1;
            }
            if (!softBreak && lines.peek() != ' ' && lines.peek() != '\t')
                break;
            last = lines.next();
            if (kept)
                line.more.append({ last, softBreak });
            if (last.isEmpty())
                break;
        }

        if (name == Name::Begin && isVCardMarker(line.first)) {
            if (inCard && agentWithoutValue) {
                // A 2.1 agent's own card, inside the card that names it.
                ++nesting;
            } else {
                if (inCard)
                    ++result.brokenCards;
                inCard = true;
                nesting = 0;
                card = Card();
            }
            agentWithoutValue = false;
            continue;
        }
        if (!inCard)
            continue;
        agentWithoutValue = name == Name::Agent && rawValue(line.first).isEmpty();
        if (name == Name::End && isVCardMarker(line.first)) {
            if (nesting > 0) {
                --nesting;
            } else {
                result.people.append(personOf(card));
                inCard = false;
            }
            continue;
        }
        if (nesting > 0)
            continue;
        switch (name) {
        case Name::Version:
            card.version = rawValue(line.first);
            break;
        case Name::Fn:
            card.names.append(line);
            break;
        case Name::N:
            if (card.structuredNames.isEmpty())
                card.structuredNames.append(line);
            break;
        case Name::Email:
            card.emails.append(line);
            break;
        default:
            break;
        }
    }
    if (inCard)
        ++result.brokenCards;
    return result;
}

} // namespace

VCardReader::Result VCardReader::read(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        return readUtf8(text.sliced(3));
    for (const auto& [mark, encoding] : { std::pair { "\xFF\xFE", QStringConverter::Utf16LE },
             std::pair { "\xFE\xFF", QStringConverter::Utf16BE } }) {
        if (text.startsWith(mark)) {
            QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
            const QByteArray utf8 = QString(decoder(text.sliced(2))).toUtf8();
            return readUtf8(utf8);
        }
    }
    return readUtf8(text);
}
