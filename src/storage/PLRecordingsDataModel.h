#pragma once

#include "storage/FolderRecord.h"
#include "storage/PLRecording.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// Search criteria: column name -> QStringList of words. The screens pass {"title": words}.
using SearchCriteria = QVariantMap;

// What a screen that asks for a folder's recordings offers the store.
class PLFolderContentsRequester
{
public:
    virtual ~PLFolderContentsRequester() = default;
    // The folder record the screen shows.
    virtual FolderRecord folderDetails() const = 0;
    // The selected recordings, newest first; always called on the main thread.
    virtual void setFolderContents(const QList<PLRecording>& recordings) = 0;
    // The object whose destruction cancels a pending delivery (the screen itself).
    virtual QObject* requesterObject() = 0;
};

// The recordings store: every row of the recordings table in memory, newest first by timestamp,
// the operations that change rows, and the selection of a folder's recordings.
class PLRecordingsDataModel : public QObject
{
    Q_OBJECT
public:
    // Loads every recording (generatingRecordings).
    explicit PLRecordingsDataModel(QObject* parent = nullptr);
    ~PLRecordingsDataModel() override;

    // The folder list that recordingsForFolder() looks names up in (the application's folderData).
    void setFolderSource(std::function<FolderList()> source);

    void generatingRecordings();
    int count() const;
    // A copy of each record's dictionary, newest first.
    QVariantList recordings() const;
    // The records themselves, newest first (shared with the store).
    QList<PLRecording> recordingList() const;
    bool addRecording(const PLRecording& recording);
    // The first record whose recid text equals the argument exactly; a null record when none.
    PLRecording recordingForRecid(const QString& recid) const;

    void moveRecording(const PLRecording& recording, const QString& folderName); // moveRecording:toFolder:
    void removeRecording(const PLRecording& recording);
    void renameRecordingTo(const QString& title, const QString& recid);           // renameRecordingTo:usingRecid:
    bool renameRecordingTo(const QString& title, double modificationTimestamp, double recid,
                           double creationTimestamp);                            // ...withModificationTimestamp:forRecid:creationTimestamp:
    // How a folder's rows were refiled. OutOfReach: the database could not be opened or the
    // statement prepared, so the rows wait for a later try. Refused: the rows are there and kept
    // the old name, as on a full disk.
    enum class Refiling { Done, OutOfReach, Refused };
    Refiling changeFolderName(const QString& oldName, const QString& newName);   // changeFolderName:To:

    // The folder-wide statements run when a folder is deleted; neither reloads the list.
    void clearFolderFromDatabase(const QString& folderName);
    void deleteRecordingsForFolder(const QString& folderName);

    // Selection for a screen: the result arrives through requester->setFolderContents() on the
    // main thread, at once for an in-memory filter, later for a database read.
    void recordingsForSender(PLFolderContentsRequester* requester, const SearchCriteria& criteria);
    // Selection for the sync server: answers directly.
    QList<PLRecording> recordingsForFolder(const QString& folderName, const SearchCriteria& criteria = {});

private:
    // The in-memory filter: every recording for "" and "All Recordings", else the folder's own.
    QList<PLRecording> filteredList(const QString& folderName) const;
    void refreshAfterChange(bool succeeded, const std::function<bool()>& putChangedRows);

    struct Private;
    std::unique_ptr<Private> d;
};
