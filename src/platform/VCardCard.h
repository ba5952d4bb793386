#pragma once

#include "platform/AddressBook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

#include <string_view>

namespace vcard {

// ASCII letters in lower case, every other byte as it is.
constexpr unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Whether the bytes are the lower-case ASCII word, ignoring case.
inline bool isWord(const char* begin, const char* end, std::string_view word)
{
    if (end - begin != qsizetype(word.size()))
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (lower(static_cast<unsigned char>(begin[i])) != static_cast<unsigned char>(word[i]))
            return false;
    }
    return true;
}

// One physical line, without its line break.
struct Span {
    const char* begin = nullptr;
    const char* end = nullptr;

    bool isEmpty() const { return begin == end; }
    QByteArrayView view() const { return QByteArrayView(begin, end - begin); }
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

} // namespace vcard

// The lines of one card that the address book reads (FN, N and EMAIL, with the version that
// says how they fold), as views into the text, and the person they make.
class VCardCard {
public:
    QByteArrayView version;
    QVarLengthArray<vcard::ContentLine, 4> names;
    QVarLengthArray<vcard::ContentLine, 1> structuredNames;
    QVarLengthArray<vcard::ContentLine, 4> emails;

    // Cheaper than a new card, whose storage would be cleared byte for byte.
    void clear();
    AddressBookPerson person() const;
    // Whether the name or one of the addresses may hold the needle (lower-case ASCII), ignoring
    // case. False only when the card surely holds it nowhere, and has no blank address either,
    // whose search would log it.
    bool mayHold(QByteArrayView needle) const;
};
