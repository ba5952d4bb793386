#pragma once

#include "codec/AudioStreamDescription.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Test signals, files and peers shared by the codec and file tests.
namespace codectest {

std::vector<int16_t> tone(double hz, double amplitude, size_t frames);
// Deterministic white noise at that peak amplitude (0..1).
std::vector<int16_t> noise(double amplitude, size_t frames, uint32_t seed = 1);
// Speech-shaped test audio: tone bursts and hiss with envelopes and pauses.
std::vector<int16_t> speechLike(size_t frames);

// Signal-to-noise ratio of decoded against original, in dB.
double snr(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded);

AudioStreamBasicDescription ima4Format(uint32_t channels = 1, double sampleRate = 44100);
// Encodes mono samples (padded to whole packets) into packets.
std::vector<uint8_t> encode(const std::vector<int16_t>& samples);
std::vector<int16_t> decode(const std::vector<uint8_t>& packets);
// Writes mono samples to a finished AIFF-C file with AiffcFile and Ima4Encoder.
void writeFile(const QString& path, const std::vector<int16_t>& samples);
// Reads a file with AiffcFile and decodes it, channels interleaved.
std::vector<int16_t> readFile(const QString& path);

QByteArray fileBytes(const QString& path);
std::vector<int16_t> samplesFromS16le(const QByteArray& bytes);

struct ToolRun {
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error
};
// Runs a peer tool to its end; a tool that cannot be started fails the test.
ToolRun runTool(const QString& program, const QStringList& arguments);

} // namespace codectest
