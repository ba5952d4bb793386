// The static-file rules of the browser pages: the compiled-in folder, and a folder on disk with a
// secret beside it that no path may reach.
#include "sync/WebStaticFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a page straight from the source tree named by MURMUR_SOURCE_DIR, so the served bytes are
// compared with the file itself. When the file can't be opened the result is "(missing)", not an
// empty array, so a failed comparison shows why.
QByteArray sourceFile(const QString& relative)
{
    QFile file(qEnvironmentVariable("MURMUR_SOURCE_DIR") + QStringLiteral("/resources/WebData/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(WebStaticFiles, ServesTheCompiledInPagesByTheirPathsInTheirOwnLetterCase)
{
    const WebStaticFiles files;
    const QByteArray index = sourceFile(QStringLiteral("index.html"));
    // Stops the test early when the source folder is wrong: "(missing)" holds no meta tag, and the
    // comparisons below would then mean nothing.
    ASSERT_TRUE(index.contains("<meta charset=\"utf-8\">"));
    // The root, an empty path and the explicit name must all give the same index page.
    for (const QString& path : { QStringLiteral("/"), QString(), QStringLiteral("/index.html") }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(files.read(path), index);
    }
    EXPECT_EQ(files.read(QStringLiteral("/murmur.js")), sourceFile(QStringLiteral("murmur.js")));
    EXPECT_EQ(files.read(QStringLiteral("/murmur.css")), sourceFile(QStringLiteral("murmur.css")));
    for (const char* icon : { "standardfolder", "geofolder", "textfolder" }) {
        const std::optional<QByteArray> png = files.read(QStringLiteral("/icons/%1.png").arg(icon));
        // An assertion, not an expectation, because the next line dereferences the optional.
        ASSERT_TRUE(png) << icon;
        // Checks the first six bytes of the PNG signature. The P is no hex digit, so the escape
        // ends after 89.
        EXPECT_TRUE(png->startsWith("\x89PNG\r\n")) << icon;
    }
    // Each of these must give no value: a name in other letter case, a folder with or without its
    // slash, an absent page, and an icon under another extension.
    for (const char* missing :
        { "/INDEX.HTML", "/Index.html", "/icons", "/icons/", "/nothing.html", "/icons/standardfolder.svg" })
        EXPECT_FALSE(files.read(QString::fromLatin1(missing))) << missing;
}

class WebStaticFilesOnDisk : public ::testing::Test {
protected:
    // Runs before each test on a fresh folder. A failed assertion inside write() returns only from
    // write(), but it still counts as a fatal failure, so the test body is skipped.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("WebData/sub")));
        write(QStringLiteral("WebData/index.html"), "index");
        write(QStringLiteral("WebData/sub/Page.css"), "page");
        write(QStringLiteral("WebData/empty.txt"), "");
        // Lies one level above the served folder, so a single ".." that took effect would reach
        // it.
        write(QStringLiteral("secret.txt"), "secret");
    }

    void write(const QString& relative, const QByteArray& bytes)
    {
        // The file is closed when this local is destroyed, so the bytes are on disk before a test
        // reads them.
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(WebStaticFilesOnDisk, FilesInsideTheFolderAreRead)
{
    const WebStaticFiles files(dir.filePath(QStringLiteral("WebData")));
    EXPECT_EQ(files.read(QStringLiteral("/")), QByteArray("index"));
    EXPECT_EQ(files.read(QStringLiteral("/sub/Page.css")), QByteArray("page"));
    // Doubled slashes and a "." segment are dropped, so both spellings find the same file.
    EXPECT_EQ(files.read(QStringLiteral("//sub//Page.css")), QByteArray("page"));
    EXPECT_EQ(files.read(QStringLiteral("/./sub/Page.css")), QByteArray("page"));
    // An empty file is found and gives an empty array, which is not equal to the empty optional of
    // a missing file.
    EXPECT_EQ(files.read(QStringLiteral("/empty.txt")), QByteArray(""));
    EXPECT_FALSE(files.read(QStringLiteral("/sub/page.css")));
    EXPECT_FALSE(files.read(QStringLiteral("/sub")));
}

TEST_F(WebStaticFilesOnDisk, NoPathLeavesTheFolder)
{
    const WebStaticFiles files(dir.filePath(QStringLiteral("WebData")));
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    // Covers plain dots, dots and slashes encoded once, dots encoded twice (%252e decodes to %2e,
    // and only then to a dot), backslashes, an encoded NUL, an overlong name and a long climb.
    // "/sub/../index.html" would end inside the folder, yet it must be refused too.
    const QStringList paths {
        QStringLiteral("/../secret.txt"),
        QStringLiteral("../secret.txt"),
        QStringLiteral("/sub/../../secret.txt"),
        QStringLiteral("/%2e%2e/secret.txt"),
        QStringLiteral("/%2E%2E/secret.txt"),
        QStringLiteral("/.%2e/secret.txt"),
        QStringLiteral("/..%2fsecret.txt"),
        QStringLiteral("/%252e%252e/secret.txt"),
        QStringLiteral("/..\\secret.txt"),
        QStringLiteral("\\..\\secret.txt"),
        QStringLiteral("/sub\\..\\..\\secret.txt"),
        QStringLiteral("/..%5csecret.txt"),
        QStringLiteral("/index.html%00/../../secret.txt"),
        QStringLiteral("/sub/../index.html"),
        QStringLiteral("/..") + secret,
        QStringLiteral("/") + QString(5000, QLatin1Char('a')),
        QStringLiteral("/") + QStringLiteral("../").repeated(200) + QStringLiteral("etc/passwd"),
    };
    for (const QString& path : paths) {
        // Cuts the trace short, since one of the paths has over 5000 characters.
        SCOPED_TRACE(path.left(80).toStdString());
        // A path is either refused with a null result or kept under the folder. The slash at the
        // end of the prefix matters: without it a sibling whose name merely starts with WebData
        // would pass.
        EXPECT_TRUE(files.resolve(path).isNull() || files.resolve(path).startsWith(dir.filePath("WebData/")));
        EXPECT_FALSE(files.read(path));
    }
    // An absolute path is taken inside the folder, where there is no such file.
    for (const QString& path : { secret, QStringLiteral("//etc/passwd"), QStringLiteral("/etc/passwd") }) {
        // Unlike the list above, these must resolve to a path, since a null string would fail
        // startsWith. The file need not exist for that; read() is what then finds nothing.
        EXPECT_TRUE(files.resolve(path).startsWith(dir.filePath(QStringLiteral("WebData/"))))
            << path.toStdString();
        EXPECT_FALSE(files.read(path)) << path.toStdString();
    }
}

} // namespace
