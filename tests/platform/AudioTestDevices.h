#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Stand-ins for the microphone and the speaker, installed for the life of the object, so that
// tests decide what is heard and see what is played, without the pace of real time.
namespace audiotest {

class ManualInput;

// The queues' microphone: samples reach the running input queue when the test feeds them.
class ManualInputDevice
{
public:
    ManualInputDevice();
    ~ManualInputDevice();

    // Hands the samples to the running input, on its queue's thread, and returns once the queue
    // has taken them (and made whatever callbacks they fill). False when no input runs.
    bool feed(const std::vector<int16_t>& samples);
    int starts() const;
    // Whether the device can be opened (at first it can); an input that cannot fails to start.
    void setOpens(bool opens);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The queues' speaker: takes samples as fast as they come and keeps them.
class CaptureOutputDevice
{
public:
    CaptureOutputDevice();
    ~CaptureOutputDevice();

    std::vector<int16_t> samples() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace audiotest
