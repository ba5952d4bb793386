// `cpack -G DEB`: a package that dpkg installs into a throw-away root whose package database is
// this Debian 12 machine's, that depends on every library the program links and every Qt plugin it
// loads, whose installed copy starts, and that apt could install on a system of only Debian's
// required packages. A chroot made with debootstrap would prove the last point by running it, but
// takes minutes and a mirror; resolving against the archive's lists proves it without either.
#include "InstallTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using installtest::run;

namespace {

class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_cpack = run(QStringLiteral("cpack"),
            { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                installtest::buildDir() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                s_dir->path() },
            300000);
        const QStringList debs = QDir(s_dir->path()).entryList({ QStringLiteral("*.deb") }, QDir::Files);
        if (debs.size() == 1)
            s_deb = QDir(s_dir->path()).filePath(debs.first());
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_FALSE(s_deb.isEmpty()) << s_cpack.text(); }

    static QString field(const QString& name)
    {
        return run(QStringLiteral("dpkg-deb"), { QStringLiteral("--field"), s_deb, name }).out.trimmed();
    }
    // The package names of the Depends field, without versions; every alternative counts.
    static QStringList depends()
    {
        QStringList names;
        for (const QString& clause : field(QStringLiteral("Depends")).split(QLatin1Char(','))) {
            for (const QString& alternative : clause.split(QLatin1Char('|')))
                names << alternative.trimmed().section(QLatin1Char(' '), 0, 0);
        }
        return names;
    }
    // Whether one of the packages that hold `fileName` is among the dependencies.
    static bool dependedOn(const QString& fileName, const QStringList& dependencies)
    {
        for (const QString& package : installtest::packagesOwning(fileName)) {
            if (dependencies.contains(package))
                return true;
        }
        return false;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline installtest::Run s_cpack;
    static inline QString s_deb;
};

} // namespace

TEST_F(PackageTest, ItHoldsWhatMakeInstallInstallsUnderUsr)
{
    EXPECT_EQ(field(QStringLiteral("Package")), "murmur");
    EXPECT_EQ(field(QStringLiteral("Section")), "sound");
    EXPECT_EQ(field(QStringLiteral("Architecture")),
        run(QStringLiteral("dpkg"), { QStringLiteral("--print-architecture") }).out.trimmed());
    const QString contents = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--contents"), s_deb }).out;
    const QString id = qEnvironmentVariable("MURMUR_APP_ID");
    for (const QString& file :
        { QStringLiteral("./usr/bin/murmur"), QStringLiteral("./usr/share/applications/%1.desktop").arg(id),
            QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(id),
            QStringLiteral("./usr/share/icons/hicolor/scalable/apps/%1.svg").arg(id),
            QStringLiteral("./usr/share/icons/hicolor/48x48/apps/%1.png").arg(id),
            QStringLiteral("./usr/share/icons/hicolor/256x256/apps/%1.png").arg(id) })
        EXPECT_TRUE(contents.contains(QLatin1Char(' ') + file + QLatin1Char('\n'))) << file.toStdString();
}

TEST_F(PackageTest, ItDependsOnEveryLibraryTheProgramLinks)
{
    QTemporaryDir unpacked;
    ASSERT_TRUE(run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), s_deb, unpacked.path() }).ok());
    const QStringList libraries
        = installtest::neededLibraries(unpacked.path() + QStringLiteral("/usr/bin/murmur"));
    ASSERT_GT(libraries.size(), 10);
    const QStringList dependencies = depends();
    for (const QString& library : libraries)
        EXPECT_TRUE(dependedOn(library, dependencies))
            << library.toStdString() << " comes from "
            << installtest::packagesOwning(library).join(' ').toStdString()
            << "; Depends: " << field(QStringLiteral("Depends")).toStdString();
}

TEST_F(PackageTest, DpkgInstallsItIntoAFreshRootWhereItStartsWithOnlyPluginsItDependsOn)
{
    // The throw-away root's package database is this machine's, so that dpkg checks the
    // dependencies against real Debian packages and the files against theirs.
    QTemporaryDir root;
    const QString admin = root.path() + QStringLiteral("/var/lib/dpkg");
    ASSERT_TRUE(
        QDir().mkpath(admin + QStringLiteral("/info")) && QDir().mkpath(admin + QStringLiteral("/updates")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/var/lib/dpkg/status"), admin + QStringLiteral("/status")));
    for (const QString& list :
        QDir(QStringLiteral("/var/lib/dpkg/info")).entryList({ QStringLiteral("*.list") }))
        QFile::copy(QStringLiteral("/var/lib/dpkg/info/") + list, admin + QStringLiteral("/info/") + list);
    QFile(admin + QStringLiteral("/available")).open(QIODevice::WriteOnly);

    // The triggers of other packages (icon caches, the desktop database) would run in the root.
    const QStringList dpkg { QStringLiteral("--root=") + root.path(), QStringLiteral("--force-not-root"),
        QStringLiteral("--no-triggers") };
    const installtest::Run installed
        = run(QStringLiteral("dpkg"), dpkg + QStringList { QStringLiteral("-i"), s_deb });
    ASSERT_TRUE(installed.ok()) << installed.text();
    EXPECT_TRUE(
        run(QStringLiteral("dpkg"), dpkg + QStringList { QStringLiteral("-s"), QStringLiteral("murmur") })
            .out.contains(QLatin1String("Status: install ok installed")));

    installtest::InstalledProgram program(root.path() + QStringLiteral("/usr/bin/murmur"));
    ASSERT_TRUE(program.start());
    const QStringList plugins = program.loadedPlugins();
    // At least the platform plugin and the system's location source.
    EXPECT_TRUE(plugins.contains(QLatin1String("libqoffscreen.so"))) << plugins.join(' ').toStdString();
    EXPECT_TRUE(plugins.contains(QLatin1String("libqtposition_geoclue2.so")))
        << plugins.join(' ').toStdString();
    const QStringList dependencies = depends();
    for (const QString& plugin : plugins)
        EXPECT_TRUE(dependedOn(plugin, dependencies))
            << plugin.toStdString() << " comes from "
            << installtest::packagesOwning(plugin).join(' ').toStdString();
    EXPECT_TRUE(program.terminate()) << program.errors().toStdString();

    const installtest::Run removed
        = run(QStringLiteral("dpkg"), dpkg + QStringList { QStringLiteral("-r"), QStringLiteral("murmur") });
    EXPECT_TRUE(removed.ok()) << removed.text();
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/usr/bin/murmur")));
}

TEST_F(PackageTest, AptFindsEverythingItNeedsInDebian12ForASystemOfOnlyTheRequiredPackages)
{
    const installtest::Run policy
        = run(QStringLiteral("apt-cache"), { QStringLiteral("policy"), QStringLiteral("libqt6core6") });
    if (!policy.out.contains(QLatin1String("Candidate:"))
        || policy.out.contains(QLatin1String("Candidate: (none)")))
        GTEST_SKIP() << "no package lists (apt-get update has not run)";

    // The required and essential packages of this Debian 12 machine stand for a fresh system.
    QFile status(QStringLiteral("/var/lib/dpkg/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    QByteArray fresh;
    QByteArray stanza;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.isEmpty()) {
            stanza += line + '\n';
            continue;
        }
        if (stanza.contains("\nPriority: required\n") || stanza.contains("\nEssential: yes\n"))
            fresh += stanza + '\n';
        stanza.clear();
    }
    QTemporaryDir dir;
    QFile minimal(dir.filePath(QStringLiteral("status")));
    ASSERT_TRUE(minimal.open(QIODevice::WriteOnly));
    minimal.write(fresh);
    minimal.close();

    // -f: the required packages alone leave a few of their own dependencies for apt to add too.
    const installtest::Run simulated = run(QStringLiteral("apt-get"),
        { QStringLiteral("install"), QStringLiteral("--simulate"), QStringLiteral("--fix-broken"),
            QStringLiteral("--no-install-recommends"), QStringLiteral("-o"),
            QStringLiteral("Dir::State::status=") + minimal.fileName(), s_deb });
    ASSERT_TRUE(simulated.ok()) << simulated.text();
    EXPECT_TRUE(simulated.out.contains(QRegularExpression(QStringLiteral("\\nConf murmur \\("))))
        << simulated.text();
    EXPECT_TRUE(simulated.out.contains(QRegularExpression(QStringLiteral("\\nInst libqt6widgets6 "))))
        << simulated.text();
}
