/*
 * Covers where the program keeps its files, the device identifier stored there, and the service
 * address. All three depend on process-wide settings, so the tests set an environment variable or
 * a temporary home first and undo it afterwards.
 */
#include "platform/BuildSettings.h"
#include "platform/Device.h"
#include "platform/Paths.h"

#include "LogCapture.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(Paths, HomeComesFromTheOptionThenTheEnvironment)
{
    qputenv("MURMUR_HOME", "/tmp/murmur-env-home");
    Paths::configure({"murmur"});
    EXPECT_EQ(Paths::home(), "/tmp/murmur-env-home");
    // The environment variable is still set at this point, so this shows that the option wins over
    // it.
    Paths::configure({"murmur", "--home", "/tmp/murmur-option-home"});
    EXPECT_EQ(Paths::home(), "/tmp/murmur-option-home");
    EXPECT_EQ(Paths::databasePath(), "/tmp/murmur-option-home/Documents/recordingsDb.sqlitedb");
    EXPECT_EQ(Paths::defaultsPath(), "/tmp/murmur-option-home/Library/Preferences/defaults.plist");
    EXPECT_EQ(Paths::recordingPath(7), "/tmp/murmur-option-home/Documents/recordings/7.caf");
    qunsetenv("MURMUR_HOME");
}

TEST(Device, IdentifierIsMadeOnceAndKept)
{
    TempHome home;
    const QString id = Device::uniqueIdentifier();
    EXPECT_EQ(id.size(), 40);
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    QFile stored(Paths::libraryDirectory() + "/device-id");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(stored.readAll()), id);

    // A fresh home holds no stored identifier, so a new one must be made; a value cached in memory
    // from the first home would fail here.
    TempHome other;
    EXPECT_NE(Device::uniqueIdentifier(), id);
    EXPECT_FALSE(Device::name().isEmpty());
}

TEST(Device, AnIdentifierThatCannotBeKeptIsLogged)
{
    TempHome home;
    // A file where the id's folder should be: nothing can be written there.
    QDir(Paths::libraryDirectory()).removeRecursively();
    QFile blocker(Paths::libraryDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture log;
    // The caller still gets a full identifier when it can't be stored; the failure shows only in
    // the log.
    EXPECT_EQ(Device::uniqueIdentifier().size(), 40);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith("Can't keep the device id at ")) << log.lines().front().toStdString();
}

TEST(BuildSettings, EndpointIsTheServicePathV1)
{
    qputenv("MURMUR_SERVICE_URL", "https://svc.example:8443/ignored?x=1");
    // Scheme, host and port are kept, while the path and query of the setting are replaced by
    // /v1/.
    EXPECT_EQ(BuildSettings::serviceEndpoint(), "https://svc.example:8443/v1/");
    qunsetenv("MURMUR_SERVICE_URL");
    // With the variable unset, the built-in address must have the same ending.
    EXPECT_TRUE(BuildSettings::serviceEndpoint().endsWith("/v1/"));
}
