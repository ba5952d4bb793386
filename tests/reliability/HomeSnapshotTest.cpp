// The harness's own reading of audio files: what it counts as the whole packets on disk decides
// which losses it can see, so it is checked on the header states a kill can leave.

#include "HomeSnapshot.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* id, const QByteArray& data, qint64 sizeField = -1)
{
    QByteArray bytes = QByteArray(id, 4) + be32(quint32(sizeField < 0 ? data.size() : sizeField)) + data;
    if (data.size() % 2)
        bytes += '\0';
    return bytes;
}

// An AIFF-C file of mono IMA4 packets whose SSND size field says ssndSize (-1: the true size).
QByteArray aifc(const QByteArray& packets, qint64 ssndSize = -1, const QByteArray& trailing = {})
{
    const QByteArray comm = QByteArray::fromHex("0001") + be32(quint32(packets.size() / 34))
        + QByteArray::fromHex("0010400EAC44000000000000") + "ima4" + QByteArray(2, '\0');
    const QByteArray ssnd = be32(0) + be32(0) + packets;
    const QByteArray body = "AIFC" + chunk("FVER", be32(0xA2805140)) + chunk("COMM", comm)
        + chunk("SSND", ssnd, ssndSize < 0 ? -1 : ssndSize) + trailing;
    return "FORM" + be32(quint32(body.size())) + body;
}

QByteArray packets(int count)
{
    QByteArray bytes(count * 34, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + 5);
    return bytes;
}

} // namespace

TEST(HomeSnapshot, WholePacketsAreReadAsARobustReaderReadsThem)
{
    const QByteArray three = packets(3);
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray expected;
    };
    const Case cases[] = {
        { "finished header", aifc(three), three },
        { "size still 0xFFFFFFFF, to the end", aifc(three, 0xFFFFFFFF), three },
        { "size 0, to the end", aifc(three, 0), three },
        { "a packet cut short is left out", aifc(three + QByteArray(20, 'x'), 0xFFFFFFFF), three },
        { "a chunk after the sound data is not audio", aifc(three, -1, chunk("ANNO", "note")), three },
        { "no packet yet", aifc({}, 0xFFFFFFFF), {} },
        { "not AIFF-C", QByteArray("RIFF....WAVEfmt "), {} },
        { "cut inside the header", aifc(three).left(30), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeSnapshot::wholePackets(c.file), c.expected) << c.name;
}
