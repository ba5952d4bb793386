/*
 * Builds the text of a vCard file in memory, one card after another, from short lists of names,
 * domains and words. All choices come from one generator with a fixed seed, so the order of the
 * draws is part of the result: an extra or moved draw changes what follows it. The name is chosen
 * first, and the e-mail addresses are made from it, so a search for a name's letters finds
 * addresses as well. The version chosen for a card then decides how its name, addresses and photo
 * are written.
 */
#include "GeneratedAddressBook.h"

#include <QStringList>

#include <algorithm>
#include <random>

namespace {

const QStringList kGiven { "Anna", "Maximilian", "Sophie", "Jürgen", "Zoë", "Łukasz", "José", "Margaretha",
    "Christophe", "Ingrid", "Oliver", "Amélie", "Henrik", "Fatima", "Kenji", "Priya", "Liam", "Bernadette",
    "Tomás", "Ewa", "Noah", "Friederike", "Mateo", "Aiko", "Samuel", "Chloé", "Dmitri", "Leonie" };
const QStringList kFamily { "Müller", "Schmidt", "Weber", "Dubois", "Nowak", "García", "Rossi", "Jensen",
    "Smith", "O'Brien", "Tanaka", "Kowalski", "Lefèvre", "Andersson", "Novák", "Fischer", "Martin", "Costa",
    "Yılmaz", "Papadopoulos", "Van der Berg", "Ivanova", "Becker", "Moreau", "Silva", "Nakamura" };
const QStringList kDomains { "example.org", "mail.example", "post.example.net", "work.example.com",
    "uni-example.edu", "ferienhaus-example.de" };
// Words listed twice, such as "the" and "in", are drawn twice as often.
const QStringList kWords { "met", "at", "the", "conference", "in", "spring", "call", "about", "the",
    "project", "birthday", "in", "June", "prefers", "e-mail", "to", "phone", "calls", "neighbour", "from",
    "number", "twelve" };

// Lower-case ASCII for the local part of an address.
QString plain(const QString& name)
{
    QString out;
    // Decomposition splits "ü" into "u" and a combining mark, and the mark is then dropped along
    // with spaces and apostrophes: "O'Brien" becomes "obrien". "ł" and "ı" do not decompose, so
    // they are mapped by hand; otherwise they would vanish.
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.isLetter() && c.unicode() < 128)
            out.append(c.toLower());
        else if (c == u'Ł' || c == u'ł')
            out.append(u'l');
        else if (c == u'ı')
            out.append(u'i');
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray& bytes)
{
    QByteArray out;
    for (char c : bytes) {
        // char may be signed, in which case bytes of 0x80 and above would be negative and fail the
        // comparison below. "ü" is two bytes in UTF-8 and comes out as =C3=BC.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == '=' || c == ';')
            out += '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// Folds a content line at 75 bytes, as 3.0 and 4.0 writers do.
QByteArray folded(const QByteArray& line)
{
    QByteArray out;
    // Takes 74 bytes at a time, so that a continuation with its leading space comes to 75. A line
    // of 150 bytes becomes pieces of 74, 74 and 2. The cut is made by bytes and could split a
    // UTF-8 character; the notes and base64 photos passed in are plain ASCII.
    for (qsizetype at = 0; at < line.size(); at += 74)
        out += (at == 0 ? QByteArray() : QByteArray(" ")) + line.mid(at, 74) + "\r\n";
    return out;
}

} // namespace

QByteArray GeneratedAddressBook::generate(int cards)
{
    // The standard fixes the numbers this generator yields for a given seed, and the remainders
    // are taken directly because the library's distributions may differ between implementations.
    std::mt19937 random(20240611);
    const auto pick = [&](const QStringList& list) { return list[int(random() % list.size())]; };
    QByteArray book;
    for (int i = 0; i < cards; ++i) {
        const QString given = pick(kGiven);
        const QString family = pick(kFamily);
        // 3 in 20 cards are version 2.1. A second draw, made only for the others, turns 1 in 20 of
        // those into 4.0, about 4 in 100 of all cards; the rest are 3.0.
        const int version = random() % 20 < 3 ? 21 : (random() % 20 == 0 ? 40 : 30);
        QByteArray card = "BEGIN:VCARD\r\n";
        card += version == 21 ? "VERSION:2.1\r\n" : version == 30 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n";
        // N puts the family name first and has five parts; the last three are empty here.
        const QByteArray n = (family + ';' + given + ";;;").toUtf8();
        const QByteArray fn = (given + ' ' + family).toUtf8();
        // 2.1 writers encode only what is not ASCII.
        const bool ascii = std::all_of(fn.begin(), fn.end(), [](char c) { return uchar(c) < 0x80; });
        if (version == 21 && !ascii) {
            card += "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(n) + "\r\n";
            card += "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(fn) + "\r\n";
        } else {
            card += "N:" + n + "\r\nFN:" + fn + "\r\n";
        }
        // The card's index fills the low 20 bits, so UIDs cannot repeat below 1,048,576 cards,
        // whatever the random part is. The cast comes before the shift so that no high bits are
        // lost.
        card += "UID:" + QByteArray::number(quint64(random()) << 20 | quint64(i), 16) + "\r\n";
        const int addresses = 1 + int(random() % 3);
        for (int a = 0; a < addresses; ++a) {
            // The separator keeps one person's addresses apart even when the same domain is drawn
            // again: anna.weber, anna1weber, anna2weber.
            const QByteArray address
                = (plain(given) + (a == 0 ? "." : QString::number(a)) + plain(family) + '@' + pick(kDomains))
                      .toUtf8();
            // The third address is written as a group in every version: the shared "item1" prefix
            // ties the label line to the address.
            if (a == 2)
                card += "item1.EMAIL;type=INTERNET:" + address + "\r\nitem1.X-ABLabel:other\r\n";
            else if (version == 21)
                card += QByteArray(a == 0 ? "EMAIL;PREF;INTERNET:" : "EMAIL;INTERNET:") + address + "\r\n";
            else
                card += QByteArray(a == 0 ? "EMAIL;TYPE=INTERNET,HOME:" : "EMAIL;TYPE=INTERNET,WORK:")
                    + address + "\r\n";
        }
        // The offset keeps the number at eight digits, from 10000000 to 99999998.
        card += "TEL;TYPE=CELL:+49 17" + QByteArray::number(10000000 + random() % 89999999) + "\r\n";
        if (random() % 2)
            card += "TEL;TYPE=WORK:+1 555 01" + QByteArray::number(10 + random() % 89) + "\r\n";
        // The postal code is "10" and three digits, 10100 to 10998.
        card += "ADR;TYPE=HOME:;;" + QByteArray::number(1 + random() % 200) + " Lindenstraße;Berlin;;10"
            + QByteArray::number(100 + random() % 899) + ";Germany\r\n";
        if (random() % 3 == 0)
            card += "ORG:" + pick(kFamily).toUtf8() + " & Partners\r\n";
        if (random() % 4 == 0) {
            QStringList note;
            for (int w = 0; w < 30; ++w)
                note.append(pick(kWords));
            // Thirty words of at least two letters, with the spaces and "NOTE:", come to 94 bytes
            // or more, so every note is folded.
            card += folded("NOTE:" + note.join(u' ').toUtf8());
        }
        if (random() % 50 == 0) {
            // Random bytes, not a real picture. 3000 of them make 4000 base64 characters, about 55
            // folded lines that a reader of the file has to get through.
            QByteArray photo;
            for (int b = 0; b < 3000; ++b)
                photo += char(random());
            card
                += folded((version == 21 ? "PHOTO;ENCODING=BASE64;TYPE=JPEG:" : "PHOTO;ENCODING=b;TYPE=JPEG:")
                    + photo.toBase64());
        }
        card += "REV:2024-06-11T10:00:00Z\r\nEND:VCARD\r\n";
        book += card;
    }
    return book;
}
