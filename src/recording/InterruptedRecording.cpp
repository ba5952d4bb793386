#include "recording/InterruptedRecording.h"

#include "codec/AiffcFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "recording/RecordingRowWriter.h"
#include "recording/UnfiledRecording.h"
#include "storage/DateRelative.h"
#include "storage/PLRecording.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)
        || first.size() != second.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!first.atEnd()) {
        if (first.read(kChunk) != second.read(kChunk))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> InterruptedRecording::recover()
{
    if (UnfiledRecording::isWaiting())
        return std::nullopt;
    const QString temporary = Paths::temporaryRecordingPath();
    const QDateTime lastWrite = QFileInfo(temporary).lastModified();
    std::unique_ptr<AiffcFile> file = AiffcFile::open(temporary, true);
    // A file that cannot be written is still filed, its header as it is.
    if (!file)
        file = AiffcFile::open(temporary);
    if (!file || file->packetSizeUpperBound() == 0)
        return std::nullopt;
    const AudioStreamBasicDescription format = file->dataFormat();
    const uint64_t packets
        = std::min(file->audioDataByteCount() / file->packetSizeUpperBound(), file->packetCapacity());
    if (packets == 0)
        return std::nullopt;
    const double length = double(packets) * format.mFramesPerPacket / format.mSampleRate;
    if (file->finishHeader() != AiffcFile::kNoError)
        Log::write("Couldn't finish the header of %@", temporary);
    file.reset();
    // Finishing the header is no write of the audio: a launch that has to try again (this one may
    // keep nothing, on a full disk) dates the recording and tells its row by the same last write.
    QFile finished(temporary);
    if (!finished.open(QIODevice::ReadOnly)
        || !finished.setFileTime(lastWrite, QFileDevice::FileModificationTime))
        Log::write("Couldn't keep the last write of %@", temporary);
    finished.close();

    // Audio last written before the row stored last was made, and as long as that row's, is the
    // audio of the save or the quit that stored it. A date kept in the defaults file on its way
    // into a row has lost its fraction of a second.
    const std::optional<PLRecording> last = RecordingRowWriter::storedLast();
    if (last && lastWrite <= last->createdTimestamp().addSecs(1)
        && std::abs(last->audioLength() - length) < 0.5 * format.mFramesPerPacket / format.mSampleRate) {
        const QString own = Paths::recordingPath(last->recid().toLongLong());
        if (!QFileInfo::exists(own)) {
            UnfiledRecording::keepForRow(last->recid().toInt());
            UnfiledRecording::file();
            return std::nullopt;
        }
        if (sameBytes(temporary, own)) {
            QFile::remove(temporary);
            return std::nullopt;
        }
    }

    RecordingRowWriter::Row row;
    row.date = lastWrite.addMSecs(-qint64(std::llround(length * 1000)));
    row.title = defaultRecordingName(row.date);
    row.folder = QStringLiteral("");
    row.audioLength = length;
    Log::write("Recovering an interrupted recording of %f seconds from %@", length, temporary);
    UnfiledRecording::keepWithoutRow(row);
    if (!UnfiledRecording::file())
        return std::nullopt;
    return row.title;
}

QString InterruptedRecording::notice(const QString& title)
{
    return QStringLiteral("The interrupted recording was kept as \"%1\".").arg(title);
}
