// libFuzzer target for the user-defaults file as a launch reads it: any bytes in the file give
// either the dictionary the file holds, kept in place, or an empty store with the file moved aside
// byte for byte, never lost. What was read is written back and read again unchanged but for what
// the XML form cannot hold, and the readers that run at launch take whatever it holds.
#include "PropertyListValues.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "sharing/LaunchCloseLog.h"
#include "storage/NavigationState.h"
#include "storage/PLFolderList.h"
#include "sync/SyncLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using plistvalues::same;
using plistvalues::written;

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "user_defaults_fuzzer: %s\n", what);
        abort();
    }
}

QTemporaryDir& home()
{
    static QTemporaryDir dir { (QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/user-defaults-fuzz-XXXXXX") };
    return dir;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The launch's readers of the defaults, each with its own idea of the types it wants.
void readAtLaunch(const UserDefaults& defaults)
{
    NavigationState::load(defaults);
    const PLFolderList folders;
    for (const FolderRecord& folder : folders.folderData())
        PLFolderList::isSmart(*folder);
    SyncLibraries::accepts(QStringLiteral("UUID"), QStringLiteral("passcode"));
    LaunchCloseLog::usageText(defaults.arrayForKey(QStringLiteral("launchCloseArray")));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Paths::setHome(home().path());
    Log::setSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = Paths::defaultsPath();
    QDir folder = QFileInfo(path).dir();
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    {
        QFile file(path);
        require(
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "cannot write the file");
    }

    UserDefaults::resetStandardUserDefaults();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QVariant parsed = PropertyList::parse(bytes);
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (parsed.typeId() != QMetaType::QVariantMap) {
        require(defaults.dictionaryRepresentation().isEmpty(), "values from a file that is no dictionary");
        require(files.size() == 1 && files[0].startsWith(QStringLiteral("defaults.plist.unreadable-")),
            "an unreadable file not moved aside");
        require(contents(folder.filePath(files[0])) == bytes, "an unreadable file changed on its way aside");
        readAtLaunch(defaults);
        return 0;
    }
    require(same(defaults.dictionaryRepresentation(), parsed), "values other than the file's");
    require(files == QStringList { QStringLiteral("defaults.plist") } && contents(path) == bytes,
        "a readable file moved or changed by reading it");
    readAtLaunch(defaults);

    require(defaults.synchronize(), "the values read cannot be written back");
    const QVariant expected = written(parsed);
    const QVariant reread = UserDefaults(path).dictionaryRepresentation();
    if (!same(reread, expected))
        plistvalues::show(expected, reread);
    require(same(reread, expected), "the values written back read otherwise");
    return 0;
}
