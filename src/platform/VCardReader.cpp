/*
 * Turns the bytes of a vCard text into people, if asked only from the cards that may hold a search
 * needle. Both public calls go through readAny(), which settles the encoding, and readInParts(),
 * which cuts the text and gives each part to readPart(); the parsing itself is in readUtf8().
 * Cards and parts are views, so the text and the needle must outlive readInParts(), which collects
 * every part before it returns.
 */
#include "platform/VCardReader.h"

#include "platform/VCardCard.h"
#include "platform/VCardSkimmer.h"
#include "platform/VCardSyntax.h"
#include "platform/VCardValue.h"

#include <QStringDecoder>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <future>
#include <string_view>
#include <system_error>
#include <vector>

using namespace vcard;

namespace {

// With a needle, only the cards that may hold it are decoded.
VCardReader::Result readUtf8(QByteArrayView text, QByteArrayView needle = {})

{
    VCardReader::Result result;
    Lines lines(text);
    // A card is open from its BEGIN to its END, and nesting counts the agents' cards open inside
    // it. After an AGENT line without a value, BEGIN:VCARD takes nesting to 1, the next END:VCARD
    // back to 0, and the one after that closes the outer card.
    bool inCard = false;
    int nesting = 0;
    bool agentWithoutValue = false;
    VCardCard card;
    int keptLines = 0;
    while (!lines.atEnd()) {
        ContentLine line { lines.next(), {} };
        if (line.first.isEmpty())
            continue;
        const Name name = nameOf(line.first);
        // The test lets the count go one past the limit: with kMostKeptLines already kept, one
        // more line raises it above, later lines are no longer kept, and END finds the card
        // broken.
        const bool kept = inCard && nesting == 0 && keptLines <= kMostKeptLines
            && (name == Name::Fn || name == Name::N || name == Name::Email);
        keptLines += kept;
        // The lines that continue this one. A quoted-printable value that ends in "=" goes on at
        // the start of the next line, whatever that starts with.
        Span last = line.first;
        // -1 until a line ends in "=", then 0 or 1, so the first line's encoding is looked up at
        // most once for each content line.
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
            // Continuation lines count towards the limit too. Past it they are still consumed, so
            // that they aren't taken for content lines, but no longer stored.
            if (kept && ++keptLines <= kMostKeptLines)
                line.more.append({ last, softBreak });
            // Only a soft break can lead to an empty line. Stopping here keeps last.end[-1] above
            // inside a line.
            if (last.isEmpty())
                break;
        }

        if (name == Name::Begin && isVCardMarker(line.first)) {
            if (inCard && agentWithoutValue) {
                // A 2.1 agent's own card, inside the card that names it.
                ++nesting;
            } else {
                // A BEGIN that no AGENT line announced means the open card never ended: it counts
                // as broken, and a new card starts in its place.
                if (inCard)
                    ++result.brokenCards;
                inCard = true;
                nesting = 0;
                card.clear();
                keptLines = 0;
            }
            agentWithoutValue = false;
            continue;
        }
        if (!inCard)
            continue;
        // Set anew by the content lines of a card, so any other line between AGENT and BEGIN
        // cancels it.
        agentWithoutValue = name == Name::Agent && rawValue(line.first).isEmpty();
        if (name == Name::End && isVCardMarker(line.first)) {
            if (nesting > 0) {
                --nesting;
            } else if (keptLines > kMostKeptLines) {
                ++result.brokenCards;
                inCard = false;
            } else {
                // Counted even if the needle rules the card out, since the count tells the caller
                // whether the text holds vCards at all.
                ++result.cards;
                if (needle.isEmpty() || card.mayHold(needle))
                    result.people.append(card.person());
                inCard = false;
            }
            continue;
        }
        // An agent's own name and addresses must not pass for those of the card around it.
        if (nesting > 0 || (name != Name::Version && !kept))
            continue;
        switch (name) {
        case Name::Version:
            card.version = rawValue(line.first);
            break;
        case Name::Fn:
            card.names.append(line);
            break;
        case Name::N:
            // The first N stands; later ones are ignored.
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
    // The text ended inside a card.
    if (inCard)
        ++result.brokenCards;
    return result;
}

// Only the stretches that the quick look cannot rule out are read in full.
VCardReader::Result readPart(QByteArrayView text, QByteArrayView needle)
{
    if (!VCardSkimmer::canSkim(needle))
        return readUtf8(text, needle);
    VCardReader::Result result;
    const int leftOut = VCardSkimmer::skim(text, needle, [&](QByteArrayView stretch) {
        VCardReader::Result read = readUtf8(stretch, needle);
        result.people.append(std::move(read.people));
        result.cards += read.cards;
        result.brokenCards += read.brokenCards;
    });
    // Cards that were skimmed over still count as cards, as they do when readUtf8() rejects them.
    result.cards += leftOut;
    return result;
}

// Near the even cuts.
QList<qsizetype> cuts(QByteArrayView text, int parts)
{
    QList<qsizetype> at { 0 };
    for (int part = 1; part < parts; ++part) {
        // Starts past the last cut, so the cuts always rise. With 100 bytes in 4 parts the search
        // starts at 25; if that cut falls at 60, the next search starts at 61, not 50.
        const qsizetype from = std::max(at.back() + 1, text.size() * part / parts);
        if (from >= text.size())
            break;
        const qsizetype cut = from + nextCut(text.sliced(from), 0);
        if (cut == text.size())
            break;
        at.append(cut);
    }
    // The end is always added, so there is at least one part, even for an empty text.
    at.append(text.size());
    return at;
}

// A text is read in parts, put together in order as if read in one. Parts of a megabyte or more
// are read side by side, one thread each but the first; smaller ones one after the other.
VCardReader::Result readInParts(QByteArrayView text, QByteArrayView needle, int parts)
{
    constexpr qsizetype kPartBytes = 1 << 20;
    if (parts <= 0) {
        constexpr qsizetype kMostParts = 4;
        parts = int(std::clamp<qsizetype>(
            text.size() / kPartBytes, 1, std::min<qsizetype>(kMostParts, QThread::idealThreadCount() / 2)));
    }
    // The average size decides: 3 MB in 2 parts runs on threads, while the same text in 4 parts is
    // read in turn.
    const auto policy = text.size() / parts >= kPartBytes ? std::launch::async : std::launch::deferred;
    const QList<qsizetype> at = cuts(text, parts);
    const auto part = [&](qsizetype i) { return text.sliced(at[i], at[i + 1] - at[i]); };
    std::vector<std::future<VCardReader::Result>> others;
    for (qsizetype i = 1; i + 1 < at.size(); ++i) {
        try {
            others.push_back(std::async(policy, readPart, part(i), needle));
        } catch (const std::system_error&) {
            // No thread to be had: this one reads the part too.
            others.push_back(std::async(std::launch::deferred, readPart, part(i), needle));
        }
    }
    VCardReader::Result result = readPart(part(0), needle);
    for (std::future<VCardReader::Result>& other : others) {
        // Waits for a thread, or runs a deferred part here and now. Taking the results in the
        // order of the parts keeps the people in text order.
        VCardReader::Result next = other.get();
        result.people.append(std::move(next.people));
        result.cards += next.cards;
        result.brokenCards += next.brokenCards;
    }
    return result;
}

VCardReader::Result readAny(QByteArrayView text, QByteArrayView needle, int parts)
{
    // The byte order mark is taken off, or it would stand before the first BEGIN.
    if (text.startsWith("\xEF\xBB\xBF"))
        return readInParts(text.sliced(3), needle, parts);
    for (const auto& [mark, encoding] : { std::pair { "\xFF\xFE", QStringConverter::Utf16LE },
             std::pair { "\xFE\xFF", QStringConverter::Utf16BE } }) {
        if (text.startsWith(mark)) {
            QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
            // The parser compares single bytes with ASCII, so UTF-16 is turned into UTF-8 first.
            const QByteArray utf8 = QString(decoder(text.sliced(2))).toUtf8();
            return readInParts(utf8, needle, parts);
        }
    }
    return readInParts(text, needle, parts);
}

} // namespace

VCardReader::Result VCardReader::read(QByteArrayView text, int parts)
{
    return readAny(text, {}, parts);
}

VCardReader::Result VCardReader::readPeopleWhoMayMatch(QByteArrayView text, const QString& typed, int parts)
{
    // "Ann" becomes the needle "ann", while one letter outside ASCII, as in "Zoë", gives up the
    // needle and returns everyone. An empty text leaves the needle empty, which also keeps every
    // card.
    QByteArray needle;
    for (QChar c : typed) {
        // Other letters have other cases in other encodings; every card is read for them.
        if (c.unicode() >= 0x80)
            return read(text, parts);
        needle.append(char(lower(uchar(c.unicode()))));
    }
    return readAny(text, needle, parts);
}
