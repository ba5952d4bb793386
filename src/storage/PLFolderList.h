#pragma once

#include "storage/FolderRecord.h"

#include <QGeoCoordinate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class PLRecordingsDataModel;

// What a folder-list change tells the screen that asked for it. A refused change may come with an
// alert to show (an empty title is still an alert when there is a message).
struct PLFolderListOutcome
{
    bool ok = true;
    QString alertTitle;
    QString alertMessage;
    QString alertButton;

    bool hasAlert() const { return !alertTitle.isEmpty() || !alertMessage.isEmpty(); }
};

// The question asked before a plain folder is deleted; the answer is a button index.
struct PLFolderDeleteQuestion
{
    QString title;
    QStringList buttons;
    int destructiveButtonIndex;
    int cancelButtonIndex;
};

// The user's folders: the ordered list of shared folder records (folderData), kept in the user
// defaults under "folders", and the rules for creating, renaming, deleting and reordering them.
// Every change is written back at once.
class PLFolderList
{
public:
    enum DeleteAnswer { FolderOnly = 0, FolderAndContents = 1, Cancel = 2 };
    enum class DeleteResult { Deleted, NeedsAnswer, NoFolder };

    // Loads "folders" from the standard user defaults: a copy of each stored record, in stored order.
    PLFolderList();

    // The records themselves; a screen may change one in place ("search_param") and call write().
    FolderList& folderData() { return m_folders; }
    const FolderList& folderData() const { return m_folders; }
    int count() const { return static_cast<int>(m_folders.size()); }
    // The first record with exactly this name; null when none.
    FolderRecord folderNamed(const QString& name) const;

    // Stores the whole list under "folders" and synchronizes the defaults; false when the file
    // could not be written.
    bool write() const;

    static bool isSmart(const QVariantMap& folder); // "type" contains "Smart"
    static bool isSmartType(const QString& type);
    static bool isPlain(const QVariantMap& folder); // "type" contains "Standard"
    // How a folder selects its recordings and which icon it shows, by the exact type: "Standard"
    // files recordings, "Smart Location" selects by place, and any other type by keyword.
    enum class Kind { Plain, Location, Keyword };
    static Kind kindOfType(const QString& type);

    // A keyword folder's "smartfilter": the text split at every single space, nothing trimmed.
    static QVariantList keywordFilter(const QString& keywordText);

    // A new folder at the end of the list. keywordText is read for a "Smart Keyword" folder,
    // radiusCounts (RadiusChoice::counts) and position (invalid when the position is not known) for
    // a "Smart Location" one.
    PLFolderListOutcome create(const QString& name, const QString& type, const QString& keywordText,
                               const QStringList& radiusCounts, const QGeoCoordinate& position);

    // Gives the folder previousName the name newName and refiles its recordings. When refused (also
    // when the list or its recordings cannot be written, as on a full disk), the screen puts the
    // previous name back (and shows the alert, if there is one).
    PLFolderListOutcome rename(const QString& previousName, const QString& newName, PLRecordingsDataModel& store);
    // Refiles, in the order they were made, the recordings of the renames whose run ended, or whose
    // database failed, after the new name was written and before the rows followed. The launch
    // calls it once the store is made; a rename and a delete call it before their own rows.
    void finishInterruptedRename(PLRecordingsDataModel& store);

    // A smart folder goes at once; for a plain one the screen asks deleteQuestion() and passes the
    // answer to answerDelete().
    DeleteResult deleteFolder(int position);
    static PLFolderDeleteQuestion deleteQuestion();
    // FolderOnly keeps the folder's recordings, filed in no folder; FolderAndContents deletes them and
    // their audio. Any other answer deletes nothing. Returns whether the folder left the list.
    bool answerDelete(int position, int buttonIndex, PLRecordingsDataModel& store);

    // Moves the record at from to position to. Returns false (and changes nothing) when either is
    // not a position in the list.
    bool reorder(int from, int to);

private:
    bool isPosition(int position) const { return position >= 0 && position < m_folders.size(); }
    void removeAt(int position);

    FolderList m_folders;
};
