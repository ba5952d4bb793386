/*
 * Runs a table of Range headers through HttpByteRange::parse() and checks the kind of answer, and
 * for a partial one its limits. The parser gets the header and the body size and returns a value,
 * so the cases are independent of each other.
 */
#include "platform/HttpByteRange.h"

#include <gtest/gtest.h>

namespace {

using Kind = HttpByteRange::Kind;

TEST(HttpByteRange, OneRangeOfBytesIsServedAndAnythingElseMeansTheWholeBody)
{
    struct Case {
        const char* header;
        qint64 size;
        Kind kind;
        // Both limits are inclusive, so bytes 0 to 99 are 100 bytes.
        qint64 first = 0;
        qint64 last = -1;
    };
    // With 1000 bytes, an end of 5000 is cut to 999 and a suffix of 100 starts at 1000 - 100 =
    // 900. Numbers too large for qint64 count as very large: as an end they are cut to 999, as a
    // start they lie past the body.
    const Case cases[] {
        { "", 1000, Kind::Whole },
        { "bytes=0-99", 1000, Kind::Partial, 0, 99 },
        { "bytes=500-", 1000, Kind::Partial, 500, 999 },
        { "bytes=999-999", 1000, Kind::Partial, 999, 999 },
        { "bytes=900-5000", 1000, Kind::Partial, 900, 999 },
        { "bytes=-100", 1000, Kind::Partial, 900, 999 },
        { "bytes=-5000", 1000, Kind::Partial, 0, 999 },
        { " Bytes = 10 - 19 ", 1000, Kind::Partial, 10, 19 },
        { "bytes=0-99999999999999999999999", 1000, Kind::Partial, 0, 999 },
        { "bytes=1000-", 1000, Kind::Unsatisfiable },
        { "bytes=99999999999999999999999-", 1000, Kind::Unsatisfiable },
        { "bytes=-0", 1000, Kind::Unsatisfiable },
        { "bytes=0-", 0, Kind::Unsatisfiable },
        { "bytes=-1", 0, Kind::Unsatisfiable },
        // Not served as a range: the whole body instead.
        { "bytes=0-1,5-6", 1000, Kind::Whole },
        { "bytes=20-10", 1000, Kind::Whole },
        { "bytes=-", 1000, Kind::Whole },
        { "bytes=a-b", 1000, Kind::Whole },
        { "bytes=+1-2", 1000, Kind::Whole },
        { "bytes=1-2-3", 1000, Kind::Whole },
        { "items=0-1", 1000, Kind::Whole },
        { "bytes 0-1", 1000, Kind::Whole },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const HttpByteRange range = HttpByteRange::parse(c.header, c.size);
        EXPECT_EQ(int(range.kind), int(c.kind));
        // For the other kinds the limits are not checked.
        if (c.kind == Kind::Partial) {
            EXPECT_EQ(range.first, c.first);
            EXPECT_EQ(range.last, c.last);
        }
    }
}

} // namespace
