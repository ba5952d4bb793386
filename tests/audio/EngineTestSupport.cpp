/*
 * Gives the engine tests a controllable clock, a record of posted notifications and two ways to
 * read an audio file back: its raw packet bytes, and the samples ffmpeg decodes from it. The log
 * and the fixture both hand out callbacks holding their own address, and both withdraw them in
 * their destructors.
 */
#include "EngineTestSupport.h"

#include "CodecTestSupport.h"

#include "codec/AiffcFile.h"
#include "audio/PLMediaHome.h"
#include "platform/Paths.h"

namespace enginetest {

NotificationLog::NotificationLog(const QStringList& names)
{
    for (const QString& name : names) {
        NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
            m_names.append(n.name);
            m_notifications.push_back(n);
            // Read inside the callback, so that one index in the three lists belongs to one
            // notification.
            m_states.push_back(CurrentState.load());
        });
    }
}

NotificationLog::~NotificationLog()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

EngineTest::EngineTest()
{
    home.createLayout();
    PLMediaHome::setTimeSource([this] { return clock; });
}

EngineTest::~EngineTest()
{
    PLMediaHome::setTimeSource({});
}

QString EngineTest::recordingPath(const QString& name) const
{
    return Paths::recordingsDirectory() + QLatin1Char('/') + name;
}

std::vector<uint8_t> packetBytes(const QString& path)
{
    std::unique_ptr<AiffcFile> file = AiffcFile::open(path);
    if (!file)
        return {};
    std::vector<uint8_t> bytes(file->audioDataByteCount());
    // readBytes takes the wanted size and leaves the size it read, to which the vector is then
    // cut.
    uint32_t size = uint32_t(bytes.size());
    if (size > 0)
        file->readBytes(0, &size, bytes.data());
    bytes.resize(size);
    return bytes;
}

std::vector<int16_t> ffmpegDecode(const QString& path)
{
    const codectest::ToolRun run = codectest::runTool(
        "ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-ac", "1", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    return codectest::samplesFromS16le(run.output);
}

} // namespace enginetest
