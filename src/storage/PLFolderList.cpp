#include "storage/PLFolderList.h"

#include "platform/StringFormat.h"
#include "platform/UserDefaults.h"
#include "storage/PLRecordingsDataModel.h"

namespace {

const QString kFoldersKey = QStringLiteral("folders");
// The renames whose rows still carry the old name, oldest first, each {"from": old, "to": new}.
// Applied in order, a folder renamed twice takes its rows through both names to the last.
const QString kRenameKey = QStringLiteral("folderRenameInProgress");

QVariantList pendingRenames(const UserDefaults& defaults)
{
    const QVariant stored = defaults.objectForKey(kRenameKey);
    if (stored.typeId() == QMetaType::QVariantMap) // one rename, as first stored
        return {stored};
    return stored.toList();
}

void setPendingRenames(UserDefaults& defaults, const QVariantList& renames)
{
    if (renames.isEmpty())
        defaults.removeObjectForKey(kRenameKey);
    else
        defaults.setObject(renames, kRenameKey);
}

PLFolderListOutcome refused(const QString& message)
{
    return {false, QString(), message, QStringLiteral("OK")};
}

// "%f" without the C library's locale: stored coordinates always use a decimal point.
QString sixDecimals(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

PLFolderList::PLFolderList()
{
    const QVariantList stored = UserDefaults::standardUserDefaults().arrayForKey(kFoldersKey);
    for (const QVariant& entry : stored) {
        if (entry.typeId() == QMetaType::QVariantMap)
            m_folders.append(makeFolderRecord(entry.toMap()));
    }
}

FolderRecord PLFolderList::folderNamed(const QString& name) const
{
    for (const FolderRecord& folder : m_folders) {
        if (folder->value("name").toString() == name)
            return folder;
    }
    return {};
}

bool PLFolderList::write() const
{
    QVariantList stored;
    stored.reserve(m_folders.size());
    for (const FolderRecord& folder : m_folders)
        stored.append(*folder);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(stored, kFoldersKey);
    return defaults.synchronize();
}

bool PLFolderList::isSmart(const QVariantMap& folder)
{
    return isSmartType(folder.value("type").toString());
}

bool PLFolderList::isSmartType(const QString& type)
{
    return type.contains(QLatin1String("Smart"));
}

bool PLFolderList::isPlain(const QVariantMap& folder)
{
    return folder.value("type").toString().contains(kFolderTypeStandard);
}

PLFolderList::Kind PLFolderList::kindOfType(const QString& type)
{
    if (type == kFolderTypeStandard)
        return Kind::Plain;
    if (type == kFolderTypeSmartLocation)
        return Kind::Location;
    return Kind::Keyword;
}

QVariantList PLFolderList::keywordFilter(const QString& keywordText)
{
    QVariantList keywords;
    for (const QString& keyword : keywordText.split(QLatin1Char(' ')))
        keywords.append(keyword);
    return keywords;
}

PLFolderListOutcome PLFolderList::create(const QString& name, const QString& type, const QString& keywordText,
                                         const QStringList& radiusCounts, const QGeoCoordinate& position)
{
    if (name.isEmpty())
        return refused(QStringLiteral("Please enter a folder name."));
    const QString lowered = name.toLower();
    for (const FolderRecord& folder : m_folders) {
        if (folder->value("name").toString().toLower() == lowered)
            return refused(stringWithFormat("Folder '%@' already exists, please choose a different name. ", name));
    }
    if (lowered == kAllRecordings.toLower())
        return refused(stringWithFormat("Folder '%@' is reserved by Murmur, please choose a different name.", name));
    if (type == kFolderTypeSmartLocation && !position.isValid())
        return refused(QStringLiteral("Your current location can not be determined at this time. 'Smart Location' "
                                      "does not work without this. Please try again in a few moments."));
    if (type == kFolderTypeSmartKeyword && keywordText.trimmed().isEmpty())
        return refused(QStringLiteral("You must enter a keyword for a Smart Keyword folder."));

    QVariantMap record{{"name", name}, {"type", type}};
    if (type == kFolderTypeSmartKeyword) {
        record.insert("smartfilter", keywordFilter(keywordText));
    } else if (type == kFolderTypeSmartLocation) {
        QVariantList filter;
        for (const QString& count : radiusCounts)
            filter.append(count);
        filter.append(sixDecimals(position.longitude()));
        filter.append(sixDecimals(position.latitude()));
        record.insert("smartfilter", filter);
    }
    m_folders.append(makeFolderRecord(record));
    write();
    return {};
}

PLFolderListOutcome PLFolderList::rename(const QString& previousName, const QString& newName,
                                         PLRecordingsDataModel& store)
{
    if (newName == kAllRecordings || newName.isEmpty() || newName == previousName)
        return {false, {}, {}, {}};
    if (folderNamed(newName))
        return {false, QStringLiteral("Folder exists!"),
                QStringLiteral("Folder name already exists. Name may not be changed."), QStringLiteral("Cancel")};

    // The name is kept twice, in the folder list and in the rows. The list and the rename the rows
    // still owe are written in one go first, so that a run ending before the rows follow leaves the
    // rows to the next launch rather than in a folder the list no longer holds. Rows that refuse
    // the new name (a full disk) take the folder's old name back: a rename of the rows could not
    // be taken back without also taking rows that were in the new name before. Renames still owed
    // go first: refiled after this one, they would carry its rows on to a name of their own.
    finishInterruptedRename(store);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QVariantList owed = pendingRenames(defaults);
    const FolderRecord folder = folderNamed(previousName);
    const auto undo = [&] {
        if (folder)
            folder->insert("name", previousName);
        setPendingRenames(defaults, owed);
        write();
        return PLFolderListOutcome { false, {}, {}, {} };
    };
    if (folder)
        folder->insert("name", newName);
    setPendingRenames(defaults, owed + QVariantList { QVariantMap { { "from", previousName }, { "to", newName } } });
    if (!write())
        return undo();
    if (!owed.isEmpty())
        return {}; // the rows wait for the renames before this one
    switch (store.changeFolderName(previousName, newName)) {
    case PLRecordingsDataModel::Refiling::Done:
        defaults.removeObjectForKey(kRenameKey);
        defaults.synchronize();
        break;
    case PLRecordingsDataModel::Refiling::OutOfReach:
        break; // finished by the next launch
    case PLRecordingsDataModel::Refiling::Refused:
        return undo();
    }
    return {};
}

void PLFolderList::finishInterruptedRename(PLRecordingsDataModel& store)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const QVariantList pending = pendingRenames(defaults);
    qsizetype done = 0;
    while (done < pending.size()) {
        const QVariantMap rename = pending[done].toMap();
        if (store.changeFolderName(rename.value("from").toString(), rename.value("to").toString())
            != PLRecordingsDataModel::Refiling::Done)
            break;
        ++done;
    }
    if (done == 0)
        return;
    setPendingRenames(defaults, pending.mid(done));
    defaults.synchronize();
}

PLFolderList::DeleteResult PLFolderList::deleteFolder(int position)
{
    if (!isPosition(position))
        return DeleteResult::NoFolder;
    if (!isSmart(*m_folders[position]))
        return DeleteResult::NeedsAnswer;
    removeAt(position);
    return DeleteResult::Deleted;
}

PLFolderDeleteQuestion PLFolderList::deleteQuestion()
{
    return {QStringLiteral("Are you sure you want to delete?"),
            {QStringLiteral("Folder Only"), QStringLiteral("Folder and Contents"), QStringLiteral("Cancel")},
            FolderAndContents, Cancel};
}

bool PLFolderList::answerDelete(int position, int buttonIndex, PLRecordingsDataModel& store)
{
    if (!isPosition(position) || (buttonIndex != FolderOnly && buttonIndex != FolderAndContents))
        return false;
    // Rows still owed this folder's name would otherwise follow it after it is gone.
    finishInterruptedRename(store);
    const QString name = m_folders[position]->value("name").toString();
    if (buttonIndex == FolderOnly)
        store.clearFolderFromDatabase(name);
    else
        store.deleteRecordingsForFolder(name);
    store.generatingRecordings();
    removeAt(position);
    return true;
}

bool PLFolderList::reorder(int from, int to)
{
    if (!isPosition(from) || !isPosition(to))
        return false;
    m_folders.move(from, to);
    write();
    return true;
}

void PLFolderList::removeAt(int position)
{
    m_folders.removeAt(position);
    write();
}
