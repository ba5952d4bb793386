#pragma once

#include "platform/VCardCard.h"

#include <QByteArrayView>

#include <cstring>

// The line syntax that both the full reader and the quick look at a card go by.
namespace vcard {

enum class Name { Begin, End, Version, Fn, N, Email, Agent, Other };

// How many FN, N and EMAIL lines, folded ones included, a card may have: far more than any
// person's card has, and a bound on the memory that one hostile card takes until its END.
constexpr int kMostKeptLines = 10000;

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

// The property's name, after its group ("item1.EMAIL" is EMAIL).
inline Name nameOf(Span line)
{
    const char* p = line.begin;
    const char* start = line.begin;
    while (p != line.end && *p != ':' && *p != ';') {
        if (*p == '.')
            start = p + 1;
        ++p;
    }
    switch (p - start) {
    case 1:
        return isWord(start, p, "n") ? Name::N : Name::Other;
    case 2:
        return isWord(start, p, "fn") ? Name::Fn : Name::Other;
    case 3:
        return isWord(start, p, "end") ? Name::End : Name::Other;
    case 5:
        if (isWord(start, p, "email"))
            return Name::Email;
        if (isWord(start, p, "begin"))
            return Name::Begin;
        return isWord(start, p, "agent") ? Name::Agent : Name::Other;
    case 7:
        return isWord(start, p, "version") ? Name::Version : Name::Other;
    default:
        return Name::Other;
    }
}

// The value after the colon, without surrounding blanks.
inline QByteArrayView rawValue(Span line)
{
    const QByteArrayView view = line.view();
    const qsizetype colon = view.indexOf(':');
    return colon < 0 ? QByteArrayView() : view.sliced(colon + 1).trimmed();
}

inline bool isVCardMarker(Span line)
{
    const QByteArrayView value = rawValue(line);
    return isWord(value.data(), value.data() + value.size(), "vcard");
}

// The first place after the line holding `from` where the text may be cut into parts that each
// read as they would within the whole: the start of a line "BEGIN:VCARD" that continues no line
// (it starts with no blank, and the line before does not end in "=", as a quoted-printable value
// that goes on does) and does not follow an agent, whose own card it would be. The end of the
// text when there is none.
qsizetype nextCut(QByteArrayView text, qsizetype from);

} // namespace vcard
