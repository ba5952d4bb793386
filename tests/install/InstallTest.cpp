// `make install`: the program and the files that make it a desktop application go under the
// prefix asked for, where the desktop looks for them, pass the desktop's own checkers, and the
// installed program starts from there.
#include "InstallTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using installtest::run;

namespace {

// Read from the environment before any test runs. The installed files are named after it, so when
// it is unset the expected names lack their stem.
const QString kId = qEnvironmentVariable("MURMUR_APP_ID");

// Installs once for the whole suite into a temporary folder, and the tests then only look at the
// result. A failed install does not stop the suite by itself, so each test first asserts
// s_install.ok().
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the install, because prefix() reads the folder's path through this
        // pointer.
        s_root = std::make_unique<QTemporaryDir>();
        // A prefix of the user's choosing, as `make install PREFIX=...` passes it.
        s_install = run(QStringLiteral("cmake"),
            { QStringLiteral("--install"), installtest::buildDir(), QStringLiteral("--prefix"), prefix() });
    }
    // Destroying the QTemporaryDir removes the installed tree.
    static void TearDownTestSuite() { s_root.reset(); }

    static QString prefix() { return s_root->path() + QStringLiteral("/opt/murmur"); }
    static QString path(const QString& relative) { return prefix() + QLatin1Char('/') + relative; }
    // A file that cannot be read gives an empty string, so the contains() checks on it fail.
    static QString read(const QString& relative)
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline installtest::Run s_install;
};

} // namespace

TEST_F(InstallTest, TheProgramAndItsDesktopFilesGoUnderThePrefixAndNothingElse)
{
    ASSERT_TRUE(s_install.ok()) << s_install.text();
    const QStringList expected {
        QStringLiteral("bin/murmur"),
        QStringLiteral("share/applications/%1.desktop").arg(kId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kId),
        QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(kId),
        QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(kId),
    };
    QStringList installed;
    // Takes the list from what cmake prints rather than from the folder. "-- Installing:
    // <prefix>/bin/murmur" is captured as the full path, and cutting the prefix and one slash
    // leaves "bin/murmur".
    static const QRegularExpression line(
        QStringLiteral("^-- (Installing|Up-to-date): (.*)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(s_install.out); it.hasNext();)
        installed << it.next().captured(2).mid(prefix().size() + 1);
    installed.sort();
    QStringList sorted = expected;
    sorted.sort();
    // The whole lists must match, so an extra file fails as surely as a missing one. Both are
    // sorted because the order of installation does not matter.
    EXPECT_EQ(installed, sorted);

    EXPECT_TRUE(QFileInfo(path("bin/murmur")).isExecutable());
    for (const int size : { 48, 256 }) {
        // The first arg() fills both %1 places, giving 48x48, and the second fills %2. A missing
        // or broken PNG loads as a null image of size 0 by 0 and fails the size check.
        const QImage icon(path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId)));
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
    // Rendering proves that the SVG can be drawn, not just that it exists. The picture goes to
    // standard output and is not looked at.
    const installtest::Run drawn = run(QStringLiteral("rsvg-convert"),
        { QStringLiteral("--format=png"),
            path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kId)) });
    EXPECT_TRUE(drawn.ok()) << drawn.text();
}

TEST_F(InstallTest, TheEntryTheMetainfoAndTheIconNameOneAnother)
{
    ASSERT_TRUE(s_install.ok()) << s_install.text();
    const QString entry = read(QStringLiteral("share/applications/%1.desktop").arg(kId));
    // The newlines on both sides pin the whole line, so an Exec with arguments or a TryExec=murmur
    // line does not pass for it. The bare name leaves finding the program to the search path.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=murmur\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=%1\n").arg(kId))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nCategories=AudioVideo;Audio;Recorder;\n")))
        << entry.toStdString();
    // Software catalogues tie the metainfo to the desktop entry through the launchable element,
    // whose text must be the entry's file name, that is, the id with ".desktop" added.
    const QString metainfo = read(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<id>%1</id>").arg(kId))) << metainfo.toStdString();
    EXPECT_TRUE(
        metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kId)))
        << metainfo.toStdString();
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<binary>murmur</binary>"))) << metainfo.toStdString();
}

TEST_F(InstallTest, TheEntryAndTheMetainfoPassTheDesktopsCheckers)
{
    ASSERT_TRUE(s_install.ok()) << s_install.text();
    // --no-net keeps appstreamcli from checking links over the network, so the result depends only
    // on the file.
    const struct {
        const char* checker;
        QStringList arguments;
    } checks[] = {
        { "desktop-file-validate", { path(QStringLiteral("share/applications/%1.desktop").arg(kId)) } },
        { "appstreamcli",
            { QStringLiteral("validate"), QStringLiteral("--no-net"),
                path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId)) } },
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.checker);
        const installtest::Run checked = run(QString::fromLatin1(c.checker), c.arguments);
        EXPECT_TRUE(checked.ok()) << checked.text();
        // desktop-file-validate passes with warnings, which it prints.
        EXPECT_FALSE(checked.out.contains(QLatin1String("warning:"))) << checked.text();
    }
}

TEST_F(InstallTest, TheInstalledProgramStartsFromThePrefixAloneAndEndsOnSigterm)
{
    ASSERT_TRUE(s_install.ok()) << s_install.text();
    // Nothing points it back into the build folder.
    const installtest::Run dynamic
        = run(QStringLiteral("readelf"), { QStringLiteral("--dynamic"), path("bin/murmur") });
    // Either tag would make the loader search extra folders. Both are looked for, since "RPATH" is
    // not part of the word "RUNPATH".
    EXPECT_FALSE(
        dynamic.out.contains(QLatin1String("RPATH")) || dynamic.out.contains(QLatin1String("RUNPATH")))
        << dynamic.text();

    installtest::InstalledProgram program(path("bin/murmur"));
    // Has to hold before terminate() may be called, as that signals the running process by its id.
    // If the test stops here, the destructor of program kills whatever is still running.
    ASSERT_TRUE(program.start());
    // True only when the program exits with code 0 and has recorded its closing, so dying from the
    // signal itself is a failure.
    EXPECT_TRUE(program.terminate()) << program.errors().toStdString();
}
