#include "platform/VCardSkimmer.h"

#include "platform/VCardSyntax.h"
#include "platform/VCardValue.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MURMUR_SKIM_AVX2
#include <immintrin.h>
#endif

using namespace vcard;

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

#if defined(MURMUR_SKIM_AVX2)
__attribute__((target("avx2"))) inline __m256i load32(const char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i eq32(__m256i a, char c)
{
    return _mm256_cmpeq_epi8(a, _mm256_set1_epi8(c));
}
#endif

struct Line {
    Span span;
    // The start of the line after it, or the end of the text.
    const char* next;
};

Line lineAt(const char* at, const char* begin, const char* end)
{
    const auto* before = static_cast<const char*>(memrchr(begin, '\n', size_t(at - begin)));
    const auto* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    Line line { { before ? before + 1 : begin, newline ? newline : end }, newline ? newline + 1 : end };
    if (!line.span.isEmpty() && line.span.end[-1] == '\r')
        --line.span.end;
    return line;
}

// Whether the physical line before the one at `line` ends in "=", the soft line break of a
// quoted-printable value, which would take this line in.
bool followsEquals(const char* begin, const char* line)
{
    if (line == begin)
        return false;
    const char* end = line - 1;
    if (end > begin && end[-1] == '\r')
        --end;
    return end > begin && end[-1] == '=';
}

// A line that surely starts a content line of its own: it continues none.
bool startsContentLine(const char* begin, const Line& line)
{
    return !line.span.isEmpty() && !isBlankByte(line.span.begin[0]) && !followsEquals(begin, line.span.begin);
}

Name markerOf(Span line)
{
    const Name name = nameOf(line);
    return (name == Name::Begin || name == Name::End) && isVCardMarker(line) ? name : Name::Other;
}

// The places of a text worth a close look, found 32 at a time: where "vcard" may start, and
// when asked for, where the typed text may start, or an escape, an encoding or a character set
// named, one of the letters that lower-case to ASCII, a fold, or an empty value. Each is only a
// sign; the place itself tells.
class Signs {
public:
    Signs(const char* end, QByteArrayView needle)
        : m_end(end)
        , m_needle(needle)
    {
    }

    // The first sign at or after `from`, or the end.
    const char* next(const char* from, bool all)
    {
        if (m_base && from >= m_base && from - m_base < kBlock && all == m_all) {
            const auto passed = unsigned(from - m_base);
            const unsigned bits = m_bits & ~((1u << passed) - 1);
            if (bits)
                return m_base + std::countr_zero(bits);
            from = m_end - m_base > kBlock ? m_base + kBlock : m_end;
        }
        m_all = all;
        unsigned bits = 0;
        const char* base = wholeBlocks(from, all, bits);
        while (!bits && base < m_end) {
            bits = signsAt(base, all);
            if (!bits)
                base = m_end - base > kBlock ? base + kBlock : m_end;
        }
        m_base = base;
        m_bits = bits;
        return bits ? base + std::countr_zero(bits) : m_end;
    }

private:
    static constexpr qsizetype kBlock = 32;

    // From `base` on, the first whole block with a sign, and its signs; blocks are whole while
    // every byte looked at from them is in the text. Where they end, when none has one.
    const char* wholeBlocks(const char* base, bool all, unsigned& bits) const
    {
#if defined(MURMUR_SKIM_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2)
            return wholeBlocksAvx2(base, all, bits);
#endif
#if defined(__SSE2__)
        for (const qsizetype whole = kBlock + reach(); m_end - base >= whole; base += kBlock) {
            bits = all ? allSignsAt(base) | allSignsAt(base + 16) << 16
                       : markersAt(base) | markersAt(base + 16) << 16;
            if (bits)
                return base;
        }
#endif
        bits = 0;
        return base;
    }

#if defined(MURMUR_SKIM_AVX2)
    // The same signs as allSignsAt and markersAt, 32 places at a time.
    __attribute__((target("avx2"))) const char* wholeBlocksAvx2(
        const char* base, bool all, unsigned& bits) const
    {
        const qsizetype whole = kBlock + reach();
        const __m256i lowerCase = _mm256_set1_epi8(0x20);
        const __m256i v = _mm256_set1_epi8('v'), d = _mm256_set1_epi8('d');
        if (!all) {
            for (; m_end - base >= whole; base += kBlock) {
                const __m256i marker
                    = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(load32(base), lowerCase), v),
                        _mm256_cmpeq_epi8(_mm256_or_si256(load32(base + 4), lowerCase), d));
                if ((bits = unsigned(_mm256_movemask_epi8(marker))))
                    return base;
            }
            bits = 0;
            return base;
        }
        const char first = m_needle.front(), last = m_needle.back();
        const __m256i firstByte = _mm256_set1_epi8(first), lastByte = _mm256_set1_epi8(last);
        const __m256i firstCase = _mm256_set1_epi8(char(first >= 'a' && first <= 'z' ? 0x20 : 0));
        const __m256i lastCase = _mm256_set1_epi8(char(last >= 'a' && last <= 'z' ? 0x20 : 0));
        const qsizetype lastOffset = m_needle.size() - 1;
        for (; m_end - base >= whole; base += kBlock) {
            const __m256i b0 = load32(base), b1 = load32(base + 1);
            const __m256i l0 = _mm256_or_si256(b0, lowerCase), l1 = _mm256_or_si256(b1, lowerCase);
            const __m256i marker = _mm256_and_si256(
                _mm256_cmpeq_epi8(l0, v), _mm256_cmpeq_epi8(_mm256_or_si256(load32(base + 4), lowerCase), d));
            const __m256i typed
                = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(b0, firstCase), firstByte),
                    _mm256_cmpeq_epi8(_mm256_or_si256(load32(base + lastOffset), lastCase), lastByte));
            const __m256i asciiLetter = _mm256_or_si256(_mm256_and_si256(eq32(b0, '\xC4'), eq32(b1, '\xB0')),
                _mm256_and_si256(eq32(b0, '\xE2'), eq32(b1, '\x84')));
            const __m256i encoding = _mm256_or_si256(_mm256_and_si256(eq32(l0, 'q'), eq32(l1, 'u')),
                _mm256_and_si256(_mm256_and_si256(eq32(l0, 'c'), eq32(l1, 'h')),
                    eq32(_mm256_or_si256(load32(base + 6), lowerCase), 't')));
            const __m256i fold
                = _mm256_and_si256(eq32(b0, '\n'), _mm256_or_si256(eq32(b1, ' '), eq32(b1, '\t')));
            const __m256i emptyValue
                = _mm256_and_si256(eq32(b0, ':'), _mm256_cmpgt_epi8(_mm256_set1_epi8(' ' + 1), b1));
            const __m256i any = _mm256_or_si256(
                _mm256_or_si256(_mm256_or_si256(marker, typed), eq32(b0, '\\')),
                _mm256_or_si256(_mm256_or_si256(asciiLetter, encoding), _mm256_or_si256(fold, emptyValue)));
            if ((bits = unsigned(_mm256_movemask_epi8(any))))
                return base;
        }
        bits = 0;
        return base;
    }
#endif

    // The furthest byte looked at from a place: "vcard"'s "d", "charset"'s "t", the typed text's
    // last.
    qsizetype reach() const
    {
        return std::max<qsizetype>(6, m_needle.size() - 1);
    }

    unsigned signsAt(const char* p, bool all) const
    {
        unsigned bits = 0;
        for (qsizetype i = 0; i < kBlock && p + i < m_end; ++i) {
            if (isSign(p + i, all))
                bits |= 1u << i;
        }
        return bits;
    }

    bool byteIs(const char* at, qsizetype offset, char c) const
    {
        return m_end - at > offset && lower(uchar(at[offset])) == uchar(c);
    }

    bool isSign(const char* at, bool all) const
    {
        if (byteIs(at, 0, 'v') && byteIs(at, 4, 'd'))
            return true;
        if (!all)
            return false;
        const char next = m_end - at > 1 ? at[1] : 0;
        return (byteIs(at, 0, m_needle.front()) && byteIs(at, m_needle.size() - 1, m_needle.back()))
            || *at == '\\' || (*at == '\xC4' && next == '\xB0') || (*at == '\xE2' && next == '\x84')
            || (byteIs(at, 0, 'q') && byteIs(at, 1, 'u'))
            || (byteIs(at, 0, 'c') && byteIs(at, 1, 'h') && byteIs(at, 6, 't'))
            || (*at == '\n' && isBlankByte(next))
            || (*at == ':' && (uchar(next) <= ' ' || uchar(next) >= 0x80));
    }

#if defined(__SSE2__)
    static __m128i load(const char* p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static __m128i set(char c)
    {
        return _mm_set1_epi8(c);
    }
    static __m128i eq(__m128i a, __m128i b)
    {
        return _mm_cmpeq_epi8(a, b);
    }
    // Bytes in lower case where they are ASCII letters, and some others changed too: a sign only.
    static __m128i folded(__m128i a)
    {
        return _mm_or_si128(a, set(0x20));
    }
    static __m128i caseBit(char c)
    {
        return set(char(c >= 'a' && c <= 'z' ? 0x20 : 0));
    }

    Q_ALWAYS_INLINE static unsigned markersAt(const char* p)
    {
        return unsigned(_mm_movemask_epi8(
            _mm_and_si128(eq(folded(load(p)), set('v')), eq(folded(load(p + 4)), set('d')))));
    }

    Q_ALWAYS_INLINE unsigned allSignsAt(const char* p) const
    {
        const __m128i b0 = load(p), b1 = load(p + 1);
        const __m128i l0 = folded(b0), l1 = folded(b1);
        const __m128i marker = _mm_and_si128(eq(l0, set('v')), eq(folded(load(p + 4)), set('d')));
        const char first = m_needle.front(), last = m_needle.back();
        const __m128i typed = _mm_and_si128(eq(_mm_or_si128(b0, caseBit(first)), set(first)),
            eq(_mm_or_si128(load(p + m_needle.size() - 1), caseBit(last)), set(last)));
        const __m128i escape = eq(b0, set('\\'));
        const __m128i asciiLetter = _mm_or_si128(_mm_and_si128(eq(b0, set('\xC4')), eq(b1, set('\xB0'))),
            _mm_and_si128(eq(b0, set('\xE2')), eq(b1, set('\x84'))));
        const __m128i encoding = _mm_or_si128(_mm_and_si128(eq(l0, set('q')), eq(l1, set('u'))),
            _mm_and_si128(
                _mm_and_si128(eq(l0, set('c')), eq(l1, set('h'))), eq(folded(load(p + 6)), set('t'))));
        const __m128i fold
            = _mm_and_si128(eq(b0, set('\n')), _mm_or_si128(eq(b1, set(' ')), eq(b1, set('\t'))));
        // Before a blank, a line break or a byte beyond ASCII (signed, below zero).
        const __m128i emptyValue = _mm_and_si128(eq(b0, set(':')), _mm_cmplt_epi8(b1, set(' ' + 1)));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_or_si128(marker, typed), escape),
            _mm_or_si128(_mm_or_si128(asciiLetter, encoding), _mm_or_si128(fold, emptyValue)))));
    }
#endif

    const char* m_end;
    QByteArrayView m_needle;
    // The block last looked at, and its signs; none at first.
    const char* m_base = nullptr;
    unsigned m_bits = 0;
    bool m_all = false;
};

// One text's look at its cards.
class Skim {
public:
    Skim(QByteArrayView text, QByteArrayView needle)
        : m_begin(text.data())
        , m_end(text.data() + text.size())
        , m_needle(needle)
        , m_signs(m_end, needle)
    {
    }

    const char* begin() const { return m_begin; }
    const char* end() const { return m_end; }

    // The next line from `from` on that holds a BEGIN:VCARD or END:VCARD, as its name and value
    // say; null when there is none. With a card's first line after its BEGIN as `floor`, it also
    // judges on the way whether the card may match (false only when its bytes show that it surely
    // does not), unless that is known already.
    const Line* nextMarker(
        const char* from, Name& which, const char* floor = nullptr, bool* mayMatch = nullptr)
    {
        for (const char* at = from; (at = m_signs.next(at, mayMatch && !*mayMatch)) < m_end; ++at) {
            if (isWordAt(at, "vcard")) {
                if (isUsualMarker(at, which))
                    return &m_marker;
                m_marker = lineAt(at, m_begin, m_end);
                which = markerOf(m_marker.span);
                if (which != Name::Other)
                    return &m_marker;
            }
            if (mayMatch && !*mayMatch)
                *mayMatch = tells(at, floor);
        }
        return nullptr;
    }

private:
    // Whether the "vcard" at `at` ends a line "BEGIN:VCARD" or "END:VCARD" as writers put it,
    // which is then the marker, known without the general rules.
    bool isUsualMarker(const char* vcard, Name& which)
    {
        const char* const end = vcard + 5;
        const char* next = end;
        if (end != m_end) {
            if (*end == '\r' && m_end - end >= 2 && end[1] == '\n')
                next = end + 2;
            else if (*end == '\n')
                next = end + 1;
            else
                return false;
        }
        for (const auto& [word, name] :
            { std::pair { "begin:", Name::Begin }, std::pair { "end:", Name::End } }) {
            const auto length = qsizetype(std::strlen(word));
            const char* const start = vcard - length;
            if (vcard - m_begin >= length && (start == m_begin || start[-1] == '\n')
                && isWord(start, vcard, word)) {
                m_marker = { { start, end }, next };
                which = name;
                return true;
            }
        }
        return false;
    }

    bool isWordAt(const char* at, std::string_view word) const
    {
        return m_end - at >= qsizetype(word.size()) && isWord(at, at + word.size(), word);
    }

    bool tells(const char* at, const char* floor)
    {
        const qsizetype n = m_needle.size();
        if (m_end - at >= n && isWord(at, at + n, std::string_view(m_needle.data(), size_t(n))))
            return true;
        switch (*at) {
        case '\\':
            return true;
        case '\xC4':
            return isWordAt(at, "\xC4\xB0");
        case '\xE2':
            return isWordAt(at, "\xE2\x84\xAA");
        case '\n':
            return m_end - at >= 2 && isBlankByte(at[1]) && foldsAKeptLine(at + 1, floor);
        case ':':
            return endsBlankAddress(at, floor);
        default:
            return isWordAt(at, "quoted-printable") || isWordAt(at, "charset");
        }
    }

    // Whether the line at `line`, which starts with a blank, continues an FN, N or EMAIL line; not
    // looking back before `floor`, a line that starts a content line. A run of folded lines
    // (a photo's) is walked back once.
    bool foldsAKeptLine(const char* folded, const char* floor)
    {
        const char* line = folded;
        std::optional<bool> known;
        while (line > floor) {
            const Line before = lineAt(line - 1, floor, m_end);
            if (before.span.begin == m_lastFolded) {
                known = m_lastKept;
                break;
            }
            // Folding ends at an empty line; a line after it that starts with a blank stands alone.
            if (before.span.isEmpty())
                break;
            line = before.span.begin;
            if (!isBlankByte(*line))
                break;
        }
        const auto isKept = [&] {
            const Name name = nameOf({ line, lineAt(line, line, m_end).span.end });
            return name == Name::Fn || name == Name::N || name == Name::Email;
        };
        m_lastKept = known ? *known : isKept();
        m_lastFolded = folded;
        return m_lastKept;
    }

    // Whether the colon starts the blank value of an address, which the search logs. A line that
    // starts with a blank is a content line only after an empty line, and then its fold tells.
    bool endsBlankAddress(const char* colon, const char* floor) const
    {
        const Line line = lineAt(colon, floor, m_end);
        if (isBlankByte(*line.span.begin) || nameOf(line.span) != Name::Email)
            return false;
        const QByteArrayView text = line.span.view();
        return VCardValue::valueStart(text) == colon + 1 - line.span.begin
            && VCardValue::isBlank(text.sliced(colon + 1 - line.span.begin));
    }

    const char* m_begin;
    const char* m_end;
    QByteArrayView m_needle;
    Signs m_signs;
    Line m_marker {};
    const char* m_lastFolded = nullptr;
    bool m_lastKept = false;
};

} // namespace

bool VCardSkimmer::canSkim(QByteArrayView needle)
{
    if (needle.isEmpty())
        return false;
    for (const char c : needle) {
        // A name made of N's parts joins them with blanks; ASCII only, as the bytes are compared.
        if (uchar(c) <= ' ' || uchar(c) >= 0x80 || (c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}

int VCardSkimmer::skim(QByteArrayView text, QByteArrayView needle, const Reader& read)
{
    constexpr int kTrialCards = 256;
    Skim skim(text, needle);
    int leftOut = 0;
    // What the reader gets next, grown while cards to read follow one another.
    const char* pendingBegin = skim.begin();
    const char* pendingEnd = skim.begin();
    const auto take = [&](const char* from, const char* to) {
        if (from != pendingEnd) {
            if (pendingEnd != pendingBegin)
                read(QByteArrayView(pendingBegin, pendingEnd));
            pendingBegin = from;
        }
        pendingEnd = to;
    };
    // Where the next card is looked for, and a content line outside any card, at or before it,
    // from which the reader may start.
    const char* at = skim.begin();
    const char* clean = skim.begin();
    int looked = 0;
    for (;;) {
        // A text typed that most cards hold (a letter or two) leaves little to leave out, and the
        // look costs more than it saves: the reader gets the rest at once.
        if (looked == kTrialCards && leftOut < kTrialCards / 2) {
            take(clean, skim.end());
            break;
        }
        Name which = Name::Other;
        const Line* found = skim.nextMarker(at, which);
        // Outside a card only a BEGIN counts.
        while (found && which != Name::Begin)
            found = skim.nextMarker(found->next, which);
        if (!found)
            break;
        const Line begin = *found;
        bool mayMatch = false;
        const Line* end = startsContentLine(skim.begin(), begin)
            ? skim.nextMarker(begin.next, which, begin.next, &mayMatch)
            : nullptr;
        // A card may keep no more lines than that many bytes can hold.
        const bool plain = end && which == Name::End && startsContentLine(skim.begin(), *end)
            && end->span.begin - begin.next < 2 * kMostKeptLines;
        if (!plain) {
            const char* cut = skim.begin() + nextCut(text, begin.span.begin - skim.begin());
            take(clean, cut);
            at = clean = cut;
            continue;
        }
        if (mayMatch)
            take(begin.span.begin, end->next);
        else
            ++leftOut;
        ++looked;
        // Lines that continue the END line are outside the card too; read from it, they stay so.
        clean = end->span.begin;
        at = end->next;
    }
    if (pendingEnd != pendingBegin)
        read(QByteArrayView(pendingBegin, pendingEnd));
    return leftOut;
}
