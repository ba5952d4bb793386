#pragma once

#include "platform/AddressBook.h"

#include <QByteArrayView>

// The people of a vCard text (versions 2.1, 3.0 and 4.0): each card's name (FN, else the parts of
// N in display order) and every EMAIL in order. Lines may end in CRLF or LF and be folded;
// property groups ("item1.EMAIL"), parameters, backslash escapes, and 2.1's QUOTED-PRINTABLE
// encoding and CHARSET parameter are understood, a byte-order mark too. Other properties, and
// lines that are no property at all, are skipped. A card cut off before its END:VCARD, by the end
// of the text or by the BEGIN:VCARD of the next card, is left out and counted, and so is a card
// whose FN, N and EMAIL lines, folded ones included, number more than ten thousand.
class VCardReader {
public:
    struct Result {
        QList<AddressBookPerson> people;
        // Whole cards, whether their people were decoded or not.
        int cards = 0;
        int brokenCards = 0;
    };

    // A big text is read in parts side by side; parts (1 or more) says into how many.
    static Result read(QByteArrayView text, int parts = 0);
    // Only the people whose name or one of whose e-mail values may contain the typed text,
    // ignoring case; the other cards are left undecoded, which makes a search fast. Everyone for
    // a text that is not plain ASCII, and for an empty one.
    static Result readPeopleWhoMayMatch(QByteArrayView text, const QString& typed, int parts = 0);
};
