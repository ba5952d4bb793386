#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class AudioInputBackend;
class AudioOutputBackend;

// Picks the devices behind the audio queues from the environment, read anew for every queue:
//   MURMUR_AUDIO_INPUT    unset: the desktop's microphone; "tone:HZ": a sine tone at HZ hertz;
//                         anything else: the path of a 16-bit PCM WAV file at 44100 Hz, played
//                         once, then silence
//   MURMUR_AUDIO_PACE     "full": those synthetic microphones deliver as fast as they can, on the
//                         simulated clock (SimulatedClock); unset: in real time
//   MURMUR_AUDIO_OUTPUT   unset: the desktop's speaker; "null": a silent sink that plays in real time
//   MURMUR_AUDIO_DEVICE_IN, MURMUR_AUDIO_DEVICE_OUT
//                         the desktop device to use, by id (the PulseAudio source or sink name);
//                         unset: the system's default
namespace AudioBackends {

// createInput is called on the input queue's thread, createOutput on the main thread.
std::unique_ptr<AudioInputBackend> createInput();
std::unique_ptr<AudioOutputBackend> createOutput();

// Tests: devices of their own in place of the settings; an empty factory restores them.
using InputFactory = std::function<std::unique_ptr<AudioInputBackend>()>;
using OutputFactory = std::function<std::unique_ptr<AudioOutputBackend>()>;
void setInputFactory(InputFactory factory);
void setOutputFactory(OutputFactory factory);

QByteArray inputDeviceId();
QByteArray outputDeviceId();

// Qt makes its list of the desktop's audio devices, and its connection to the sound server, on
// the thread that first asks, and keeps them there; createInput asks on the input queue's thread,
// which ends with each recording. Called once on the main thread, this asks first when the
// desktop's microphone is in use.
void primeDeviceList();

} // namespace AudioBackends
