/*
 * Checks the vCard parser on text in memory. A table of small texts goes through
 * VCardReader::read, and both the people, put as text by describe, and the count of broken cards
 * must match. Then one long text is read whole and in parts, and the results must agree wherever
 * the splits fall. The last test pins the limit on the lines of one card.
 */
#include "platform/VCardReader.h"

#include "ContactsFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

// The lines must bring their own CRLF, since END:VCARD follows them directly.
QByteArray card(const QByteArray& version, const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n";
}

QByteArray utf16WithMark(const char16_t* text)
{
    // size counts 16-bit units, so the bytes are twice as many; the two put in front are the mark
    // for little-endian order.
    const QString s = QString::fromUtf16(text);
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

struct Case {
    const char* name;
    QByteArray text;
    QStringList people;
    int broken = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails,
// instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class VCardReading : public ::testing::TestWithParam<Case> { };

} // namespace

TEST_P(VCardReading, GivesThePeopleOfTheText)
{
    const Case& c = GetParam();
    const VCardReader::Result result = VCardReader::read(c.text);
    EXPECT_EQ(describe(result.people), c.people);
    EXPECT_EQ(result.brokenCards, c.broken);
}

// Folding depends on the version: 3.0 drops the blank that starts a continued line, giving
// Fitzgerald, while 2.1 keeps it, giving Fitz Gerald. N holds family, given, additional names and
// prefix, and is shown prefix first. A quoted-printable line ending in = takes the next line with
// it, so the END:VCARD after "see=" belongs to the note and the card runs on to its email. A card
// cut off by another BEGIN, unless an AGENT line announced it, or by the end of the text is broken
// and gives no person.
INSTANTIATE_TEST_SUITE_P(Cases, VCardReading,
    ::testing::Values(Case { "empty", "", {} }, Case { "not a vCard", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", {} },
        Case { "LF line ends and lower-case names",
            "begin:vcard\nversion:3.0\nfn:Ann\nemail:ann@a.example\nend:vcard\n", { "Ann | ann@a.example" } },
        Case { "no line break at the end", "BEGIN:VCARD\nFN:Ann\nEMAIL:ann@a.example\nEND:VCARD",
            { "Ann | ann@a.example" } },
        Case { "every EMAIL in order, groups and parameters",
            card("3.0",
                "FN:Bo\r\nitem2.EMAIL;TYPE=work:b2@b.example\r\nEMAIL;TYPE=\"home,pref\":b1@b.example\r\n"
                "item1.EMAIL;X-LABEL=\"a:b;c\":b3@b.example\r\n"),
            { "Bo | b2@b.example | b1@b.example | b3@b.example" } },
        Case { "3.0 folding takes out one blank",
            card("3.0", "FN:Fitz\r\n gerald\r\nEMAIL:f@very\r\n\t-long.example\r\n"),
            { "Fitzgerald | f@very-long.example" } },
        Case { "a parameter folded onto the next line",
            card("3.0", "FN:Ann\r\nEMAIL;TYPE=\r\n INTERNET:ann@a.example\r\n"), { "Ann | ann@a.example" } },
        Case { "2.1 folding keeps the blank", card("2.1", "FN:Fitz\r\n Gerald\r\nEMAIL:f@g.example\r\n"),
            { "Fitz Gerald | f@g.example" } },
        Case { "escapes", card("4.0", "FN:Smith\\, John\\; Jr.\\nBack\\\\slash\\x\r\nEMAIL:j@s.example\r\n"),
            { "Smith, John; Jr.\nBack\\slash\\x | j@s.example" } },
        Case { "N in display order when FN is missing or empty",
            card("3.0", "FN:\r\nN:Lovelace;Ada;Augusta,King;Countess\\, Lady;\r\nEMAIL:ada@a.example\r\n"),
            { "Countess, Lady Ada Augusta King Lovelace | ada@a.example" } },
        Case { "no name at all",
            card("3.0", "N:;;;;\r\nEMAIL:x@x.example\r\n") + card("3.0", "EMAIL:y@y.example\r\n"),
            { "- | x@x.example", "- | y@y.example" } },
        Case {
            "the first non-empty FN", card("4.0", "FN;LANGUAGE=en: \r\nFN:Two\r\nFN:Three\r\n"), { "Two" } },
        Case { "2.1 quoted-printable UTF-8 with a soft line break",
            card("2.1",
                "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BC=\r\nller\r\n"
                "EMAIL;INTERNET:jm@post.example\r\n"),
            { "J\u00fcrgen M\u00fcller | jm@post.example" } },
        Case { "2.1 bare QUOTED-PRINTABLE with a single-byte charset",
            card("2.1", "N;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Dupont;Ren=E9e;;;\r\n"),
            { "Ren\u00e9e Dupont" } },
        Case { "2.1 charset without quoted-printable",
            card("2.1", "FN;CHARSET=windows-1252:Caf\xe9 \x80\r\n"), { "Caf\u00e9 \u20ac" } },
        Case { "an unknown charset and a bad escape are read as they come",
            card("2.1", "FN;CHARSET=x-no-such;ENCODING=QUOTED-PRINTABLE:A=ZZ=4\r\n"), { "A=ZZ=4" } },
        Case { "bytes that are not UTF-8 are Latin-1", card("3.0", "FN:Jos\xe9\r\n"), { "Jos\u00e9" } },
        Case { "UTF-8 byte-order mark", "\xEF\xBB\xBF" + card("3.0", "FN:Zo\xc3\xab\r\n"), { "Zo\u00eb" } },
        Case { "UTF-16 with its byte-order mark", utf16WithMark(u"BEGIN:VCARD\nFN:\u00e9\nEND:VCARD\n"),
            { "\u00e9" } },
        Case { "other properties, blank lines and a 2.1 photo are skipped",
            card("2.1",
                "FN:Pat\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\n "
                "/9j/4AAQSkZJRgABAQ==\r\n\r\n"
                "NOTE;ENCODING=QUOTED-PRINTABLE:see=\r\nEND:VCARD\r\nEMAIL:pat@p.example\r\n"),
            { "Pat | pat@p.example" } },
        Case { "a 2.1 agent's card is not a person of the book",
            card("2.1",
                "FN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\nEMAIL:agent@a.example\r\nEND:VCARD\r\n"
                "EMAIL:boss@b.example\r\n"),
            { "Boss | boss@b.example" } },
        Case { "a card cut off by the next one, and one at the end",
            card("3.0", "FN:Before\r\n") + "BEGIN:VCARD\r\nFN:Cut\r\nEMAIL:cut@c.example\r\n"
                + card("3.0", "FN:After\r\n") + "BEGIN:VCARD\r\nFN:Last",
            { "Before", "After" }, 2 },
        Case { "text around the cards and a lone END",
            "garbage\r\nEND:VCARD\r\n" + card("3.0", "FN:In\r\n") + "trailing\r\n", { "In" } },
        Case { "a property line without a colon", card("3.0", "FN:Ok\r\nEMAIL\r\nEMAIL:ok@o.example\r\n"),
            { "Ok | ok@o.example" } }),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names may hold only letters, digits and underscores and must differ, so "3.0
        // folding" becomes 3_0_folding, and two cases must not differ in punctuation alone. The
        // cast keeps negative values from isalnum, for which it is undefined.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(VCardReader, ReadingInPartsGivesWhatReadingInOneGives)
{
    // Cards whose line before a BEGIN:VCARD continues, or names an agent, between plain ones.
    const QByteArray tricky
        = card(
              "2.1", "FN:Quoted\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nBEGIN:VCARD\r\nEMAIL:q@q.example\r\n")
        + card("2.1",
            "FN:Boss\r\nAGENT:\r\n\r\nBEGIN:VCARD\r\nFN:Agent\r\nEND:VCARD\r\nEMAIL:boss@b.example\r\n")
        + card("3.0", "FN:Folded\r\nEMAIL:f@x\r\n .BEGIN:VCARD\r\n") + "BEGIN:VCARD\r\nFN:Cut\r\n"
        + card("3.0", "FN:Ann Lee\r\nEMAIL:ann@home.example\r\n");
    // A round holds six outer cards: the numbered person, Quoted, Boss, Folded, the broken Cut and
    // Ann Lee. In Quoted and Folded the inner BEGIN:VCARD is only the rest of the line before it,
    // so a split there must not take it for a new card.
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += card("3.0",
                    "FN:Person " + QByteArray::number(i) + "\r\nEMAIL:p" + QByteArray::number(i)
                        + "@x.example\r\n")
            + tricky;
    const VCardReader::Result whole = VCardReader::read(text, 1);
    // Five people and one broken card a round, over 40 rounds.
    ASSERT_EQ(whole.people.size(), 200);
    ASSERT_EQ(whole.brokenCards, 40);
    // Changing the number of parts moves the splits, so that they fall in different places among
    // the tricky cards.
    for (int parts = 2; parts <= 24; ++parts) {
        SCOPED_TRACE(parts);
        const VCardReader::Result inParts = VCardReader::read(text, parts);
        EXPECT_EQ(describe(inParts.people), describe(whole.people));
        EXPECT_EQ(inParts.cards, whole.cards);
        EXPECT_EQ(inParts.brokenCards, whole.brokenCards);
        // The search that filters while reading must not depend on the splits either.
        EXPECT_EQ(describe(VCardReader::readPeopleWhoMayMatch(text, "ann", parts).people),
            describe(VCardReader::readPeopleWhoMayMatch(text, "ann", 1).people));
    }
    // Parts of a megabyte and more are read on threads of their own.
    const QByteArray big = text.repeated(2 * (1 << 20) / text.size() + 1);
    // big is over 2 MiB, because the division rounds down and one more copy is added, so an even
    // half is over a megabyte.
    const VCardReader::Result bigWhole = VCardReader::read(big, 1);
    const VCardReader::Result bigInParts = VCardReader::read(big, 2);
    EXPECT_EQ(describe(bigInParts.people), describe(bigWhole.people));
    EXPECT_EQ(bigInParts.brokenCards, bigWhole.brokenCards);
}

// Kept whole until its END, a card of one name folded over millions of lines took gigabytes.
TEST(VCardReader, ACardOfMoreThanTenThousandNameAndAddressLinesIsLeftOut)
{
    // The FN and 9999 EMAIL lines make 10000, exactly the limit, so this card is kept with all its
    // addresses.
    const QByteArray longest
        = card("3.0", "FN:Long\r\n" + QByteArray("EMAIL:a@a.example\r\n").repeated(9999));
    // Folded lines count too: one FN and 10000 continuations make 10001, one over the limit.
    const QByteArray endless = card("3.0", "FN:Endless\r\n" + QByteArray(" folded\r\n").repeated(10000));
    const VCardReader::Result result = VCardReader::read(longest + endless + card("3.0", "FN:After\r\n"));
    // The card after the refused one is still read, so leaving one out doesn't stop the reader.
    ASSERT_EQ(result.people.size(), 2);
    EXPECT_EQ(result.people[0].emails.size(), 9999);
    EXPECT_EQ(result.people[1].compositeName, "After");
    EXPECT_EQ(result.brokenCards, 1);
}
