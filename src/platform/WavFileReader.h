#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the samples of a RIFF WAVE file of 16-bit PCM, mixed down to one channel.
class WavFileReader
{
public:
    // False, with error() saying why, for a file that is missing or not 16-bit PCM.
    bool open(const QString& path);
    QString error() const { return m_error; }

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Up to maxFrames mono frames; fewer at the end of the data, 0 after it.
    size_t read(int16_t* mono, size_t maxFrames);

private:
    bool fail(const QString& why);

    QFile m_file;
    QString m_error;
    int m_sampleRate = 0;
    int m_channels = 0;
    qint64 m_dataEnd = 0;
    std::vector<int16_t> m_scratch;
};
