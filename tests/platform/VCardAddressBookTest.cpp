/*
 * Checks what VCardAddressBook makes of real files and folders: which files it reads and in what
 * order, what it logs when it can't read one, and where it looks by default. The tests write
 * vCards into a temporary folder or use a shared fixture, fetch people through allPeople or
 * peopleWhoMayMatch, and mostly compare them as the text that describe makes.
 */
#include "platform/VCardAddressBook.h"

#include "ContactsFixture.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes missing parent folders, so "a/z.vcf" works in an empty one. A failed ASSERT here ends only
// this helper, not the test that called it.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray card(const QByteArray& name)
{
    return "BEGIN:VCARD\nVERSION:3.0\nFN:" + name + "\nEND:VCARD\n";
}

} // namespace

TEST(VCardAddressBook, ReadsTheAwkwardFixtureAndLogsItsBrokenCard)
{
    LogCapture log;
    const VCardAddressBook book(awkwardContactsPath());
    // One string for a person, name first and then the addresses. "-" stands for no name, a person
    // without addresses is the name alone, and a blank address keeps its place.
    const QStringList expected {
        "- | nobody@nameless.example",
        "Ann Lee | ann@home.example | ann.lee@work.example",
        "J\u00fcrgen M\u00fcller | jm@post.example",
        "Ren\u00e9e Dupont | renee@dupont.example",
        "Bartholomew Fitzgerald-Ashcombe-Smythe | bart.fitzgerald@very-long-domain.example",
        "Carla Group | carla@group.example",
        "Good Before | before@good.example",
        "Good After | after@good.example",
        "Smith, John | john.smith@escape.example",
        "Countess Ada Lovelace | ada@engine.example",
        "Zoe Nomail",
        "Blank Value |  | blank@value.example",
    };
    EXPECT_EQ(describe(book.allPeople()), expected);
    EXPECT_EQ(log.lines(),
        QStringList { QStringLiteral("The address book at %1 has 1 broken cards; they are left out")
                          .arg(awkwardContactsPath()) });
    // Each call reads the file again.
    EXPECT_EQ(book.allPeople().size(), expected.size());
}

TEST(VCardAddressBook, AFolderIsReadFileByFileInPathOrder)
{
    QTemporaryDir dir;
    // Path order puts a/z.vcf before b.vcf, and the two cards of b.vcf keep their order. The
    // suffix may be in capitals; other suffixes and hidden files are passed over.
    write(dir.filePath("b.vcf"), card("B1") + card("B2"));
    write(dir.filePath("a/z.vcf"), card("A"));
    write(dir.filePath("c.VCF"), card("C"));
    write(dir.filePath("notes.txt"), card("not an address book"));
    write(dir.filePath(".hidden.vcf"), card("hidden"));
    LogCapture log;
    EXPECT_EQ(describe(VCardAddressBook(dir.path()).allPeople()), (QStringList { "A", "B1", "B2", "C" }));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(VCardAddressBook, WhatCannotBeReadGivesNobodyAndOneLogLine)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.vcf");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the book
    // must refuse it by its type or the test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    write(dir.filePath("photo.vcf"), QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10));
    const QString large = dir.filePath("large.vcf");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the cap of 64 MiB; resize sets the length without the test writing the
        // bytes.
        ASSERT_TRUE(file.resize(VCardAddressBook::kMaxFileBytes + 1));
    }
    const struct {
        QString path;
        QString line;
    } cases[] = {
        { dir.filePath("missing.vcf"), QStringLiteral("No address book at %1") },
        { fifo, QStringLiteral("Can't read the address book at %1: not a file") },
        { dir.filePath("photo.vcf"), QStringLiteral("The address book at %1 holds no vCard") },
        { large, QStringLiteral("Can't read the address book at %1: larger than 67108864 bytes") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        LogCapture log;
        EXPECT_TRUE(VCardAddressBook(c.path).allPeople().isEmpty());
        EXPECT_EQ(log.lines(), QStringList { c.line.arg(c.path) });
    }
    // An empty file is an empty address book.
    write(dir.filePath("empty.vcf"), QByteArray());
    LogCapture log;
    EXPECT_TRUE(VCardAddressBook(dir.filePath("empty.vcf")).allPeople().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

// Another program rewrites the file in place (an export over it, a shell redirection) while
// searches read it, keystroke after keystroke.
TEST(VCardAddressBook, AFileCutShortWhileItIsReadGivesWhatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.vcf");
    QByteArray text;
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += card("Person " + QByteArray::number(i));
    write(path, text);
    const int people = int(text.count("BEGIN:VCARD"));
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        while (!done) {
            // Growing the file back fills what was cut with zero bytes, so a read may meet the
            // full text, the first 4096 bytes, or those followed by zeros.
            EXPECT_EQ(ftruncate(fd, 4096), 0);
            EXPECT_EQ(ftruncate(fd, text.size()), 0);
        }
    });
    LogCapture log;
    const VCardAddressBook book(path);
    // At most, not exactly: a cut loses people but must not add any.
    for (int i = 0; i < 50; ++i)
        EXPECT_LE(book.peopleWhoMayMatch("person").size(), people);
    done = true;
    // Joined before the close, so that the writer doesn't call ftruncate on a closed descriptor.
    writer.join();
    close(fd);
}

TEST(VCardAddressBook, PathFromTheEnvironmentElseTheUsersContactsFolder)
{
    // Null when the variable is unset, which the end tells apart from an empty value. The checks
    // are EXPECT, so a failure still reaches the restoring.
    const QByteArray saved = qgetenv("MURMUR_CONTACTS");
    qputenv("MURMUR_CONTACTS", "/srv/people.vcf");
    EXPECT_EQ(VCardAddressBook::configuredPath(), "/srv/people.vcf");
    qunsetenv("MURMUR_CONTACTS");
    EXPECT_EQ(VCardAddressBook::configuredPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts");
    if (!saved.isNull())
        qputenv("MURMUR_CONTACTS", saved);
}
