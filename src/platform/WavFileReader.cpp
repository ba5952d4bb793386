/*
 * Walks the chunks of a RIFF WAVE file up to its samples, then hands them out in blocks averaged
 * to one channel. open() checks the format, leaves the file positioned on the first sample and
 * notes where the samples end; read() carries on from that position, so the file's own offset is
 * the read cursor. A failed open() closes the file, and read() gives 0 frames for a closed one.
 */
#include "platform/WavFileReader.h"

#include <QtEndian>

#include <algorithm>

namespace {
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
} // namespace

bool WavFileReader::fail(const QString& why)
{
    m_error = why;
    m_file.close();
    return false;
}

bool WavFileReader::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(m_file.errorString());
    const QByteArray riff = m_file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("not a RIFF WAVE file"));

    bool haveFormat = false;
    // Chunks other than the format and the data are skipped; the loop ends at the data chunk or
    // when fewer than 8 bytes are left for a header.
    while (true) {
        const QByteArray header = m_file.read(8);
        if (header.size() < 8)
            return fail(QStringLiteral("no data chunk"));
        const QByteArray id = header.left(4);
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (id == "fmt ") {
            if (size > 1024)
                return fail(QStringLiteral("oversized format chunk"));
            const QByteArray fmt = m_file.read(size);
            if (fmt.size() < 16)
                return fail(QStringLiteral("short format chunk"));
            const uint16_t tag = qFromLittleEndian<quint16>(fmt.constData());
            m_channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            m_sampleRate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            const uint16_t bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            // An extensible format names its real one in the first two bytes of its sub-format GUID.
            const uint16_t subTag = fmt.size() >= 26 ? qFromLittleEndian<quint16>(fmt.constData() + 24) : 0;
            const bool pcm = tag == kFormatPcm || (tag == kFormatExtensible && subTag == kFormatPcm);
            if (!pcm || bits != 16 || m_channels < 1 || m_sampleRate <= 0)
                return fail(QStringLiteral("not 16-bit PCM"));
            haveFormat = true;
            // Chunks are padded to an even length, and the pad byte is not counted in size.
            if (size & 1)
                m_file.read(1);
        } else if (id == "data") {
            if (!haveFormat)
                return fail(QStringLiteral("data before the format chunk"));
            // Writers that stream leave the size at 0 or 0xFFFFFFFF: read to the end of the file.
            const qint64 start = m_file.pos();
            // A size that reaches past the file is cut to it: samples starting at 44 with size
            // 1000 in a 500-byte file end at 500.
            m_dataEnd = (size == 0 || size == 0xFFFFFFFFu) ? m_file.size() : std::min(m_file.size(), start + qint64(size));
            return true;
        } else if (!m_file.seek(m_file.pos() + size + (size & 1))) {
            return fail(QStringLiteral("truncated chunk"));
        }
    }
}

size_t WavFileReader::read(int16_t* mono, size_t maxFrames)
{
    if (!m_file.isOpen())
        return 0;
    const qint64 frameBytes = qint64(m_channels) * 2;
    // Stopping at m_dataEnd keeps chunks behind the samples out of the sound. With 10 bytes left
    // in stereo, 10 / 4 gives 2 whole frames.
    const size_t frames = size_t(std::min<qint64>(qint64(maxFrames), (m_dataEnd - m_file.pos()) / frameBytes));
    m_scratch.resize(frames * size_t(m_channels));
    const qint64 got = m_file.read(reinterpret_cast<char*>(m_scratch.data()), qint64(frames) * frameBytes);
    const size_t whole = got > 0 ? size_t(got / frameBytes) : 0;
    for (size_t f = 0; f < whole; ++f) {
        // An int holds what 16 bits cannot: 30000 and 20000 add up to 50000, and their mean of
        // 25000 fits again.
        int sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += qFromLittleEndian<qint16>(&m_scratch[f * size_t(m_channels) + size_t(c)]);
        mono[f] = int16_t(sum / m_channels);
    }
    return whole;
}
