/*
 * Finds the vCard files under a path, reads each one whole and hands its bytes to VCardReader.
 * Both public queries go through read(), which tells them apart by its string: null asks for
 * everyone, a non-null one, even if empty, for those who may match. A file that fails is logged
 * and skipped, and the others still count.
 */
#include "platform/VCardAddressBook.h"

#include "platform/Log.h"
#include "platform/VCardReader.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

void readFile(const QString& path, const QString& typed, QList<AddressBookPerson>& people)
{
    const QFileInfo info(path);
    // A pipe or a device could block the search for ever, or never end.
    if (!info.isFile()) {
        Log::write("Can't read the address book at %@: not a file", path);
        return;
    }
    // Checked before the file is opened, so an oversized one costs no memory; a file of exactly
    // the limit is still read.
    if (info.size() > VCardAddressBook::kMaxFileBytes) {
        Log::write(
            "Can't read the address book at %@: larger than %d bytes", path, VCardAddressBook::kMaxFileBytes);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::write("Can't read the address book at %@: %@", path, file.errorString());
        return;
    }
    // Copied, never mapped: another program may cut the file short while it is read (an export
    // over it), and a mapped page past the new end would end the process.
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so the error is checked here and a partly
    // read file gives no people.
    if (file.error() != QFileDevice::NoError) {
        Log::write("Can't read the address book at %@: %@", path, file.errorString());
        return;
    }
    VCardReader::Result result
        = typed.isNull() ? VCardReader::read(bytes) : VCardReader::readPeopleWhoMayMatch(bytes, typed);
    // One line at most per file: broken cards come first, and an empty or blank file is passed
    // over in silence.
    if (result.brokenCards > 0)
        Log::write("The address book at %@ has %d broken cards; they are left out", path, result.brokenCards);
    else if (result.cards == 0 && !bytes.trimmed().isEmpty())
        Log::write("The address book at %@ holds no vCard", path);
    people.append(std::move(result.people));
}

} // namespace

VCardAddressBook::VCardAddressBook(const QString& path)
    : m_path(path)
{
}

QString VCardAddressBook::configuredPath()
{
    const QString configured = qEnvironmentVariable("MURMUR_CONTACTS");
    // A variable set to nothing counts as unset.
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/contacts");
}

QList<AddressBookPerson> VCardAddressBook::allPeople() const
{
    return read(QString());
}

QList<AddressBookPerson> VCardAddressBook::peopleWhoMayMatch(const QString& typed) const
{
    // Null is kept for allPeople(), so a null search text becomes an empty one here.
    return read(typed.isNull() ? QStringLiteral("") : typed);
}

QList<AddressBookPerson> VCardAddressBook::read(const QString& typed) const
{
    QList<AddressBookPerson> people;
    const QFileInfo info(m_path);
    if (!info.exists()) {
        Log::write("No address book at %@", m_path);
        return people;
    }
    // A file named directly is read whatever its suffix; the .vcf test applies only within a
    // folder.
    if (!info.isDir()) {
        readFile(m_path, typed, people);
        return people;
    }
    QStringList files;
    QDirIterator it(m_path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
            files.append(file);
    }
    // The iterator promises no order, and sorting keeps the people in the same order from call to
    // call.
    std::sort(files.begin(), files.end());
    for (const QString& file : files)
        readFile(file, typed, people);
    return people;
}
