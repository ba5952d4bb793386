#pragma once

#include <QByteArrayView>

#include <functional>

// A quick look over a vCard text for a typed text (lower-case ASCII without blanks), ignoring
// case: it finds the whole cards that surely hold it nowhere by searching the raw bytes, without
// going through them line by line, and leaves the rest to the full reader. A card's bytes show
// whether it can match only when none of its names and addresses is folded, quoted-printable, in
// another character set or escaped, and the card holds neither of the two letters that lower-case
// to ASCII; others are always read, and so is a card with a blank address, whose search logs it.
// Where the cards themselves are not plain (an END that a line before swallows, a card cut off, an
// agent's card inside one), the reader gets the whole stretch up to the next clean card.
class VCardSkimmer {
public:
    using Reader = std::function<void(QByteArrayView stretch)>;

    // Whether the quick look can serve the text typed, in lower case.
    static bool canSkim(QByteArrayView needle);

    // Hands `read` every stretch of the text that the full reader must read, in order; together
    // with the cards left out they read as the whole text reads. Returns how many whole cards
    // were left out.
    static int skim(QByteArrayView text, QByteArrayView needle, const Reader& read);
};
