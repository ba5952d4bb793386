#pragma once

#include "LogCapture.h"
#include "TempHome.h"

#include "platform/NotificationCenter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace enginetest {

// Records the named notifications, with the engine's state at each post.
class NotificationLog
{
public:
    explicit NotificationLog(const QStringList& names);
    ~NotificationLog();

    QStringList names() const { return m_names; }
    int count(const QString& name) const { return int(m_names.count(name)); }
    const std::vector<Notification>& notifications() const { return m_notifications; }
    const std::vector<int32_t>& statesAtPost() const { return m_states; }

private:
    QStringList m_names;
    std::vector<Notification> m_notifications;
    std::vector<int32_t> m_states;
};

// A home folder with its recordings directory, the log captured, and the engine's clock in the
// test's hands (starting at 1000 s).
class EngineTest : public ::testing::Test
{
protected:
    EngineTest();
    ~EngineTest() override;

    QString recordingPath(const QString& name = QStringLiteral("temp_recording.caf")) const;

    TempHome home;
    LogCapture log;
    double clock = 1000.0;
};

// The audio data of an AIFF-C file as its packets, straight from the file's bytes.
std::vector<uint8_t> packetBytes(const QString& path);
// The file decoded by ffmpeg as 16-bit mono samples.
std::vector<int16_t> ffmpegDecode(const QString& path);

} // namespace enginetest
